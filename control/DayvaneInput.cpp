// The control's answer to the mouse and the keyboard, and its date hints.
#include "Dayvane.h"

#include "WinShim.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

using namespace vcl;

namespace {

// The no-press marker: far from any point of the control, so no release matches it.
constexpr Integer NoPress = 32767;

// At most 3 pixels apart.
bool Near(Integer a, Integer b) {
  return std::abs(std::int64_t(a) - b) < 4;
}

} // namespace

// ---- Mouse ----

void TDayvane::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  if (button != mbLeft)
    return; // the right button acts on its release
  // The second press of a double-click would hit what the first press put under the
  // pointer when that press brought another month into view (a day of a neighbouring
  // month) or left the month view (a month name): it is dropped then. Elsewhere (the
  // arrows, the caption) it is a press of its own.
  if (shift.Contains(ssDouble) && FPressMovedPicture)
    return;
  FPressMovedPicture = false;
  FDownX = NoPress;
  FDownY = NoPress;
  if (HandleAllocated() && Handle() != GetFocus() && CanFocus()) {
    const TComponentTracker alive(this);
    SetFocus(); // DoEnter repaints, and painting asks the owner about its dates
    if (!alive)
      return;
  }
  if (InCaptionZone(x, y)) {
    static_cast<void>(PressCaption());
  } else if (InArrowZone(-1, x, y)) {
    static_cast<void>(StepView(-1));
  } else if (InArrowZone(+1, x, y)) {
    static_cast<void>(StepView(+1));
  } else if (FDayMode && InDayRows(y) && Selecting()) {
    static_cast<void>(SelectingPress(shift, x, y));
  } else if (FDayMode && InDayRows(y)) {
    static_cast<void>(PickDay(GridX(x), y));
  } else if (!FDayMode && InMonthRows(y)) {
    static_cast<void>(PickMonth(x, y));
  }
}

void TDayvane::MouseUp(TMouseButton button, TShiftState, Integer x, Integer y) {
  if (button == mbRight)
    RestoreSavedDate();
  if (FDayMode)
    x = GridX(x); // the press point was recorded in grid coordinates
  // Any button released near the last recorded point reports the selection.
  if (Near(x, FDownX) && Near(y, FDownY) && !Fire(FOnDaySelect))
    return;
  if (button == mbLeft && Selecting())
    static_cast<void>(SelectingRelease());
}

void TDayvane::MouseMove(TShiftState shift, Integer x, Integer y) {
  if (FDragging && !shift.Contains(ssLeft))
    FDragging = false; // the release went elsewhere
  if (FDragging && !SelectingDrag(x, y))
    return;
  // An element is redrawn over the picture at once, and only when its state flips.
  if (const bool hot = InCaptionZone(x, y); hot != FCaptionHot) {
    FCaptionHot = hot;
    DrawCaption();
  }
  if (const bool hot = InArrowZone(-1, x, y); hot != FLeftArrowHot) {
    FLeftArrowHot = hot;
    DrawArrow(-1);
  }
  if (const bool hot = InArrowZone(+1, x, y); hot != FRightArrowHot) {
    FRightArrowHot = hot;
    DrawArrow(+1);
  }
  HintStep(FDayMode ? GridX(x) : x, y);
}

// An arrow: a month in the day view, a year in the month view. At the ends of the
// calendar (years 1 and 9999), or toward a month (a year) wholly outside the date
// range, it does nothing.
bool TDayvane::StepView(int delta) {
  if (FDayMode)
    return !ViewStepInRange(delta, 0) || ChangeMonth(SmallInt(delta));
  return !ViewStepInRange(0, delta) || ChangeYear(SmallInt(delta));
}

// The caption: the other view, reported by OnMonthSelect.
bool TDayvane::PressCaption() {
  return ToggleDayMode() && Fire(FOnMonthSelect);
}

// A press on the day rows selects the day drawn under it; a day of a neighbouring
// month brings that month into view first.
bool TDayvane::PickDay(Integer x, Integer y) {
  const TDateTime orig = FDate;
  const bool boxAtOrig = FDate == FViewDate;
  bool alive = true;
  const std::optional<TDateTime> date = PointToDate(x, y, true, alive);
  if (!alive)
    return false;
  if (!date)
    return true;
  FDate = *date;
  FViewDate = *date;
  return RedrawSelection(orig, boxAtOrig);
}

// The date of the day cell under a point (grid x, client y) in the grid of the shown
// month; a cell of a neighbouring month gives that month's day and, when navigating,
// brings that month into view. Records the point as the last press point. A point
// forms no date before the first paint has measured the cells, far left of the grid
// (while a button is held), or in a month beyond years 1..9999; it then records the
// no-press marker instead, so its release reports nothing.
std::optional<TDateTime> TDayvane::PointToDate(Integer x, Integer y, bool navigate, bool& alive) {
  auto noDate = [this] {
    FDownX = NoPress;
    FDownY = NoPress;
    return std::nullopt;
  };
  FDownX = x;
  FDownY = y;
  int col, row;
  if (!CellAt(x, y, col, row))
    return noDate();
  // The shown month: after Escape or a right-button release the selected date may lie
  // elsewhere, but the cell under the pointer holds a day of the grid on screen.
  Word shownYear, shownMonth, unused;
  DecodeDate(FViewDate, shownYear, shownMonth, unused);
  const dayvane::TMonthGrid grid(shownMonth, shownYear, FStartDay);
  col = std::min(col, 6) + 1;
  row = std::min(row, 5) + 1;
  // Far left of the grid the cell lies before the previous month (no day), and the
  // months beyond years 1..9999 have none.
  const dayvane::TCellDay cell = grid.Cell(col, row);
  TDateTime date;
  if (cell.Day == 0 || !grid.CellDate(col, row, date))
    return noDate();
  if (navigate && !InRange(date))
    return noDate(); // a day outside the date range cannot be picked
  if (navigate && FOnDateAllowed) {
    bool allowed = true;
    alive = Allowed(date, allowed);
    if (!alive)
      return std::nullopt; // the owner freed the calendar: nothing of it is touched
    if (!allowed)
      return noDate(); // nor one the owner forbids
  }
  if (navigate && cell.Kind != dayvane::TCellKind::ShownMonth) {
    FPressMovedPicture = true;
    alive = ChangeMonth(SmallInt(cell.Kind == dayvane::TCellKind::PreviousMonth ? -1 : 1));
  }
  return date;
}

// A press in the month view picks the month whose name is at or above it, in the
// year on screen; the day stays where the picked month has it, else the month's last
// day is taken. A press that names no month does nothing. (After Escape or a right
// release the selected date may lie in another year than the one shown: the pick is
// in the shown one, the view date's, as a day pick is in the shown month.)
bool TDayvane::PickMonth(Integer x, Integer y) {
  const int month = MonthAt(x, y);
  if (month == 0)
    return true;
  Word year, unused, day;
  DecodeDate(FViewDate, year, unused, day);
  if (!MonthInRange(month, year))
    return true; // a month wholly outside the date range cannot be picked
  FDate = IntoRange(EncodeDate(year, Word(month), std::min(day, DaysInMonth(Word(month), year))));
  FViewDate = FDate;
  FPressMovedPicture = true;
  if (!SettleOnAllowed(0) || !ShowDayMode(true))
    return false;
  UpdateCaption(Word(month), year);
  return Redraw();
}

// After the selection moved from orig to FDate: only the two cells change while the
// month stays and the picture shows orig's box. After Escape or a right-button
// release the box is still where the cursor was, so the whole control is redrawn.
bool TDayvane::RedrawSelection(TDateTime orig, bool boxAtOrig) {
  if (!boxAtOrig || !dayvane::SameMonth(orig, FDate))
    return Redraw();
  // (An invalidation paints later, from Qt's event loop: no handler runs here.)
  const dayvane::TGridCell from = DateToCell(orig);
  InvalidateCell(from.Col, from.Row);
  const dayvane::TGridCell to = DateToCell(FDate);
  InvalidateCell(to.Col, to.Row);
  return true;
}

// The selected date goes back to the one last set through Day, Month and Year; the
// view stays and nothing is redrawn. Before any was set there is nothing to go back to.
void TDayvane::RestoreSavedDate() {
  if (FDateSaved && !Selecting())
    FDate = FSavedDate;
}

// ---- Keyboard ----

void TDayvane::CMWantSpecialKey(TWMKey& message) {
  TCustomPanel::CMWantSpecialKey(message);
  if (message.CharCode >= VK_LEFT && message.CharCode <= VK_DOWN)
    message.Result = 1; // the arrows move the selection, not the focus
}

// The arrows move the selection by a day or a week (in the day view; in the month view
// they change nothing and still report, with equal dates), Page Up and Page Down by a
// month. With the options: Ctrl+Page Up and Ctrl+Page Down by a year (Shift+ as well),
// Home and End to the shown month's first and last day. Each key that acts reports
// OnDateChange, and OnMonthChange after it when it stepped the month or the selection
// left its month.
void TDayvane::WMKeyDown(TWMKey& message) {
  FSpaceTaken = false;
  if (SelectingKeys()) {
    SelectingKeyDown(message);
    return;
  }
  const Word key = message.CharCode;
  const TDateTime orig = FDate;
  bool monthChange = false;
  if (key >= VK_LEFT && key <= VK_DOWN) {
    message.Result = 0;
    if (FDayMode) {
      // At the calendar's first and last days, and at the range's ends, the cursor stops.
      const TDateTime next = FViewDate + ArrowKeyDays(key);
      if (!InRange(next) || !MoveCursorTo(next))
        return;
    }
  } else if (key == VK_PRIOR || key == VK_NEXT) {
    message.Result = 0;
    const int delta = key == VK_PRIOR ? -1 : 1;
    const bool years = FOptions.Contains(dvoYearKeys) &&
                       (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0);
    const int months = years ? 0 : delta;
    if (!ViewStepInRange(months, years ? delta : 0) || !StepByKey(months, years ? delta : 0))
      return;
    monthChange = true;
  } else if ((key == VK_HOME || key == VK_END) && FOptions.Contains(dvoHomeEnd)) {
    message.Result = 0;
    Word y, m, d;
    DecodeDate(FViewDate, y, m, d);
    if (!MoveCursorTo(EncodeDate(y, m, key == VK_HOME ? 1 : DaysInMonth(m, y))))
      return;
    monthChange = !dayvane::SameMonth(orig, FDate);
  } else {
    return;
  }
  const TDateTime newDate = FDate;
  if (Fire(FOnDateChange, orig, newDate) && monthChange)
    static_cast<void>(Fire(FOnMonthChange, orig, newDate));
}

// A month step (or, with years, a year step) of the view and the selection, the day
// cut to the month's length and into the date range.
bool TDayvane::StepByKey(int months, int years) {
  return years != 0 ? ChangeYear(SmallInt(years)) : ChangeMonth(SmallInt(months));
}

// With dvoWheel: a month per notch in the day view and a year in the month view,
// backward as the wheel turns away from the user, each notch reported as a Page key
// reports. A high-resolution wheel's small turns add up to whole notches. A turn that
// steps nothing (at the calendar's or the range's end) is left to the parent.
bool TDayvane::DoMouseWheel(TShiftState, int wheelDelta, TPoint) {
  if (!FOptions.Contains(dvoWheel))
    return false;
  constexpr int Notch = 120;
  FWheelDelta += wheelDelta;
  const int notches = FWheelDelta / Notch;
  FWheelDelta -= notches * Notch;
  const int step = notches > 0 ? -1 : 1;
  const int months = FDayMode ? step : 0, years = FDayMode ? 0 : step;
  bool used = notches == 0; // a turn short of a notch waits for the rest
  for (int i = 0; i < std::abs(notches); ++i) {
    const TDateTime orig = FDate;
    if (!ViewStepInRange(months, years))
      break;
    used = true;
    if (!StepByKey(months, years))
      break;
    const TDateTime newDate = FDate;
    if (!Fire(FOnDateChange, orig, newDate) || !Fire(FOnMonthChange, orig, newDate))
      break;
  }
  return used;
}

// The cursor and the selection to a date, put into the date range; only the two cells
// are redrawn while the month stays (Home, End and the arrow keys).
bool TDayvane::MoveCursorTo(TDateTime date) {
  date = IntoRange(date);
  const TDateTime orig = FDate;
  const bool boxAtOrig = FDate == FViewDate;
  FViewDate = date;
  FDate = date;
  Word year, month, day;
  DecodeDate(date, year, month, day);
  UpdateCaption(month, year);
  return RedrawSelection(orig, boxAtOrig);
}

// A key it acts on is cleared, so that the window passes the others on (Escape with
// nothing to put back closes a dialog).
void TDayvane::KeyPress(char& key) {
  if (std::exchange(FSpaceTaken, false) && key == ' ') {
    key = 0;
    return; // Ctrl+Space toggled a day
  }
  if (key == ' ' && FMonthSelect) {
    key = 0;
    static_cast<void>(ToggleDayMode()); // unlike the caption, without OnMonthSelect
  } else if (key == 27 && FDateSaved && FDate != FSavedDate) {
    key = 0;
    RestoreSavedDate();
  }
}

// The focus rectangle comes and goes with the focus.
void TDayvane::DoEnter() {
  TCustomPanel::DoEnter();
  Repaint();
}

void TDayvane::DoExit() {
  TCustomPanel::DoExit();
  Repaint();
}

// ---- Date hints ----

// On every move: the text for the day under the pointer, asked of the owner. A hint
// asked for or on show is cancelled when the pointer enters another cell; the
// application's hint display asks ApplicationShowHint when its pause ends.
void TDayvane::HintStep(Integer x, Integer y) {
  FHintText.clear();
  if (!FDayMode || !InDayRows(y) || !FEventHints)
    return;
  bool alive = true; // (no month comes into view here: nothing paints)
  const std::optional<TDateTime> date = PointToDate(x, y, false, alive);
  int col = -1, row = -1;
  if (!CellAt(x, y, col, row))
    col = row = -1;
  // The application asks about a control once per visit: a hint that was asked for
  // (and perhaps not shown, over a day without a text) goes with its cell, and the
  // pause starts again here, so that the new cell gets asked too.
  if ((col != FHintCol || row != FHintRow) && (FHintShown || Application()->HintAsked(this))) {
    Application()->CancelHint();
    FHintShown = false;
    Application()->HintMouseMessage(this, {ClientX(x), y});
  }
  if (FOnGetDateHintString && date) {
    bool isEvent = false;
    std::string text;
    const TComponentTracker alive(this);
    FOnGetDateHintString(this, *date, isEvent, text);
    if (!alive)
      return;
    FHintText = std::move(text);
  }
  FHintCol = col;
  FHintRow = row;
}
