// Selecting more than one day: the range and multiple modes and the days the owner
// forbids, under real Qt mouse and key events; their pictures checked by pixels, what a
// screen reader is told, and their stored form.
#include "input_fixture.h"

#include "FormReader.h"
#include "FormWriter.h"

#include <QAccessible>

#include <set>
#include <tuple>

using namespace vcl;

namespace dayvane_selection_test {

using namespace input_fixture;

// A fixture whose calendar reports range and date-set changes into the same log as its other
// events, so one expected string fixes both what happened and in which order. Its helpers turn
// dates into cells, points and pixels for the month on screen. They work that out on each call,
// because a month step moves every date to another cell.
class SelectionTest : public InputTest {
public:
  void SetUp() override {
    // The base must run first, because Listen sets handlers on the calendar through `dv`.
    InputTest::SetUp();
    Listen();
  }
  // Kept apart from SetUp because the table test makes a new calendar for each case, and a new one
  // has none of these handlers until Listen runs again.
  void Listen() {
    dv->SetOnRangeSelect(TDateRangeEvent(this, &SelectionTest::RangeSelect));
    dv->SetOnDatesChange(TNotifyEvent(this, &SelectionTest::DatesChange));
  }
  void RangeSelect(TObject*, TDateTime first, TDateTime last) {
    log.events.push_back("RangeSelect " + Ymd(first) + " " + Ymd(last));
  }
  void DatesChange(TObject*) { log.events.push_back("DatesChange"); }
  // The days are matched exactly, so `forbidden` must hold whole dates without a time of day.
  // Every day not in the set is allowed.
  void DateAllowed(TObject*, TDateTime date, bool& allowed) {
    allowed = forbidden.count(date) == 0;
  }
  // The owner forbids these days.
  void Forbid(std::initializer_list<TDateTime> days) {
    // The new days replace those of an earlier call. They are in place before the handler is set,
    // so a question asked during that assignment already gets the right answer.
    forbidden = days;
    dv->SetOnDateAllowed(TGetDateEvent(this, &SelectionTest::DateAllowed));
    Settle();
  }

  // The cell a date has in the grid on screen (a neighbouring month's day too).
  dayvane::TGridCell GridCell(TDateTime date) {
    Word y, m, d;
    DecodeDate(a().ViewDate(), y, m, d);
    // Counts cells from the top left one, starting at 0. With February 1999 on screen and the grid
    // starting on 31 January the offset is 1, so the 11th gives 10 + 1 = 11: column 11 % 7 + 1 =
    // 5, row 11 / 7 + 1 = 2. The 31st of January gives -1 + 1 = 0, the first cell. A date before
    // the grid's first day gives a negative index and no usable cell, so callers must pass dates
    // that are on screen.
    const int index = int(date - EncodeDate(y, m, 1)) + a().GridOffset(m, y);
    return {index % 7 + 1, index / 7 + 1};
  }
  QPoint At(TDateTime date) {
    const dayvane::TGridCell c = GridCell(date);
    return Cell(c.Col, c.Row);
  }
  QPoint WeekNumber(int row) {
    // Only the height of the row is taken from the day cell; the x of 5 lies left of the days, in
    // the week numbers, and Seen moves it to the other edge when the table runs right to left.
    const TRect r = a().CellRect(1, row);
    return Seen({5, (r.Top + r.Bottom) / 2});
  }
  // Right to left (the table run both ways): a point worked out left to right at its
  // mirror image, Left and Right swapped.
  QPoint Seen(QPoint p) const { return rtl ? QPoint(dv->Width() - 1 - p.x(), p.y()) : p; }
  // Only Left and Right change places; Up, Down, Page Down and Space mean the same both ways. A
  // table row with Key_Right therefore means the next day in either direction, and its expected
  // dates serve both runs.
  int SeenKey(int key) const {
    if (!rtl)
      return key;
    return key == Qt::Key_Left ? Qt::Key_Right : key == Qt::Key_Right ? Qt::Key_Left : key;
  }
  void ClickOn(TDateTime date, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(Window(), Qt::LeftButton, mods, InWindow(At(date)));
    Settle();
  }
  // The pointer passes over every day between.
  void Drag(TDateTime from, TDateTime to) {
    QTest::mousePress(Window(), Qt::LeftButton, {}, InWindow(At(from)));
    for (TDateTime d = from; d != to;) {
      d += to > from ? 1 : -1;
      Move(At(d), Qt::LeftButton);
    }
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, InWindow(At(to)));
    Settle();
  }

  // The selection as text: "first..last" for a range ("(open)" while its second end is
  // awaited), the dates for the multiple mode, the date for the single one.
  std::string Selection() {
    switch (dv->SelectionMode()) {
    case dsmRange:
      return Ymd(dv->RangeStart()) + ".." + Ymd(dv->RangeEnd()) +
             (a().RangeOpen() ? " (open)" : "");
    case dsmMultiple: {
      std::string text;
      for (TDateTime d : dv->SelectedDates())
        text += (text.empty() ? "" : " ") + Ymd(d);
      return text;
    }
    case dsmSingle:
      break;
    }
    return Selected();
  }

  // A pixel of a cell's band that no number, end mark, focus rectangle or today's frame
  // covers.
  QRgb BandPixel(TDateTime date) {
    const dayvane::TGridCell c = GridCell(date);
    const TRect band = a().BandRect(c.Col, c.Row);
    return img().pixel(band.Left + 3, band.Top + 2);
  }
  // A pixel of the frame that marks a range's end, on its left side.
  QRgb MarkPixel(TDateTime date) {
    const dayvane::TGridCell c = GridCell(date);
    const TRect band = a().BandRect(c.Col, c.Row);
    return img().pixel(band.Left + 1, band.Top + 4);
  }

  // What DateAllowed looks up at each question. It belongs to the fixture and not to the calendar,
  // so it outlives a calendar that is replaced and must be cleared by hand.
  std::set<TDateTime> forbidden;
  // Read by Seen and SeenKey at the moment of each input, so it has to agree with the calendar's
  // BiDi mode before the first act runs.
  bool rtl = false;
};

class SelectionBothWays : public SelectionTest, public ::testing::WithParamInterface<TBiDiMode> {};

// The last argument names the runs. GoogleTest accepts only letters, digits and underscores there,
// and each value needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Directions, SelectionBothWays,
                         ::testing::Values(bdLeftToRight, bdRightToLeft),
                         [](const ::testing::TestParamInfo<TBiDiMode>& info) {
                           return info.param == bdLeftToRight ? "LeftToRight" : "RightToLeft";
                         });

using Act = std::function<void(SelectionTest&)>;
// The table is built before the calendar it acts on, so an act keeps its arguments by value and
// finds the place only when it runs. That matters after a month step: 3 March is in column 4, row
// 5 of February's grid, but in column 4, row 1 of March's.
Act DayClick(TDateTime date, Qt::KeyboardModifiers mods = {}) {
  return [=](SelectionTest& t) { t.ClickOn(date, mods); };
}
Act Press(int key, Qt::KeyboardModifiers mods = {}) {
  return [=](SelectionTest& t) {
    // Takes the focus for each key, so a case may mix clicks and keys in any order.
    t.Focus();
    t.Key(t.SeenKey(key), mods);
  };
}
Act DayDrag(TDateTime from, TDateTime to) {
  return [=](SelectionTest& t) { t.Drag(from, to); };
}
// The row is one of the grid shown, counted from 1. For February 1999 row 2 is the week of the 7th
// to the 13th, and row 5 runs from 28 February to 6 March.
Act WeekClick(int row, Qt::KeyboardModifiers mods = {}) {
  return [=](SelectionTest& t) {
    QTest::mouseClick(t.Window(), Qt::LeftButton, mods, t.InWindow(t.WeekNumber(row)));
    t.Settle();
  };
}
Act NextMonth() {
  // The arrow is found at its left to right place and then mirrored, unlike a day click, which
  // asks the calendar for its cell.
  return [](SelectionTest& t) { t.Click(t.Seen(t.RightArrow())); };
}

constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;

// From 11 February 1999 selected (a Thursday; the grid starts on Sunday 31 January):
// the input, then the selection and the events.
struct TCase {
  const char* what;
  TDayvaneSelectionMode mode;
  std::vector<Act> acts;
  const char* selection;
  // The events in the order they come, joined by "; ". An empty string is a claim too: the input
  // must raise no event at all.
  const char* events;
  // Counts both ends: with 5, a range from the 11th reaches the 15th. The default 0 sets no limit;
  // a case without it selects nine days, the 9th to the 17th.
  Integer maxDays = 0;
  // An initializer_list only refers to its elements. They live as long as the `cases` array that
  // the braces initialise, so a TCase must not be copied to somewhere that outlasts it.
  std::initializer_list<TDateTime> forbidden = {};
  bool showWeeks = false;
};

// (Day clicks go where the calendar draws the day, right to left too.)
TEST_P(SelectionBothWays, InputMakesTheSelection) {
  // Set before any act runs; the acts read it through the fixture when they send their input.
  rtl = GetParam() == bdRightToLeft;
  const auto F = [](int d) { return D(1999, 2, d); };
  const TDateTime Mar3 = D(1999, 3, 3);
  const TCase cases[] = {
      // ---- The range ----
      {"two clicks, the later day first",
       dsmRange,
       {DayClick(F(16)), DayClick(F(11))},
       "1999-02-11..1999-02-16",
       "DaySelect; DaySelect; RangeSelect 1999-02-11 1999-02-16"},
      {"Shift+click extends from the end that stays",
       dsmRange,
       {DayClick(F(11)), DayClick(F(13)), DayClick(F(9), Shift)},
       "1999-02-09..1999-02-11",
       "DaySelect; DaySelect; RangeSelect 1999-02-11 1999-02-13; DaySelect; "
       "RangeSelect 1999-02-09 1999-02-11"},
      {"a third click starts a new range",
       dsmRange,
       {DayClick(F(11)), DayClick(F(13)), DayClick(F(20))},
       "1999-02-20..1999-02-20 (open)",
       "DaySelect; DaySelect; RangeSelect 1999-02-11 1999-02-13; DaySelect"},
      {"a drag selects the span on release",
       dsmRange,
       {DayDrag(F(11), F(17))},
       "1999-02-11..1999-02-17",
       "RangeSelect 1999-02-11 1999-02-17"},
      {"a drag backward over a row",
       dsmRange,
       {DayDrag(F(17), F(9))},
       "1999-02-09..1999-02-17",
       "RangeSelect 1999-02-09 1999-02-17"},
      {"Shift+arrows move the far end",
       dsmRange,
       {Press(Qt::Key_Right, Shift), Press(Qt::Key_Down, Shift)},
       "1999-02-11..1999-02-19",
       "DateChange 1999-02-11 1999-02-12; RangeSelect 1999-02-11 1999-02-12; "
       "DateChange 1999-02-12 1999-02-19; RangeSelect 1999-02-11 1999-02-19"},
      {"Shift+Up passes the anchor",
       dsmRange,
       {Press(Qt::Key_Right, Shift), Press(Qt::Key_Up, Shift)},
       "1999-02-05..1999-02-11",
       "DateChange 1999-02-11 1999-02-12; RangeSelect 1999-02-11 1999-02-12; "
       "DateChange 1999-02-12 1999-02-05; RangeSelect 1999-02-05 1999-02-11"},
      {"a plain key makes the range one day",
       dsmRange,
       {Press(Qt::Key_Right, Shift), Press(Qt::Key_Right)},
       "1999-02-13..1999-02-13",
       "DateChange 1999-02-11 1999-02-12; RangeSelect 1999-02-11 1999-02-12; "
       "DateChange 1999-02-12 1999-02-13; RangeSelect 1999-02-13 1999-02-13"},
      {"Shift+Page Down spans two months",
       dsmRange,
       {Press(Qt::Key_PageDown, Shift)},
       "1999-02-11..1999-03-11",
       "DateChange 1999-02-11 1999-03-11; MonthChange 1999-02-11 1999-03-11; "
       "RangeSelect 1999-02-11 1999-03-11"},
      {"a month step between the two clicks",
       dsmRange,
       {DayClick(F(11)), NextMonth(), DayClick(Mar3)},
       "1999-02-11..1999-03-03",
       "DaySelect; DaySelect; RangeSelect 1999-02-11 1999-03-03"},
      {"the longest length cuts a click short",
       dsmRange,
       {DayClick(F(11)), DayClick(F(20))},
       "1999-02-11..1999-02-15",
       "DaySelect; DaySelect; RangeSelect 1999-02-11 1999-02-15",
       5},
      {"the longest length stops Shift+keys",
       dsmRange,
       {Press(Qt::Key_Right, Shift), Press(Qt::Key_Right, Shift), Press(Qt::Key_Right, Shift)},
       "1999-02-11..1999-02-13",
       "DateChange 1999-02-11 1999-02-12; RangeSelect 1999-02-11 1999-02-12; "
       "DateChange 1999-02-12 1999-02-13; RangeSelect 1999-02-11 1999-02-13",
       3},
      {"a forbidden day inside refuses the second click",
       dsmRange,
       {DayClick(F(11)), DayClick(F(16))},
       "1999-02-11..1999-02-11 (open)",
       "DaySelect; DaySelect",
       0,
       {F(14)}},
      {"a forbidden day takes no click",
       dsmRange,
       {DayClick(F(14))},
       "1999-02-11..1999-02-11",
       "",
       0,
       {F(14)}},
      {"a key skips a forbidden day",
       dsmRange,
       {Press(Qt::Key_Right)},
       "1999-02-13..1999-02-13",
       "DateChange 1999-02-11 1999-02-13; RangeSelect 1999-02-13 1999-02-13",
       0,
       {F(12)}},
      {"Shift+key stops before a forbidden day",
       dsmRange,
       {Press(Qt::Key_Right, Shift)},
       "1999-02-11..1999-02-11",
       "",
       0,
       {F(12)}},
      {"a drag stops before a forbidden day",
       dsmRange,
       {DayDrag(F(11), F(17))},
       "1999-02-11..1999-02-13",
       "RangeSelect 1999-02-11 1999-02-13",
       0,
       {F(14)}},
      {"a week number selects its week",
       dsmRange,
       {WeekClick(2)},
       "1999-02-07..1999-02-13",
       "RangeSelect 1999-02-07 1999-02-13",
       0,
       {},
       true},
      {"a week of two months",
       dsmRange,
       {WeekClick(5)},
       "1999-02-28..1999-03-06",
       "RangeSelect 1999-02-28 1999-03-06",
       0,
       {},
       true},
      {"a week with a forbidden day is refused",
       dsmRange,
       {WeekClick(2)},
       "1999-02-11..1999-02-11",
       "",
       0,
       {F(10)},
       true},

      // ---- Several dates ----
      {"Ctrl+click adds and removes",
       dsmMultiple,
       {DayClick(F(13), Ctrl), DayClick(F(20), Ctrl), DayClick(F(13), Ctrl)},
       "1999-02-11 1999-02-20",
       "DatesChange; DaySelect; DatesChange; DaySelect; DatesChange; DaySelect"},
      {"a plain click selects the one day",
       dsmMultiple,
       {DayClick(F(13), Ctrl), DayClick(F(20))},
       "1999-02-20",
       "DatesChange; DaySelect; DatesChange; DaySelect"},
      {"Ctrl+arrows move the cursor alone, Ctrl+Space toggles its day",
       dsmMultiple,
       {Press(Qt::Key_Right, Ctrl), Press(Qt::Key_Right, Ctrl), Press(Qt::Key_Space, Ctrl)},
       "1999-02-11 1999-02-13",
       "DateChange 1999-02-11 1999-02-12; DateChange 1999-02-12 1999-02-13; DatesChange"},
      {"Ctrl+Space twice",
       dsmMultiple,
       {Press(Qt::Key_Space, Ctrl), Press(Qt::Key_Space, Ctrl)},
       "1999-02-11",
       "DatesChange; DatesChange"},
      {"a plain arrow selects the one day",
       dsmMultiple,
       {Press(Qt::Key_Right)},
       "1999-02-12",
       "DateChange 1999-02-11 1999-02-12; DatesChange"},
      {"Ctrl+click on a forbidden day does nothing",
       dsmMultiple,
       {DayClick(F(13), Ctrl)},
       "1999-02-11",
       "",
       0,
       {F(13)}},
      {"Ctrl+Space on a forbidden day does nothing",
       dsmMultiple,
       {NextMonth(), Press(Qt::Key_Space, Ctrl)},
       "1999-02-11",
       "",
       0,
       {D(1999, 3, 11)}},
      {"a week number selects its allowed days",
       dsmMultiple,
       {WeekClick(2)},
       "1999-02-07 1999-02-08 1999-02-09 1999-02-11 1999-02-12 1999-02-13",
       "DatesChange",
       0,
       {F(10)},
       true},
      {"Ctrl+week number adds its days",
       dsmMultiple,
       {DayClick(F(20)), WeekClick(1, Ctrl)},
       "1999-01-31 1999-02-01 1999-02-02 1999-02-03 1999-02-04 1999-02-05 1999-02-06 1999-02-20",
       "DatesChange; DaySelect; DatesChange",
       0,
       {},
       true},
      {"a month step keeps the set",
       dsmMultiple,
       {DayClick(F(13), Ctrl), NextMonth(), DayClick(Mar3, Ctrl)},
       "1999-02-11 1999-02-13 1999-03-03",
       "DatesChange; DaySelect; DatesChange; DaySelect"},

      // ---- One day, with forbidden days ----
      {"single: a forbidden day takes no click",
       dsmSingle,
       {DayClick(F(13))},
       "1999-02-11",
       "",
       0,
       {F(13)}},
      {"single: an arrow skips a forbidden day",
       dsmSingle,
       {Press(Qt::Key_Left)},
       "1999-02-09",
       "DateChange 1999-02-11 1999-02-09",
       0,
       {F(10)}},
      {"single: Page Down goes on past a forbidden day",
       dsmSingle,
       {Press(Qt::Key_PageDown)},
       "1999-03-12",
       "DateChange 1999-02-11 1999-03-12; MonthChange 1999-02-11 1999-03-12",
       0,
       {D(1999, 3, 11)}},
      {"single: the header's arrow goes on past a forbidden day",
       dsmSingle,
       {NextMonth()},
       "1999-03-12",
       "",
       0,
       {D(1999, 3, 11)}},
      {"single: a week number is a day as before",
       dsmSingle,
       {WeekClick(2)},
       "1999-02-07",
       "DaySelect",
       0,
       {},
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets a form and calendar of its own, so no selection, limit or handler carries
    // over. The reset comes first because the assignment alone would make the new form while the
    // old one still existed.
    form.reset();
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 320, 260);
    MakeCalendar();
    Listen();
    dv->SetSelectionMode(c.mode);
    dv->SetMaxSelectDays(c.maxDays);
    dv->SetShowWeeks(c.showWeeks);
    dv->SetBiDiMode(GetParam());
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
    QApplication::setActiveWindow(form->Handle());
    // Drops the days of the case before. A case that forbids nothing then skips Forbid altogether,
    // so it also shows how a calendar behaves with no OnDateAllowed handler.
    forbidden.clear();
    if (c.forbidden.size() > 0)
      Forbid(c.forbidden);
    // Comes after the mode, the limit and the forbidden days are set, so each case starts from the
    // 11th under its own rules.
    Start(D(1999, 2, 11));
    for (const Act& act : c.acts)
      act(*this);
    EXPECT_EQ(Selection(), c.selection);
    EXPECT_EQ(Logged(), c.events);
  }
}

TEST_F(SelectionTest, PlainSpaceStillSwitchesViews) {
  dv->SetSelectionMode(dsmMultiple);
  Focus();
  Key(Qt::Key_Space);
  EXPECT_FALSE(dv->DayMode());
  EXPECT_EQ(Selection(), "1999-02-11");
  Key(Qt::Key_Space);
  // The plain Space before it has brought the day view back. The 11th is the only selected day, so
  // toggling it leaves the set empty, which the multiple mode allows, and the view must not switch
  // this time.
  Key(Qt::Key_Space, Ctrl);
  EXPECT_TRUE(dv->DayMode());
  EXPECT_EQ(Selection(), "");
}

// ---- Pictures ----

TEST_F(SelectionTest, TheBandFillsTheRangeAndMarksItsEnds) {
  dv->SetSelectionMode(dsmRange);
  ASSERT_TRUE(dv->SelectRange(D(1999, 2, 9), D(1999, 2, 17)));
  Settle();
  const QRgb band = ColorToQRgb(dv->SelectColor()), mark = ColorToQRgb(dv->InversColor());
  // Runs over all 42 cells of February's grid, 31 January to 13 March, so the neighbouring months'
  // days are checked as well.
  for (TDateTime d = D(1999, 1, 31); d <= D(1999, 3, 13); ++d) {
    SCOPED_TRACE(Ymd(d));
    const bool in = d >= D(1999, 2, 9) && d <= D(1999, 2, 17);
    EXPECT_EQ(BandPixel(d) == band, in);
    if (in) {
      // Only the 9th and the 17th carry the frame; on the days between, the same pixel must show
      // the plain band.
      EXPECT_EQ(MarkPixel(d), d == D(1999, 2, 9) || d == D(1999, 2, 17) ? mark : band);
    }
  }
  // No gap between the days along the band's last line of pixels, on either row.
  for (const auto& [row, first, last] : {std::tuple(2, 3, 7), std::tuple(3, 1, 4)}) {
    // Bottom lies just past the rectangle, so the last line of pixels is one above it.
    const Integer y = a().BandRect(first, row).Bottom - 1;
    for (Integer x = a().BandRect(first, row).Left; x < a().BandRect(last, row).Right; ++x)
      ASSERT_EQ(img().pixel(x, y), band) << "row " << row << ", x " << x;
  }
}

TEST_F(SelectionTest, ARangeAcrossAMonthBoundaryShowsItsPartInEither) {
  dv->SetSelectionMode(dsmRange);
  ASSERT_TRUE(dv->SelectRange(D(1999, 2, 25), D(1999, 3, 3)));
  Settle();
  const QRgb band = ColorToQRgb(dv->SelectColor());
  // (The grid of March starts on 28 February.)
  const auto check = [&](const char* shown, TDateTime from) {
    SCOPED_TRACE(shown);
    EXPECT_EQ(a().Caption(), shown);
    // Starts at a day that is on the grid shown, since GridCell has no cell for earlier ones, and
    // ends one day past the range to see the band stop. In February's view the 24th does the same
    // before the range.
    for (TDateTime d = from; d <= D(1999, 3, 4); ++d)
      EXPECT_EQ(BandPixel(d) == band, d >= D(1999, 2, 25) && d <= D(1999, 3, 3)) << Ymd(d);
  };
  // Selecting the range has brought up the month of its last day. The step back to February must
  // change the view only, which the last check of the selection confirms.
  check("Mar 1999", D(1999, 2, 28));
  Click(LeftArrow());
  check("Feb 1999", D(1999, 2, 24));
  EXPECT_EQ(Selection(), "1999-02-25..1999-03-03");
}

TEST_F(SelectionTest, AForbiddenDayIsDrawnDisabledAndStopsTheBand) {
  dv->SetSelectionMode(dsmRange);
  Forbid({D(1999, 2, 14)});
  ClickOn(D(1999, 2, 11));
  // The 14th lies between the two clicks, so this one is refused and the range stays open on the
  // 11th. That is why even the clicked 16th must show no band.
  ClickOn(D(1999, 2, 16));
  const QRgb band = ColorToQRgb(dv->SelectColor());
  EXPECT_EQ(BandPixel(D(1999, 2, 11)), band);
  for (TDateTime d = D(1999, 2, 12); d <= D(1999, 2, 16); ++d)
    EXPECT_NE(BandPixel(d), band) << Ymd(d);
  const dayvane::TGridCell c = GridCell(D(1999, 2, 14));
  EXPECT_GT(Count(a().CellRect(c.Col, c.Row), dv->DisabledColor()), 0);
  // Being forbidden outranks being a weekend day: the cell must have pixels in the disabled colour
  // and none in the weekend colour.
  EXPECT_EQ(Count(a().CellRect(c.Col, c.Row), dv->WeekendColor()), 0); // a Sunday otherwise
}

TEST_F(SelectionTest, ExtendingARangeRepaintsOnlyTheCellsThatChange) {
  dv->SetSelectionMode(dsmRange);
  // The focus is taken before the picture is kept, so that gaining it at the click cannot count as
  // a change.
  Focus();
  ASSERT_TRUE(dv->SelectRange(D(1999, 2, 11), D(1999, 2, 13)));
  Settle();
  // A colour changed behind the control's back shows where it repaints next.
  a().TextColorField() = clFuchsia;
  // A deep copy, which later paints into the calendar's image cannot alter.
  const QImage before = img().copy();
  ClickOn(D(1999, 2, 15), Shift);
  EXPECT_EQ(Selection(), "1999-02-11..1999-02-15");
  const auto rect = [&](int day) {
    const dayvane::TGridCell c = GridCell(D(1999, 2, day));
    return a().CellRect(c.Col, c.Row);
  };
  // The 13th loses its end mark, the 14th joins the band and the 15th becomes the end. The 11th
  // and 12th look as before, so they must not be painted again.
  EXPECT_EQ(ChangedOutside(before, {rect(13), rect(14), rect(15)}), 0);
  // With no rectangles left out, some pixels must differ; otherwise the check above would also
  // pass if nothing had been painted.
  EXPECT_GT(ChangedOutside(before, {}), 0);
  const TRect row1 = a().CellRect(1, 1), row6 = a().CellRect(7, 6);
  // The three changed days lie in rows 2 and 3, so fuchsia text in row 1, or in rows 4 to 6 below,
  // would betray a wider repaint.
  EXPECT_EQ(Count({0, row1.Top, dv->Width(), row1.Bottom}, clFuchsia), 0);
  EXPECT_EQ(Count({0, a().CellRect(1, 4).Top, dv->Width(), row6.Bottom}, clFuchsia), 0);
}

TEST_F(SelectionTest, TheSeveralDatesModeBoxesEachDayAndFramesTheCursor) {
  dv->SetSelectionMode(dsmMultiple);
  ClickOn(D(1999, 2, 16), Ctrl);
  Focus();
  Key(Qt::Key_Right, Ctrl); // the cursor on the 17th, not selected
  // Two selected days, the cursor's day and a plain one. The 17th must show no selection colour
  // although the cursor is on it.
  for (int day : {11, 16, 17, 18}) {
    const dayvane::TGridCell c = GridCell(D(1999, 2, day));
    EXPECT_EQ(Count(a().CellRect(c.Col, c.Row), dv->SelectColor()) > 0, day == 11 || day == 16)
        << day;
  }
  EXPECT_EQ(Selection(), "1999-02-11 1999-02-16");
  EXPECT_EQ(Selected(), "1999-02-17");
}

// ---- What a screen reader is told ----

TEST_F(SelectionTest, TheTableIsMultiSelectableAndTheEndsSaySo) {
  dv->SetSelectionMode(dsmRange);
  ASSERT_TRUE(dv->SelectRange(D(1999, 2, 9), D(1999, 2, 12)));
  Settle();
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w());
  ASSERT_TRUE(table && table->tableInterface());
  EXPECT_TRUE(table->state().multiSelectable);
  EXPECT_EQ(table->tableInterface()->selectedCellCount(), 4);
  // Each call also checks the cell's selected state, so asking for the 10th or the 13th tests more
  // than an empty description.
  const auto description = [&](int day) {
    const dayvane::TGridCell c = GridCell(D(1999, 2, day));
    // Qt counts table rows and columns from 0 and the grid counts from 1: 9 February, in column 3
    // of row 2, is cellAt(1, 2).
    QAccessibleInterface* cell = table->tableInterface()->cellAt(c.Row - 1, c.Col - 1);
    EXPECT_TRUE(cell->state().selected == (day >= 9 && day <= 12)) << day;
    return cell->text(QAccessible::Description).toStdString();
  };
  EXPECT_EQ(description(9), "start of the range");
  EXPECT_EQ(description(10), "");
  EXPECT_EQ(description(12), "end of the range");
  EXPECT_EQ(description(13), "");

  dv->SetSelectionMode(dsmSingle);
  // The interface fetched earlier is asked again on purpose: it must answer for the mode as it is
  // now.
  EXPECT_FALSE(table->state().multiSelectable);
  EXPECT_EQ(table->tableInterface()->selectedCellCount(), 1);
}

// ---- Program writes ----

TEST_F(SelectionTest, AProgramsSelectionIsCheckedAsTheUsersIs) {
  EXPECT_FALSE(dv->SelectRange(D(1999, 2, 1), D(1999, 2, 3))); // the single mode
  dv->SetSelectionMode(dsmRange);
  dv->SetMaxSelectDays(7);
  Forbid({D(1999, 2, 20)});
  EXPECT_FALSE(dv->SelectRange(D(1999, 2, 1), D(1999, 2, 8))); // 8 days
  EXPECT_FALSE(dv->SelectRange(D(1999, 2, 18), D(1999, 2, 22)));
  // The ends may come in either order, and seven days are just within the limit. The order still
  // counts: the 7th is the end that stays and the 1st the one that moved, which the next step
  // relies on.
  EXPECT_TRUE(dv->SelectRange(D(1999, 2, 7), D(1999, 2, 1)));
  EXPECT_EQ(Selection(), "1999-02-01..1999-02-07");
  // Three days counted back from the 7th, the end that stays, give the 5th to the 7th.
  dv->SetMaxSelectDays(3); // the end that moved comes back
  EXPECT_EQ(Selection(), "1999-02-05..1999-02-07");
  dv->SetMinDate(D(1999, 2, 6)); // the range loses an end: the cursor's day is left
  EXPECT_EQ(Selection(), "1999-02-06..1999-02-06");

  dv->SetSelectionMode(dsmMultiple);
  // One forbidden day refuses the whole list, not just that day.
  EXPECT_FALSE(dv->SelectDates({D(1999, 2, 8), D(1999, 2, 20)}));
  // Given out of order and with the 9th twice; the set comes back sorted, each day once.
  EXPECT_TRUE(dv->SelectDates({D(1999, 2, 9), D(1999, 2, 7), D(1999, 2, 9)}));
  EXPECT_EQ(Selection(), "1999-02-07 1999-02-09");
  a().SetDate(12, 2, 1999); // a date write selects that day alone
  EXPECT_EQ(Selection(), "1999-02-12");
  // The cursor was still on the 1st, where the reversed range had put it, until the minimum date
  // moved it to the 6th. The selections made by the program raise no event.
  EXPECT_EQ(Logged(), "DateChange 1999-02-01 1999-02-06"); // (the MinDate write's)
}

// ---- The stored form ----

TEST_F(DayvaneTest, TheSelectionModeInAStoredForm) {
  TDayvane plain(nullptr);
  plain.SetName("Dayvane1");
  const std::string text = WriteComponent(plain);
  // Both properties are at their defaults here, so neither may appear in the stored text.
  for (const char* name : {"SelectionMode", "MaxSelectDays"})
    EXPECT_EQ(text.find(name), std::string::npos) << name << "\n" << text;

  TDayvane ranged(nullptr);
  ranged.SetName("Dayvane1");
  ranged.SetSelectionMode(dsmRange);
  ranged.SetMaxSelectDays(14);
  const std::string stored = WriteComponent(ranged);
  for (const char* line : {"  SelectionMode = dsmRange\n", "  MaxSelectDays = 14\n"})
    EXPECT_NE(stored.find(line), std::string::npos) << line << "\n" << stored;
  TDayvane copy(nullptr);
  LoadForm(copy, stored);
  EXPECT_EQ(copy.SelectionMode(), dsmRange);
  EXPECT_EQ(copy.MaxSelectDays(), 14);
  // Writing the loaded copy must give the same text again. The copy was never named in code, so
  // its name has to come from the text as well.
  EXPECT_EQ(WriteComponent(copy), stored);

  const struct {
    const char* line;
    const char* error;
  } bad[] = {
      {"SelectionMode = dsmWeeks",
       "Error reading Dayvane1.SelectionMode (line 3): dsmWeeks is not a valid "
       "TDayvaneSelectionMode value"},
      {"SelectionMode = 1",
       "Error reading Dayvane1.SelectionMode (line 3): identifier expected but integer found"},
      {"MaxSelectDays = -1",
       "Error reading Dayvane1.MaxSelectDays (line 3): value -1 out of range (0..3652059)"},
      {"MaxSelectDays = dsmRange",
       "Error reading Dayvane1.MaxSelectDays (line 3): dsmRange is not a valid Integer value"},
  };
  // The form texts below name TDayvane as a child's class, and the reader can create it only from
  // a registered class.
  RegisterClass(TDayvane::StaticClass());
  for (const auto& c : bad) {
    TForm form(nullptr);
    const std::string form_text = "object Form1: TForm\n  object Dayvane1: TDayvane\n    " +
                                  std::string(c.line) + "\n  end\nend";
    // Stays empty if the load does not throw, and then fails the comparison, since every expected
    // error has text.
    std::string error;
    try {
      LoadForm(form, form_text);
    } catch (const EReadError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(form.ComponentCount(), 0) << c.line; // nothing half-made stays
  }
  EXPECT_TRUE(Messages.empty());
}

} // namespace dayvane_selection_test
