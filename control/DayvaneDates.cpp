// The control's date state: the selected, view and saved dates and their steps.
#include "Dayvane.h"

#include "Dialogs.h"

#include <algorithm>
#include <cmath>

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

// Steps the view by months (-1, 0 or +1), the day cut to the new month's length (and
// into the date range); the selection moves with it. Past the years 1..9999 it fails
// and changes nothing.
void TDayvane::StepMonth(SmallInt delta) {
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
  FViewDate = IntoRange(EncodeDate(Word(year), Word(month), d));
  FDate = FViewDate;
  DecodeDate(FViewDate, y, m, d);
  UpdateCaption(m, y);
}

void TDayvane::StepYear(SmallInt delta) {
  Word y, m, d;
  DecodeDate(FViewDate, y, m, d);
  const int year = y + delta;
  if (year < MinYear || year > MaxYear)
    throw EConvertError("Invalid argument to date encode");
  d = std::min(d, DaysInMonth(m, Word(year)));
  FViewDate = IntoRange(EncodeDate(Word(year), m, d));
  FDate = FViewDate;
  DecodeDate(FViewDate, y, m, d);
  UpdateCaption(m, y);
}

bool TDayvane::ChangeMonth(SmallInt delta) {
  StepMonth(delta);
  return SettleOnAllowed(delta) && Redraw();
}

bool TDayvane::ChangeYear(SmallInt delta) {
  StepYear(delta);
  return SettleOnAllowed(delta) && Redraw();
}

// Also false when the month it reaches (the year, for a year step) has no day in the
// date range.
bool TDayvane::ViewStepInRange(int months, int years) const {
  Word y, m, d;
  DecodeDate(FViewDate, y, m, d);
  const int year = y + years + (m + months > 12 ? 1 : 0) - (m + months < 1 ? 1 : 0);
  const int month = (m + months + 11) % 12 + 1;
  return year >= MinYear && year <= MaxYear && MonthInRange(years != 0 ? 0 : month, year);
}

TDateTime TDayvane::IntoRange(TDateTime date) const {
  return std::clamp(date, FMinDate, FMaxDate);
}

bool TDayvane::MonthInRange(int month, int year) const {
  const Word first = Word(month == 0 ? 1 : month), last = Word(month == 0 ? 12 : month);
  return EncodeDate(Word(year), first, 1) <= FMaxDate &&
         EncodeDate(Word(year), last, DaysInMonth(last, Word(year))) >= FMinDate;
}

// Whole days in years 1..9999, the first not after the last; otherwise a message and
// no change. While loading, the stored date is put into the range by Loaded.
bool TDayvane::SetRange(TDateTime minDate, TDateTime maxDate) {
  if (!std::isfinite(minDate) || !std::isfinite(maxDate)) {
    MessageDlg("Invalid date", mtError, {mbOK}, 0);
    return true;
  }
  minDate = DateOf(minDate);
  maxDate = DateOf(maxDate);
  if (minDate < FirstDate || minDate > LastDate || maxDate < FirstDate || maxDate > LastDate) {
    MessageDlg("Invalid date", mtError, {mbOK}, 0);
    return true;
  }
  if (minDate > maxDate) {
    MessageDlg("Invalid date range: MinDate " + FormatDateTime("yyyy-mm-dd", minDate) +
                   " is after MaxDate " + FormatDateTime("yyyy-mm-dd", maxDate),
               mtError, {mbOK}, 0);
    return true;
  }
  FMinDate = minDate;
  FMaxDate = maxDate;
  if (ComponentState().Contains(csLoading))
    return true;
  // The selection, the cursor and the date Escape restores move to the nearer end.
  const TDateTime orig = FDate;
  FDate = IntoRange(FDate);
  FViewDate = IntoRange(FViewDate);
  if (FDateSaved)
    FSavedDate = IntoRange(FSavedDate);
  KeepSelectionInRange();
  Word y, m, d;
  DecodeDate(FViewDate, y, m, d);
  UpdateCaption(m, y);
  if (!Redraw() || !Told())
    return false;
  return FDate == orig || Fire(FOnDateChange, orig, FDate);
}

bool TDayvane::SetDate(Word day, Word month, Word year) {
  FViewDate = EncodeDate(year, month, day); // fails before anything changes
  FDate = FViewDate;
  UpdateCaption(month, year);
  FSavedDate = FDate;
  FDateSaved = true;
  CollapseSelection(FDate);
  return Redraw();
}

bool TDayvane::ShowMonth(Word month, Word year) {
  Word y, m, d;
  DecodeDate(FDate, y, m, d);
  if (y != year || m != month) {
    DecodeDate(FViewDate, y, m, d);
    d = std::min(d, DaysInMonth(month, year));
  }
  FViewDate = IntoRange(EncodeDate(year, month, d)); // fails before anything changes
  DecodeDate(FViewDate, y, m, d);
  UpdateCaption(m, y);
  return Redraw() && Told();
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
bool TDayvane::ToggleDayMode() {
  if (!ShowDayMode(!FDayMode))
    return false;
  Word d, m, y;
  DecodeDate(FViewDate, y, m, d);
  UpdateCaption(m, y);
  return Redraw();
}

// ---- Steps that may run an owner's handler ----

bool TDayvane::Redraw() {
  const TComponentTracker alive(this);
  Repaint();
  return bool(alive);
}

bool TDayvane::Told() {
  const TComponentTracker alive(this);
  AccessibleChanged();
  return bool(alive);
}

bool TDayvane::Fire(TNotifyEvent event) {
  if (!event)
    return true;
  const TComponentTracker alive(this);
  event(this);
  return bool(alive);
}

bool TDayvane::Fire(TDateChangeEvent event, TDateTime orig, TDateTime newDate) {
  if (!event)
    return true;
  const TComponentTracker alive(this);
  event(this, orig, newDate);
  return bool(alive);
}
