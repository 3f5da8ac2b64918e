// The Dayvane unit: a month-calendar panel with a day view (6 x 7 days under a
// header with the month and two arrows) and a month view (the twelve months).
#pragma once

#include "DayvaneCalendar.h"
#include "DayvaneNames.h"

#include "Accessible.h"
#include "ExtCtrls.h"
#include "Forms.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using TDateChangeEvent =
    vcl::TMethod<void(vcl::TObject* Sender, vcl::TDateTime origDate, vcl::TDateTime newDate)>;
using TMonthChangeEvent = TDateChangeEvent;
using TGetDateEvent = vcl::TMethod<void(vcl::TObject* Sender, vcl::TDateTime dt, bool& isEvent)>;
using TGetDateEventHint = vcl::TMethod<void(vcl::TObject* Sender, vcl::TDateTime dt, bool& isEvent,
                                            std::string& EventHint)>;

// What the calendar does beyond its own keys, each off by default: Home and End go to
// the shown month's first and last day, Ctrl+Page Up and Ctrl+Page Down (Shift+ as
// well) step a year, and the mouse wheel steps a month (a year in the month view) per
// notch.
enum class TDayvaneOption { dvoHomeEnd, dvoYearKeys, dvoWheel };
using enum TDayvaneOption;
using TDayvaneOptions = vcl::TSet<TDayvaneOption, 3>;
const vcl::TTypeInfo& DayvaneOptionTypeInfo();

// What a user selects: one day (the default), one unbroken range of days, or any set
// of days.
enum class TDayvaneSelectionMode { dsmSingle, dsmRange, dsmMultiple };
using enum TDayvaneSelectionMode;
const vcl::TTypeInfo& DayvaneSelectionModeTypeInfo();
// A range the user finished: its first and last day, in date order.
using TDateRangeEvent = TDateChangeEvent;

class TDayvane : public vcl::TCustomPanel, public vcl::TAccessibleControl {
public:
  explicit TDayvane(vcl::TComponent* owner);
  ~TDayvane() override;
  static const vcl::TClassInfo& StaticClass();
  const vcl::TClassInfo& ClassType() const override { return StaticClass(); }

  // ---- Colours ----
  vcl::TColor TextColor() const { return FTextColor; }
  void SetTextColor(vcl::TColor value);
  vcl::TColor SelectColor() const { return FSelectColor; }
  void SetSelectColor(vcl::TColor value);
  vcl::TColor InversColor() const { return FInversColor; }
  void SetInversColor(vcl::TColor value);
  vcl::TColor WeekendColor() const { return FWeekendColor; }
  void SetWeekendColor(vcl::TColor value);
  // Colours that no stored property names, for a host that draws in a palette of its
  // own: the light and the shadow of the etched line and of today's frame, and the
  // neighbouring months' days (unset: in InversColor, as stored forms show them).
  struct TShades {
    vcl::TColor Light = vcl::clWhite;
    vcl::TColor Shadow = vcl::clGray;
    std::optional<vcl::TColor> OtherMonth;
    bool operator==(const TShades&) const = default;
  };
  const TShades& Shades() const { return FShades; }
  void SetShades(const TShades& value);

  // ---- Names and year start: the control keeps its own objects; writes copy ----
  TNameofDays* NameofDays() const { return FNameofDays.get(); }
  void SetNameofDays(const TNameofDays* value);
  TNameofMonths* NameofMonths() const { return FNameofMonths.get(); }
  void SetNameofMonths(const TNameofMonths* value);
  TYearStartAt* YearStartAt() const { return FYearStartAt.get(); }
  void SetYearStartAt(const TYearStartAt* value);

  // ---- Layout and view ----
  bool ShowWeeks() const { return FShowWeeks; }
  void SetShowWeeks(bool value);
  // First weekday of a grid row, 1 = Monday .. 7 = Sunday; clamped into 1..7.
  vcl::Integer StartDay() const { return FStartDay; }
  void SetStartDay(vcl::Integer value);
  // True: the day view; false: the month view. Leaves the caption as it is.
  bool DayMode() const { return FDayMode; }
  void SetDayMode(bool value);
  bool MonthSelect() const { return FMonthSelect; }
  void SetMonthSelect(bool value) { FMonthSelect = value; }
  bool EventHints() const { return FEventHints; }
  void SetEventHints(bool value) { FEventHints = value; }

  // ---- The selected date ----
  // Reads give the selected date's parts. A write combines its value with the parts
  // last written through the other two (not with the selected date); a date that
  // does not exist, or lies outside the date range, shows "Invalid date" and changes
  // nothing.
  vcl::Word Day() const;
  void SetDay(vcl::Word value);
  vcl::Word Month() const;
  void SetMonth(vcl::Word value);
  vcl::Word Year() const;
  void SetYear(vcl::Word value);
  // Makes a whole date the selected one at once and the parts last written, without a
  // message: false, and no change, for a date that does not exist or lies outside the
  // date range. For callers that
  // refuse a date in their own way (the Qt widget).
  bool SelectDate(vcl::Word day, vcl::Word month, vcl::Word year);
  // A day of the month on screen: the selected date, except after Escape or a
  // right-button release put the selection back to the date last set.
  vcl::TDateTime ViewDate() const { return FViewDate; }
  // Shows a month (put into the date range) and leaves the selected date as it is: the
  // view goes to the selected date in its own month, else to the view's day there. The
  // keys then go on from the view, as after Escape. For the Qt widget's pages. False
  // when the owner freed the calendar while it repainted.
  bool ShowMonth(vcl::Word month, vcl::Word year);

  // ---- The date range: the days a user may select ----
  // By default the calendar's own ends (1 January of year 1, 31 December 9999). Days
  // outside are drawn in DisabledColor and cannot be picked; a key or an arrow that
  // would leave the range does nothing, a month step that would take the selection out
  // of it stops at its end. A write outside years 1..9999, or a MinDate after MaxDate,
  // shows a message and changes nothing; a range that leaves the selected date out
  // moves the selection to the nearer end, with OnDateChange.
  vcl::TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(vcl::TDateTime value);
  vcl::TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(vcl::TDateTime value);
  vcl::TColor DisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(vcl::TColor value);
  TDayvaneOptions Options() const { return FOptions; }
  void SetOptions(TDayvaneOptions value) { FOptions = value; }

  // ---- Selecting more than one day (DayvaneSelection) ----
  // The mode; a write starts the new mode's selection from the selected date. In the
  // range and multiple modes Day, Month and Year are the keyboard cursor's date, which
  // the arrows of the header move without touching the selection.
  TDayvaneSelectionMode SelectionMode() const { return FSelectionMode; }
  void SetSelectionMode(TDayvaneSelectionMode value);
  // The longest range in days; 0 for no limit. A longer request is cut short at that
  // length from the end that stays.
  vcl::Integer MaxSelectDays() const { return FMaxSelectDays; }
  void SetMaxSelectDays(vcl::Integer value);
  // The range's first and last day (in the other modes: the selected date, or the
  // first and last of the selected dates).
  vcl::TDateTime RangeStart() const;
  vcl::TDateTime RangeEnd() const;
  // Every selected day, in date order.
  std::vector<vcl::TDateTime> SelectedDates() const;
  bool IsDateSelected(vcl::TDateTime date) const;
  // A program's selection, without events: false, and no change, in another mode or
  // when a day is outside the date range or forbidden (the owner is asked), or the
  // range is longer than MaxSelectDays. The cursor goes to `last` (to the last date).
  bool SelectRange(vcl::TDateTime first, vcl::TDateTime last);
  bool SelectDates(const std::vector<vcl::TDateTime>& dates);

  // ---- Font: the calendar's own; a write copies it, and every change resizes ----
  vcl::TFont* Font() const { return FDrawFont.get(); }
  void SetFont(const vcl::TFont* value);

  // ---- Events ----
  vcl::TNotifyEvent OnDaySelect() const { return FOnDaySelect; }
  void SetOnDaySelect(vcl::TNotifyEvent e) { FOnDaySelect = e; }
  vcl::TNotifyEvent OnMonthSelect() const { return FOnMonthSelect; }
  void SetOnMonthSelect(vcl::TNotifyEvent e) { FOnMonthSelect = e; }
  TGetDateEvent OnGetDateHint() const { return FOnGetDateHint; }
  void SetOnGetDateHint(TGetDateEvent e) { FOnGetDateHint = e; }
  TGetDateEventHint OnGetDateHintString() const { return FOnGetDateHintString; }
  void SetOnGetDateHintString(TGetDateEventHint e) { FOnGetDateHintString = e; }
  TMonthChangeEvent OnMonthChange() const { return FOnMonthChange; }
  void SetOnMonthChange(TMonthChangeEvent e) { FOnMonthChange = e; }
  TDateChangeEvent OnDateChange() const { return FOnDateChange; }
  void SetOnDateChange(TDateChangeEvent e) { FOnDateChange = e; }
  // Whether a user may select a date (`isEvent` comes in true; set it false to forbid
  // the day). Forbidden days are drawn as days outside the date range are, take no
  // clicks, and the keys skip them; no range holds one.
  TGetDateEvent OnDateAllowed() const { return FOnDateAllowed; }
  void SetOnDateAllowed(TGetDateEvent e);
  // After a range was finished by the mouse or changed by a key.
  TDateRangeEvent OnRangeSelect() const { return FOnRangeSelect; }
  void SetOnRangeSelect(TDateRangeEvent e) { FOnRangeSelect = e; }
  // After the set of selected days changed in the multiple mode.
  vcl::TNotifyEvent OnDatesChange() const { return FOnDatesChange; }
  void SetOnDatesChange(vcl::TNotifyEvent e) { FOnDatesChange = e; }

  void Loaded() override;

  // ---- What a screen reader is told (DayvaneAccessible) ----
  vcl::TAccessibleRole AccessibleRole() const override;
  std::string AccessibleName() const override;
  vcl::TAccessibleGrid AccessibleGrid() const override;
  vcl::TAccessibleCell AccessibleCell(int row, int column) override;
  vcl::TAccessibleCell AccessibleColumnHeader(int column) const override;
  vcl::TAccessibleCell AccessibleRowHeader(int row) const override;
  std::string AccessibleHelp() const override;
  int AccessibleButtonCount() const override;
  vcl::TAccessibleCell AccessibleButton(int index) const override;
  void AccessiblePress(int index) override;

protected:
  void CreateParams(vcl::TCreateParams& params) override;
  void Paint() override;
  void BiDiModeChanged() override; // repainted, mirrored or not

  // ---- Mouse and keyboard (DayvaneInput) ----
  void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, vcl::Integer x,
                 vcl::Integer y) override;
  void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, vcl::Integer x,
               vcl::Integer y) override;
  void MouseMove(vcl::TShiftState shift, vcl::Integer x, vcl::Integer y) override;
  bool DoMouseWheel(vcl::TShiftState shift, int wheelDelta, vcl::TPoint mousePos) override;
  void CMWantSpecialKey(vcl::TWMKey& message) override;
  void WMKeyDown(vcl::TWMKey& message) override;
  void KeyPress(char& key) override;
  void DoEnter() override;
  void DoExit() override;

  // ---- The names over the day columns, for a host that names them itself ----
  // The name over the column of `day` (1 = Monday .. 7 = Sunday): the name table's.
  virtual std::string DayColumnName(int day) const;
  // The width the names need, their leading space included; 0: no more than a number.
  virtual vcl::Integer DayNamesWidth() const { return 0; }
  // How far below their top the names' ink may reach (TCanvas::TextReach); 0: no
  // further than a number's.
  virtual vcl::Integer DayNamesBottom() const { return 0; }
  // The host's names or their width changed: sized again and repainted.
  void DayNamesChanged() { FontChanged(this); }
  // The band over the grid that holds the arrows and the caption, measured when the
  // control is sized (the grid starts at its foot): 16 pixels, room for the caption in
  // the control's own fonts. A host whose caption reaches lower gives more.
  virtual vcl::Integer HeaderHeight() const { return 16; }

private:
  friend struct TDayvaneAccess; // tests look at the fields through it

  // ---- Steps that may run an owner's handler ----
  // A repaint asks the owner about every shown date (OnGetDateHint), a screen reader's
  // update asks for the dates' hints, and the events are the owner's own: the owner may
  // free the calendar in any of them. Every step that can run one returns whether the
  // calendar still lives, and its caller returns at once on false, touching nothing.
  // The guard sits here, where the handler runs, so that no caller has to know which
  // of its steps paint.
  [[nodiscard]] bool Redraw(); // Repaint
  [[nodiscard]] bool Told();   // AccessibleChanged
  // (The events are copied: a handler that frees the calendar frees the fields too.)
  [[nodiscard]] bool Fire(vcl::TNotifyEvent event);
  [[nodiscard]] bool Fire(TDateChangeEvent event, vcl::TDateTime orig, vcl::TDateTime newDate);
  // Whether a user may select `date`: in the date range and not forbidden by the owner.
  [[nodiscard]] bool Allowed(vcl::TDateTime date, bool& allowed);

  // ---- Date state (DayvaneDates) ----
  vcl::Word DaysInMonth(vcl::Word month, vcl::Word year) const;
  int WeekOfYear(vcl::Word day, vcl::Word month, vcl::Word year) const;
  int GridOffset(vcl::Word month, vcl::Word year) const;
  dayvane::TGridCell DateToCell(vcl::TDateTime date) const;
  // The view and the selection a month (a year) on, without a repaint.
  void StepMonth(vcl::SmallInt delta);
  void StepYear(vcl::SmallInt delta);
  // The same, repainted.
  [[nodiscard]] bool ChangeMonth(vcl::SmallInt delta);
  [[nodiscard]] bool ChangeYear(vcl::SmallInt delta);
  // Whether ChangeMonth(months) or ChangeYear(years) would stay within years 1..9999.
  bool ViewStepInRange(int months, int years) const;
  // The range, and a date put into it.
  bool InRange(vcl::TDateTime date) const { return date >= FMinDate && date <= FMaxDate; }
  vcl::TDateTime IntoRange(vcl::TDateTime date) const;
  // Whether any day of a month (of a year, for month 0) lies in the range.
  bool MonthInRange(int month, int year) const;
  // What a screen reader is told of month 1..12 in the month view.
  vcl::TAccessibleCell AccessibleMonthCell(int month) const;
  // A new range, checked; the selection moves into it.
  [[nodiscard]] bool SetRange(vcl::TDateTime minDate, vcl::TDateTime maxDate);
  [[nodiscard]] bool SetDate(vcl::Word day, vcl::Word month, vcl::Word year);
  void GetDate(vcl::Word& day, vcl::Word& month, vcl::Word& year) const;
  void UpdateCaption(vcl::Word month, vcl::Word year);
  [[nodiscard]] bool ShowDayMode(bool value); // the DayMode write
  [[nodiscard]] bool ToggleDayMode();
  // Writes one part of the selected date (the Day, Month and Year writers).
  void WriteDatePart(vcl::Word day, vcl::Word month, vcl::Word year, vcl::Word& streamField,
                     vcl::Word value);

  void FontChanged(vcl::TObject* sender);

  // ---- Geometry (DayvaneGeometry): one home for painting, invalidation, the mouse,
  // the hints and the screen reader ----
  // Sizes, in the canvas's current font: a day cell, seven of them, and the control
  // that fits the header, the day names and six weeks.
  vcl::TPoint DayCellSize() const;
  vcl::Integer GridWidth() const;
  vcl::TPoint FittingSize() const;
  // The grid's left edge: right of the week numbers while they show.
  vcl::Integer WeekColumnWidth(bool shown) const { return shown ? 20 : 0; }
  // The header's arrows and caption are centred over the grid in the day view, over the
  // whole control in the month view.
  vcl::Integer HeaderOffset() const { return FDayMode ? FGridLeft : 0; }
  // Right to left (UseRightToLeftAlignment) the calendar is laid out as its mirror
  // image, each part keeping its own drawing: every place is worked out left to right
  // and put on the screen here. ScreenX maps a pixel column left to right to the screen,
  // and, being its own inverse, a point on the screen back for the hit tests.
  bool Mirrored() const { return UseRightToLeftAlignment(); }
  vcl::Integer ScreenX(vcl::Integer x) const { return Mirrored() ? Width() - 1 - x : x; }
  // A part's box on the screen: where its mirror image lies.
  vcl::TRect Placed(const vcl::TRect& box) const;
  // Client x to grid x and back: the mouse and the hints work in the grid's
  // coordinates, left to right.
  vcl::Integer GridX(vcl::Integer x) const { return ScreenX(x) - FGridLeft; }
  vcl::Integer ClientX(vcl::Integer gridX) const { return ScreenX(gridX + FGridLeft); }
  // The days an arrow key moves the cursor by: to the neighbour on the screen.
  int ArrowKeyDays(vcl::Word key) const;
  // Where presses pick a day (below the day names) or a month (below the title).
  bool InDayRows(vcl::Integer y) const { return y > FGridTop + FCellHeight; }
  bool InMonthRows(vcl::Integer y) const { return y > FGridTop + 12; }
  // The etched line under the day names or the month view's title, and its right end
  // under the names.
  vcl::Integer SeparatorY() const { return FCellHeight - 5 + FGridTop; }
  vcl::Integer DayNamesRight() const { return 7 * FCellWidth + FGridLeft + 6; }
  // The week numbers: each row's number left-aligned, a line right of them, and the
  // band a row's number stands in.
  vcl::TPoint WeekNumberPoint(int row) const;
  vcl::TPoint WeekLineTop() const { return {ScreenX(18), FCellHeight - 3 + FGridTop}; }
  vcl::TRect WeekNumberRect(int row) const;
  // The week row (1..6) whose number is under a client point; false elsewhere or while
  // the numbers are hidden.
  bool WeekNumberAt(vcl::Integer x, vcl::Integer y, int& row) const;
  // A date hint's corner in client coordinates: the right edge of the hovered cell's
  // text, one row up (over the day names for the first week), with the grid's offset
  // left out, so with week numbers it lies 20 pixels left of that edge.
  vcl::TPoint HintCorner(int col, int row) const;
  // The day grid, over the metrics that painting measures.
  vcl::TPoint CellPoint(int col, int row) const; // top-right corner of the cell's text
  vcl::TRect CellRect(int col, int row) const;   // what InvalidateCell repaints
  // Every pixel that painting the cell may change (a little more than CellRect), with
  // today's frame or without.
  vcl::TRect CellReach(int col, int row, bool today) const;
  // How far right to left moves a column's cells from their left-to-right place.
  vcl::Integer ColumnShift(int col) const;
  bool CellAt(vcl::Integer gridX, vcl::Integer y, int& col, int& row) const;
  // A selected range's part in a cell: the cells' bands meet without a gap or an
  // overlap; a range's end is marked by a frame just inside its band.
  vcl::TRect BandRect(int col, int row) const;
  vcl::TRect EndMarkRect(int col, int row) const;
  // The header, in client coordinates: an arrow (side -1 goes back, +1 forward; the
  // back one is on the left, right to left on the right) is a triangle drawn in a zone
  // that takes presses and hovering; the caption's zone is its text.
  struct THeaderArrow {
    vcl::TRect Zone;
    vcl::TPoint Points[3];
  };
  THeaderArrow Arrow(int side) const;
  vcl::TRect CaptionZone() const;
  bool InArrowZone(int side, vcl::Integer x, vcl::Integer y) const;
  bool InCaptionZone(vcl::Integer x, vcl::Integer y) const;
  // The month view: month k's cell (its own metrics from the control's size: the day
  // cell's fields keep the day grid's), where its name starts, and the month a press
  // picks (0 for none).
  vcl::Integer MonthCellWidth() const;
  vcl::Integer MonthCellHeight() const;
  vcl::TRect MonthRect(int month) const;
  vcl::TPoint MonthTextPoint(int month) const;
  int MonthAt(vcl::Integer x, vcl::Integer y) const;

  // ---- Painting (DayvanePaint) ----
  // What the day cells need to know about the paint as a whole.
  struct TDayPaint {
    vcl::Word SelectedDay = 0;
    bool Focused = false;
    vcl::Word TodayDay = 0; // 0 when today is not in the shown month
    vcl::TDateTime TodayDate = std::numeric_limits<double>::quiet_NaN(); // (none then)
    // The bounds of what the paint may change, and where a cell can reach from its
    // number's point, as another day and as today.
    vcl::TRect Clip;
    vcl::TRect Reach;
    vcl::TRect TodayReach;
  };
  void DrawCalendar();
  void DrawArrow(int side); // -1 the back one (on the left, left to right), +1 the other
  void DrawCaption();
  void DrawDayView(vcl::Word year, vcl::Word month, TDayPaint paint);
  void DrawDayNames();
  // Measures where the day numbers can reach, once for each font and screen.
  void MeasureDayNumbers();
  // False when the owner freed the calendar while asked about the cell's date (`alive`
  // watches it for the whole paint).
  bool DrawDayCell(const dayvane::TMonthGrid& grid, int col, int row, const TDayPaint& paint,
                   const vcl::TComponentTracker& alive);
  void DrawToday(const vcl::TRect& frame);
  // A day cell in the range and multiple modes: the band, the boxes, the cursor.
  void DrawSelectingCell(const dayvane::TCellDay& cell, std::optional<vcl::TDateTime> date,
                         bool disabled, int col, int row, const TDayPaint& paint);
  // A day cell in the single mode: its number at p, framed when it is today.
  void DrawDayNumber(const dayvane::TCellDay& cell, vcl::TDateTime date, bool disabled, int col,
                     int row, vcl::TPoint p, const TDayPaint& paint);
  void DrawWeekNumbers(vcl::Word year, vcl::Word month);
  // The week number drawn left of a row (1..6) of the month's grid.
  std::string WeekNumberText(vcl::Word year, vcl::Word month, int row) const;
  void DrawSeparator(vcl::Integer from, vcl::Integer to); // placed by Placed
  void DrawMonthView(vcl::Word month, vcl::Word year);
  void InvalidateCell(int col, int row);

  // ---- Mouse and keyboard (DayvaneInput) ----
  // The date of the day cell under a point, with the month it lies in brought into
  // view when navigating (a repaint: `alive` turns false if the owner freed the
  // calendar then).
  std::optional<vcl::TDateTime> PointToDate(vcl::Integer x, vcl::Integer y, bool navigate,
                                            bool& alive);
  [[nodiscard]] bool PickDay(vcl::Integer x, vcl::Integer y);
  [[nodiscard]] bool PickMonth(vcl::Integer x, vcl::Integer y);
  [[nodiscard]] bool StepView(int delta);
  [[nodiscard]] bool PressCaption(); // the other view, then OnMonthSelect
  // The selection, and the view with it, to a date put into the range (arrow keys,
  // Home, End).
  [[nodiscard]] bool MoveCursorTo(vcl::TDateTime date);
  // A month (or year) step of the view and the selection, from a key or the wheel;
  // the caller has asked ViewStepInRange.
  [[nodiscard]] bool StepByKey(int months, int years);
  [[nodiscard]] bool RedrawSelection(vcl::TDateTime orig, bool boxAtOrig);
  void RestoreSavedDate();

  // ---- Selecting more than one day (DayvaneSelection) ----
  // The range and multiple modes' state; the cursor is FDate (and the view FViewDate).
  struct TSelection {
    vcl::TDateTime Anchor = 0;         // the range's end that stays
    vcl::TDateTime Active = 0;         // the end that moves
    bool Open = false;                 // a click set one end; the next click sets the other
    std::vector<vcl::TDateTime> Dates; // the multiple mode's days, in date order
    friend bool operator==(const TSelection&, const TSelection&) = default;
  };
  // What a repaint needs to compare: the selection, the cursor and the month shown.
  struct TSelectionShown {
    TSelection Sel;
    vcl::TDateTime Cursor = 0;
    vcl::TDateTime View = 0;
    bool DayMode = true;
  };
  bool Selecting() const { return FSelectionMode != dsmSingle; }
  TSelectionShown Shown() const { return {FSel, FDate, FViewDate, FDayMode}; }
  static bool SelectedIn(const TSelection& sel, TDayvaneSelectionMode mode, vcl::TDateTime date);
  // The selection becomes the one day (a mode change, a program's date write).
  void CollapseSelection(vcl::TDateTime date);
  // The range from `anchor` toward `end`, cut to MaxSelectDays; false when a day of it
  // is outside the range or forbidden. `alive` turns false if the owner freed the
  // calendar while asked.
  // (The days of the range held now were asked about when it was made: they are not
  // asked again, unless `askHeld`.)
  [[nodiscard]] std::optional<vcl::TDateTime> RangeTo(vcl::TDateTime anchor, vcl::TDateTime end,
                                                      bool& alive, bool askHeld = false);
  // From `from` on in steps of `step` days, the first day a user may select, within a
  // year's steps; none when there is none.
  [[nodiscard]] std::optional<vcl::TDateTime> NextAllowed(vcl::TDateTime from, int step,
                                                          bool& alive);
  // In the single mode, after the view stepped: a forbidden selected day gives way to
  // the nearest allowed day of its month, first in the direction of the step.
  [[nodiscard]] bool SettleOnAllowed(int direction);
  // Repaints the cells whose look differs from `before` (all when the month changed).
  [[nodiscard]] bool RedrawChanges(const TSelectionShown& before);
  // Tells the owner what changed since `before` (OnRangeSelect, OnDatesChange).
  [[nodiscard]] bool FireSelection(const TSelection& before);
  // A new date range: a range with an end outside it shrinks to the cursor's day, the
  // dates outside it are no longer selected.
  void KeepSelectionInRange();
  // The mouse in the range and multiple modes.
  [[nodiscard]] bool SelectingPress(vcl::TShiftState shift, vcl::Integer x, vcl::Integer y);
  [[nodiscard]] bool SelectingDrag(vcl::Integer x, vcl::Integer y);
  [[nodiscard]] bool SelectingRelease();
  [[nodiscard]] bool PickWeek(int row, bool add);
  // The keys in the range and multiple modes and wherever the owner forbids days.
  bool SelectingKeys() const { return Selecting() || bool(FOnDateAllowed); }
  void SelectingKeyDown(vcl::TWMKey& message);
  struct TKeyAim {
    bool Ours = false; // a key the calendar acts on
    vcl::TDateTime Target = 0;
    int Step = 0; // the direction in which to look for an allowed day; 0 for none
    bool MonthChange = false;
  };
  TKeyAim KeyAim(vcl::Word key, bool ctrl) const;
  [[nodiscard]] bool SelectByKey(vcl::TDateTime day, bool shift, bool ctrl,
                                 const TSelectionShown& before, bool& alive);
  [[nodiscard]] bool ToggleCursorDay();

  // ---- Hints ----
  // What the application's hint slot holds for a calendar: it asks the calendar, then
  // passes the request on to the handler the calendar found in the slot. Once the
  // calendar is gone it passes every request on unchanged, for as long as somebody may
  // still call it: a program that read the slot while it held the hook may have kept
  // it to chain on. A hook nobody read goes with its calendar.
  struct THintHook {
    TDayvane* Control = nullptr; // nullptr once the calendar is destroyed
    vcl::TShowHintEvent Prev;    // the handler this one chains on to
    bool Chain = false;

    void Show(std::string& hintStr, bool& canShow, vcl::THintInfo& hintInfo);
    vcl::TShowHintEvent Handler() { return vcl::TShowHintEvent(this, &THintHook::Show); }
  };
  static std::vector<std::unique_ptr<THintHook>>& HintHooks();
  void ApplicationShowHint(std::string& hintStr, bool& canShow, vcl::THintInfo& hintInfo);
  void HookHints();
  void UnhookHints();
  void HintStep(vcl::Integer x, vcl::Integer y);

  vcl::Integer FGridLeft = 0;
  vcl::Integer FGridTop = 16; // HeaderHeight as last sized
  vcl::TDateTime FDate = 0;
  vcl::TDateTime FViewDate = 0;
  vcl::TDateTime FSavedDate = 0;
  bool FDateSaved = false; // FSavedDate holds a date that SetDate saved
  // The last press brought another month into view or left the month view, so the
  // second press of a double-click would hit another picture.
  bool FPressMovedPicture = false;
  bool FHintShown = false;
  vcl::Integer FHintCol = -1;
  vcl::Integer FHintRow = -1;
  vcl::Word FCellWidth = 0;
  vcl::Word FCellHeight = 0;
  // Where a day number (1 to 31, plain or bold) can reach from CellPoint, right-aligned,
  // for the font handle and the pixel ratio it was measured in.
  vcl::TRect FDayNumberReach;
  std::uint64_t FDayNumberFont = 0;
  double FDayNumberRatio = 0;
  vcl::Word FCaptionLeft = 0;
  vcl::Word FCaptionRight = 0;
  std::unique_ptr<vcl::TFont> FDrawFont;
  vcl::Integer FDownX = 0;
  vcl::Integer FDownY = 0;
  bool FLeftArrowHot = false; // the back arrow (on the right, right to left)
  bool FRightArrowHot = false;
  bool FCaptionHot = false;
  vcl::TShortString<12> FCaptionText;
  std::string FHintText;
  bool FMonthSelect = true;
  bool FEventHints = false;
  std::unique_ptr<TYearStartAt> FYearStartAt;
  std::unique_ptr<TNameofDays> FNameofDays;
  std::unique_ptr<TNameofMonths> FNameofMonths;
  vcl::TColor FTextColor = vcl::clBlack;
  vcl::TColor FSelectColor = vcl::clTeal;
  vcl::TColor FInversColor = vcl::clWhite;
  vcl::TColor FWeekendColor = vcl::clRed;
  TShades FShades;
  vcl::TColor FDisabledColor = vcl::clGrayText;
  vcl::TDateTime FMinDate = vcl::FirstDate;
  vcl::TDateTime FMaxDate = vcl::LastDate;
  TDayvaneOptions FOptions;
  int FWheelDelta = 0; // a high-resolution wheel's delta short of a notch
  bool FShowWeeks = false;
  vcl::Integer FStartDay = 7;
  vcl::Word FStreamDay = 0;
  vcl::Word FStreamMonth = 0;
  vcl::Word FStreamYear = 0;
  bool FDayMode = true;
  vcl::TNotifyEvent FOnDaySelect;
  vcl::TNotifyEvent FOnMonthSelect;
  TGetDateEvent FOnGetDateHint;
  TGetDateEventHint FOnGetDateHintString;
  THintHook* FHintHook = nullptr; // what the application's hint slot holds for this control;
                                  // the handler it chains on to is the hook's
  TDateChangeEvent FOnDateChange;
  TMonthChangeEvent FOnMonthChange;
  TDayvaneSelectionMode FSelectionMode = dsmSingle;
  vcl::Integer FMaxSelectDays = 0;
  TSelection FSel;
  bool FDragging = false;     // the left button went down on a day in the range mode
  bool FRangeChanged = false; // ... and the range changed since: reported on release
  bool FSpaceTaken = false;   // Ctrl+Space toggled a day: its character does nothing
  TGetDateEvent FOnDateAllowed;
  TDateRangeEvent FOnRangeSelect;
  vcl::TNotifyEvent FOnDatesChange;
};
