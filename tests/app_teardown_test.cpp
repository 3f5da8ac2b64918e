// The program's own ending: Run() with a hint on screen when the message loop ends.
// The forms, the hint window and Qt's application object (made by Initialize) must go
// in an order that leaves nothing behind, and the static application object after
// them. Here the layer makes Qt's application object, not the tests' main: ctest runs
// these tests with DAYVANE_TEST_OWN_APP=1, which tells main to make none; without it
// they are skipped.
#include "Forms.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

using namespace vcl;

namespace app_teardown_test {

class AppTeardown : public ::testing::Test {
protected:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("DAYVANE_TEST_OWN_APP"))
      GTEST_SKIP() << "runs with DAYVANE_TEST_OWN_APP=1 in the environment, as ctest does";
  }
};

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
