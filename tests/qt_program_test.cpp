// Programs that make their own start: the name and Qt options of a program whose Qt
// application the layer makes, and a plain Qt program that made its own QApplication
// and uses the calendar widget without ever running the layer, ending with the widget
// gone before or after its QApplication. Like the AppTeardown tests these run with
// DAYVANE_TEST_OWN_APP=1 (ctest sets it), so that the tests' main makes no QApplication.
#include "Dayvane.h"
#include "DayvaneWidget.h"
#include "Forms.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace vcl;

namespace qt_program_test {

class QtProgram : public ::testing::Test {
protected:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("DAYVANE_TEST_OWN_APP"))
      GTEST_SKIP() << "runs with DAYVANE_TEST_OWN_APP=1 in the environment, as ctest does";
  }
};

TEST_F(QtProgram, InitializeNamesTheApplicationAfterTheProgram) {
  Application()->Initialize();
  ASSERT_NE(QCoreApplication::instance(), nullptr);
  EXPECT_EQ(QCoreApplication::applicationName(), "dayvane_tests");
  Application()->Run(); // no main form: Qt's application object goes at once
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST_F(QtProgram, InitializeWithArgumentsTakesQtsOwnOptions) {
  static char arg0[] = "/opt/bin/pickaday";
  static char arg1[] = "-platform";
  static char arg2[] = "minimal";
  static char arg3[] = "-style";
  static char arg4[] = "windows";
  static char arg5[] = "-reverse";
  static char arg6[] = "--the-programs-own";
  static char* argv[] = {arg0, arg1, arg2, arg3, arg4, arg5, arg6, nullptr};
  static int argc = 7;
  Application()->Initialize(argc, argv);
  EXPECT_EQ(QCoreApplication::applicationName(), "pickaday");
  EXPECT_EQ(QGuiApplication::platformName(), "minimal");
  EXPECT_EQ(QApplication::style()->name(), "windows");
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
  {
    // The calendar widget takes the direction: its control lays itself out mirrored.
    DayvaneWidget calendar;
    auto* control = dynamic_cast<TDayvane*>(TCustomControl::FromHandle(calendar.focusProxy()));
    EXPECT_NE(control, nullptr);
    EXPECT_EQ(control ? control->BiDiMode() : bdLeftToRight, bdRightToLeft);
  }
  // Qt took its options out; the program's own are left.
  ASSERT_EQ(argc, 2);
  EXPECT_STREQ(argv[1], "--the-programs-own");
  Application()->Run();
}

TEST_F(QtProgram, AProgramsOwnApplicationKeepsItsNameAndTheLayerStartsOnIt) {
  static int argc = 1;
  static char name[] = "myplanner";
  static char* argv[] = {name, nullptr};
  QCoreApplication::setApplicationName("My Planner");
  QApplication app(argc, argv);
  Application()->Initialize(); // a layer program's start changes nothing here
  EXPECT_EQ(QCoreApplication::instance(), &app);
  EXPECT_EQ(QCoreApplication::applicationName(), "My Planner");
  DayvaneWidget calendar;
  calendar.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&calendar));
  EXPECT_EQ(QCoreApplication::applicationName(), "My Planner");
}

// Widgets that outlive the QApplication they were made on, in a window or alone, with a
// slot and the program's functions set, go after it. (Qt itself cannot delete a widget
// that was ever shown once its QApplication is gone, so these never were; the calendar
// takes its own part apart while the QApplication still runs.)
TEST_F(QtProgram, TheWidgetGoesAfterItsApplication) {
  static int argc = 1;
  static char name[] = "qt_program_test";
  static char* argv[] = {name, nullptr};
  auto app = std::make_unique<QApplication>(argc, argv);
  auto window = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(window.get());
  auto* inWindow = new DayvaneWidget;
  layout->addWidget(inWindow);
  inWindow->setDateToolTipFunction([](QDate) { return QString("Hint"); });
  inWindow->setBoldDateFunction([](QDate) { return true; });
  inWindow->setDateHintsEnabled(true);
  auto alone = std::make_unique<DayvaneWidget>();
  int selected = 0;
  QObject::connect(alone.get(), &DayvaneWidget::clicked, [&selected] { ++selected; });

  app.reset();
  // An empty widget now: every reader gives the default, every writer does nothing.
  EXPECT_EQ(alone->selectedDate(), QDate());
  EXPECT_EQ(alone->minimumDate(), QDate());
  EXPECT_EQ(alone->yearShown(), 0);
  EXPECT_EQ(alone->textColor(), QColor());
  EXPECT_EQ(alone->dayNames(), QStringList());
  EXPECT_FALSE(alone->isWeekNumbersVisible());
  EXPECT_EQ(alone->sizeHint(), QSize());
  alone->setSelectedDate(QDate(2000, 1, 1));
  alone->setDateRange(QDate(2000, 1, 1), QDate(2000, 2, 1));
  alone->setTextColor(Qt::red);
  alone->resetTextColor();
  alone->setMonthNames(QStringList(12, "m"));
  alone->showNextMonth();
  alone->setWheelEnabled(false);
  alone.reset();
  window.reset();
  EXPECT_EQ(selected, 0);
}

TEST_F(QtProgram, TheWidgetGoesBeforeItsApplication) {
  static int argc = 1;
  static char name[] = "qt_program_test";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QPointer<DayvaneWidget> calendar = new DayvaneWidget;
  calendar->setDateToolTipFunction([](QDate) { return QString("Hint"); });
  calendar->setDateHintsEnabled(true);
  calendar->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar.data()));
  Application()->SetHintPause(10);
  QTest::mouseMove(calendar->windowHandle(), QPoint(30, 60));
  ASSERT_TRUE(QTest::qWaitFor([] { return Application()->ShownHint() == "Hint"; }, 2000));
  delete calendar.data();
  EXPECT_EQ(Application()->ShownHint(), "");
}

} // namespace qt_program_test
