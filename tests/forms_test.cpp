// The application's hint display, standard controls under real input, and
// failures reported at the dispatch boundary.
#include "Dialogs.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace vcl;

namespace forms_test {

// The handlers write down what they were given, so a test can drive the controls first and compare
// afterwards. allow and replacement work the other way: the test sets them to steer what ShowHint
// answers.
struct Recorder {
  std::vector<std::string> hints;
  std::vector<TControl*> controls;
  int clicks = 0;
  bool allow = true;
  std::string replacement;
  void ShowHint(std::string& text, bool& canShow, THintInfo& info) {
    // The text is recorded before any replacement, so hints holds what the application offered,
    // while ShownHint() tells what came of it.
    hints.push_back(text);
    controls.push_back(info.HintControl);
    canShow = allow;
    if (!replacement.empty())
      text = replacement;
  }
  void Click(TObject*) { ++clicks; }
  void Fail(TObject*) { throw Exception("the click went wrong"); }
};

class FormsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The form has no owner, so this pointer alone frees it. Controls the tests create with
    // form.get() as owner go with the form, which is why they are never deleted by hand.
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    Application()->SetOnShowHint(TShowHintEvent(&rec, &Recorder::ShowHint));
    Application()->SetHintPause(1);
    // Message boxes end up in messages instead of waiting for a user. The lambda captures this, so
    // it must be taken out again before the fixture is gone.
    previousDlg = SetMessageDlgHandler(
        [this](const std::string& m, TMsgDlgType, const TMsgDlgButtons&, std::int32_t) {
          messages.push_back(m);
          return mrOk;
        });
  }
  // The pending hint is cancelled and the handlers bound to this fixture are detached while the
  // controls still exist; only then does the form go.
  void TearDown() override {
    Application()->CancelHint();
    Application()->SetOnShowHint(nullptr);
    Application()->SetHintPause(500);
    SetMessageDlgHandler(previousDlg);
    form.reset();
  }
  // A failed ASSERT_TRUE returns from this helper only, so the calling test still runs on, with
  // the failure recorded.
  void ShowForm() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
  }

  std::unique_ptr<TForm> form;
  Recorder rec;
  std::vector<std::string> messages;
  TMessageDlgFunc previousDlg;
};

TEST_F(FormsTest, HintPauseAsksTheHandlerOncePerVisit) {
  auto* button = new TButton(form.get());
  button->SetParent(form.get());
  button->SetHint("Close\rthe window");
  button->SetShowHint(true);
  ShowForm();
  Application()->HintMouseMessage(button, {5, 5});
  // qWaitFor runs the event loop until the condition holds, which lets the hint's pause pass; it
  // returns false on a timeout.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.hints.empty(); }));
  EXPECT_EQ(rec.hints, std::vector<std::string>{"Close\rthe window"});
  EXPECT_EQ(rec.controls, std::vector<TControl*>{button});
  EXPECT_EQ(Application()->ShownHint(), "Close\rthe window");
  // More moves over the same control ask nothing more.
  Application()->HintMouseMessage(button, {6, 6});
  // That nothing happens can only be shown by waiting: 20 ms is well beyond the pause of 1 set in
  // SetUp, so a second question would have arrived by now.
  QTest::qWait(20);
  EXPECT_EQ(rec.hints.size(), 1u);
  // After a cancel the next move starts a new pause.
  Application()->CancelHint();
  EXPECT_EQ(Application()->ShownHint(), "");
  rec.replacement = "From the handler";
  Application()->HintMouseMessage(button, {7, 7});
  ASSERT_TRUE(QTest::qWaitFor([&] { return rec.hints.size() == 2; }));
  EXPECT_EQ(Application()->ShownHint(), "From the handler");
}

TEST_F(FormsTest, NoHintWithoutShowHintOrWhenTheHandlerSaysNo) {
  auto* quiet = new TButton(form.get());
  quiet->SetParent(form.get());
  // This button has a hint text but ShowHint was not switched on, so the handler is not even
  // asked. The refused button gets one step further: the handler is asked, and its canShow = false
  // leaves the shown hint empty.
  quiet->SetHint("never");
  auto* refused = new TButton(form.get());
  refused->SetParent(form.get());
  refused->SetHint("refused");
  refused->SetShowHint(true);
  ShowForm();
  Application()->HintMouseMessage(quiet, {1, 1});
  QTest::qWait(20);
  EXPECT_TRUE(rec.hints.empty());
  rec.allow = false;
  Application()->HintMouseMessage(refused, {1, 1});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.hints.empty(); }));
  EXPECT_EQ(Application()->ShownHint(), "");
}

TEST_F(FormsTest, StandardControlsUnderRealInput) {
  auto* button = new TButton(form.get());
  button->SetParent(form.get());
  button->SetBounds(10, 10, 75, 25);
  button->SetOnClick(TNotifyEvent(&rec, &Recorder::Click));
  auto* check = new TCheckBox(form.get());
  check->SetParent(form.get());
  check->SetBounds(10, 50, 120, 17);
  check->SetCaption("Month select");
  check->SetOnClick(TNotifyEvent(&rec, &Recorder::Click));
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(10, 80, 100, 21);
  ShowForm();

  // The point is relative to the widget, so (30, 12) lies inside the 75 by 25 button. Both
  // controls share the Click handler, so clicks is a running total across them.
  QTest::mouseClick(button->Handle(), Qt::LeftButton, {}, QPoint(30, 12));
  EXPECT_EQ(rec.clicks, 1);
  QTest::mouseClick(check->Handle(), Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(rec.clicks, 2);
  check->SetChecked(false); // by code: OnClick as well
  EXPECT_EQ(rec.clicks, 3);
  // The state is read from the Qt widget itself, to show that a change by code reaches it and not
  // just the wrapper.
  EXPECT_FALSE(static_cast<QCheckBox*>(check->Handle())->isChecked());

  edit->SetFocus();
  QTest::keyClicks(edit->Handle(), "11/2");
  EXPECT_EQ(edit->Text(), "11/2");
  edit->SetText("5/12/2000");
  EXPECT_EQ(static_cast<QLineEdit*>(edit->Handle())->text(), "5/12/2000");
  // Child controls follow the form's font.
  form->Font()->SetName("Arial");
  EXPECT_EQ(edit->Font()->Name(), "Arial");
}

// Qt does not support exceptions leaving an event handler, so what Fail throws has to be caught on
// the way and come back as a message carrying the exception's text.
TEST_F(FormsTest, AFailingHandlerIsReportedNotThrownIntoQt) {
  auto* button = new TButton(form.get());
  button->SetParent(form.get());
  button->SetBounds(10, 10, 75, 25);
  button->SetOnClick(TNotifyEvent(&rec, &Recorder::Fail));
  ShowForm();
  QTest::mouseClick(button->Handle(), Qt::LeftButton, {}, QPoint(30, 12));
  QCoreApplication::processEvents(); // the error box waits for the event to finish
  EXPECT_EQ(messages, std::vector<std::string>{"the click went wrong"});
}

TEST_F(FormsTest, InsideTheEventLoopTheErrorBoxWaitsForTheEventToFinish) {
  auto* button = new TButton(form.get());
  button->SetParent(form.get());
  button->SetBounds(10, 10, 75, 25);
  button->SetOnClick(TNotifyEvent(&rec, &Recorder::Fail));
  ShowForm();
  // The click arrives while the application's loop runs, as in a real program: its
  // failure is reported once the event is over, by the loop, with the loop still running.
  QEventLoop loop;
  std::vector<std::string> rightAfterTheClick;
  // No loop level is negative, so -1 left here at the end means that the box never came.
  int loopLevelAtTheBox = -1;
  // This replaces the handler from SetUp and captures locals of this test; TearDown puts
  // previousDlg back in either case.
  SetMessageDlgHandler([&](const std::string& m, TMsgDlgType, const TMsgDlgButtons&, std::int32_t) {
    messages.push_back(m);
    loopLevelAtTheBox = QThread::currentThread()->loopLevel();
    loop.quit();
    return mrOk;
  });
  QTimer::singleShot(0, [&] {
    QTest::mouseClick(button->Handle(), Qt::LeftButton, {}, QPoint(30, 12));
    // The copy is made as soon as mouseClick returns, still inside the timer's callback. Were the
    // box shown during the click, the message would already be in it.
    rightAfterTheClick = messages;
  });
  QTimer::singleShot(5000, &loop, &QEventLoop::quit); // in case no box comes
  loop.exec();
  EXPECT_EQ(rightAfterTheClick, std::vector<std::string>{});
  EXPECT_EQ(messages, std::vector<std::string>{"the click went wrong"});
  // Level 1 is the loop.exec() above. 0 would mean that the box came with no loop running, and 2
  // that it came from a nested one.
  EXPECT_EQ(loopLevelAtTheBox, 1);
}

TEST_F(FormsTest, OwnersFreeWhatTheyOwn) {
  static int alive = 0;
  struct Counted : TComponent {
    explicit Counted(TComponent* owner) : TComponent(owner) { ++alive; }
    ~Counted() override { --alive; }
  };
  {
    TComponent owner(nullptr);
    new Counted(&owner);
    auto* middle = new Counted(&owner);
    new Counted(middle);
    // Four are created and one is deleted, which leaves three alive. The owner counts only two,
    // because the third belongs to middle and is freed through it.
    delete new Counted(&owner); // one freed early unlinks itself
    EXPECT_EQ(alive, 3);
    EXPECT_EQ(owner.ComponentCount(), 2);
  }
  EXPECT_EQ(alive, 0);
  // A form's controls go with it, windows and all.
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  ShowForm();
  // A QPointer turns null when its widget is destroyed. No events are processed between the reset
  // and the check, so the window must go together with the form.
  QPointer<QWidget> window = edit->Handle();
  form.reset();
  EXPECT_TRUE(window.isNull());
}

// Frees itself on the first key, as an owner's handler that closes a form might.
class TSelfFreeing : public TCustomControl {
public:
  TSelfFreeing(TComponent* owner, bool* pressed) : TCustomControl(owner), FPressed(pressed) {}
  void WMKeyDown(TWMKey&) override { delete this; }
  // The flag lives in the test and not in the control, so a key press delivered after the control
  // was freed can still be noticed.
  void KeyPress(char&) override { *FPressed = true; }

private:
  bool* FPressed;
};

TEST_F(FormsTest, AControlFreedByItsOwnKeyHandlerIsLeftAlone) {
  bool pressed = false;
  auto* control = new TSelfFreeing(form.get(), &pressed);
  control->SetParent(form.get());
  control->SetBounds(0, 0, 50, 50);
  ShowForm();
  QPointer<QWidget> window = control->Handle();
  control->SetFocus();
  // From here on control may dangle, so the test goes on with the tracked window pointer and the
  // form only.
  QTest::keyClick(window.data(), Qt::Key_A);
  EXPECT_FALSE(pressed);
  EXPECT_EQ(form->ControlCount(), 0);
  // A widget given to deleteLater goes when its DeferredDelete event is delivered. No event loop
  // runs here, so such events are sent by hand before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

} // namespace forms_test
