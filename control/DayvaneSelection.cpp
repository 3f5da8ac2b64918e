// Selecting more than one day: the range and multiple modes, the days the owner
// forbids, and the whole weeks picked by their numbers. The single mode keeps its own
// paths (DayvaneInput); these take over where a mode or a forbidding owner needs them.
#include "Dayvane.h"

#include "WinShim.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace vcl;

namespace {

// The days from year 1 to year 9999: the longest range there can be.
constexpr Integer MostDays = 3652059;

// A key looks this many steps ahead for a day the owner allows.
constexpr int SearchSteps = 400;

// The date `months` and `years` on, the day cut to the month's length; the caller has
// checked that the month lies within years 1..9999.
TDateTime Stepped(TDateTime from, int months, int years) {
  Word y, m, d;
  DecodeDate(from, y, m, d);
  const int index = (y + years) * 12 + (m - 1) + months;
  const Word year = Word(index / 12), month = Word(index % 12 + 1);
  return EncodeDate(year, month, std::min(d, MonthDays(month, year)));
}

void InsertSorted(std::vector<TDateTime>& dates, TDateTime date) {
  const auto at = std::lower_bound(dates.begin(), dates.end(), date);
  if (at == dates.end() || *at != date)
    dates.insert(at, date);
}

} // namespace

const TTypeInfo& DayvaneSelectionModeTypeInfo() {
  static const TTypeInfo info{"TDayvaneSelectionMode",
                              {{"dsmSingle", 0}, {"dsmRange", 1}, {"dsmMultiple", 2}}};
  return info;
}

// ---- Properties and a program's selection ----

void TDayvane::SetSelectionMode(TDayvaneSelectionMode value) {
  FSelectionMode = value;
  FDragging = false;
  FRangeChanged = false;
  CollapseSelection(FDate);
  if (Redraw())
    static_cast<void>(Told());
}

void TDayvane::SetMaxSelectDays(Integer value) {
  FMaxSelectDays = std::clamp(value, 0, MostDays);
  if (FMaxSelectDays > 0 && std::abs(FSel.Active - FSel.Anchor) >= FMaxSelectDays) {
    FSel.Active = FSel.Anchor + (FSel.Active > FSel.Anchor ? 1 : -1) * (FMaxSelectDays - 1);
    if (Redraw())
      static_cast<void>(Told());
  }
}

void TDayvane::SetOnDateAllowed(TGetDateEvent e) {
  FOnDateAllowed = e;
  Repaint();
}

TDateTime TDayvane::RangeStart() const {
  if (FSelectionMode == dsmRange)
    return std::min(FSel.Anchor, FSel.Active);
  if (FSelectionMode == dsmMultiple && !FSel.Dates.empty())
    return FSel.Dates.front();
  return FDate;
}

TDateTime TDayvane::RangeEnd() const {
  if (FSelectionMode == dsmRange)
    return std::max(FSel.Anchor, FSel.Active);
  if (FSelectionMode == dsmMultiple && !FSel.Dates.empty())
    return FSel.Dates.back();
  return FDate;
}

std::vector<TDateTime> TDayvane::SelectedDates() const {
  if (FSelectionMode == dsmMultiple)
    return FSel.Dates;
  std::vector<TDateTime> dates;
  for (TDateTime d = RangeStart(); d <= RangeEnd(); ++d)
    dates.push_back(d);
  return dates;
}

bool TDayvane::IsDateSelected(TDateTime date) const {
  if (FSelectionMode == dsmSingle)
    return date == FDate;
  return SelectedIn(FSel, FSelectionMode, date);
}

bool TDayvane::SelectedIn(const TSelection& sel, TDayvaneSelectionMode mode, TDateTime date) {
  if (mode == dsmRange)
    return date >= std::min(sel.Anchor, sel.Active) && date <= std::max(sel.Anchor, sel.Active);
  return std::binary_search(sel.Dates.begin(), sel.Dates.end(), date);
}

bool TDayvane::SelectRange(TDateTime first, TDateTime last) {
  if (FSelectionMode != dsmRange || !std::isfinite(first) || !std::isfinite(last))
    return false;
  first = DateOf(first);
  last = DateOf(last);
  if (!InRange(first) || !InRange(last) ||
      (FMaxSelectDays > 0 && std::abs(last - first) >= FMaxSelectDays))
    return false;
  for (TDateTime d = std::min(first, last); d <= std::max(first, last); ++d) {
    bool allowed = true;
    if (!Allowed(d, allowed) || !allowed)
      return false;
  }
  FSel = {first, last, false, {}};
  FDate = FViewDate = last;
  Word y, m, d;
  DecodeDate(last, y, m, d);
  UpdateCaption(m, y);
  if (Redraw())
    static_cast<void>(Told());
  return true;
}

bool TDayvane::SelectDates(const std::vector<TDateTime>& dates) {
  if (FSelectionMode != dsmMultiple)
    return false;
  std::vector<TDateTime> sorted;
  for (TDateTime date : dates) {
    if (!std::isfinite(date) || !InRange(DateOf(date)))
      return false;
    bool allowed = true;
    if (!Allowed(DateOf(date), allowed) || !allowed)
      return false;
    InsertSorted(sorted, DateOf(date));
  }
  FSel.Dates = std::move(sorted);
  if (!FSel.Dates.empty()) {
    FDate = FViewDate = DateOf(dates.back());
    FSel.Anchor = FSel.Active = FDate;
    Word y, m, d;
    DecodeDate(FDate, y, m, d);
    UpdateCaption(m, y);
  }
  if (Redraw())
    static_cast<void>(Told());
  return true;
}

void TDayvane::CollapseSelection(TDateTime date) {
  FSel = {date, date, false, {date}};
}

void TDayvane::KeepSelectionInRange() {
  if (!InRange(FSel.Anchor) || !InRange(FSel.Active)) {
    const std::vector<TDateTime> dates = std::move(FSel.Dates);
    CollapseSelection(FDate);
    FSel.Dates = dates;
  }
  std::erase_if(FSel.Dates, [this](TDateTime d) { return !InRange(d); });
}

// ---- Forbidden days ----

bool TDayvane::Allowed(TDateTime date, bool& allowed) {
  allowed = InRange(date);
  if (!allowed || !FOnDateAllowed)
    return true;
  const TGetDateEvent ask = FOnDateAllowed;
  const TComponentTracker alive(this);
  bool yes = true;
  ask(this, date, yes);
  allowed = yes;
  return bool(alive);
}

std::optional<TDateTime> TDayvane::RangeTo(TDateTime anchor, TDateTime end, bool& alive,
                                           bool askHeld) {
  if (FMaxSelectDays > 0 && std::abs(end - anchor) >= FMaxSelectDays)
    end = anchor + (end > anchor ? 1 : -1) * (FMaxSelectDays - 1);
  const TDateTime heldFirst = std::min(FSel.Anchor, FSel.Active);
  const TDateTime heldLast = std::max(FSel.Anchor, FSel.Active);
  for (TDateTime d = std::min(anchor, end); d <= std::max(anchor, end); ++d) {
    if (!askHeld && FSelectionMode == dsmRange && d >= heldFirst && d <= heldLast) {
      d = heldLast;
      continue;
    }
    bool allowed = true;
    alive = Allowed(d, allowed);
    if (!alive || !allowed)
      return std::nullopt;
  }
  return end;
}

std::optional<TDateTime> TDayvane::NextAllowed(TDateTime from, int step, bool& alive) {
  TDateTime d = from;
  for (int i = 0; i < SearchSteps && InRange(d); ++i, d += step) {
    bool allowed = true;
    alive = Allowed(d, allowed);
    if (!alive)
      return std::nullopt;
    if (allowed)
      return d;
  }
  return std::nullopt;
}

bool TDayvane::SettleOnAllowed(int direction) {
  if (Selecting() || !FOnDateAllowed)
    return true;
  bool allowed = true;
  if (!Allowed(FDate, allowed))
    return false;
  if (allowed)
    return true;
  const int dir = direction < 0 ? -1 : 1;
  for (const int step : {dir, -dir})
    for (TDateTime d = FDate + step; dayvane::SameMonth(d, FDate); d += step) {
      if (!Allowed(d, allowed))
        return false;
      if (allowed) {
        FDate = FViewDate = d;
        return true;
      }
    }
  return true; // no day of the month is allowed: the selection stays where the step put it
}

// ---- Repainting and reporting ----

bool TDayvane::RedrawChanges(const TSelectionShown& before) {
  if (!HandleAllocated())
    return true;
  if (!before.DayMode || !FDayMode || !dayvane::SameMonth(before.View, FViewDate))
    return Redraw();
  struct TLook {
    bool Selected, First, Last, Cursor;
    bool operator==(const TLook&) const = default;
  };
  const auto look = [this](const TSelection& sel, TDateTime cursor, TDateTime date) {
    const bool range = FSelectionMode == dsmRange;
    return TLook{SelectedIn(sel, FSelectionMode, date),
                 range && date == std::min(sel.Anchor, sel.Active),
                 range && date == std::max(sel.Anchor, sel.Active), date == cursor};
  };
  Word year, month, unused;
  DecodeDate(FViewDate, year, month, unused);
  const dayvane::TMonthGrid grid(month, year, FStartDay);
  // (An invalidation paints later, from Qt's event loop: no handler runs here.)
  for (int col = 1; col <= 7; ++col)
    for (int row = 1; row <= 6; ++row) {
      TDateTime date = 0;
      if (grid.CellDate(col, row, date) &&
          look(before.Sel, before.Cursor, date) != look(FSel, FDate, date))
        InvalidateCell(col, row);
    }
  return true;
}

bool TDayvane::FireSelection(const TSelection& before) {
  if (FSelectionMode == dsmMultiple)
    return FSel.Dates == before.Dates || Fire(FOnDatesChange);
  if (FSelectionMode != dsmRange)
    return true;
  if (std::min(FSel.Anchor, FSel.Active) == std::min(before.Anchor, before.Active) &&
      std::max(FSel.Anchor, FSel.Active) == std::max(before.Anchor, before.Active) &&
      FSel.Open == before.Open)
    return true;
  return Fire(FOnRangeSelect, RangeStart(), RangeEnd());
}

// ---- The mouse ----

// A press on the day rows (client coordinates). In the range mode a plain press sets
// one end and the next plain press the other; Shift extends from the end that stays.
// In the multiple mode a plain press selects the one day, Ctrl toggles it.
bool TDayvane::SelectingPress(TShiftState shift, Integer x, Integer y) {
  int week = 0;
  if (WeekNumberAt(x, y, week))
    return PickWeek(week, shift.Contains(ssCtrl));
  const TSelectionShown before = Shown();
  bool alive = true;
  const std::optional<TDateTime> date = PointToDate(GridX(x), y, true, alive);
  if (!alive)
    return false;
  if (!date)
    return true;
  FDate = FViewDate = *date;
  if (FSelectionMode == dsmRange) {
    FDragging = true;
    if (shift.Contains(ssShift) || FSel.Open) {
      const std::optional<TDateTime> end = RangeTo(FSel.Anchor, *date, alive);
      if (!alive)
        return false;
      if (end) {
        FSel.Active = *end;
        FSel.Open = false;
        FRangeChanged = true;
      }
    } else {
      FSel = {*date, *date, true, {}};
      FRangeChanged = false;
    }
    return RedrawChanges(before);
  }
  if (shift.Contains(ssCtrl)) {
    if (const auto at = std::lower_bound(FSel.Dates.begin(), FSel.Dates.end(), *date);
        at != FSel.Dates.end() && *at == *date)
      FSel.Dates.erase(at);
    else
      FSel.Dates.insert(at, *date);
  } else {
    FSel.Dates = {*date};
  }
  FSel.Anchor = FSel.Active = *date;
  return RedrawChanges(before) && FireSelection(before.Sel);
}

// The left button held since a press on a day: the range reaches to the day under the
// pointer in the grid on screen, as far as it may.
bool TDayvane::SelectingDrag(Integer x, Integer y) {
  int col = 0, row = 0;
  if (!FDayMode || !InDayRows(y) || !CellAt(GridX(x), y, col, row) || col < 0 || col > 6 ||
      row < 0 || row > 5 || GridX(x) < 0)
    return true;
  Word year, month, unused;
  DecodeDate(FViewDate, year, month, unused);
  TDateTime date = 0;
  if (!dayvane::TMonthGrid(month, year, FStartDay).CellDate(col + 1, row + 1, date) ||
      (date == FSel.Active && !FSel.Open))
    return true;
  bool alive = true;
  const std::optional<TDateTime> end = RangeTo(FSel.Anchor, date, alive);
  if (!alive)
    return false;
  if (!end || (*end == FSel.Active && !FSel.Open))
    return true;
  if (date == FSel.Anchor && FSel.Open)
    return true; // still on the pressed day
  const TSelectionShown before = Shown();
  FSel.Active = *end;
  FSel.Open = false;
  FRangeChanged = true;
  FDate = *end;
  return RedrawChanges(before);
}

bool TDayvane::SelectingRelease() {
  FDragging = false;
  if (!std::exchange(FRangeChanged, false) || FSelectionMode != dsmRange)
    return true;
  return Fire(FOnRangeSelect, RangeStart(), RangeEnd());
}

// A week number: the row's seven days as the range (reported on release), or, in the
// multiple mode, those of them a user may select (added to the set with Ctrl).
bool TDayvane::PickWeek(int row, bool add) {
  Word year, month, unused;
  DecodeDate(FViewDate, year, month, unused);
  const dayvane::TMonthGrid grid(month, year, FStartDay);
  TDateTime first = 0, last = 0;
  if (!grid.CellDate(1, row, first) || !grid.CellDate(7, row, last))
    return true;
  const TSelectionShown before = Shown();
  bool alive = true;
  if (FSelectionMode == dsmRange) {
    const std::optional<TDateTime> end = RangeTo(first, last, alive, true);
    if (!alive)
      return false;
    if (!end)
      return true;
    FSel = {first, *end, false, {}};
    FRangeChanged = true;
    return RedrawChanges(before);
  }
  std::vector<TDateTime> dates = add ? FSel.Dates : std::vector<TDateTime>{};
  for (TDateTime d = first; d <= last; ++d) {
    bool allowed = true;
    if (!Allowed(d, allowed))
      return false;
    if (allowed)
      InsertSorted(dates, d);
  }
  FSel.Dates = std::move(dates);
  return RedrawChanges(before) && FireSelection(before.Sel);
}

// ---- The keys ----

// As the single mode's keys (the arrows, Page Up and Page Down, with the options Home,
// End and Ctrl+Page), each landing on the next day a user may select in the direction
// of travel. In the range mode a key makes the range that one day, with Shift it moves
// the range's far end (a key that would take in a forbidden day, or make the range
// longer than MaxSelectDays, does nothing). In the multiple mode a key selects the one
// day, with Ctrl it moves the cursor alone; Ctrl+Space toggles the cursor's day.
// OnRangeSelect or OnDatesChange follow OnDateChange and OnMonthChange.
void TDayvane::SelectingKeyDown(TWMKey& message) {
  const Word key = message.CharCode;
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  if (key == VK_SPACE) {
    if (ctrl && FSelectionMode == dsmMultiple && FDayMode) {
      message.Result = 0;
      FSpaceTaken = true;
      static_cast<void>(ToggleCursorDay());
    }
    return;
  }
  const TKeyAim aim = KeyAim(key, ctrl);
  if (!aim.Ours)
    return;
  message.Result = 0;
  const TDateTime orig = FDate;
  if (key >= VK_LEFT && key <= VK_DOWN && !FDayMode) {
    static_cast<void>(Fire(FOnDateChange, orig, orig)); // as the single mode does
    return;
  }
  if (!aim.Step)
    return; // a month step beyond the calendar's ends or out of the range
  bool alive = true;
  const std::optional<TDateTime> found = NextAllowed(aim.Target, aim.Step, alive);
  if (!alive || !found)
    return;
  const TSelectionShown before = Shown();
  if (!SelectByKey(*found, shift, ctrl, before, alive) || !alive)
    return;
  const bool monthChange =
      key == VK_HOME || key == VK_END ? !dayvane::SameMonth(orig, FDate) : aim.MonthChange;
  const TDateTime newDate = FDate;
  if (!Fire(FOnDateChange, orig, newDate))
    return;
  if (monthChange && !Fire(FOnMonthChange, orig, newDate))
    return;
  static_cast<void>(FireSelection(before.Sel));
}

// The day a key aims at and the direction in which the next allowed day is looked
// for (Step 0: a key of the calendar's that has nowhere to go).
TDayvane::TKeyAim TDayvane::KeyAim(Word key, bool ctrl) const {
  TKeyAim aim;
  if (key >= VK_LEFT && key <= VK_DOWN) {
    const int days = ArrowKeyDays(key);
    aim = {true, FViewDate + days, days, false};
  } else if (key == VK_PRIOR || key == VK_NEXT) {
    const int delta = key == VK_PRIOR ? -1 : 1;
    const bool years = FOptions.Contains(dvoYearKeys) && ctrl;
    const int months = years ? 0 : delta;
    aim.Ours = true;
    if (ViewStepInRange(months, years ? delta : 0))
      aim = {true, IntoRange(Stepped(FViewDate, months, years ? delta : 0)), delta, true};
  } else if ((key == VK_HOME || key == VK_END) && FOptions.Contains(dvoHomeEnd)) {
    Word y, m, d;
    DecodeDate(FViewDate, y, m, d);
    aim = {true, IntoRange(EncodeDate(y, m, key == VK_HOME ? 1 : DaysInMonth(m, y))),
           key == VK_HOME ? 1 : -1, false};
  }
  return aim;
}

// The selection after a key landed on `day`: in the range mode the one day, or with
// Shift the range from the anchor to it (refused, false, when that would take in a
// forbidden day or grow too long); in the multiple mode the one day unless Ctrl moves
// the cursor alone. False also when the owner freed the calendar (`alive`).
bool TDayvane::SelectByKey(TDateTime day, bool shift, bool ctrl, const TSelectionShown& before,
                           bool& alive) {
  if (FSelectionMode == dsmRange) {
    if (shift) {
      const std::optional<TDateTime> end = RangeTo(FSel.Anchor, day, alive);
      if (!alive || end != day)
        return false;
      FSel.Active = day;
    } else {
      FSel.Anchor = FSel.Active = day;
    }
    FSel.Open = false;
  } else if (FSelectionMode == dsmMultiple && !ctrl) {
    FSel.Dates = {day};
    FSel.Anchor = FSel.Active = day;
  }
  if (FSelectionMode == dsmSingle)
    return alive = MoveCursorTo(day);
  FDate = FViewDate = day;
  Word y, m, d;
  DecodeDate(FDate, y, m, d);
  UpdateCaption(m, y);
  return alive = RedrawChanges(before);
}

bool TDayvane::ToggleCursorDay() {
  bool allowed = true;
  if (!Allowed(FDate, allowed))
    return false;
  if (!allowed)
    return true;
  const TSelectionShown before = Shown();
  if (const auto at = std::lower_bound(FSel.Dates.begin(), FSel.Dates.end(), FDate);
      at != FSel.Dates.end() && *at == FDate)
    FSel.Dates.erase(at);
  else
    FSel.Dates.insert(at, FDate);
  FSel.Anchor = FSel.Active = FDate;
  return RedrawChanges(before) && FireSelection(before.Sel);
}
