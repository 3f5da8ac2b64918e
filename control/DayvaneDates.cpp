// The control's date state: the selected, view and saved dates and their steps.
#include "Dayvane.h"

using namespace vcl;

Word TDayvane::DaysInMonth(Word month, Word year) const {
  return MonthDays(month, year);
}

int TDayvane::WeekOfYear(Word day, Word month, Word year) const {
  return dayvane::WeekOfYear(day, month, year, FYearStartAt->StartDay(),
                             FYearStartAt->StartMonth());
}

int TDayvane::GridOffset(Word month, Word year) const {
  return dayvane::GridOffset(month, year, FStartDay);
}

dayvane::TGridCell TDayvane::DateToCell(TDateTime date) const {
  return dayvane::DateToCell(date, FStartDay);
}

// Steps the view by months (-1, 0 or +1), the day cut to the new month's length;
// the selection moves with it. Past the years 1..9999 it fails and changes nothing.
void TDayvane::ChangeMonth(SmallInt delta) {
  Word y, m, d;
  DecodeDate(FViewDate, y, m, d);
  int month = m + delta;
  int year = y;
  if (month == 13) {
    month = 1;
    ++year;
  } else if (month == 0) {
    month = 12;
    --year;
  }
  if (year < MinYear || year > MaxYear)
    throw EConvertError("Invalid argument to date encode");
  d = std::min(d, DaysInMonth(Word(month), Word(year)));
  FViewDate = EncodeDate(Word(year), Word(month), d);
  FDate = FViewDate;
  UpdateCaption(Word(month), Word(year));
  Repaint();
}

void TDayvane::ChangeYear(SmallInt delta) {
  Word y, m, d;
  DecodeDate(FViewDate, y, m, d);
  const int year = y + delta;
  if (year < MinYear || year > MaxYear)
    throw EConvertError("Invalid argument to date encode");
  d = std::min(d, DaysInMonth(m, Word(year)));
  FViewDate = EncodeDate(Word(year), m, d);
  FDate = FViewDate;
  UpdateCaption(m, Word(year));
  Repaint();
}

bool TDayvane::ViewStepInRange(int months, int years) const {
  Word y, m, d;
  DecodeDate(FViewDate, y, m, d);
  const int year = y + years + (m + months > 12 ? 1 : 0) - (m + months < 1 ? 1 : 0);
  return year >= MinYear && year <= MaxYear;
}

void TDayvane::SetDate(Word day, Word month, Word year) {
  FViewDate = EncodeDate(year, month, day); // fails before anything changes
  FDate = FViewDate;
  UpdateCaption(month, year);
  FSavedDate = FDate;
  FDateSaved = true;
  Repaint();
}

void TDayvane::GetDate(Word& day, Word& month, Word& year) const {
  DecodeDate(FDate, year, month, day);
}

void TDayvane::UpdateCaption(Word month, Word year) {
  if (FDayMode)
    FCaptionText = FNameofMonths->MonthName(month) + " " + IntToStr(year);
  else
    FCaptionText = IntToStr(year);
}

// The caption names what the view shows: the view date's month, which after Escape
// or a right release is not the selected date's.
void TDayvane::ToggleDayMode() {
  SetDayMode(!FDayMode);
  Word d, m, y;
  DecodeDate(FViewDate, y, m, d);
  UpdateCaption(m, y);
  Repaint();
}
