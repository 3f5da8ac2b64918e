// The dispatcher under real Qt input: who takes the focus on a click, Tab and
// SetFocus, arrows wanted or not, the double-click flag, one mouse event for one control, nothing
// for the controls of a form being destroyed, forms freed by their own handlers, failures of
// any type stopped at the dispatch boundary, and what a control's observers hear.
#include "layer_fixture.h"

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "WinShim.h"

#include <QCloseEvent>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <stdexcept>
#include <utility>

using namespace vcl;
using namespace layer_test;

namespace dispatch_test {

// Takes the focus itself on a left press, the way the calendar does; records its hooks.
class TProbe : public TCustomControl {
public:
  explicit TProbe(TComponent* owner) : TCustomControl(owner) {}
  // The press is recorded before the focus moves, so it is kept whatever the focus change sets
  // off. A control that already has the focus does not ask for it again.
  void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override {
    downs.push_back({button, shift.Bits(), x, y});
    if (button == mbLeft && GetFocus() != Handle())
      SetFocus();
  }
  void MouseUp(TMouseButton, TShiftState shift, Integer, Integer) override {
    ups.push_back(shift.Bits());
  }
  void DoEnter() override { ++enters; }

  struct Down {
    TMouseButton button;
    // The flags are kept as a bit mask, so a test can compare a whole combination with one number.
    unsigned shift;
    Integer x, y;
  };
  std::vector<Down> downs;
  std::vector<unsigned> ups;
  int enters = 0;
};

class Dispatch : public TLayerTest {};

// In the control's own coordinates, which is how QTest reads a position given with a widget.
QPoint Centre(TWinControl* c) {
  return QPoint(c->Width() / 2, c->Height() / 2);
}

TEST_F(Dispatch, WhoTakesTheFocusOnAClick) {
  struct Case {
    const char* name;
    // A maker instead of a ready control: it runs after NewForm, so the control lands on the form
    // of its own case.
    std::function<TWinControl*(Dispatch&)> make;
    Qt::MouseButton button;
    bool takesFocus;
  };
  // Returns a maker for the given TabStop. The value is captured by copy because the maker runs
  // long after this call has returned.
  auto probe = [](bool tabStop) {
    return [tabStop](Dispatch& t) {
      auto* p = t.Add<TProbe>(120, 20, 60, 40);
      p->SetTabStop(tabStop);
      return static_cast<TWinControl*>(p);
    };
  };
  auto label = [](Dispatch& t) {
    auto* l = t.Add<TLabel>(120, 20, 90, 15);
    // Switched off before the caption is set, so the label keeps the given 90 x 15 whatever the
    // width of its text.
    l->SetAutoSize(false);
    l->SetCaption("Selected date :");
    return static_cast<TWinControl*>(l);
  };
  const Case cases[] = {
      // Qt's own widgets take the focus on a click, as before.
      {"edit box", [](Dispatch& t) { return t.Add<TEdit>(120, 20, 100, 21); }, Qt::LeftButton,
       true},
      {"button", [](Dispatch& t) { return t.Add<TButton>(120, 20, 75, 25); }, Qt::LeftButton, true},
      {"check box", [](Dispatch& t) { return t.Add<TCheckBox>(120, 20, 97, 17); }, Qt::LeftButton,
       true},
      // A label never does.
      {"label", label, Qt::LeftButton, false},
      {"label, right button", label, Qt::RightButton, false},
      // A self-painting control gets it only where it calls SetFocus itself.
      {"panel", [](Dispatch& t) { return t.Add<TCustomPanel>(120, 20, 60, 40); }, Qt::LeftButton,
       false},
      {"calendar-like, left", probe(true), Qt::LeftButton, true},
      {"calendar-like, right", probe(true), Qt::RightButton, false},
      {"calendar-like, middle", probe(true), Qt::MiddleButton, false},
      {"calendar-like without TabStop, left", probe(false), Qt::LeftButton, true},
      {"calendar-like without TabStop, right", probe(false), Qt::RightButton, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewForm();
    auto* home = Add<TEdit>(10, 20, 100, 21);
    TWinControl* clicked = c.make(*this);
    ShowForm();
    home->SetFocus();
    // Without the focus at home to begin with, "home keeps it" and "the other takes it" would
    // prove nothing about the click.
    ASSERT_TRUE(home->Focused());
    QTest::mouseClick(clicked->Handle(), c.button, {}, Centre(clicked));
    EXPECT_EQ(clicked->Focused(), c.takesFocus);
    EXPECT_EQ(home->Focused(), !c.takesFocus);
    // Nor does a click on the form's bare area move the focus.
    const bool before = clicked->Focused();
    // The point is clear of both controls: home ends at x 110, and the widest clicked control at x
    // 220 and y 60.
    QTest::mouseClick(form->Handle(), c.button, {}, QPoint(250, 150));
    EXPECT_EQ(clicked->Focused(), before);
  }
}

// Records the key-down messages it gets; wants the arrow keys when told to.
class TKeyProbe : public TCustomControl {
public:
  TKeyProbe(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
  bool wantsArrows = false;
  std::vector<Word> keys;
  // A Result of 1 claims the key for the control. The four arrow codes are consecutive, left, up,
  // right, down, so one range check covers them; Page Down lies outside it and is not claimed
  // here.
  void CMWantSpecialKey(TWMKey& message) override {
    if (wantsArrows && message.CharCode >= VK_LEFT && message.CharCode <= VK_DOWN)
      message.Result = 1;
  }
  void WMKeyDown(TWMKey& message) override { keys.push_back(message.CharCode); }
};

TEST_F(Dispatch, ArrowsReachAControlOnlyWhenItWantsThem) {
  // A control that does not want the arrows leaves them to the form, which moves the
  // focus as Tab and Shift+Tab do; one that wants them gets them as key-down messages.
  NewForm();
  auto* first = Add<TKeyProbe>(10, 10, 40, 40);
  auto* second = Add<TKeyProbe>(60, 10, 40, 40);
  second->wantsArrows = true;
  auto* last = Add<TEdit>(110, 10, 80, 21);
  ShowForm();
  first->SetFocus();
  // The first control does not claim the arrow, so Down acts as Tab. The key is used up by the
  // move and reaches no WMKeyDown, neither here nor in the second control.
  QTest::keyClick(first->Handle(), Qt::Key_Down);
  EXPECT_TRUE(second->Focused());
  EXPECT_TRUE(first->keys.empty());
  // Page Down goes along to show that a key which is no arrow arrives without being claimed.
  for (const int key : {Qt::Key_Down, Qt::Key_Left, Qt::Key_PageDown})
    QTest::keyClick(second->Handle(), Qt::Key(key));
  EXPECT_EQ(second->keys, (std::vector<Word>{VK_DOWN, VK_LEFT, VK_NEXT}));
  EXPECT_TRUE(second->Focused());
  // Changed while the control has the focus: the question is put again for each key, so the next
  // arrow already moves on.
  second->wantsArrows = false;
  QTest::keyClick(second->Handle(), Qt::Key_Right);
  EXPECT_TRUE(last->Focused());
  second->SetFocus();
  QTest::keyClick(second->Handle(), Qt::Key_Up);
  EXPECT_TRUE(first->Focused());
  // Still the three keys from before: the Right and Up that moved the focus were not delivered as
  // key-down messages as well.
  EXPECT_EQ(second->keys.size(), 3u);
}

TEST_F(Dispatch, SetFocusReachesAnyControlTabOnlyTabStops) {
  struct Case {
    const char* name;
    bool tabStop;
    bool setAfterShow; // TabStop changed once the window exists
    bool otherWindowActive;
  };
  const Case cases[] = {
      {"TabStop", true, false, false},
      {"no TabStop", false, false, false},
      {"TabStop switched on later", true, true, false},
      {"TabStop switched off later", false, true, false},
      {"no TabStop, another window active", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewForm();
    auto* first = Add<TEdit>(10, 20, 100, 21);
    auto* probe = Add<TProbe>(120, 20, 60, 40);
    auto* last = Add<TEdit>(10, 60, 100, 21);
    // When the change comes after showing, the control starts with the opposite value. "Switched
    // on later" starts false and turns true once the window exists, so the window must take up the
    // change.
    probe->SetTabStop(c.setAfterShow ? !c.tabStop : c.tabStop);
    ShowForm();
    if (c.setAfterShow)
      probe->SetTabStop(c.tabStop);
    first->SetFocus();
    QTest::keyClick(first->Handle(), Qt::Key_Tab);
    EXPECT_EQ(probe->Focused(), c.tabStop);
    EXPECT_EQ(last->Focused(), !c.tabStop);
    // Tab enters the probe when it is a tab stop and otherwise passes it by to the last edit box;
    // the count is the base for the check at the end.
    EXPECT_EQ(probe->enters, c.tabStop ? 1 : 0);

    first->SetFocus();
    // Made for each case but shown only where needed; it goes at the end of the round, before the
    // next form is built.
    TForm other(nullptr);
    if (c.otherWindowActive) {
      other.SetBounds(400, 300, 200, 100);
      other.Show();
      ASSERT_TRUE(QTest::qWaitForWindowActive(other.Handle()));
    }
    probe->SetFocus();
    // With another window active the focus arrives only after the form's window has been
    // activated, which takes events; hence a wait of up to a second instead of a direct check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe->Focused(); }, 1000));
    EXPECT_EQ(GetFocus(), probe->Handle());
    // SetFocus adds exactly one entry, tab stop or not: 1 + 1 after a Tab that stopped here, 0 + 1
    // after one that passed by.
    EXPECT_EQ(probe->enters, c.tabStop ? 2 : 1);
  }
}

TEST_F(Dispatch, TheSecondPressOfADoubleClickCarriesSsDouble) {
  struct Case {
    const char* name;
    Qt::MouseButton button;
    TMouseButton expected;
    // The shift flag that stands for the button itself while it is down.
    TShiftStateFlag held;
  };
  const Case cases[] = {{"left", Qt::LeftButton, mbLeft, ssLeft},
                        {"right", Qt::RightButton, mbRight, ssRight},
                        {"middle", Qt::MiddleButton, mbMiddle, ssMiddle}};
  auto* probe = Add<TProbe>(20, 20, 60, 40);
  ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probe->downs.clear();
    probe->ups.clear();
    QWidget* w = probe->Handle();
    // The four calls give the order of a real double click: press, release, second press, release.
    // Shift is held throughout to show that it survives beside the button flags.
    QTest::mousePress(w, c.button, Qt::ShiftModifier, QPoint(5, 6));
    QTest::mouseRelease(w, c.button, Qt::ShiftModifier, QPoint(5, 6));
    QTest::mouseDClick(w, c.button, Qt::ShiftModifier, QPoint(5, 6));
    QTest::mouseRelease(w, c.button, Qt::ShiftModifier, QPoint(5, 6));
    // Fatal on a mismatch, because the lines below index both entries.
    ASSERT_EQ(probe->downs.size(), 2u);
    // A press counts its own button as held: for the left one the mask is ssShift with ssLeft, and
    // the second press adds ssDouble to it.
    const unsigned pressed = unsigned(ssShift) | unsigned(c.held);
    EXPECT_EQ(probe->downs[0].button, c.expected);
    EXPECT_EQ(probe->downs[0].shift, pressed);
    EXPECT_EQ(probe->downs[1].button, c.expected);
    EXPECT_EQ(probe->downs[1].shift, pressed | unsigned(ssDouble));
    EXPECT_EQ(probe->downs[1].x, 5);
    EXPECT_EQ(probe->downs[1].y, 6);
    // On a release the button is already up, so only Shift remains, and the second release carries
    // no ssDouble.
    EXPECT_EQ(probe->ups, (std::vector<unsigned>{unsigned(ssShift), unsigned(ssShift)}));
  }
}

// Counts the mouse hooks of the form itself.
class TCountingForm : public TForm {
public:
  using TForm::TForm;
  void MouseDown(TMouseButton, TShiftState, Integer, Integer) override { ++downs; }
  void MouseMove(TShiftState, Integer x, Integer y) override { moves.push_back({x, y}); }
  int downs = 0;
  std::vector<TPoint> moves;
};

TEST_F(Dispatch, AMouseEventReachesOnlyTheControlUnderThePointer) {
  // The form must be in place before the first Add, since the controls are put on it. The
  // fixture's pointer owns it; this one only gives access to the counters.
  auto* counting = new TCountingForm(nullptr);
  form.reset(counting);
  form->SetBounds(0, 0, 300, 200);
  auto* button = Add<TButton>(10, 10, 75, 25);
  auto* label = Add<TLabel>(10, 50, 90, 15);
  label->SetCaption("Selected date :");
  auto* check = Add<TCheckBox>(10, 80, 97, 17);
  ShowForm();
  // Qt's widgets ignore these; the form must not receive them in their place.
  for (TWinControl* c : std::initializer_list<TWinControl*>{button, label, check}) {
    MoveTo(c->Handle(), QPoint(4, 4));
    QTest::mouseClick(c->Handle(), Qt::RightButton, {}, QPoint(4, 4));
  }
  EXPECT_EQ(counting->downs, 0);
  EXPECT_TRUE(counting->moves.empty());
  // Shows that the form does record a move over its own bare area, so the empty list above means
  // something. Exactly one entry is expected.
  MoveTo(form->Handle(), QPoint(250, 150));
  ASSERT_EQ(counting->moves.size(), 1u);
  EXPECT_EQ(counting->moves[0].X, 250);
}

// A form whose destructor frees what its controls' handlers use, as a form's own
// fields go before the layer takes its controls apart.
class TPoisonedForm : public TForm {
public:
  TPoisonedForm() : TForm(nullptr) {}
  ~TPoisonedForm() override { delete Dates; }
  std::vector<std::string>* Dates = new std::vector<std::string>(8, "a date");
};

// A control whose hooks ask its form, like the calendar asking its owner about dates.
class TAsksItsForm : public TCustomControl {
public:
  // The list of calls belongs to the test and outlives the form, so a late hook can still be
  // logged after the form's own data has gone.
  TAsksItsForm(TComponent* owner, TPoisonedForm* form, std::string name,
               std::vector<std::string>* calls)
      : TCustomControl(owner), FForm(form), FName(std::move(name)), FCalls(calls) {
    SetTabStop(true);
  }
  // Entering asks for a repaint at once, so one focus change sets off two hooks, logged as "enter"
  // and then "paint".
  void DoEnter() override {
    Record("enter");
    Repaint();
  }
  void DoExit() override { Record("exit"); }
  void Paint() override { Record("paint"); }
  void MouseMove(TShiftState, Integer, Integer) override { Record("move"); }

private:
  // Two ways to catch a late call: the log makes the test fail in any build, and the write through
  // the form's pointer is a use after free that a memory checker reports.
  void Record(const char* what) {
    FCalls->push_back(FName + " " + what);
    FForm->Dates->push_back(what); // freed memory once the form's destructor ran
  }
  TPoisonedForm* FForm;
  std::string FName;
  std::vector<std::string>* FCalls;
};

TEST_F(Dispatch, AFormBeingDestroyedSendsNothingToItsControls) {
  struct Case {
    const char* name;
    // Index 2 is the control made last.
    int focused; // index into the controls made
    bool inPanel;
  };
  const Case cases[] = {
      {"focus on the control freed first", 2, false},
      {"focus on a middle control", 1, false},
      {"focus inside a panel", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> calls;
    // A bare pointer, because the delete further down is the step under test and its moment has to
    // be exact.
    auto* poisoned = new TPoisonedForm;
    poisoned->SetBounds(0, 0, 300, 200);
    TWinControl* parent = poisoned;
    if (c.inPanel) {
      auto* panel = new TCustomPanel(poisoned);
      panel->SetParent(poisoned);
      panel->SetBounds(0, 0, 280, 180);
      parent = panel;
    }
    std::vector<TAsksItsForm*> controls;
    for (int i = 0; i < 3; ++i) {
      // The form owns the controls in each case; only the parent changes, so the panel case adds a
      // level of windows but not another owner.
      auto* control = new TAsksItsForm(poisoned, poisoned, "c" + std::to_string(i), &calls);
      control->SetParent(parent);
      control->SetBounds(10 + 70 * i, 10, 60, 40);
      controls.push_back(control);
    }
    poisoned->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(poisoned->Handle()));
    controls[std::size_t(c.focused)]->SetFocus();
    ASSERT_TRUE(controls[std::size_t(c.focused)]->Focused());
    // Lets paints and focus events still waiting run now, so the cleared log can gain entries only
    // from the destruction.
    QCoreApplication::processEvents();
    calls.clear();
    delete poisoned;
    EXPECT_EQ(calls, std::vector<std::string>{});
    // Carries out the deletions Qt has put off, so no window of this case is left when the next
    // one starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(Dispatch, AFocusedControlFreedAloneHandsTheFocusOn) {
  // Declared before the form, so it is destroyed after it: the controls write to this list for as
  // long as they live.
  std::vector<std::string> calls;
  std::unique_ptr<TPoisonedForm> poisoned(new TPoisonedForm);
  poisoned->SetBounds(0, 0, 300, 200);
  auto* first = new TAsksItsForm(poisoned.get(), poisoned.get(), "first", &calls);
  first->SetParent(poisoned.get());
  first->SetBounds(10, 10, 60, 40);
  auto* second = new TAsksItsForm(poisoned.get(), poisoned.get(), "second", &calls);
  second->SetParent(poisoned.get());
  second->SetBounds(80, 10, 60, 40);
  poisoned->Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(poisoned->Handle()));
  second->SetFocus();
  QCoreApplication::processEvents();
  calls.clear();
  delete second; // its destructor has run: it hears nothing, its sibling takes over
  // No "second exit" is logged, since the freed control's own part is gone by then. The sibling
  // gets the focus and, as its DoEnter repaints, paints after entering.
  EXPECT_EQ(calls, (std::vector<std::string>{"first enter", "first paint"}));
  EXPECT_TRUE(first->Focused());
}

// Throws from the hook a test picks.
class TThrowing : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  // The name of the one hook that is to throw; empty means none does.
  std::string where;
  std::function<void()> fail;
  int paints = 0;
  void MouseDown(TMouseButton, TShiftState, Integer, Integer) override { Maybe("MouseDown"); }
  void WMKeyDown(TWMKey&) override { Maybe("WMKeyDown"); }
  void DoEnter() override { Maybe("DoEnter"); }
  // Counted before the throw, so a paint that fails is counted too.
  void Paint() override {
    ++paints;
    Maybe("Paint");
  }

private:
  // The name is cleared before the throw, as nothing after it would run. Otherwise each repaint
  // would throw again and the single message expected by the test would become several.
  void Maybe(const std::string& hook) {
    if (hook == where) {
      where.clear(); // once
      fail();
    }
  }
};

TEST_F(Dispatch, AFailureOfAnyTypeStopsAtTheDispatchBoundary) {
  struct Thrown {
    const char* name;
    std::function<void()> fail;
    std::string message;
  };
  const Thrown thrown[] = {
      {"Exception", [] { throw Exception("Invalid date"); }, "Invalid date"},
      {"std::runtime_error", [] { throw std::runtime_error("disk full"); }, "disk full"},
      {"int", [] { throw 42; }, "Unknown error"},
  };
  const char* hooks[] = {"MouseDown", "WMKeyDown", "DoEnter", "Paint", "hint handler"};
  for (const char* hook : hooks)
    for (const Thrown& t : thrown) {
      SCOPED_TRACE(std::string(hook) + " throws " + t.name);
      NewForm();
      auto* control = Add<TThrowing>(20, 20, 80, 60);
      control->SetHint("Pay date");
      control->SetShowHint(true);
      control->SetTabStop(true);
      auto* other = Add<TEdit>(120, 20, 100, 21);
      ShowForm();
      other->SetFocus();
      // Gives the first paints and focus events time to pass before the hook is armed; a paint
      // still waiting could use up the single throw too early.
      QTest::qWait(5);
      control->where = hook;
      control->fail = t.fail;
      const int paints = control->paints;
      const std::string h = hook;
      if (h == "MouseDown")
        QTest::mouseClick(control->Handle(), Qt::LeftButton, {}, QPoint(5, 5));
      else if (h == "WMKeyDown" || h == "DoEnter") {
        // For DoEnter this is already the failing step. For WMKeyDown it passes quietly, because
        // the name armed is that of the key hook, and the key then follows.
        control->SetFocus(); // the focus change is an event of its own
        if (h == "WMKeyDown")
          QTest::keyClick(control->Handle(), Qt::Key_PageDown);
      } else if (h == "Paint")
        control->Invalidate();
      else {
        // This failure comes not from a hook of the control but from the fixture's hints, set off
        // by the pointer coming to rest over a control that has a hint.
        control->where.clear();
        hints.during = t.fail;
        MoveTo(control->Handle(), QPoint(5, 5));
      }
      // Paints and hints come some time after they are asked for, so the message is awaited for up
      // to two seconds instead of read at once.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 2000));
      // Exactly one message for one failure, with the thrown text where there is one; an int
      // carries none and gives "Unknown error".
      EXPECT_EQ(messages, std::vector<std::string>{t.message});
      if (h == "Paint") {
        // The control paints again after a failed paint.
        EXPECT_GT(control->paints, paints);
        // With 3 paints before, the failed one makes 4; the wait below needs more than 4, so a
        // paint after the failure has to have run.
        control->Invalidate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return control->paints > paints + 1; }, 2000));
      }
    }
}

// Frees the form from a handler, as a program's "Ok" might.
struct TFormCloser {
  // Points to the fixture's own pointer, so the reset also leaves the fixture's form null, which
  // the test checks, and nothing frees the form twice.
  std::unique_ptr<TForm>* form;
  void Click(TObject*) { form->reset(); }
};

// Frees the form from its key handler: the windows' deletion then waits for the event.
class TFreesTheForm : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  TFormCloser* closer = nullptr;
  // The form takes this control with it, so the call comes last and no member is touched after it.
  void WMKeyDown(TWMKey&) override { closer->Click(this); }
};

TEST_F(Dispatch, AFormFreedByItsOwnHandlerLeavesNothingBehind) {
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "by a key handler" : "by a button's OnClick");
    NewForm();
    TFormCloser closer{&form};
    auto* button = Add<TButton>(10, 10, 75, 25);
    button->SetOnClick(TNotifyEvent(&closer, &TFormCloser::Click));
    auto* keyed = Add<TFreesTheForm>(10, 50, 60, 40);
    keyed->closer = &closer;
    ShowForm();
    // A QPointer becomes null when the widget is deleted, so the test can tell a window still
    // waiting for its deletion from one already gone.
    QPointer<QWidget> window = form->Handle();
    if (byKey) {
      keyed->SetFocus();
      QTest::keyClick(keyed->Handle(), Qt::Key_A);
    } else {
      QTest::mouseClick(button->Handle(), Qt::LeftButton, {}, QPoint(5, 5));
    }
    ASSERT_EQ(form, nullptr);
    // A close request that reaches the window before its deferred deletion is ignored.
    if (window) {
      // The form object no longer exists here, only its window. The event must be handled without
      // reaching for the form, and it is sent directly so that it comes before the deletion.
      QCloseEvent close;
      QCoreApplication::sendEvent(window.data(), &close);
      EXPECT_TRUE(close.isAccepted());
    }
    // Runs the deferred deletion now; after it the window has to be gone, whichever handler freed
    // the form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
  }
}

// What an observer hears, in order, with the hooks of TObserved between; input and
// focus events only (the dispatcher tells them of every event).
std::vector<std::string>* gHeard = nullptr;

// Names the events worth logging and gives an empty text for the rest. The observers use that as
// their filter; without it paints, moves and timers would fill the list in no fixed order.
std::string EventName(QEvent::Type type) {
  switch (type) {
  case QEvent::MouseButtonPress:
    return "press";
  case QEvent::MouseButtonRelease:
    return "release";
  case QEvent::KeyPress:
    return "key";
  case QEvent::Wheel:
    return "wheel";
  case QEvent::FocusIn:
    return "focus in";
  default:
    return {};
  }
}

// Writes what it hears to the shared list under its own name, so the order between several
// observers and the control's hooks can be read from one sequence.
struct TEar : TControlObserver {
  std::string name;
  explicit TEar(std::string n) : name(std::move(n)) {}
  void Heard(const std::string& what) { gHeard->push_back(name + ": " + what); }
  // Set by the first notice. The exchange below returns the old value, so the first call finds
  // false and is logged, and later ones find true and stay silent.
  bool destroying = false;
  void ControlDestroying(TControl&) override { // (each destructor tells it: once is enough here)
    if (!std::exchange(destroying, true))
      Heard("destroying");
  }
  void HintChanged(TControl& c) override { Heard("hint " + c.Hint()); }
  void BeforeDispatch(TWinControl&, const QEvent& e) override {
    if (!EventName(e.type()).empty())
      Heard("before " + EventName(e.type()));
  }
  void AfterDispatch(TWinControl&, const QEvent& e) override {
    if (!EventName(e.type()).empty())
      Heard("after " + EventName(e.type()));
  }
};

// Records its hooks among what the observers hear; frees itself on a press when told to.
class TObserved : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  bool freeOnPress = false;
  // The entry is written first and the delete is the last step, as no member may be used once the
  // object is gone.
  void MouseDown(TMouseButton, TShiftState, Integer, Integer) override {
    gHeard->push_back("MouseDown");
    if (freeOnPress)
      delete this; // the window is deleted once the event is over
  }
  void MouseUp(TMouseButton, TShiftState, Integer, Integer) override {
    gHeard->push_back("MouseUp");
  }
  void WMKeyDown(TWMKey&) override { gHeard->push_back("WMKeyDown"); }
  // False says that the wheel was not used here; the observers are still expected to hear the
  // "after" call.
  bool DoMouseWheel(TShiftState, int, TPoint) override {
    gHeard->push_back("DoMouseWheel");
    return false;
  }
};

TEST_F(Dispatch, AControlsObserversHearEachEventAroundItsHooksWhileTheControlLives) {
  struct Case {
    const char* name;
    std::function<void(TWinControl*)> act;
    bool freeOnPress;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"a click",
       [](TWinControl* c) { QTest::mouseClick(c->Handle(), Qt::LeftButton, {}, QPoint(5, 5)); },
       false,
       {"a: before press", "b: before press", "MouseDown", "a: after press", "b: after press",
        "a: before release", "b: before release", "MouseUp", "a: after release",
        "b: after release"}},
      {"a key",
       [](TWinControl* c) { QTest::keyClick(c->Handle(), Qt::Key_PageDown); },
       false,
       {"a: before key", "b: before key", "WMKeyDown", "a: after key", "b: after key"}},
      {"the wheel",
       [](TWinControl* c) {
         const QPoint at(5, 5);
         // Built by hand with an angle of 120, one notch of an ordinary wheel. sendEvent returns
         // only after delivery, so the event can live on the stack.
         QWheelEvent e(at, c->Handle()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
         QApplication::sendEvent(c->Handle(), &e);
       },
       false,
       {"a: before wheel", "b: before wheel", "DoMouseWheel", "a: after wheel", "b: after wheel"}},
      {"a hint written",
       [](TWinControl* c) { c->SetHint("Pay day"); },
       false,
       {"a: hint Pay day", "b: hint Pay day"}},
      // No observer asks a freed control's list afterwards (ASan's use-after-free).
      {"a press whose handler frees the control",
       [](TWinControl* c) { QTest::mousePress(c->Handle(), Qt::LeftButton, {}, QPoint(5, 5)); },
       true,
       {"a: before press", "b: before press", "MouseDown", "a: destroying", "b: destroying"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewForm();
    std::vector<std::string> heard;
    // Set before the control exists, since its hooks and the observers write through this pointer
    // without checking it.
    gHeard = &heard;
    auto* control = Add<TObserved>(20, 20, 80, 60);
    control->SetTabStop(true);
    control->freeOnPress = c.freeOnPress;
    TEar a("a"), b("b"), gone("gone");
    control->AddObserver(&a);
    control->AddObserver(&gone);
    control->AddObserver(&b);
    // Removed from between the other two: "gone" must appear in no list, and a and b must keep the
    // order in which they were added.
    control->RemoveObserver(&gone);
    ShowForm();
    control->SetFocus();
    QTest::qWait(5);
    // Drops what showing the form and setting the focus produced, such as "focus in", so only the
    // act itself is compared.
    heard.clear();
    c.act(control);
    EXPECT_EQ(heard, c.heard);
    // A control that freed itself can no longer be asked to remove anything. One still alive lets
    // go of both observers first, so its destruction adds no entries.
    if (!c.freeOnPress) {
      control->RemoveObserver(&a);
      control->RemoveObserver(&b);
    }
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The list ends with this round, so the pointer must not keep its address.
    gHeard = nullptr;
  }
}

TEST_F(Dispatch, AStandardControlsEventsReachItsObserversAndTheObserverOfEveryControl) {
  std::vector<std::string> heard;
  gHeard = &heard;
  auto* edit = Add<TEdit>(20, 20, 100, 21);
  auto* panel = Add<TCustomPanel>(20, 60, 100, 60);
  auto* inPanel = new TButton(form.get());
  // The button belongs to the form but sits in the panel: it is the parent, not the owner, that
  // makes it go when the panel is deleted below.
  inPanel->SetParent(panel);
  TEar ear("edit"), all("all");
  edit->AddObserver(&ear);
  ShowForm();
  edit->SetFocus();
  QTest::qWait(5);
  heard.clear();
  QTest::mouseClick(edit->Handle(), Qt::LeftButton, {}, QPoint(5, 5));
  // The edit box has no logging hooks of its own, so only the observer's entries appear, one
  // before and one after each event.
  EXPECT_EQ(heard, (std::vector<std::string>{"edit: before press", "edit: after press",
                                             "edit: before release", "edit: after release"}));
  edit->RemoveObserver(&ear);

  // Every control that goes, children included, while the observer of all listens.
  heard.clear();
  std::vector<TControl*> gone;
  // A control's destructors may each give notice, so a control already in the list is skipped.
  // What remains is the order in which controls first announced their end.
  struct TAll : TControlObserver {
    std::vector<TControl*>* gone;
    void ControlDestroying(TControl& c) override {
      if (std::find(gone->begin(), gone->end(), &c) == gone->end())
        gone->push_back(&c);
    }
  } every;
  every.gone = &gone;
  TControl::ObserveAll(&every);
  // Taken down before the delete, and used afterwards only to compare addresses. The panel
  // announces itself before the button inside it.
  const std::vector<TControl*> expected{panel, inPanel};
  delete panel;
  // Stopped before the edit box is deleted, so the unchanged list after that delete shows that the
  // observer really was let go.
  TControl::StopObservingAll(&every);
  EXPECT_EQ(gone, expected);
  delete edit;
  EXPECT_EQ(gone, expected);
  // The edit box's own observer was removed earlier, so it must not hear of the deletion either.
  EXPECT_EQ(heard, std::vector<std::string>{});
  gHeard = nullptr;
}

} // namespace dispatch_test
