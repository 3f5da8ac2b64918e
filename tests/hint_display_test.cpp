// The application's hint display under real mouse input: where the hint window
// appears, what hides it, which control a move is about, and hints of controls
// that die before their pause runs out or while their hint shows.
#include "layer_fixture.h"

#include "ExtCtrls.h"
#include "StdCtrls.h"

#include <QLabel>

using namespace vcl;
using namespace layer_test;

namespace hint_display_test {

// The tooltip-style window on screen, whoever made it.
QLabel* VisibleHintWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowType() == Qt::ToolTip)
      if (auto* label = qobject_cast<QLabel*>(w))
        return label;
  return nullptr;
}

QPoint Q(TPoint p) {
  return {p.X, p.Y};
}

// A self-painting control that frees itself on a mouse move, as an owner's handler
// that closes a form might: its window's deletion waits until the event is over.
class TFreedOnMove : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  void MouseMove(TShiftState, Integer, Integer) override { delete this; }
};

class HintDisplay : public TLayerTest {
protected:
  // A bevelled panel at (30, 40) with a hint.
  TCustomPanel* AddHinted(const std::string& hint, int left = 30, int top = 40) {
    auto* panel = Add<TCustomPanel>(left, top, 100, 50);
    panel->SetHint(hint);
    panel->SetShowHint(true);
    return panel;
  }
  bool WaitForHint() {
    return QTest::qWaitFor([] { return !Application()->ShownHint().empty(); }, 2000);
  }
};

TEST_F(HintDisplay, TheWindowsTopLeftIsTheHandlersHintPos) {
  struct Case {
    const char* name;
    std::optional<TPoint> handlerPos; // none: the handler leaves the default
    std::string text;
    QString lines;
  };
  const Case cases[] = {
      {"default: below the pointer", std::nullopt, "Pay date", "Pay date"},
      {"moved by the handler", TPoint{123, 77}, "Today", "Today"},
      {"where a tooltip would be pushed back on screen", TPoint{790, 590}, "Today", "Today"},
      {"a carriage return starts a line", TPoint{40, 30}, "Dayvane v1.1\rrelease",
       "Dayvane v1.1\nrelease"},
      {"CR LF is one line break", TPoint{40, 30}, "First day\r\nof the month",
       "First day\nof the month"},
  };
  TCustomPanel* panel = AddHinted("");
  ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Application()->CancelHint();
    panel->SetHint(c.text);
    hints.moveTo = c.handlerPos;
    MoveTo(panel->Handle(), QPoint(20, 10));
    ASSERT_TRUE(WaitForHint());
    const TPoint cursor = hints.cursors.back();
    const TPoint expected = c.handlerPos.value_or(panel->ClientToScreen({cursor.X, cursor.Y + 20}));
    QLabel* window = VisibleHintWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->mapToGlobal(QPoint(0, 0)), Q(expected));
    EXPECT_EQ(window->geometry().topLeft(), Q(expected));
    EXPECT_EQ(window->text(), c.lines);
    EXPECT_EQ(window->windowTitle(), c.lines); // what an X client finds it by
    EXPECT_EQ(Application()->ShownHint(), c.text);
    EXPECT_EQ(Application()->HintWindow(), window);
  }
}

TEST_F(HintDisplay, AShownHintHidesByItselfOrOnInputButItsControlIsNotAskedAgain) {
  struct Case {
    const char* name;
    int hidePause;
    std::function<void(TCustomPanel*, TButton*)> hide;
  };
  const Case cases[] = {
      {"the hide pause runs out", 300, [](TCustomPanel*, TButton*) { QTest::qWait(600); }},
      {"a key press", 60000,
       [](TCustomPanel* panel, TButton*) { QTest::keyClick(panel->Handle(), Qt::Key_Down); }},
      {"a mouse press elsewhere", 60000,
       [](TCustomPanel*, TButton* other) {
         QTest::mouseClick(other->Handle(), Qt::LeftButton, {}, QPoint(3, 3));
       }},
  };
  TCustomPanel* panel = AddHinted("Pay date");
  auto* other = Add<TButton>(200, 150, 75, 25);
  ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Application()->CancelHint();
    Application()->SetHintHidePause(c.hidePause);
    hints.hints.clear();
    MoveTo(panel->Handle(), QPoint(20, 10));
    ASSERT_TRUE(WaitForHint());
    // A lone modifier key is no reason to hide.
    QTest::keyClick(panel->Handle(), Qt::Key_Shift);
    EXPECT_EQ(Application()->ShownHint(), "Pay date");
    c.hide(panel, other);
    EXPECT_EQ(Application()->ShownHint(), "");
    EXPECT_EQ(Application()->HintWindow(), nullptr);
    EXPECT_EQ(VisibleHintWindow(), nullptr);
    // The pointer still rests on the panel: no new pause.
    MoveTo(panel->Handle(), QPoint(22, 11));
    QTest::qWait(20);
    EXPECT_EQ(hints.hints.size(), 1u);
  }
}

TEST_F(HintDisplay, AControlThatDiesTakesItsHintWithIt) {
  enum class When { PauseRunning, HintShown, InTheHandler, FormGoes, OwnMoveHandler };
  struct Case {
    const char* name;
    When when;
    std::size_t questions; // how often the handler is asked
  };
  const Case cases[] = {
      {"freed while the pause runs", When::PauseRunning, 0},
      {"freed while its hint shows", When::HintShown, 1},
      {"freed by the hint handler", When::InTheHandler, 1},
      {"its form freed while the pause runs", When::FormGoes, 0},
      // The window lives on (deleted later) while the control is gone.
      {"freed by its own mouse-move handler", When::OwnMoveHandler, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewForm();
    Application()->SetHintPause(c.when == When::HintShown ? 1 : 30);
    Application()->SetHintHidePause(30); // a hide timer left running would fire in the wait
    TCustomControl* control = nullptr;
    if (c.when == When::OwnMoveHandler) {
      control = Add<TFreedOnMove>(30, 40, 100, 50);
      control->SetHint("Pay date");
      control->SetShowHint(true);
    } else {
      control = AddHinted("Pay date");
    }
    ShowForm();
    if (c.when == When::InTheHandler)
      hints.during = [&] { delete control; };
    MoveTo(control->Handle(), QPoint(20, 10));
    switch (c.when) {
    case When::PauseRunning:
      delete control;
      break;
    case When::HintShown:
      ASSERT_TRUE(WaitForHint());
      delete control;
      EXPECT_EQ(VisibleHintWindow(), nullptr); // at once
      break;
    case When::FormGoes:
      form.reset();
      break;
    case When::InTheHandler:
    case When::OwnMoveHandler:
      break;
    }
    // The pause, and a hide pause, run out (the question waited for on a busy machine).
    (void)QTest::qWaitFor([&] { return hints.hints.size() >= c.questions; }, 5000);
    QTest::qWait(80);
    EXPECT_EQ(hints.hints.size(), c.questions);
    EXPECT_EQ(Application()->ShownHint(), "");
    EXPECT_EQ(VisibleHintWindow(), nullptr);
  }
}

TEST_F(HintDisplay, AMoveOverAStandardControlIsAboutThatControl) {
  struct Case {
    const char* name;
    std::function<TWinControl*(HintDisplay&)> make;
  };
  const Case cases[] = {
      {"button", [](HintDisplay& t) { return t.Add<TButton>(20, 20, 75, 25); }},
      {"check box", [](HintDisplay& t) { return t.Add<TCheckBox>(20, 20, 97, 17); }},
      {"edit box", [](HintDisplay& t) { return t.Add<TEdit>(20, 20, 100, 21); }},
      {"label",
       [](HintDisplay& t) {
         auto* label = t.Add<TLabel>(20, 20, 80, 15);
         label->SetAutoSize(false);
         label->SetCaption("Selected date :");
         return label;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewForm();
    TWinControl* control = c.make(*this);
    control->SetHint(std::string("About the ") + c.name);
    control->SetShowHint(true);
    ShowForm();
    // From the bare form (no hint there): every case's control lies where the last one
    // lay, and MoveTo's step aside from a pointer already in place could otherwise
    // outlast the 1 ms pause on a busy machine and be what the hint is about.
    MoveTo(form->Handle(), QPoint(250, 150));
    MoveTo(control->Handle(), QPoint(5, 5));
    ASSERT_TRUE(WaitForHint());
    EXPECT_EQ(hints.controls, std::vector<TControl*>{control});
    EXPECT_EQ(hints.cursors.at(0).X, 5);
    EXPECT_EQ(hints.cursors.at(0).Y, 5);
    EXPECT_EQ(Application()->ShownHint(), std::string("About the ") + c.name);
  }
}

TEST_F(HintDisplay, WhileAButtonIsHeldTheHintFollowsThePointerNotThePressedControl) {
  struct Case {
    const char* name;
    bool pressPanel; // else a button
  };
  const Case cases[] = {{"pressed on a button", false}, {"pressed on a panel", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewForm();
    TWinControl* pressed = c.pressPanel
                               ? static_cast<TWinControl*>(Add<TCustomPanel>(10, 10, 75, 25))
                               : Add<TButton>(10, 10, 75, 25);
    pressed->SetHint("pressed");
    pressed->SetShowHint(true);
    auto* other = Add<TButton>(10, 60, 75, 25);
    other->SetHint("other");
    other->SetShowHint(true);
    ShowForm();
    QWidget* grab = pressed->Handle();
    QTest::mousePress(grab, Qt::LeftButton, {}, QPoint(5, 5));
    struct Release {
      QWidget* w;
      ~Release() { QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(5, 5)); }
    } release{grab};
    // Qt sends the moves to the pressed widget, in its coordinates.
    QTest::mouseMove(grab, QPoint(7, 58));
    ASSERT_TRUE(WaitForHint());
    EXPECT_EQ(hints.controls, std::vector<TControl*>{other});
    EXPECT_EQ(hints.cursors.at(0).X, 7);
    EXPECT_EQ(hints.cursors.at(0).Y, 8);
    EXPECT_EQ(Application()->ShownHint(), "other");
    // Over the bare form (no hint of its own) nothing shows, and nothing asks about
    // the pressed control at a point outside it.
    QTest::mouseMove(grab, QPoint(200, 140));
    QTest::qWait(20);
    EXPECT_EQ(Application()->ShownHint(), "");
    EXPECT_EQ(hints.controls, std::vector<TControl*>{other});
  }
}

} // namespace hint_display_test
