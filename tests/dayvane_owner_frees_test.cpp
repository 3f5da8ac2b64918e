// An owner may free the calendar inside any of its handlers: while a repaint asks
// about a date, or in an event. Every input path that repaints or fires is driven
// through the window with an owner that frees the calendar at one of those points;
// the program goes on (the sanitizer build sees any use of the freed calendar), and
// another calendar on the same form keeps working. Also: the hint hooks go with
// their calendars.
#include "input_fixture.h"

#include <qpa/qwindowsysteminterface.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <utility>

using namespace input_fixture;

namespace dayvane_owner_frees_test {

// Where the owner frees the calendar.
enum class TWhere { DateHint, DateChange, MonthChange, DaySelect, MonthSelect, DateAllowed };

const char* Name(TWhere w) {
  switch (w) {
  case TWhere::DateHint:
    return "OnGetDateHint";
  case TWhere::DateChange:
    return "OnDateChange";
  case TWhere::MonthChange:
    return "OnMonthChange";
  case TWhere::DaySelect:
    return "OnDaySelect";
  case TWhere::MonthSelect:
    return "OnMonthSelect";
  case TWhere::DateAllowed:
    return "OnDateAllowed";
  }
  return "?";
}

// The owner: frees `target` the first time the chosen handler runs.
struct TFreeingOwner {
  TDayvane** target = nullptr;
  TWhere where = TWhere::DateHint;
  bool freed = false;

  void Free(TWhere w) {
    if (w != where || freed || !*target)
      return;
    freed = true;
    delete std::exchange(*target, nullptr);
  }
  void DateHint(TObject*, TDateTime, bool&) { Free(TWhere::DateHint); }
  void DateChange(TObject*, TDateTime, TDateTime) { Free(TWhere::DateChange); }
  void MonthChange(TObject*, TDateTime, TDateTime) { Free(TWhere::MonthChange); }
  void DaySelect(TObject*) { Free(TWhere::DaySelect); }
  void MonthSelect(TObject*) { Free(TWhere::MonthSelect); }
  void DateAllowed(TObject*, TDateTime, bool&) { Free(TWhere::DateAllowed); }
};

class OwnerFreesTest : public InputTest {
public: // (the table's functions drive it)
  void SetUp() override {
    InputTest::SetUp();
    // The other calendar, right of the first, which must keep working.
    other = new TDayvane(form.get());
    other->SetParent(form.get());
    other->SetLeft(170);
    other->SetTop(4);
    TDayvaneAccess{*other}.SetDate(11, 2, 1999);
    Settle();
  }

  // A fresh calendar as the fixture makes it, shown, with the freeing owner's handlers.
  void Fresh(TWhere where) {
    if (dv)
      delete dv;
    MakeCalendar();
    dv->HandleNeeded();
    dv->Handle()->show();
    owner = TFreeingOwner{&dv, where, true}; // armed once the path is prepared
    dv->SetOnGetDateHint(TGetDateEvent(&owner, &TFreeingOwner::DateHint));
    dv->SetOnDateChange(TDateChangeEvent(&owner, &TFreeingOwner::DateChange));
    dv->SetOnMonthChange(TMonthChangeEvent(&owner, &TFreeingOwner::MonthChange));
    dv->SetOnDaySelect(TNotifyEvent(&owner, &TFreeingOwner::DaySelect));
    dv->SetOnMonthSelect(TNotifyEvent(&owner, &TFreeingOwner::MonthSelect));
    // (Only here: an owner that forbids days takes the calendar on paths of their own.)
    if (where == TWhere::DateAllowed)
      dv->SetOnDateAllowed(TGetDateEvent(&owner, &TFreeingOwner::DateAllowed));
    dv->SetOptions(TDayvaneOptions{dvoHomeEnd, dvoYearKeys, dvoWheel});
    Settle();
    Focus();
  }

  QPoint MonthCell(int month) {
    const TRect r = a().MonthRect(month);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // The wheel through the window, as the window system delivers it.
  void WheelThroughWindow(int delta) {
    const QPoint at(dv->Width() / 2, dv->Height() / 2);
    QWindow* window = w()->window()->windowHandle();
    const QPoint inWindow = w()->mapTo(w()->window(), at);
    QWindowSystemInterface::handleWheelEvent(window, inWindow, window->mapToGlobal(inWindow),
                                             QPoint(), QPoint(0, delta));
    Settle();
  }

  TDayvane* other = nullptr;
  TFreeingOwner owner;
};

struct TPath {
  const char* name;
  std::function<void(OwnerFreesTest&)> prepare; // before the handlers are armed
  std::function<void(OwnerFreesTest&)> act;
  std::vector<TWhere> fires; // the handlers the path runs, each tried in turn
};

TEST_F(OwnerFreesTest, EveryPathSurvivesAnOwnerThatFreesTheCalendar) {
  using W = TWhere;
  auto none = [](OwnerFreesTest&) {};
  auto monthView = [](OwnerFreesTest& t) {
    t.dv->SetDayMode(false);
    t.Settle();
  };
  const std::vector<TPath> paths = {
      {"a day of the next month (row 6)",
       none,
       [](OwnerFreesTest& t) { t.Click(t.Cell(4, 6)); },
       {W::DateHint, W::DaySelect}},
      {"a day of the previous month (row 1)",
       none,
       [](OwnerFreesTest& t) { t.Click(t.Cell(1, 1)); },
       {W::DateHint, W::DaySelect}},
      {"a day of the shown month",
       none,
       [](OwnerFreesTest& t) { t.Click(t.Cell(4, 3)); },
       {W::DaySelect, W::DateAllowed}},
      {"a range's second end",
       [](OwnerFreesTest& t) {
         t.dv->SetSelectionMode(dsmRange);
         t.Click(t.Cell(2, 3));
       },
       [](OwnerFreesTest& t) { t.Click(t.Cell(5, 3)); },
       {W::DateAllowed}},
      {"Shift+Right in a range",
       [](OwnerFreesTest& t) { t.dv->SetSelectionMode(dsmRange); },
       [](OwnerFreesTest& t) { t.Key(Qt::Key_Right, Qt::ShiftModifier); },
       {W::DateAllowed}},
      {"Ctrl+click among several dates",
       [](OwnerFreesTest& t) { t.dv->SetSelectionMode(dsmMultiple); },
       [](OwnerFreesTest& t) {
         QTest::mouseClick(t.w(), Qt::LeftButton, Qt::ControlModifier, t.Cell(5, 3));
         t.Settle();
       },
       {W::DateAllowed}},
      {"the left arrow, day view",
       none,
       [](OwnerFreesTest& t) { t.Click(t.LeftArrow()); },
       {W::DateHint}},
      {"the right arrow, day view",
       none,
       [](OwnerFreesTest& t) { t.Click(t.RightArrow()); },
       {W::DateHint}},
      {"the left arrow, month view",
       monthView,
       [](OwnerFreesTest& t) { t.Click(t.LeftArrow()); },
       {}},
      {"the right arrow, month view",
       monthView,
       [](OwnerFreesTest& t) { t.Click(t.RightArrow()); },
       {}},
      {"the caption, day view",
       none,
       [](OwnerFreesTest& t) { t.Click(t.Caption()); },
       {W::MonthSelect}},
      {"the caption, month view",
       monthView,
       [](OwnerFreesTest& t) { t.Click(t.Caption()); },
       {W::DateHint, W::MonthSelect}},
      {"a month pick",
       monthView,
       [](OwnerFreesTest& t) { t.Click(t.MonthCell(6)); },
       {W::DateHint}},
      {"Space from the month view",
       monthView,
       [](OwnerFreesTest& t) { t.Key(Qt::Key_Space); },
       {W::DateHint}},
      {"Page Down",
       none,
       [](OwnerFreesTest& t) { t.Key(Qt::Key_PageDown); },
       {W::DateHint, W::DateChange, W::MonthChange}},
      {"Ctrl+Page Up",
       none,
       [](OwnerFreesTest& t) { t.Key(Qt::Key_PageUp, Qt::ControlModifier); },
       {W::DateHint, W::DateChange, W::MonthChange}},
      {"Down across the month's end",
       [](OwnerFreesTest& t) { t.Start(D(1999, 2, 25)); },
       [](OwnerFreesTest& t) { t.Key(Qt::Key_Down); },
       {W::DateHint, W::DateChange}},
      {"Right within the month",
       none,
       [](OwnerFreesTest& t) { t.Key(Qt::Key_Right); },
       {W::DateChange, W::DateAllowed}},
      {"Home",
       [](OwnerFreesTest& t) { t.Start(D(1999, 2, 11)); },
       [](OwnerFreesTest& t) { t.Key(Qt::Key_Home); },
       {W::DateChange}},
      {"End after Escape",
       [](OwnerFreesTest& t) { t.Click(t.RightArrow()); },
       [](OwnerFreesTest& t) {
         t.Key(Qt::Key_Escape);
         t.Key(Qt::Key_End);
       },
       {W::DateHint, W::DateChange, W::MonthChange}},
      {"the wheel",
       none,
       [](OwnerFreesTest& t) { t.WheelThroughWindow(-240); },
       {W::DateHint, W::DateChange, W::MonthChange}},
      {"a range that moves the selection",
       none,
       [](OwnerFreesTest& t) { t.dv->SetMinDate(D(1999, 3, 1)); },
       {W::DateHint, W::DateChange}},
      {"a date written by the program",
       none,
       [](OwnerFreesTest& t) { t.dv->SetMonth(5); },
       {W::DateHint}},
      {"back to the day view by the program",
       monthView,
       [](OwnerFreesTest& t) { t.dv->SetDayMode(true); },
       {W::DateHint}},
      {"the calendar's own font changed in place",
       none,
       [](OwnerFreesTest& t) {
         TFont font;
         font.Assign(*t.dv->Font());
         font.SetName("DejaVu Sans");
         font.SetHeight(-14);
         t.dv->Font()->Assign(font); // each attribute repaints: the first one frees it
       },
       {W::DateHint}},
      {"a new font",
       none,
       [](OwnerFreesTest& t) {
         TFont font;
         font.SetName("DejaVu Sans");
         font.SetHeight(-14);
         t.dv->SetFont(&font);
       },
       {W::DateHint}},
      {"new month names",
       none,
       [](OwnerFreesTest& t) {
         TNameofMonths names;
         names.SetName(2, "Feb.");
         t.dv->SetNameofMonths(&names);
       },
       {W::DateHint}},
  };
  for (const TPath& path : paths) {
    for (const TWhere where : path.fires) {
      SCOPED_TRACE(std::string(path.name) + ", freed in " + Name(where));
      Fresh(where);
      path.prepare(*this);
      owner.freed = false;
      path.act(*this);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(owner.freed) << "the handler never ran";
      EXPECT_EQ(dv, nullptr);
      EXPECT_EQ(form->ControlCount(), 1); // the other calendar
      // The other calendar still takes a click.
      const TDateTime before = TDayvaneAccess{*other}.Date();
      const TPoint p = TDayvaneAccess{*other}.CellPoint(6, 4);
      QTest::mouseClick(other->Handle(), Qt::LeftButton, {},
                        {p.X - TDayvaneAccess{*other}.CellWidth() / 2,
                         p.Y + TDayvaneAccess{*other}.CellHeight() / 2});
      Settle();
      EXPECT_NE(TDayvaneAccess{*other}.Date(), before);
      TDayvaneAccess{*other}.SetDate(11, 2, 1999);
    }
  }
}

// A path that fires nothing still leaves the calendar whole: the table above would
// pass on a calendar that never got there.
TEST_F(OwnerFreesTest, ThePathsReachTheirHandlers) {
  Fresh(TWhere::DateHint); // (never armed: it frees nothing)
  Click(Cell(4, 6));
  EXPECT_EQ(Selected(), "1999-03-10");
  Key(Qt::Key_PageDown);
  EXPECT_EQ(Selected(), "1999-04-10");
}

// ---- The hint hooks ----------------------------------------------------------------

std::size_t HeapInUse() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  return mallinfo2().uordblks;
#else
  return 0; // a sanitizer's allocator keeps freed memory in quarantine: nothing to compare
#endif
}

TEST_F(DayvaneTest, HintHooksGoWithTheirCalendars) {
  const std::size_t hooks = TDayvaneAccess::HintHookCount();
  auto round = [] {
    for (int i = 0; i < 1000; ++i)
      delete new TDayvane(nullptr);
  };
  round();
  EXPECT_EQ(TDayvaneAccess::HintHookCount(), hooks);
  const std::size_t heap = HeapInUse();
  for (int i = 0; i < 9; ++i)
    round();
  EXPECT_EQ(TDayvaneAccess::HintHookCount(), hooks);
  // 9,000 calendars more leave the heap as it was (a leak of one hook each would show
  // as some 300 kB).
  EXPECT_LT(HeapInUse(), heap + 64 * 1024);
  // Out of order, with the slot in between read by a program that may chain on to the
  // hook it found: that one hook stays, passing requests on; the others go.
  auto* first = new TDayvane(nullptr);
  auto* second = new TDayvane(nullptr);
  const TShowHintEvent kept = Application()->OnShowHint(); // the second's hook
  auto* third = new TDayvane(nullptr);
  EXPECT_EQ(TDayvaneAccess::HintHookCount(), hooks + 3);
  delete second;
  delete first;
  delete third;
  EXPECT_EQ(TDayvaneAccess::HintHookCount(), hooks + 1);
  std::string text = "plain";
  bool canShow = true;
  THintInfo info;
  kept(text, canShow, info); // reaches what was there before the first, harmlessly
  EXPECT_EQ(text, "plain");
}

} // namespace dayvane_owner_frees_test
