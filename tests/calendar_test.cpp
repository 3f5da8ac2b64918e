// Month lengths, week numbers and the month grid, as plain arithmetic.
#include "DayvaneCalendar.h"

#include "dayvane_support.h"

using namespace dayvane;
using vcl::Word;

namespace calendar_test {

TEST(Calendar, DaysInMonth) {
  struct Case {
    int month, year, days;
  } cases[] = {{2, 1900, 28}, {2, 2000, 29},  {2, 1996, 29}, {2, 1999, 28},
               {2, 2100, 28}, {2, 2400, 29},  {4, 1999, 30}, {1, 1999, 31},
               {1, 2000, 31}, {12, 9999, 31}, {9, 1, 30},    {2, 4, 29}};
  for (const Case& c : cases)
    EXPECT_EQ(vcl::MonthDays(Word(c.month), Word(c.year)), c.days) << c.month << '/' << c.year;
}

TEST(Calendar, WeekOfYear) {
  struct Case {
    int startDay, startMonth;
    int y, m, d;
    int week;
  } cases[] = {
      // The default year start, 1 January; 1999 starts on a Friday.
      {1, 1, 1999, 1, 1, 1},
      {1, 1, 1999, 1, 3, 1},
      {1, 1, 1999, 1, 4, 2},
      {1, 1, 1999, 2, 11, 7},
      {1, 1, 1999, 12, 31, 53},
      // 2006 starts on a Sunday: that Sunday joins the week after it.
      {1, 1, 2006, 1, 1, 1},
      {1, 1, 2006, 1, 2, 1},
      {1, 1, 2006, 1, 8, 1},
      {1, 1, 2006, 1, 9, 2},
      // 2001 starts on a Monday.
      {1, 1, 2001, 1, 1, 1},
      {1, 1, 2001, 1, 7, 1},
      {1, 1, 2001, 1, 8, 2},
      {1, 1, 2001, 12, 31, 53},
      // Years starting in spring count from the latest start on or before the date.
      {10, 4, 2000, 4, 5, 53},
      {10, 4, 2000, 4, 10, 1},
      {1, 4, 2000, 3, 15, 51},
      {1, 4, 2000, 4, 1, 1},
      // A start a year lacks falls on the month's last day: 31 April is 30 April.
      {31, 4, 2000, 4, 30, 1},
      {31, 4, 2000, 4, 29, 53},
      {29, 2, 1999, 2, 28, 1},
      {29, 2, 2000, 2, 29, 1},
      {29, 2, 2000, 2, 28, 53},
      {31, 2, 2001, 3, 1, 1},
      // The range ends: a year start before 1 January of year 1 still counts.
      {1, 4, 1, 1, 1, 41},
      {1, 1, 9999, 12, 31, 53},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WeekOfYear(Word(c.d), Word(c.m), Word(c.y), c.startDay, c.startMonth), c.week)
        << c.d << '/' << c.m << '/' << c.y << " from " << c.startDay << '/' << c.startMonth;
}

TEST(Calendar, GridOffsetAndCells) {
  struct Case {
    int startDay;
    int y, m, d;
    int offset; // of the date's month
    TGridCell cell;
  } cases[] = {
      // February 1999 begins on a Monday.
      {7, 1999, 2, 11, 1, {5, 2}},
      {1, 1999, 2, 11, 0, {4, 2}},
      {2, 1999, 2, 1, 6, {7, 1}},
      {7, 1999, 2, 28, 1, {1, 5}},
      {1, 1999, 2, 28, 0, {7, 4}},
      // August 1999 begins on a Sunday.
      {7, 1999, 8, 1, 0, {1, 1}},
      {1, 1999, 8, 1, 6, {7, 1}},
      {1, 1999, 8, 31, 6, {2, 6}},
      // The first and last days of the range.
      {7, 1, 1, 1, 1, {2, 1}},
      {7, 9999, 12, 31, 3, {6, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GridOffset(Word(c.m), Word(c.y), c.startDay), c.offset) << c.m << '/' << c.y;
    EXPECT_EQ(DateToCell(D(c.y, c.m, c.d), c.startDay), c.cell) << c.d << '/' << c.m << '/' << c.y;
  }
}

TEST(Calendar, SameMonth) {
  // The year counts as well as the month, and a time of day moves no date.
  const struct {
    TDateTime a, b;
    bool same;
  } cases[] = {
      {D(1999, 2, 1), D(1999, 2, 28), true},         {D(1999, 2, 28), D(1999, 3, 1), false},
      {D(1999, 2, 10), D(2000, 2, 10), false},       {D(1999, 12, 31), D(2000, 1, 1), false},
      {D(1999, 1, 31) + 0.99, D(1999, 1, 31), true}, {D(1999, 1, 31) + 0.99, D(1999, 2, 1), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameMonth(c.a, c.b), c.same) << c.a << " " << c.b;
    EXPECT_EQ(SameMonth(c.b, c.a), c.same) << c.b << " " << c.a;
  }
}

TEST(Calendar, GridDatesStepFromTheFirst) {
  // Each cell's date, stepped from the 1st, is the date of the day the cell shows;
  // the days of the months before year 1 and after 9999 have none.
  const struct {
    Word Month, Year;
  } months[] = {{1, 1}, {2, 1}, {3, 2000}, {2, 2024}, {12, 1999}, {11, 9999}, {12, 9999}};
  for (const auto& m : months)
    for (int startDay = 1; startDay <= 7; ++startDay) {
      const TMonthGrid grid(m.Month, m.Year, startDay);
      for (int col = 1; col <= 7; ++col)
        for (int row = 1; row <= 6; ++row) {
          SCOPED_TRACE(testing::Message() << m.Month << "/" << m.Year << " start " << startDay
                                          << " cell " << col << "," << row);
          const TCellDay c = grid.Cell(col, row);
          TDateTime expected = 0, date = 0;
          const bool exists = vcl::TryEncodeDate(c.Year, c.Month, c.Day, expected);
          ASSERT_EQ(grid.CellDate(col, row, date), exists);
          if (exists) {
            EXPECT_EQ(date, expected);
          }
        }
    }
}

TEST(Calendar, CellDaysCoverThreeMonths) {
  // February 1999, Sunday first: 31 January, then 1..28 February, then 1..13 March.
  TCellDay first = CellDay(1, 1, 2, 1999, 7);
  EXPECT_EQ(first.Kind, TCellKind::PreviousMonth);
  EXPECT_EQ(std::tuple(first.Day, first.Month, first.Year), std::tuple(31, 1, 1999));
  EXPECT_EQ(CellDay(2, 1, 2, 1999, 7).Day, 1);
  EXPECT_EQ(CellDay(1, 5, 2, 1999, 7).Day, 28);
  TCellDay next = CellDay(2, 5, 2, 1999, 7);
  EXPECT_EQ(next.Kind, TCellKind::NextMonth);
  EXPECT_EQ(std::tuple(next.Day, next.Month, next.Year), std::tuple(1, 3, 1999));
  EXPECT_EQ(CellDay(7, 6, 2, 1999, 7).Day, 13);
  // December's next month is January of the next year; January's previous is December.
  TCellDay jan = CellDay(7, 6, 12, 1999, 7);
  EXPECT_EQ(std::tuple(jan.Month, jan.Year), std::tuple(1, 2000));
  TCellDay dec = CellDay(1, 1, 1, 1999, 7);
  EXPECT_EQ(std::tuple(dec.Kind, dec.Day, dec.Month, dec.Year),
            std::tuple(TCellKind::PreviousMonth, 27, 12, 1998));
  // Every cell of the grid maps back to itself through DateToCell.
  for (int col = 1; col <= 7; ++col)
    for (int row = 1; row <= 6; ++row) {
      const TCellDay c = CellDay(col, row, 5, 2024, 3);
      if (c.Kind == TCellKind::ShownMonth) {
        EXPECT_EQ(DateToCell(D(2024, 5, c.Day), 3), (TGridCell{col, row}));
      }
    }
}

} // namespace calendar_test
