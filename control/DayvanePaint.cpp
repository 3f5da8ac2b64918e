// Painting: the header, the day view and the month view. Every paint draws the
// whole calendar; the platform clips it to the invalid region.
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

// ---- Grid geometry: one home for painting, invalidation, mouse and hints ----

TPoint TDayvane::CellPoint(int col, int row) const {
  return {col * FCellWidth + FGridLeft, row * FCellHeight + FGridTop};
}

TRect TDayvane::CellRect(int col, int row) const {
  const Integer left = (col - 1) * FCellWidth + FGridLeft;
  const Integer top = row * FCellHeight + FGridTop - 2;
  return {left, top, left + FCellWidth + 2, top + FCellHeight};
}

// The day cell under a point (grid x, client y), counted from 0 for the first week
// row and not clamped: right of the grid the column is 7 or more, below it the row
// 6 or more; left of it the column is 0 and then negative, as the divisions truncate
// toward zero. False while no paint has measured the cells.
bool TDayvane::CellAt(Integer gridX, Integer y, int& col, int& row) const {
  if (FCellWidth == 0 || FCellHeight == 0)
    return false;
  col = gridX / FCellWidth;
  row = (y - FGridTop - FCellHeight) / FCellHeight;
  return true;
}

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

void TDayvane::DrawCalendar() {
  if (!FNameofDays || !FNameofMonths)
    return;
  Word y, m, selectedDay;
  DecodeDate(FDate, y, m, selectedDay);
  Word shownYear, shownMonth, unused;
  DecodeDate(FViewDate, shownYear, shownMonth, unused);
  Word todayYear, todayMonth, todayDay;
  DecodeDate(Now(), todayYear, todayMonth, todayDay);

  TCanvas& canvas = *Canvas();
  canvas.Font()->Assign(*FDrawFont);
  FCellWidth = Word(canvas.TextWidth("99") + 6);
  FCellHeight = Word(canvas.TextHeight("99") + 4);
  DrawLeftArrow();
  DrawRightArrow();
  DrawCaption();
  if (FDayMode)
    DrawDayView(shownYear, shownMonth, selectedDay, todayYear, todayMonth, todayDay);
  else
    DrawMonthView(shownMonth);
}

void TDayvane::DrawLeftArrow() {
  const TColor colour = FLeftArrowHot ? FSelectColor : FTextColor;
  TCanvas& canvas = *Canvas();
  canvas.Brush()->SetColor(colour);
  canvas.Pen()->SetColor(colour);
  const Integer off = FDayMode ? FGridLeft : 0;
  const TPoint points[] = {{off + 10, 1}, {off + 5, 6}, {off + 10, 11}};
  canvas.Polygon(points);
  canvas.Brush()->SetColor(Color());
}

void TDayvane::DrawRightArrow() {
  const TColor colour = FRightArrowHot ? FSelectColor : FTextColor;
  TCanvas& canvas = *Canvas();
  canvas.Brush()->SetColor(colour);
  canvas.Pen()->SetColor(colour);
  const TPoint points[] = {{Width() - 10, 1}, {Width() - 10, 11}, {Width() - 5, 6}};
  canvas.Polygon(points);
  canvas.Brush()->SetColor(Color());
}

// Drawn transparently, so a redraw after a hover change recolours it in place.
void TDayvane::DrawCaption() {
  TCanvas& canvas = *Canvas();
  canvas.Font()->Assign(*FDrawFont); // outside painting too, in the face it was painted in
  const Integer w = canvas.TextWidth(FCaptionText.str());
  canvas.Font()->SetColor(FCaptionHot ? FSelectColor : FTextColor);
  SetBkMode(canvas.Handle(), TRANSPARENT);
  const Integer off = FDayMode ? FGridLeft : 0;
  const Integer left = CentredLeft(Width(), w, off);
  canvas.TextOut(off + left, 0, FCaptionText.str());
  canvas.Font()->SetColor(FTextColor);
  // The extent that a pointer can reach: a caption wider than its band is cut at 0.
  FCaptionLeft = ClampWord(left);
  FCaptionRight = ClampWord(left + w);
}

// The etched line under the day names or the title: dark, then white one pixel lower.
void TDayvane::DrawSeparator(Integer left, Integer right) {
  TCanvas& canvas = *Canvas();
  const Integer y = FCellHeight - 5 + FGridTop;
  canvas.Pen()->SetColor(FTextColor);
  canvas.MoveTo(left, y);
  canvas.LineTo(right, y);
  canvas.Pen()->SetColor(clWhite);
  canvas.MoveTo(left, y + 1);
  canvas.LineTo(right, y + 1);
  canvas.Pen()->SetColor(clBlack);
}

// ---- Day view ----

void TDayvane::DrawWeekNumbers(Word year, Word month) {
  TCanvas& canvas = *Canvas();
  canvas.Pen()->SetColor(FTextColor);
  canvas.MoveTo(18, FCellHeight - 3 + FGridTop);
  canvas.LineTo(18, Height());
  for (int row = 1; row <= 6; ++row)
    canvas.TextOut(4, row * FCellHeight + FGridTop, WeekNumberText(year, month, row));
}

std::string TDayvane::WeekNumberText(Word year, Word month, int row) const {
  // Weeks after the 53rd belong to the next year's numbering, which starts again at 1.
  const int v = Word(WeekOfYear(1, month, year)) + row - 1;
  return v > 53 ? "1" : Utf8Left(IntToStr(v), 3);
}

void TDayvane::DrawDayView(Word year, Word month, Word selectedDay, Word todayYear, Word todayMonth,
                           Word todayDay) {
  TCanvas& canvas = *Canvas();
  canvas.Font()->SetColor(FTextColor);
  SetBkMode(canvas.Handle(), TRANSPARENT);
  if (FShowWeeks)
    DrawWeekNumbers(year, month);
  SetTextAlign(canvas.Handle(), TA_RIGHT);

  for (int col = 1; col <= 7; ++col) {
    const TPoint p = CellPoint(col, 0);
    // (Built by appending: GCC 12 at -O3 warns falsely about " " + name.)
    std::string name = " ";
    name += FNameofDays->DayName(col + FStartDay - 1);
    canvas.TextOut(p.X, p.Y, name);
  }
  DrawSeparator(FGridLeft, 7 * FCellWidth + FGridLeft + 6);

  const bool focused = HandleAllocated() && Handle() == GetFocus();
  const bool todayShown = month == todayMonth && year == todayYear;
  const dayvane::TMonthGrid grid(month, year, FStartDay);
  // Column by column, as the owner's event sees the cells.
  for (int col = 1; col <= 7; ++col)
    for (int row = 1; row <= 6; ++row) {
      const dayvane::TCellDay cell = grid.Cell(col, row);
      const TPoint p = CellPoint(col, row);
      canvas.Font()->SetStyle({});
      bool isEvent = false;
      TDateTime date = 0;
      // The months beyond 1..9999 have numbers but no dates: they are not asked about.
      const bool hasDate = grid.CellDate(col, row, date);
      if (FOnGetDateHint && hasDate) {
        const TComponentTracker alive(this);
        FOnGetDateHint(this, date, isEvent);
        if (!alive)
          return; // the owner freed the calendar: nothing of it is touched again
      }
      canvas.Font()->SetStyle(isEvent ? TFontStyles{fsBold} : TFontStyles{});
      const std::string text = IntToStr(cell.Day);
      if (cell.Kind != dayvane::TCellKind::ShownMonth) {
        canvas.Font()->SetColor(FInversColor);
        SetBkMode(canvas.Handle(), TRANSPARENT);
        canvas.TextOut(p.X, p.Y, text);
        continue;
      }
      const TRect frame = CellRect(col, row);
      if (cell.Day == selectedDay) {
        // A text right after a brush change sits on a box of the brush colour.
        canvas.Brush()->SetColor(FSelectColor);
        canvas.Font()->SetColor(FInversColor);
        canvas.TextOut(p.X, p.Y, text);
        canvas.Brush()->SetColor(Color());
        if (focused)
          DrawFocusRect(canvas.Handle(), {frame.Left + 4, frame.Top, frame.Right, frame.Bottom});
      } else {
        const int weekday = DayOfWeek(date);
        canvas.Font()->SetColor(weekday == 1 || weekday == 7 ? FWeekendColor : FTextColor);
        SetBkMode(canvas.Handle(), TRANSPARENT);
        canvas.TextOut(p.X, p.Y, text);
      }
      if (todayShown && cell.Day == todayDay) {
        // A sunken frame: grey top and left, white bottom and right.
        const Integer xL = frame.Left + 4, xR = frame.Right, yT = frame.Top;
        const Integer yB = frame.Bottom - 2;
        canvas.Pen()->SetColor(clGray);
        canvas.MoveTo(xL, yB);
        canvas.LineTo(xL, yT);
        canvas.LineTo(xR, yT);
        canvas.Pen()->SetColor(clWhite);
        canvas.LineTo(xR, yB);
        canvas.LineTo(xL, yB);
        canvas.Pen()->SetColor(clBlack);
      }
    }
}

// ---- Month view ----

void TDayvane::DrawMonthView(Word month) {
  TCanvas& canvas = *Canvas();
  const Integer w = canvas.TextWidth(SelectMonthTitle);
  canvas.TextOut(CentredLeft(Width(), w, 0), FGridTop, SelectMonthTitle);
  DrawSeparator(0, Width());

  FCellWidth = ClampWord(Width() / 4);
  FCellHeight = ClampWord((Height() - FGridTop) / 4);
  if (FCellHeight == 0)
    return; // no room for the names below the header
  for (int row = 1; row <= 3; ++row)
    for (int col = 1; col <= 4; ++col) {
      const int k = col + 4 * (row - 1);
      const std::string text = CapitalizeName(FNameofMonths->MonthName(k));
      const Integer x = (col - 1) * FCellWidth + 5;
      const Integer y = row * FCellHeight + FGridTop - 10;
      if (k == month) {
        canvas.Brush()->SetColor(FSelectColor);
        canvas.Font()->SetColor(FInversColor);
        canvas.TextOut(x, y, text);
        canvas.Brush()->SetColor(Color());
        canvas.Font()->SetColor(FTextColor);
        SetBkMode(canvas.Handle(), TRANSPARENT);
      } else {
        canvas.TextOut(x, y, text);
      }
    }
}
