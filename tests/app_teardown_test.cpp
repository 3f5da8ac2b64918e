// The program's own ending, every way a program may end: Run() returning with a hint
// on screen, exit() before, during and without Run, and a program with its own
// QApplication. The forms, the hint window and Qt's application object (made by
// Initialize) must go in an order that leaves nothing behind and touches nothing gone,
// and the static application object after them. The ways that end the process run
// in a child process of their own (a death test that must exit with 0). Here the layer makes Qt's
// application object, not the tests' main: ctest runs these tests with DAYVANE_TEST_OWN_APP=1,
// which tells main to make none; without it they are skipped.
#include "Dayvane.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

using namespace vcl;

namespace app_teardown_test {

class AppTeardown : public ::testing::Test {
protected:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("DAYVANE_TEST_OWN_APP"))
      GTEST_SKIP() << "runs with DAYVANE_TEST_OWN_APP=1 in the environment, as ctest does";
    // The child process starts afresh from main instead of copying this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

// A shown form with a calendar (hooked into the hint slot) and a button with a hint,
// painted once. Returns the button.
TButton* ShowCalendarForm() {
  TForm* form = nullptr;
  Application()->CreateForm(form);
  form->SetBounds(0, 0, 300, 200);
  auto* calendar = new TDayvane(form);
  calendar->SetParent(form);
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetBounds(200, 10, 75, 25);
  button->SetHint("Ok");
  button->SetShowHint(true);
  form->Show();
  QCoreApplication::processEvents();
  return button;
}

void ShowHint(TControl* control) {
  Application()->HintMouseMessage(control, {5, 5});
  Application()->ActivateHint();
  if (Application()->ShownHint().empty())
    std::abort();
}

// Qt's application object, whoever made it, takes the forms with it.
void FormsAreGone() {
  if (Application()->ComponentCount() != 0 || Application()->MainForm())
    std::abort();
}

QApplication* MakeQApplication() {
  static int argc = 1;
  static char name[] = "app_teardown_test";
  static char* argv[] = {name, nullptr};
  return new QApplication(argc, argv);
}

TEST_F(AppTeardown, ExitWithoutRun) {
  const struct {
    const char* name;
    void (*program)();
  } cases[] = {
      {"exit after Initialize", [] { Application()->Initialize(); }},
      {"exit with a shown form, as main returning without Run",
       [] {
         Application()->Initialize();
         ShowCalendarForm();
       }},
      {"exit with a hint on screen",
       [] {
         Application()->Initialize();
         ShowHint(ShowCalendarForm());
       }},
      {"exit from a timer inside Run, a hint on screen",
       [] {
         Application()->Initialize();
         TButton* button = ShowCalendarForm();
         QTimer::singleShot(0, [button] {
           ShowHint(button);
           std::exit(0);
         });
         Application()->Run();
         std::abort(); // not reached
       }},
      {"own QApplication, forms through CreateForm, exec, then its end",
       [] {
         std::unique_ptr<QApplication> qt(MakeQApplication());
         ShowHint(ShowCalendarForm());
         QTimer::singleShot(0, [] { QCoreApplication::quit(); });
         QApplication::exec();
         qt.reset();
         FormsAreGone();
       }},
      {"own QApplication, ended without exec",
       [] {
         std::unique_ptr<QApplication> qt(MakeQApplication());
         ShowCalendarForm();
         qt.reset();
         FormsAreGone();
       }},
      {"own QApplication, exit while it lives",
       [] {
         MakeQApplication();
         ShowHint(ShowCalendarForm());
       }},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          c.program();
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << c.name;
}

TEST_F(AppTeardown, RunEndsWithAHintOnScreenAndAPauseRunning) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  Application()->Initialize();
  TForm* form = nullptr;
  Application()->CreateForm(form);
  form->SetBounds(0, 0, 300, 200);
  auto* shown = new TButton(form);
  shown->SetParent(form);
  shown->SetHint("Ok");
  shown->SetShowHint(true);
  auto* pending = new TButton(form);
  pending->SetParent(form);
  pending->SetBounds(0, 40, 75, 25);
  pending->SetHint("Not yet");
  pending->SetShowHint(true);

  QPointer<QWidget> hintWindow;
  bool wasShown = false;
  QTimer::singleShot(0, [&] {
    Application()->HintMouseMessage(shown, {5, 5});
    Application()->ActivateHint();
    hintWindow = Application()->HintWindow();
    wasShown = hintWindow && hintWindow->isVisible();
    Application()->SetHintPause(60000);
    Application()->HintMouseMessage(pending, {5, 5}); // a pause still runs at the end
    Application()->Terminate();
  });
  Application()->Run();

  EXPECT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_EQ(Application()->MainForm(), nullptr);
  EXPECT_EQ(Application()->ComponentCount(), 0);
  EXPECT_EQ(Application()->ShownHint(), "");
  EXPECT_TRUE(wasShown);
  EXPECT_TRUE(hintWindow.isNull()); // it went with Qt's application object
}

// Qt's application object deleted while a hint shows (its input watch installed on
// it), then the hint's control, then at exit the static application object.
TEST_F(AppTeardown, QtsApplicationGoesWhileAHintShows) {
  static int argc = 1;
  static char name[] = "app_teardown_test";
  static char* argv[] = {name, nullptr};
  auto qt = std::make_unique<QApplication>(argc, argv);
  QPointer<QWidget> hintWindow;
  {
    TControl control(nullptr); // a control without a window of its own
    control.SetHint("Ok");
    control.SetShowHint(true);
    Application()->HintMouseMessage(&control, {5, 5});
    Application()->ActivateHint();
    hintWindow = Application()->HintWindow();
    ASSERT_FALSE(hintWindow.isNull());
    qt.reset();
    EXPECT_TRUE(hintWindow.isNull());
  } // the control cancels a hint whose window is gone
  EXPECT_EQ(Application()->ShownHint(), "");
}

} // namespace app_teardown_test
