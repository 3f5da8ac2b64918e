// Painting: the header, the day view and the month view. Every paint draws the
// whole calendar; the platform clips it to the invalid region. Where things go is
// DayvaneGeometry's; this file says how they look.
//
// The canvas keeps its state from one call to the next (a device context's text
// alignment and background mode, the brush applied lazily), and some steps rely on
// what an earlier one left: each such line says so.
#include "Dayvane.h"

#include "WinShim.h"

#include <algorithm>

using namespace vcl;

namespace {

const char* const SelectMonthTitle = "Select month";

// The left edge of a text of width `w` centred in the band [off, width); a text wider
// than the band is centred all the same and clipped on both sides.
Integer CentredLeft(Integer width, Integer w, Integer off) {
  return (width - w - off) / 2;
}

Word ClampWord(Integer v) {
  return Word(std::clamp(v, 0, 65535));
}

} // namespace

void TDayvane::InvalidateCell(int col, int row) {
  if (!HandleAllocated())
    return;
  const TRect rect = CellRect(col == 0 ? 7 : col, row);
  vcl::InvalidateRect(Handle(), &rect, true);
}

// ---- Paint entry and header ----

void TDayvane::Paint() {
  SetCaption(""); // the panel draws no caption of its own
  TCustomPanel::Paint();
  DrawCalendar();
}

void TDayvane::BiDiModeChanged() {
  Invalidate();
}

void TDayvane::DrawCalendar() {
  if (!FNameofDays || !FNameofMonths)
    return;
  Word y, m, selectedDay;
  DecodeDate(FDate, y, m, selectedDay);
  Word shownYear, shownMonth, unused;
  DecodeDate(FViewDate, shownYear, shownMonth, unused);

  TCanvas& canvas = *Canvas();
  canvas.Font()->Assign(*FDrawFont);
  const TPoint cell = DayCellSize();
  FCellWidth = Word(cell.X);
  FCellHeight = Word(cell.Y);
  DrawArrow(-1);
  DrawArrow(+1);
  DrawCaption();
  if (FDayMode) {
    TDayPaint paint;
    paint.SelectedDay = selectedDay;
    paint.Focused = HandleAllocated() && Handle() == GetFocus();
    Word todayYear, todayMonth, todayDay;
    DecodeDate(Now(), todayYear, todayMonth, todayDay);
    if (todayYear == shownYear && todayMonth == shownMonth) {
      paint.TodayDay = todayDay;
      paint.TodayDate = EncodeDate(todayYear, todayMonth, todayDay);
    }
    DrawDayView(shownYear, shownMonth, paint);
  } else {
    DrawMonthView(shownMonth, shownYear);
  }
}

// In the selection colour while the pointer is over it. Leaves the brush changed back
// to the control's colour, so that the next text sits on a box of that colour unless
// the transparent mode is set after it.
void TDayvane::DrawArrow(int side) {
  const bool hot = side < 0 ? FLeftArrowHot : FRightArrowHot;
  const TColor colour = hot ? FSelectColor : FTextColor;
  TCanvas& canvas = *Canvas();
  canvas.Brush()->SetColor(colour);
  canvas.Pen()->SetColor(colour);
  canvas.Polygon(Arrow(side).Points);
  canvas.Brush()->SetColor(Color());
}

// Drawn transparently, so a redraw after a hover change recolours it in place. Leaves
// the transparent mode set: the day view sets it again, the month view's title and
// names rely on it.
void TDayvane::DrawCaption() {
  TCanvas& canvas = *Canvas();
  canvas.Font()->Assign(*FDrawFont); // outside painting too, in the face it was painted in
  const Integer w = canvas.TextWidth(FCaptionText.str());
  canvas.Font()->SetColor(FCaptionHot ? FSelectColor : FTextColor);
  SetBkMode(canvas.Handle(), TRANSPARENT);
  const Integer off = HeaderOffset();
  const Integer left = CentredLeft(Width(), w, off);
  canvas.TextOut(Placed({off + left, 0, off + left + w, 1}).Left, 0, FCaptionText.str());
  canvas.Font()->SetColor(FTextColor);
  // The extent that a pointer can reach (CaptionZone): a caption wider than its band is
  // cut at 0.
  FCaptionLeft = ClampWord(left);
  FCaptionRight = ClampWord(left + w);
}

// The etched line under the day names or the title: dark, then light one pixel lower.
void TDayvane::DrawSeparator(Integer from, Integer to) {
  TCanvas& canvas = *Canvas();
  const Integer y = SeparatorY();
  const TRect line = Placed({from, y, to, y + 1});
  const Integer left = line.Left, right = line.Right;
  canvas.Pen()->SetColor(FTextColor);
  canvas.MoveTo(left, y);
  canvas.LineTo(right, y);
  canvas.Pen()->SetColor(FShades.Light);
  canvas.MoveTo(left, y + 1);
  canvas.LineTo(right, y + 1);
  canvas.Pen()->SetColor(clBlack);
}

// ---- Day view ----

void TDayvane::DrawDayView(Word year, Word month, TDayPaint paint) {
  TCanvas& canvas = *Canvas();
  canvas.Font()->SetColor(FTextColor);
  SetBkMode(canvas.Handle(), TRANSPARENT);
  if (FShowWeeks)
    DrawWeekNumbers(year, month); // left-aligned, as every paint's fresh handle starts
  // The day names and numbers end at their cell's right edge from here on.
  SetTextAlign(canvas.Handle(), TA_RIGHT);
  DrawDayNames();
  MeasureDayNumbers();
  paint.Clip = canvas.ClipRect();
  // Taken from cell (0, 0) and kept relative to its number's point, so that a cell's
  // reach is its own point away.
  const TPoint origin = CellPoint(0, 0);
  paint.Reach = CellReach(0, 0, false).Offset(-origin.X, -origin.Y);
  paint.TodayReach = CellReach(0, 0, true).Offset(-origin.X, -origin.Y);
  const dayvane::TMonthGrid grid(month, year, FStartDay);
  // Column by column, as the owner's event sees the cells.
  const TComponentTracker alive(this);
  for (int col = 1; col <= 7; ++col)
    for (int row = 1; row <= 6; ++row)
      if (!DrawDayCell(grid, col, row, paint, alive))
        return; // the owner freed the calendar: nothing of it is touched again
}

void TDayvane::DrawWeekNumbers(Word year, Word month) {
  TCanvas& canvas = *Canvas();
  canvas.Pen()->SetColor(FTextColor);
  const TPoint line = WeekLineTop();
  canvas.MoveTo(line.X, line.Y);
  canvas.LineTo(line.X, Height());
  for (int row = 1; row <= 6; ++row) {
    const TPoint p = WeekNumberPoint(row);
    canvas.TextOut(p.X, p.Y, WeekNumberText(year, month, row));
  }
}

std::string TDayvane::WeekNumberText(Word year, Word month, int row) const {
  // Weeks after the 53rd belong to the next year's numbering, which starts again at 1.
  const int v = Word(WeekOfYear(1, month, year)) + row - 1;
  return v > 53 ? "1" : Utf8Left(IntToStr(v), 3);
}

void TDayvane::DrawDayNames() {
  TCanvas& canvas = *Canvas();
  if (canvas.TextRowVisible(CellPoint(1, 0).Y)) // (the names share a row)
    for (int col = 1; col <= 7; ++col) {
      const TPoint p = CellPoint(col, 0);
      // (Built by appending: GCC 12 at -O3 warns falsely about " " + name.)
      std::string name = " ";
      name += DayColumnName((col + FStartDay - 2) % 7 + 1);
      canvas.TextOut(p.X, p.Y, name);
    }
  DrawSeparator(FGridLeft, DayNamesRight());
}

// From the ten digits, plain and bold, rather than from the 62 numbers: a number's
// last digit lies where that digit alone would, its right edge at the point, and a
// first digit lies the last one's advance further left, give or take the pair's
// kerning and the rounding at the device's resolution, which the slack covers.
void TDayvane::MeasureDayNumbers() {
  TCanvas& canvas = *Canvas();
  canvas.Font()->SetStyle({});
  const std::uint64_t font = canvas.Font()->Handle();
  const double ratio = canvas.PixelRatio();
  if (font == FDayNumberFont && ratio == FDayNumberRatio)
    return;
  const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  TRect reach = canvas.TextReach("1");
  Integer widest = 0;
  for (const TFontStyles style : {TFontStyles{}, TFontStyles{fsBold}}) {
    canvas.Font()->SetStyle(style);
    for (const char* digit : digits) {
      const TRect r = canvas.TextReach(digit);
      reach = {std::min(reach.Left, r.Left), std::min(reach.Top, r.Top),
               std::max(reach.Right, r.Right), std::max(reach.Bottom, r.Bottom)};
      widest = std::max(widest, canvas.TextWidth(digit));
    }
  }
  canvas.Font()->SetStyle({});
  const Integer slack = 2 + canvas.TextHeight("0") / 8;
  reach.Left -= widest + slack; // a first digit
  FDayNumberReach = reach;
  FDayNumberFont = font;
  FDayNumberRatio = ratio;
}

bool TDayvane::DrawDayCell(const dayvane::TMonthGrid& grid, int col, int row,
                           const TDayPaint& paint, const TComponentTracker& alive) {
  TCanvas& canvas = *Canvas();
  canvas.Font()->SetStyle({});
  bool isEvent = false;
  TDateTime date = 0;
  // The months beyond 1..9999 have numbers but no dates: they are not asked about.
  const bool hasDate = grid.CellDate(col, row, date);
  if (FOnGetDateHint && hasDate) {
    FOnGetDateHint(this, date, isEvent);
    if (!alive)
      return false;
  }
  // (The owner is asked about the days in the date range only.)
  bool allowed = hasDate && InRange(date);
  if (allowed && FOnDateAllowed && !Allowed(date, allowed))
    return false;
  // The owner is asked about every cell; only the cells the paint reaches are drawn.
  // Each one sets the style, colours and background mode it draws with.
  // (A cell's reach is the same from its number's point as any other's.)
  const TPoint p = CellPoint(col, row);
  const TRect reach =
      (hasDate && date == paint.TodayDate ? paint.TodayReach : paint.Reach).Offset(p.X, p.Y);
  if (!reach.Meets(paint.Clip) || !canvas.RectVisible(reach))
    return true;
  const dayvane::TCellDay cell = grid.Cell(col, row);
  canvas.Font()->SetStyle(isEvent ? TFontStyles{fsBold} : TFontStyles{});
  const bool disabled = hasDate && !allowed; // (never the selected day)
  if (Selecting()) {
    DrawSelectingCell(cell, hasDate ? std::optional(date) : std::nullopt, disabled, col, row,
                      paint);
    return true;
  }
  DrawDayNumber(cell, date, disabled, col, row, p, paint);
  return true;
}

// A day's number at p, outside the selection modes: another month's in its colour; the
// shown month's in the box of the selected day, or in its weekday's colour, and today
// framed.
void TDayvane::DrawDayNumber(const dayvane::TCellDay& cell, TDateTime date, bool disabled, int col,
                             int row, TPoint p, const TDayPaint& paint) {
  TCanvas& canvas = *Canvas();
  const std::string text = IntToStr(cell.Day);
  if (cell.Kind != dayvane::TCellKind::ShownMonth) {
    canvas.Font()->SetColor(disabled ? FDisabledColor : FShades.OtherMonth.value_or(FInversColor));
    SetBkMode(canvas.Handle(), TRANSPARENT);
    canvas.TextOut(p.X, p.Y, text);
    return;
  }
  const TRect frame = CellRect(col, row);
  if (cell.Day == paint.SelectedDay) {
    // A text right after a brush change sits on a box of the brush colour.
    canvas.Brush()->SetColor(FSelectColor);
    canvas.Font()->SetColor(FInversColor);
    canvas.TextOut(p.X, p.Y, text);
    canvas.Brush()->SetColor(Color());
    if (paint.Focused)
      DrawFocusRect(canvas.Handle(), {frame.Left + 4, frame.Top, frame.Right, frame.Bottom});
  } else {
    const int weekday = DayOfWeek(date);
    canvas.Font()->SetColor(disabled                       ? FDisabledColor
                            : weekday == 1 || weekday == 7 ? FWeekendColor
                                                           : FTextColor);
    // Set again for each day: after the selected day's box, the brush changed back
    // would make the next text opaque.
    SetBkMode(canvas.Handle(), TRANSPARENT);
    canvas.TextOut(p.X, p.Y, text);
  }
  if (cell.Day == paint.TodayDay)
    DrawToday(frame);
}

// The range's band fills its days' cells, neighbouring months' days too, with a frame
// in the inverse colour just inside each end; the multiple mode boxes each selected
// number as the single mode boxes its day. The focus rectangle marks the cursor's day.
void TDayvane::DrawSelectingCell(const dayvane::TCellDay& cell, std::optional<TDateTime> date,
                                 bool disabled, int col, int row, const TDayPaint& paint) {
  TCanvas& canvas = *Canvas();
  const TPoint p = CellPoint(col, row);
  const std::string text = IntToStr(cell.Day);
  const bool shownMonth = cell.Kind == dayvane::TCellKind::ShownMonth;
  const bool selected = date && SelectedIn(FSel, FSelectionMode, *date);
  if (selected && FSelectionMode == dsmRange) {
    canvas.Brush()->SetColor(FSelectColor);
    canvas.FillRect(BandRect(col, row));
    if (*date == RangeStart() || *date == RangeEnd()) {
      const TRect m = EndMarkRect(col, row);
      canvas.Brush()->SetColor(FInversColor);
      for (const TRect& side : {TRect{m.Left, m.Top, m.Right, m.Top + 1},
                                TRect{m.Left, m.Bottom - 1, m.Right, m.Bottom},
                                TRect{m.Left, m.Top, m.Left + 1, m.Bottom},
                                TRect{m.Right - 1, m.Top, m.Right, m.Bottom}})
        canvas.FillRect(side);
    }
    canvas.Brush()->SetColor(Color());
    canvas.Font()->SetColor(FInversColor);
    SetBkMode(canvas.Handle(), TRANSPARENT);
    canvas.TextOut(p.X, p.Y, text);
  } else if (selected) {
    // A text right after a brush change sits on a box of the brush colour.
    canvas.Brush()->SetColor(FSelectColor);
    canvas.Font()->SetColor(FInversColor);
    canvas.TextOut(p.X, p.Y, text);
    canvas.Brush()->SetColor(Color());
  } else {
    const int weekday = date ? DayOfWeek(*date) : 0;
    canvas.Font()->SetColor(disabled      ? FDisabledColor
                            : !shownMonth ? FShades.OtherMonth.value_or(FInversColor)
                            : weekday == 1 || weekday == 7 ? FWeekendColor
                                                           : FTextColor);
    SetBkMode(canvas.Handle(), TRANSPARENT);
    canvas.TextOut(p.X, p.Y, text);
  }
  const TRect frame = CellRect(col, row);
  if (shownMonth && paint.Focused && date && *date == FDate)
    DrawFocusRect(canvas.Handle(), {frame.Left + 4, frame.Top, frame.Right, frame.Bottom});
  if (shownMonth && cell.Day == paint.TodayDay)
    DrawToday(frame);
}

// A sunken frame around today: shadow top and left, light bottom and right.
void TDayvane::DrawToday(const TRect& frame) {
  TCanvas& canvas = *Canvas();
  const Integer xL = frame.Left + 4, xR = frame.Right, yT = frame.Top;
  const Integer yB = frame.Bottom - 2;
  canvas.Pen()->SetColor(FShades.Shadow);
  canvas.MoveTo(xL, yB);
  canvas.LineTo(xL, yT);
  canvas.LineTo(xR, yT);
  canvas.Pen()->SetColor(FShades.Light);
  canvas.LineTo(xR, yB);
  canvas.LineTo(xL, yB);
  canvas.Pen()->SetColor(clBlack);
}

// ---- Month view ----

void TDayvane::DrawMonthView(Word month, Word year) {
  TCanvas& canvas = *Canvas();
  const Integer w = canvas.TextWidth(SelectMonthTitle);
  // Transparent, as DrawCaption left the mode; left-aligned, as the handle starts.
  const Integer left = CentredLeft(Width(), w, 0);
  canvas.TextOut(Placed({left, FGridTop, left + w, FGridTop + 1}).Left, FGridTop, SelectMonthTitle);
  DrawSeparator(0, Width());

  if (MonthCellHeight() <= 0)
    return; // no room for the names below the header
  for (int k = 1; k <= 12; ++k) {
    const std::string text = CapitalizeName(FNameofMonths->MonthName(k));
    const TPoint at = MonthTextPoint(k);
    const Integer x = at.X, y = at.Y;
    if (k == month) {
      // A text right after a brush change sits on a box of the brush colour; the
      // names after it are transparent again.
      canvas.Brush()->SetColor(FSelectColor);
      canvas.Font()->SetColor(FInversColor);
      canvas.TextOut(x, y, text);
      canvas.Brush()->SetColor(Color());
      canvas.Font()->SetColor(FTextColor);
      SetBkMode(canvas.Handle(), TRANSPARENT);
    } else if (!MonthInRange(k, year)) {
      canvas.Font()->SetColor(FDisabledColor);
      canvas.TextOut(x, y, text);
      canvas.Font()->SetColor(FTextColor);
    } else {
      canvas.TextOut(x, y, text);
    }
  }
}
