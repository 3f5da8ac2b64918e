#include "DayvaneCalendar.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace dayvane {

namespace {

// Serial day number of any proleptic Gregorian date, also outside years 1..9999.
long long DayNumber(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  return sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day))
      .time_since_epoch()
      .count();
}

// 0 = Monday .. 6 = Sunday.
int MondayIndex(long long dayNumber) {
  // Day 0 of the system clock, 1 January 1970, was a Thursday.
  return int(((dayNumber + 3) % 7 + 7) % 7);
}

// The year start in `year`: startDay clamped to the length of startMonth there.
int StartDayIn(int year, int startDay, int startMonth) {
  const int last = vcl::MonthDays(Word(startMonth), Word(year < 0 ? 0 : year));
  return startDay > last ? last : startDay;
}

} // namespace

int WeekOfYear(Word day, Word month, Word year, int startDay, int startMonth) {
  const long long d = DayNumber(year, month, day);
  int y = year;
  if (month < startMonth || (month == startMonth && day < StartDayIn(y, startDay, startMonth)))
    --y;
  const long long s =
      DayNumber(y, unsigned(startMonth), unsigned(StartDayIn(y, startDay, startMonth)));
  // Counted from the Monday on or before the year start; a Sunday start is counted
  // with the week after it (n = -1 there), so that week 1 has eight days.
  const int w = (MondayIndex(s) + 1) % 7 + 1; // 1 = Sunday .. 7 = Saturday
  const long long n = (d - s) + (w - 2);
  return int(n / 7 + 1);
}

namespace {

// The cells before the 1st of a month: its weekday counted from the first day of the
// week.
int OffsetOf(TDateTime first, int startDay) {
  const int w = vcl::DayOfWeek(first);
  int o = w - (startDay + 1);
  if (o < 0)
    o += 7;
  return o;
}

} // namespace

int GridOffset(Word month, Word year, int startDay) {
  return OffsetOf(vcl::EncodeDate(year, month, 1), startDay);
}

TGridCell DateToCell(TDateTime date, int startDay) {
  Word y, m, d;
  vcl::DecodeDate(date, y, m, d);
  if (y == 0)
    return {};
  const TDateTime first = vcl::EncodeDate(y, m, 1);
  const int o = GridOffset(m, y, startDay);
  const long long k = std::llrint(date - (first - o)); // halves to even
  return {int(k % 7) + 1, int(k / 7) + 1};
}

bool SameMonth(TDateTime a, TDateTime b) {
  Word ya, ma, da, yb, mb, db;
  vcl::DecodeDate(a, ya, ma, da);
  vcl::DecodeDate(b, yb, mb, db);
  return ya == yb && ma == mb;
}

TMonthGrid::TMonthGrid(Word month, Word year, int startDay)
    : FMonth(month), FYear(year), FFirst(vcl::EncodeDate(year, month, 1)),
      FOffset(OffsetOf(FFirst, startDay)), FLength(vcl::MonthDays(month, year)),
      FPreviousLength(month == 1 ? 31 : vcl::MonthDays(Word(month - 1), year)) {}

TCellDay TMonthGrid::Cell(int col, int row) const {
  const int n = col + 7 * (row - 1) - FOffset; // 1 on the 1st of the month
  if (n < 1) {
    const Word pm = FMonth == 1 ? 12 : Word(FMonth - 1);
    const Word py = FMonth == 1 ? Word(FYear - 1) : FYear;
    return {TCellKind::PreviousMonth, Word(std::max(0, FPreviousLength + n)), pm, py};
  }
  if (n > FLength) {
    const Word nm = FMonth == 12 ? 1 : Word(FMonth + 1);
    const Word ny = FMonth == 12 ? Word(FYear + 1) : FYear;
    return {TCellKind::NextMonth, Word(n - FLength), nm, ny};
  }
  return {TCellKind::ShownMonth, Word(n), FMonth, FYear};
}

bool TMonthGrid::CellDate(int col, int row, TDateTime& date) const {
  const int n = col + 7 * (row - 1) - FOffset;
  if ((FYear == 1 && FMonth == 1 && n < 1) || (FYear == 9999 && FMonth == 12 && n > FLength))
    return false;
  date = FFirst + (n - 1);
  return true;
}

TCellDay CellDay(int col, int row, Word month, Word year, int startDay) {
  return TMonthGrid(month, year, startDay).Cell(col, row);
}

} // namespace dayvane
