// Calendars, panels and forms destroyed in random orders while hints are hooked,
// showing or pending, and while the program replaces the application's hint
// handler in between: every hint request still reaches the handlers that live,
// exactly once, and nothing calls into a destroyed object (the sanitizer build
// checks that).
#include "dayvane_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <random>

using namespace vcl;

namespace dayvane_teardown_test {

// A handler of the program's: counts the requests and chains on to the handler it
// replaced, as a program that keeps the calendars' hints working does.
struct TProgramHints {
  int calls = 0;
  TShowHintEvent prev;
  void Show(std::string& text, bool& canShow, THintInfo& info) {
    ++calls;
    if (prev)
      prev(text, canShow, info);
  }
  TShowHintEvent Handler() { return TShowHintEvent(this, &TProgramHints::Show); }
};

// A plain panel to hold calendars inside a form.
class THostPanel : public TCustomPanel {
public:
  using TCustomPanel::TCustomPanel;
};

// A component and whether it still lives (asked without touching it).
template <class T> struct TTracked {
  T* object;
  TComponentTracker alive;
  explicit TTracked(T* o) : object(o), alive(o) {}
  explicit operator bool() const { return bool(alive); }
};

struct TOwnerAnswers {
  void HintString(TObject*, TDateTime, bool& isEvent, std::string& hint) {
    isEvent = true;
    hint = "A date";
  }
};

class TeardownTest : public DayvaneTest {
protected:
  void SetUp() override {
    DayvaneTest::SetUp();
    Application()->SetHintHidePause(10000);
  }
  void TearDown() override {
    for (const auto& c : roots) // whatever a failed round left
      if (c)
        delete c.object;
    ResetHintDisplay();
    DayvaneTest::TearDown();
  }

  int R(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  // Puts a handler of the program's in front of whatever the slot holds.
  void ReplaceHandler() {
    handlers.push_back(std::make_unique<TProgramHints>());
    handlers.back()->prev = Application()->OnShowHint();
    Application()->SetOnShowHint(handlers.back()->Handler());
  }

  TDayvane* NewCalendar(TComponent* owner, TWinControl* parent, int left, int top) {
    auto* dv = new TDayvane(owner);
    dv->SetParent(parent);
    dv->SetBounds(left, top, 132, 135);
    dv->SetShowHint(true);
    dv->SetEventHints(true);
    dv->SetOnGetDateHintString(TGetDateEventHint(&answers, &TOwnerAnswers::HintString));
    if (!owner)
      roots.emplace_back(dv); // a calendar that no component owns
    calendars.emplace_back(dv);
    return dv;
  }

  // Three forms; on each two calendars, one of them inside a panel, and a third
  // calendar owned by the next form but shown on this one; handlers of the program's
  // installed between them.
  void Build() {
    for (int f = 0; f < 3; ++f) {
      auto* form = new TForm(nullptr);
      form->SetBounds(20 + 300 * f, 20, 460, 200);
      roots.emplace_back(form);
      forms.emplace_back(form);
    }
    for (int f = 0; f < 3; ++f) {
      TForm* form = forms[std::size_t(f)].object;
      NewCalendar(form, form, 4, 4);
      if (R(0, 1))
        ReplaceHandler();
      auto* panel = new THostPanel(form);
      panel->SetParent(form);
      panel->SetBounds(150, 4, 150, 150);
      panels.emplace_back(panel);
      NewCalendar(R(0, 1) ? static_cast<TComponent*>(form) : panel, panel, 4, 4);
      NewCalendar(R(0, 3) ? static_cast<TComponent*>(forms[std::size_t((f + 1) % 3)].object)
                          : nullptr,
                  form, 310, 4);
      if (R(0, 1))
        ReplaceHandler();
    }
    for (const auto& form : forms) {
      form.object->Show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(form.object->Handle()));
    }
    QCoreApplication::processEvents();
  }

  // A pointer move over a day cell of a living calendar: its hint becomes pending,
  // and with `wait` it shows.
  void HoverSomeCalendar(bool wait) {
    std::vector<TDayvane*> alive;
    for (const auto& dv : calendars)
      if (dv && dv.object->HandleAllocated())
        alive.push_back(dv.object);
    if (alive.empty())
      return;
    TDayvane* dv = alive[std::size_t(R(0, int(alive.size()) - 1))];
    const QPoint p{R(10, 120), R(45, 120)}; // (braces: drawn left to right)
    QMouseEvent e(QEvent::MouseMove, p, dv->Handle()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                  {});
    QApplication::sendEvent(dv->Handle(), &e);
    if (wait && Application()->HintPause() < 10)
      (void)QTest::qWaitFor([] { return !Application()->ShownHint().empty(); }, 200);
  }

  // A request through the slot reaches every living handler of the program's exactly
  // once (each chains on to the one it replaced, through the calendars between them).
  void ExpectEveryHandlerOnce(const std::string& where) {
    std::vector<int> before;
    for (const auto& h : handlers)
      before.push_back(h->calls);
    if (const TShowHintEvent slot = Application()->OnShowHint()) {
      std::string text = "plain";
      bool canShow = true;
      THintInfo info;
      slot(text, canShow, info);
    }
    for (std::size_t i = 0; i < handlers.size(); ++i)
      EXPECT_EQ(handlers[i]->calls, before[i] + 1) << where << ", handler " << i;
  }

  // Everything that can be destroyed on its own and still lives.
  std::vector<TComponent*> Living(int strategy) {
    std::vector<TComponent*> controls, containers;
    for (const auto& dv : calendars)
      if (dv)
        controls.push_back(dv.object);
    for (const auto& p : panels)
      if (p)
        containers.push_back(p.object);
    for (const auto& f : forms)
      if (f)
        containers.push_back(f.object);
    if (strategy == 1 && !controls.empty()) // controls first
      return controls;
    if (strategy == 2) { // forms first
      std::vector<TComponent*> living;
      for (const auto& f : forms)
        if (f)
          living.push_back(f.object);
      if (!living.empty())
        return living;
    }
    controls.insert(controls.end(), containers.begin(), containers.end());
    return controls;
  }

  TOwnerAnswers answers;
  std::mt19937 rng;
  std::vector<std::unique_ptr<TProgramHints>> handlers;
  std::vector<TTracked<TComponent>> roots; // what nothing owns: the test frees it
  std::vector<TTracked<TForm>> forms;
  std::vector<TTracked<THostPanel>> panels;
  std::vector<TTracked<TDayvane>> calendars;
};

TEST_F(TeardownTest, AnyOrderOfDestructionWhileHintsShowOrWait) {
  int shownAtRemoval = 0;
  static const char* const strategies[] = {"any order", "controls first", "forms first"};
  for (unsigned round = 0; round < 36; ++round) {
    rng.seed(round);
    const int strategy = int(round % 3);
    const std::string where = "round " + std::to_string(round) + " (" + strategies[strategy] + ")";
    SCOPED_TRACE(where);
    handlers.clear();
    roots.clear();
    forms.clear();
    panels.clear();
    calendars.clear();
    ReplaceHandler(); // the program's first handler: every request ends there
    Build();
    // A hint on show, or one whose pause is still running.
    Application()->SetHintPause(R(0, 1) ? 1 : 100000);
    HoverSomeCalendar(true);
    for (int removed = 0;; ++removed) {
      const std::vector<TComponent*> living = Living(strategy);
      if (living.empty())
        break;
      TComponent* victim = living[std::size_t(R(0, int(living.size()) - 1))];
      shownAtRemoval += !Application()->ShownHint().empty();
      delete victim;
      const std::string step = where + ", removal " + std::to_string(removed);
      ExpectEveryHandlerOnce(step);
      if (R(0, 2) == 0)
        ReplaceHandler();
      if (R(0, 3) == 0)
        Application()->SetHintPause(R(0, 1) ? 1 : 100000);
      HoverSomeCalendar(R(0, 1));
      QTest::qWait(R(0, 2)); // pending hints and deferred deletions run
      ExpectEveryHandlerOnce(step + ", after events");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& c : roots)
      EXPECT_FALSE(c) << where;
    roots.clear();
    EXPECT_TRUE(Application()->OnShowHint() == handlers.back()->Handler()) << where;
    Application()->SetOnShowHint(nullptr);
    Application()->CancelHint();
  }
  // The rounds did destroy things under a hint on show.
  EXPECT_GT(shownAtRemoval, 20);
  std::printf("removals with a hint on show: %d\n", shownAtRemoval);
}

} // namespace dayvane_teardown_test
