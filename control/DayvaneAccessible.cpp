// What the calendar tells a screen reader: a table of the shown month's six weeks by
// seven days (or of the twelve months while months are picked), each day named by
// its date in the user's language, with the owner's hint for it.
#include "Dayvane.h"

#include <algorithm>

using namespace vcl;

namespace {

// What a day is when the owner gives it no hint text but draws it bold.
const char* const EventDateText = "Event date";
// What a selected range's ends are.
const char* const RangeStartText = "start of the range";
const char* const RangeEndText = "end of the range";
const char* const RangeOnlyDayText = "the range's only day";
// The day framed as today, and a day outside the dates a user may select.
const char* const TodayText = "Today";
const char* const UnavailableText = "Unavailable";

// Parts of a description, one after another.
void Append(std::string& description, const std::string& part) {
  if (part.empty() || part == description) // (an owner's hint may say "Today" too)
    return;
  if (!description.empty())
    description += ", ";
  description += part;
}

// A hint's line breaks (the tooltip shows "First day\rof the month" on two lines)
// become spaces: a screen reader reads one line.
std::string OneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

} // namespace

TAccessibleRole TDayvane::AccessibleRole() const {
  return arTable;
}

// The control's hint when it has one, else the caption ("Feb 1999", or "1999"
// while months are picked).
std::string TDayvane::AccessibleName() const {
  return Hint().empty() ? FCaptionText.str() : Hint();
}

TAccessibleGrid TDayvane::AccessibleGrid() const {
  Word shownYear, shownMonth, unused;
  DecodeDate(FViewDate, shownYear, shownMonth, unused);
  Word year, month, day;
  DecodeDate(FDate, year, month, day);
  TAccessibleGrid grid;
  if (!FDayMode) {
    grid.Rows = 3;
    grid.Columns = 4;
    grid.SelectedRow = (month - 1) / 4;
    grid.SelectedColumn = (month - 1) % 4;
    grid.Content = "months of " + IntToStr(year);
    return grid;
  }
  grid.Rows = 6;
  grid.Columns = 7;
  grid.ColumnHeaders = true;
  grid.RowHeaders = FShowWeeks;
  // The selected day is a cell of the grid while it lies in the shown month (after
  // Escape it may lie elsewhere).
  if (year == shownYear && month == shownMonth) {
    const dayvane::TGridCell cell = DateToCell(FDate);
    grid.SelectedRow = cell.Row - 1;
    grid.SelectedColumn = cell.Col - 1;
  }
  // In the range and multiple modes every selected day of the grid, neighbouring
  // months' too; the day above is the cursor's.
  if (Selecting()) {
    grid.MultiSelectable = true;
    const dayvane::TMonthGrid days(shownMonth, shownYear, FStartDay);
    for (int row = 1; row <= 6; ++row)
      for (int col = 1; col <= 7; ++col)
        if (TDateTime date = 0; days.CellDate(col, row, date) && IsDateSelected(date))
          grid.SelectedCells.push_back((row - 1) * 7 + col - 1);
  }
  grid.Content = "days of " + IntToStr(shownMonth) + "/" + IntToStr(shownYear) + " from weekday " +
                 IntToStr(FStartDay);
  return grid;
}

// A day: its date written out; described as today when it is (the framed day), by the
// owner's hint while date hints are on (or as an event date, drawn bold), and as
// unavailable outside the date range; whether it belongs to a neighbouring month. A
// month: its name and the selected date's year.
// A month of the month view: its name with the year on screen, unavailable outside the
// date range.
TAccessibleCell TDayvane::AccessibleMonthCell(int month) const {
  TAccessibleCell cell;
  Word year, unused, day;
  DecodeDate(FViewDate, year, unused, day);
  cell.Name = FormatDateTime("mmmm yyyy", EncodeDate(year, Word(month), 1));
  cell.Bounds = MonthRect(month);
  cell.Disabled = !MonthInRange(month, year);
  if (cell.Disabled)
    cell.Description = UnavailableText;
  return cell;
}

TAccessibleCell TDayvane::AccessibleCell(int row, int column) {
  if (!FDayMode)
    return AccessibleMonthCell(row * 4 + column + 1);
  TAccessibleCell cell;
  Word shownYear, shownMonth, unused;
  DecodeDate(FViewDate, shownYear, shownMonth, unused);
  const dayvane::TMonthGrid grid(shownMonth, shownYear, FStartDay);
  cell.Bounds = CellRect(column + 1, row + 1);
  cell.Outside = grid.Cell(column + 1, row + 1).Kind != dayvane::TCellKind::ShownMonth;
  TDateTime date = 0;
  if (!grid.CellDate(column + 1, row + 1, date))
    return cell; // a day before year 1 or after 9999: a number without a date
  cell.Name = FormatDateTime("dddddd", date);
  cell.Disabled = !InRange(date);
  const TComponentTracker alive(this);
  bool isEvent = false;
  if (FOnGetDateHint)
    FOnGetDateHint(this, date, isEvent);
  std::string hint;
  if (alive && FEventHints && FOnGetDateHintString) {
    bool unusedEvent = false;
    FOnGetDateHintString(this, date, unusedEvent, hint);
    hint = OneLine(std::move(hint));
  }
  if (hint.empty() && isEvent)
    hint = EventDateText;
  // Today first, as its frame is the first thing a sighted user sees of it.
  if (date == Date())
    Append(cell.Description, TodayText);
  Append(cell.Description, hint);
  bool allowed = true; // (the owner may free the calendar when asked)
  if (alive && !cell.Disabled && FOnDateAllowed && !Allowed(date, allowed))
    return cell;
  cell.Disabled = cell.Disabled || !allowed;
  if (cell.Disabled)
    Append(cell.Description, UnavailableText);
  if (alive && FSelectionMode == dsmRange) {
    const bool first = date == RangeStart(), last = date == RangeEnd();
    const char* end = first && last ? RangeOnlyDayText
                      : first       ? RangeStartText
                      : last        ? RangeEndText
                                    : nullptr;
    if (end)
      Append(cell.Description, end);
  }
  return cell;
}

// A column: the day name as drawn ("zo"), the whole name as its description.
TAccessibleCell TDayvane::AccessibleColumnHeader(int column) const {
  const int weekday = (column + FStartDay - 1) % 7 + 1; // 1 = Monday .. 7 = Sunday
  return {FNameofDays->DayName(weekday), FormatSettings().LongDayNames.at(std::size_t(weekday % 7)),
          CellRect(column + 1, 0), false};
}

// A row: its week number as drawn left of it.
TAccessibleCell TDayvane::AccessibleRowHeader(int row) const {
  Word year, month, unused;
  DecodeDate(FViewDate, year, month, unused);
  const std::string week = WeekNumberText(year, month, row + 1);
  return {week, week, WeekNumberRect(row + 1), false};
}

// The keys, in a sentence; the year keys with the option.
std::string TDayvane::AccessibleHelp() const {
  std::string help = "Arrow keys move the day, Page Up and Page Down the month";
  if (FOptions.Contains(dvoYearKeys))
    help += ", with Shift or Control the year";
  if (FOptions.Contains(dvoHomeEnd))
    help += ", Home and End to the month's first and last day";
  if (FMonthSelect)
    help += "; Space switches between days and months";
  return help + "; Escape goes back to the date selected before.";
}

// The header: the two arrows, then the caption while it switches views.
int TDayvane::AccessibleButtonCount() const {
  return FMonthSelect ? 3 : 2;
}

// An arrow named for the step it takes, disabled where a press does nothing; the
// caption by its text and what a press does.
TAccessibleCell TDayvane::AccessibleButton(int index) const {
  if (index == 0 || index == 1) {
    const int side = index == 0 ? -1 : 1;
    TAccessibleCell arrow;
    if (FDayMode)
      arrow.Name = side < 0 ? "Previous month" : "Next month";
    else
      arrow.Name = side < 0 ? "Previous year" : "Next year";
    arrow.Bounds = Arrow(side).Zone;
    arrow.Disabled = FDayMode ? !ViewStepInRange(side, 0) : !ViewStepInRange(0, side);
    return arrow;
  }
  if (index == 2 && FMonthSelect)
    return {FCaptionText.str(), FDayMode ? "Show the months" : "Show the days", CaptionZone(),
            false};
  return {};
}

// As a click on the arrow or the caption does, through the same steps.
void TDayvane::AccessiblePress(int index) {
  if (index == 0 || index == 1)
    static_cast<void>(StepView(index == 0 ? -1 : 1));
  else if (index == 2 && FMonthSelect)
    static_cast<void>(PressCaption());
}
