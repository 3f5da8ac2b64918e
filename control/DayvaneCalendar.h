// Calendar arithmetic of the month grid, free of any control: plain numbers in,
// plain numbers out. Weekdays of the grid count 1 = Monday .. 7 = Sunday.
#pragma once

#include "SysUtils.h"

namespace dayvane {

using vcl::TDateTime;
using vcl::Word;

// Week number (1..53) of an existing date. Weeks run Monday to Sunday; the week
// holding the year start (startDay of startMonth) is week 1. A year start that a
// year lacks (31 April, 29 February in a common year) falls on the month's last day.
int WeekOfYear(Word day, Word month, Word year, int startDay, int startMonth);

// Cells (0..6) in the first grid row before the 1st of the month, when the
// grid's first column is weekday `startDay`.
int GridOffset(Word month, Word year, int startDay);

// A cell of the 7 x 6 month grid, both counted from 1.
struct TGridCell {
  int Col = 1;
  int Row = 1;
  friend bool operator==(const TGridCell&, const TGridCell&) = default;
};

// The cell of a date in the grid of its own month.
TGridCell DateToCell(TDateTime date, int startDay);

// Whether two dates lie in one month of one year.
bool SameMonth(TDateTime a, TDateTime b);

// What a cell of the shown month's grid holds.
enum class TCellKind { PreviousMonth, ShownMonth, NextMonth };
struct TCellDay {
  TCellKind Kind = TCellKind::ShownMonth;
  Word Day = 0;   // the number drawn in the cell; 0 for a column far left of the grid,
                  // before the previous month's first day
  Word Month = 0; // month and year the day belongs to
  Word Year = 0;
};
// The day in cell (col, row) of the grid of month/year.
TCellDay CellDay(int col, int row, Word month, Word year, int startDay);

// The grid of one month worked out once, for walking all its cells: the cells
// hold consecutive days, so each cell's date is the 1st's date plus a step.
class TMonthGrid {
public:
  TMonthGrid(Word month, Word year, int startDay);
  TCellDay Cell(int col, int row) const;
  // The date of a cell; false for the days of a month outside years 1..9999.
  bool CellDate(int col, int row, TDateTime& date) const;

private:
  Word FMonth, FYear;
  TDateTime FFirst; // the 1st of the month
  int FOffset, FLength, FPreviousLength;
};

} // namespace dayvane
