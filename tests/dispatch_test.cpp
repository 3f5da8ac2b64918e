// The dispatcher under real Qt input: one mouse event for one control, and nothing
// for the controls of a form being destroyed.
#include "layer_fixture.h"

#include "ExtCtrls.h"
#include "StdCtrls.h"

using namespace vcl;
using namespace layer_test;

namespace {

class Dispatch : public TLayerTest {};

// Counts the mouse hooks of the form itself.
class TCountingForm : public TForm {
public:
  using TForm::TForm;
  void MouseDown(TMouseButton, TShiftState, Integer, Integer) override { ++downs; }
  void MouseMove(TShiftState, Integer x, Integer y) override { moves.push_back({x, y}); }
  int downs = 0;
  std::vector<TPoint> moves;
};
} // namespace

TEST_F(Dispatch, AMouseEventReachesOnlyTheControlUnderThePointer) {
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
  MoveTo(form->Handle(), QPoint(250, 150));
  ASSERT_EQ(counting->moves.size(), 1u);
  EXPECT_EQ(counting->moves[0].X, 250);
}

namespace {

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
  TAsksItsForm(TComponent* owner, TPoisonedForm* form, std::string name,
               std::vector<std::string>* calls)
      : TCustomControl(owner), FForm(form), FName(std::move(name)), FCalls(calls) {
    SetTabStop(true);
  }
  void DoEnter() override {
    Record("enter");
    Repaint();
  }
  void DoExit() override { Record("exit"); }
  void Paint() override { Record("paint"); }
  void MouseMove(TShiftState, Integer, Integer) override { Record("move"); }

private:
  void Record(const char* what) {
    FCalls->push_back(FName + " " + what);
    FForm->Dates->push_back(what); // freed memory once the form's destructor ran
  }
  TPoisonedForm* FForm;
  std::string FName;
  std::vector<std::string>* FCalls;
};

} // namespace

TEST_F(Dispatch, AFormBeingDestroyedSendsNothingToItsControls) {
  struct Case {
    const char* name;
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
      auto* control = new TAsksItsForm(poisoned, poisoned, "c" + std::to_string(i), &calls);
      control->SetParent(parent);
      control->SetBounds(10 + 70 * i, 10, 60, 40);
      controls.push_back(control);
    }
    poisoned->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(poisoned->Handle()));
    controls[std::size_t(c.focused)]->SetFocus();
    ASSERT_TRUE(controls[std::size_t(c.focused)]->Focused());
    QCoreApplication::processEvents();
    calls.clear();
    delete poisoned;
    EXPECT_EQ(calls, std::vector<std::string>{});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(Dispatch, AFocusedControlFreedAloneHandsTheFocusOn) {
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
  EXPECT_EQ(calls, (std::vector<std::string>{"first enter", "first paint"}));
  EXPECT_TRUE(first->Focused());
}
