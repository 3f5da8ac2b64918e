// What the calendar leaves off by default: the date range (MinDate, MaxDate, drawn in
// DisabledColor) and the options (Home and End, Ctrl+Page for years, the wheel), under
// real Qt key, wheel and mouse events; and the stored form of them.
#include "input_fixture.h"

#include "FormReader.h"
#include "FormWriter.h"

using namespace vcl;

namespace dayvane_options_test {

using namespace input_fixture;

constexpr TDayvaneOptions AllOptions{dvoHomeEnd, dvoYearKeys, dvoWheel};

class OptionsTest : public InputTest {
public:
  void SetUp() override {
    InputTest::SetUp();
    Focus();
  }
  // A month name's point in the month view.
  QPoint MonthName(int month) {
    const TRect r = TDayvaneAccess{*dv}.MonthRect(month);
    return {r.Left + 8, r.Top + 4};
  }
};

// What a key or the wheel does, from a date in one of the views, with the options
// on or off: the date selected after it, the caption and the events.
struct TStepCase {
  const char* what;
  TDayvaneOptions options;
  bool dayMode;
  TDateTime from;
  std::function<void(OptionsTest&)> act;
  const char* selected;
  const char* caption;
  const char* events;
};

std::function<void(OptionsTest&)> Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  return [=](OptionsTest& t) { t.Key(key, mods); };
}

std::function<void(OptionsTest&)> Turn(std::initializer_list<int> deltas) {
  const std::vector<int> all(deltas);
  return [=](OptionsTest& t) {
    for (const int d : all)
      t.Wheel(d);
  };
}

TEST_F(OptionsTest, KeysAndTheWheel) {
  const TStepCase cases[] = {
      // Off (the default), they do what they always did: nothing, or a month for Ctrl+Page.
      {"Home, off", {}, true, D(1999, 2, 11), Press(Qt::Key_Home), "1999-02-11", "Feb 1999", ""},
      {"End, off", {}, true, D(1999, 2, 11), Press(Qt::Key_End), "1999-02-11", "Feb 1999", ""},
      {"Ctrl+Page Down, off: a month",
       {},
       true,
       D(1999, 2, 11),
       Press(Qt::Key_PageDown, Qt::ControlModifier),
       "1999-03-11",
       "Mar 1999",
       "DateChange 1999-02-11 1999-03-11; MonthChange 1999-02-11 1999-03-11"},
      {"the wheel, off", {}, true, D(1999, 2, 11), Turn({120, -240}), "1999-02-11", "Feb 1999", ""},
      // On.
      {"Home", AllOptions, true, D(1999, 2, 11), Press(Qt::Key_Home), "1999-02-01", "Feb 1999",
       "DateChange 1999-02-11 1999-02-01"},
      {"End", AllOptions, true, D(2000, 2, 11), Press(Qt::Key_End), "2000-02-29", "Feb 2000",
       "DateChange 2000-02-11 2000-02-29"},
      {"End in the month view", AllOptions, false, D(1999, 4, 3), Press(Qt::Key_End), "1999-04-30",
       "1999", "DateChange 1999-04-03 1999-04-30"},
      {"Ctrl+Page Down from a leap day", AllOptions, true, D(2000, 2, 29),
       Press(Qt::Key_PageDown, Qt::ControlModifier), "2001-02-28", "Feb 2001",
       "DateChange 2000-02-29 2001-02-28; MonthChange 2000-02-29 2001-02-28"},
      {"Shift+Page Down: a year too", AllOptions, true, D(2000, 2, 29),
       Press(Qt::Key_PageDown, Qt::ShiftModifier), "2001-02-28", "Feb 2001",
       "DateChange 2000-02-29 2001-02-28; MonthChange 2000-02-29 2001-02-28"},
      {"Shift+Page Up, off: a month",
       {},
       true,
       D(1999, 2, 11),
       Press(Qt::Key_PageUp, Qt::ShiftModifier),
       "1999-01-11",
       "Jan 1999",
       "DateChange 1999-02-11 1999-01-11; MonthChange 1999-02-11 1999-01-11"},
      {"Ctrl+Page Up in the month view", AllOptions, false, D(1999, 2, 11),
       Press(Qt::Key_PageUp, Qt::ControlModifier), "1998-02-11", "1998",
       "DateChange 1999-02-11 1998-02-11; MonthChange 1999-02-11 1998-02-11"},
      {"Page Down stays a month", AllOptions, true, D(1999, 1, 31), Press(Qt::Key_PageDown),
       "1999-02-28", "Feb 1999",
       "DateChange 1999-01-31 1999-02-28; MonthChange 1999-01-31 1999-02-28"},
      {"a notch away from the user: a month back", AllOptions, true, D(1999, 3, 31), Turn({120}),
       "1999-02-28", "Feb 1999",
       "DateChange 1999-03-31 1999-02-28; MonthChange 1999-03-31 1999-02-28"},
      {"two notches toward the user in the month view: two years on", AllOptions, false,
       D(1999, 2, 11), Turn({-240}), "2001-02-11", "2001",
       "DateChange 1999-02-11 2000-02-11; MonthChange 1999-02-11 2000-02-11; "
       "DateChange 2000-02-11 2001-02-11; MonthChange 2000-02-11 2001-02-11"},
      {"a high-resolution wheel adds up to a notch", AllOptions, true, D(1999, 2, 11),
       Turn({40, 40, 30, 30}), "1999-01-11", "Jan 1999",
       "DateChange 1999-02-11 1999-01-11; MonthChange 1999-02-11 1999-01-11"},
      // The calendar's ends stop them, as they stop the Page keys.
      {"Ctrl+Page Down in 9999", AllOptions, true, D(9999, 6, 15),
       Press(Qt::Key_PageDown, Qt::ControlModifier), "9999-06-15", "Jun 9999", ""},
      {"the wheel toward the user in December 9999", AllOptions, true, D(9999, 12, 1), Turn({-120}),
       "9999-12-01", "Dec 9999", ""},
      {"Ctrl+Page Up in year 1", AllOptions, false, D(1, 3, 1),
       Press(Qt::Key_PageUp, Qt::ControlModifier), "1-03-01", "1", ""},
      {"End in December 9999", AllOptions, true, D(9999, 12, 5), Press(Qt::Key_End), "9999-12-31",
       "Dec 9999", "DateChange 9999-12-05 9999-12-31"},
  };
  for (const TStepCase& c : cases) {
    SCOPED_TRACE(c.what);
    dv->SetOptions(c.options);
    dv->SetDayMode(c.dayMode);
    Start(c.from);
    c.act(*this);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(Ymd(a().ViewDate()), c.selected);
    EXPECT_EQ(a().Caption(), c.caption);
    EXPECT_EQ(Logged(), c.events);
  }
}

TEST_F(OptionsTest, TheWheelOffGoesToTheParent) {
  // Unused, the turn is left for the parent (a scroll area, say); used, it ends here.
  for (const bool on : {false, true}) {
    dv->SetOptions(on ? TDayvaneOptions{dvoWheel} : TDayvaneOptions{});
    const QPoint at(20, 40);
    QWheelEvent e(at, w()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    e.ignore();
    QApplication::sendEvent(w(), &e);
    EXPECT_EQ(e.isAccepted(), on);
  }
}

// ---- The date range ----

class RangeTest : public OptionsTest {
protected:
  void SetUp() override {
    OptionsTest::SetUp();
    dv->SetOptions(AllOptions);
    Start(D(1999, 2, 11));
    SetRange(D(1999, 2, 5), D(1999, 2, 20));
  }
  void SetRange(TDateTime from, TDateTime to) {
    dv->SetMinDate(from);
    dv->SetMaxDate(to);
    log.events.clear();
    Settle();
  }
  // Pixels of colour c in a day's cell.
  int InCell(TDateTime date, TColor c) {
    const dayvane::TGridCell cell = a().DateToCell(date);
    return Count(a().CellRect(cell.Col, cell.Row), c);
  }
};

TEST_F(RangeTest, DaysOutsideCannotBePicked) {
  const struct {
    const char* what;
    TDateTime day; // clicked, in February 1999's grid
    const char* selected;
    const char* events;
  } cases[] = {
      {"the first day of the range", D(1999, 2, 5), "1999-02-05", "DaySelect"},
      {"the last day of the range", D(1999, 2, 20), "1999-02-20", "DaySelect"},
      {"the day before it", D(1999, 2, 4), "1999-02-11", ""},
      {"the day after it", D(1999, 2, 21), "1999-02-11", ""},
      {"a day of March, which the range leaves out", D(1999, 3, 2), "1999-02-11", ""},
      {"a day of January", D(1999, 1, 31), "1999-02-11", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(D(1999, 2, 11));
    const dayvane::TGridCell cell = dayvane::DateToCell(c.day, dv->StartDay());
    // A neighbouring month's day is found in February's grid.
    const QPoint p = c.day < D(1999, 2, 1)    ? Cell(cell.Col, 1)
                     : c.day > D(1999, 2, 28) ? Cell(cell.Col, 5 + (cell.Row > 1))
                                              : CellOf(c.day);
    Click(p);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(a().Caption(), "Feb 1999");
    EXPECT_EQ(Logged(), c.events);
  }
}

TEST_F(RangeTest, KeysAndArrowsStopAtItsEnds) {
  const TStepCase cases[] = {
      {"Left onto the first day",
       {},
       true,
       D(1999, 2, 6),
       Press(Qt::Key_Left),
       "1999-02-05",
       "Feb 1999",
       "DateChange 1999-02-06 1999-02-05"},
      {"Left past it", {}, true, D(1999, 2, 5), Press(Qt::Key_Left), "1999-02-05", "Feb 1999", ""},
      {"Down past the last day",
       {},
       true,
       D(1999, 2, 15),
       Press(Qt::Key_Down),
       "1999-02-15",
       "Feb 1999",
       ""},
      {"Page Down to a month wholly outside",
       {},
       true,
       D(1999, 2, 11),
       Press(Qt::Key_PageDown),
       "1999-02-11",
       "Feb 1999",
       ""},
      {"Home: the range's first day",
       {},
       true,
       D(1999, 2, 11),
       Press(Qt::Key_Home),
       "1999-02-05",
       "Feb 1999",
       "DateChange 1999-02-11 1999-02-05"},
      {"End: the range's last day",
       {},
       true,
       D(1999, 2, 11),
       Press(Qt::Key_End),
       "1999-02-20",
       "Feb 1999",
       "DateChange 1999-02-11 1999-02-20"},
      {"Ctrl+Page Up to a year wholly outside",
       {},
       true,
       D(1999, 2, 11),
       Press(Qt::Key_PageUp, Qt::ControlModifier),
       "1999-02-11",
       "Feb 1999",
       ""},
      {"the wheel to a month wholly outside",
       {},
       true,
       D(1999, 2, 11),
       Turn({-120}),
       "1999-02-11",
       "Feb 1999",
       ""},
      {"the left arrow",
       {},
       true,
       D(1999, 2, 11),
       [](OptionsTest& t) { t.Click(t.LeftArrow()); },
       "1999-02-11",
       "Feb 1999",
       ""},
      {"the right arrow of the month view",
       {},
       false,
       D(1999, 2, 11),
       [](OptionsTest& t) { t.Click(t.RightArrow()); },
       "1999-02-11",
       "1999",
       ""},
  };
  for (const TStepCase& c : cases) {
    SCOPED_TRACE(c.what);
    dv->SetDayMode(c.dayMode);
    Start(c.from);
    c.act(*this);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(a().Caption(), c.caption);
    EXPECT_EQ(Logged(), c.events);
  }
}

TEST_F(RangeTest, AStepIntoAMonthPartlyInsideStopsAtTheEnd) {
  // The range reaches into March: Page Down, the arrow, the wheel and a month pick go
  // there and stop at its last day, as a month's length cuts the day.
  SetRange(D(1999, 1, 25), D(1999, 3, 5));
  const TStepCase cases[] = {
      {"Page Down",
       {},
       true,
       D(1999, 2, 11),
       Press(Qt::Key_PageDown),
       "1999-03-05",
       "Mar 1999",
       "DateChange 1999-02-11 1999-03-05; MonthChange 1999-02-11 1999-03-05"},
      {"Page Up",
       {},
       true,
       D(1999, 2, 11),
       Press(Qt::Key_PageUp),
       "1999-01-25",
       "Jan 1999",
       "DateChange 1999-02-11 1999-01-25; MonthChange 1999-02-11 1999-01-25"},
      {"the right arrow",
       {},
       true,
       D(1999, 2, 11),
       [](OptionsTest& t) { t.Click(t.RightArrow()); },
       "1999-03-05",
       "Mar 1999",
       ""},
      {"the wheel",
       {},
       true,
       D(1999, 2, 11),
       Turn({-120}),
       "1999-03-05",
       "Mar 1999",
       "DateChange 1999-02-11 1999-03-05; MonthChange 1999-02-11 1999-03-05"},
      {"picking March",
       {},
       false,
       D(1999, 2, 11),
       [](OptionsTest& t) { t.Click(t.MonthName(3)); },
       "1999-03-05",
       "Mar 1999",
       ""},
      {"picking April, wholly outside",
       {},
       false,
       D(1999, 2, 11),
       [](OptionsTest& t) { t.Click(t.MonthName(4)); },
       "1999-02-11",
       "1999",
       ""},
  };
  for (const TStepCase& c : cases) {
    SCOPED_TRACE(c.what);
    dv->SetDayMode(c.dayMode);
    Start(c.from);
    c.act(*this);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(a().Caption(), c.caption);
    EXPECT_EQ(Logged(), c.events);
  }
}

TEST_F(RangeTest, WritesOutsideAreRefused) {
  // A Day, Month or Year write outside the range: "Invalid date", nothing changes.
  dv->SetDay(3);
  EXPECT_EQ(Messages, std::vector<std::string>{"Invalid date"});
  EXPECT_EQ(Selected(), "1999-02-11");
  EXPECT_FALSE(dv->SelectDate(21, 2, 1999)); // the Qt face's write: no message
  EXPECT_EQ(Messages.size(), 1u);
  EXPECT_TRUE(dv->SelectDate(20, 2, 1999));
  // A range that is no range, or outside the calendar: a message, the old range stays.
  Messages.clear();
  dv->SetMinDate(D(1999, 3, 1));
  dv->SetMaxDate(D(1999, 1, 1));
  dv->SetMinDate(FirstDate - 1);
  dv->SetMaxDate(LastDate + 1);
  EXPECT_EQ(Messages, (std::vector<std::string>{
                          "Invalid date range: MinDate 1999-03-01 is after MaxDate 1999-02-20",
                          "Invalid date range: MinDate 1999-02-05 is after MaxDate 1999-01-01",
                          "Invalid date", "Invalid date"}));
  EXPECT_EQ(std::tuple(dv->MinDate(), dv->MaxDate()), std::tuple(D(1999, 2, 5), D(1999, 2, 20)));
  EXPECT_EQ(Logged(), "");
}

TEST_F(RangeTest, ARangeThatLeavesTheSelectionOutMovesIt) {
  // To the nearer end, reported; the date Escape restores moves with it. A time of day
  // in a written range is dropped.
  Start(D(1999, 2, 11));
  dv->SetMinDate(D(1999, 2, 15) + 0.75);
  EXPECT_EQ(dv->MinDate(), D(1999, 2, 15));
  EXPECT_EQ(Selected(), "1999-02-15");
  EXPECT_EQ(Ymd(a().SavedDate()), "1999-02-15");
  EXPECT_EQ(Logged(), "DateChange 1999-02-11 1999-02-15");
  log.events.clear();
  dv->SetMaxDate(D(1999, 2, 17)); // it stays inside: nothing moves
  EXPECT_EQ(Selected(), "1999-02-15");
  dv->SetMinDate(FirstDate); // the default again: nothing moves either
  EXPECT_EQ(Logged(), "");
  dv->SetMaxDate(D(1999, 1, 10)); // into another month: the caption follows
  EXPECT_EQ(Selected(), "1999-01-10");
  EXPECT_EQ(a().Caption(), "Jan 1999");
  EXPECT_EQ(Logged(), "DateChange 1999-02-15 1999-01-10");
}

TEST_F(RangeTest, DaysAndMonthsOutsideAreDrawnInTheDisabledColour) {
  EXPECT_EQ(TDayvane(nullptr).DisabledColor(), clGrayText);
  dv->SetDisabledColor(clFuchsia);
  Settle();
  EXPECT_GT(InCell(D(1999, 2, 4), clFuchsia), 5);  // outside
  EXPECT_GT(InCell(D(1999, 2, 21), clFuchsia), 5); // outside, a Sunday: not red
  EXPECT_EQ(InCell(D(1999, 2, 21), clRed), 0);
  EXPECT_EQ(InCell(D(1999, 2, 5), clFuchsia), 0); // inside
  EXPECT_EQ(InCell(D(1999, 2, 20), clFuchsia), 0);
  // The neighbouring months' days, all outside.
  const dayvane::TGridCell first = a().DateToCell(D(1999, 2, 1));
  EXPECT_GT(Count(a().CellRect(first.Col - 1, first.Row), clFuchsia), 5);
  // The month view: every month but February.
  dv->SetDayMode(false);
  Settle();
  for (int month = 1; month <= 12; ++month) {
    SCOPED_TRACE(month);
    const TRect r = a().MonthRect(month);
    EXPECT_EQ(Count({r.Left, r.Top, r.Right, r.Top + a().MonthCellHeight() / 2}, clFuchsia) > 5,
              month != 2);
  }
  // The whole calendar again: nothing in the disabled colour.
  SetRange(FirstDate, LastDate);
  dv->SetDayMode(true);
  Settle();
  EXPECT_EQ(Count({0, 0, dv->Width(), dv->Height()}, clFuchsia), 0);
}

// ---- The stored form ----

TEST_F(DayvaneTest, TheRangeAndTheOptionsInAStoredForm) {
  // Left out while they hold their defaults; written as serial dates, a colour and a
  // set; read back the same.
  TDayvane plain(nullptr);
  plain.SetName("Dayvane1");
  const std::string text = WriteComponent(plain);
  for (const char* name : {"MinDate", "MaxDate", "DisabledColor", "Options"})
    EXPECT_EQ(text.find(name), std::string::npos) << name << "\n" << text;

  TDayvane ranged(nullptr);
  ranged.SetName("Dayvane1");
  ranged.SetMinDate(D(1999, 2, 5));
  ranged.SetMaxDate(D(2001, 12, 31));
  ranged.SetDisabledColor(clSilver);
  ranged.SetOptions({dvoHomeEnd, dvoWheel});
  const std::string stored = WriteComponent(ranged);
  for (const char* line : {"  MinDate = 36196.0\n", "  MaxDate = 37256.0\n",
                           "  DisabledColor = clSilver\n", "  Options = [dvoHomeEnd, dvoWheel]\n"})
    EXPECT_NE(stored.find(line), std::string::npos) << line << "\n" << stored;
  TDayvane copy(nullptr);
  LoadForm(copy, stored);
  EXPECT_EQ(std::tuple(copy.MinDate(), copy.MaxDate(), copy.DisabledColor()),
            std::tuple(D(1999, 2, 5), D(2001, 12, 31), clSilver));
  EXPECT_EQ(copy.Options(), (TDayvaneOptions{dvoHomeEnd, dvoWheel}));
  EXPECT_EQ(WriteComponent(copy), stored);
  EXPECT_TRUE(Messages.empty());
}

} // namespace dayvane_options_test
