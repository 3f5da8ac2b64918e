// Where things are: the day grid, the header's arrows and caption, and the month
// view's cells. Painting, invalidation, the mouse, the hints and the screen reader all
// ask here; each rectangle is worked out in one place and its hit test inverts it.
// Each is worked out left to right; right to left, ScreenX and Placed put it where its
// mirror image lies.
#include "Dayvane.h"

#include <algorithm>

using namespace vcl;

namespace {

// Half-open: the right and bottom edges are outside.
bool Contains(const TRect& r, Integer x, Integer y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

} // namespace

// ---- Right to left ----

// The box's mirror image; a part keeps its own drawing (texts read left to right), so
// what it draws moves by as much as its box.
TRect TDayvane::Placed(const TRect& box) const {
  if (!Mirrored())
    return box;
  return {ScreenX(box.Right - 1), box.Top, ScreenX(box.Left) + 1, box.Bottom};
}

// Left and Right swap right to left: Left goes to the next day.
int TDayvane::ArrowKeyDays(Word key) const {
  const int right = Mirrored() ? -1 : 1;
  switch (key) {
  case VK_LEFT:
    return -right;
  case VK_RIGHT:
    return right;
  case VK_UP:
    return -7;
  case VK_DOWN:
    return 7;
  default:
    return 0;
  }
}

// ---- Sizes ----

// "99" with 3 pixels either side; the font's line height with 2 above and below. Names
// whose ink reaches lower than the font's line (a CJK face's ideographs, under a Latin
// font's metrics) make the cells taller, so that the separator (SeparatorY) lies under
// their ink rather than across it.
TPoint TDayvane::DayCellSize() const {
  const TCanvas& canvas = *Canvas();
  const Integer line = std::max(canvas.TextHeight("99"), DayNamesBottom());
  return {std::max(canvas.TextWidth("99"), DayNamesWidth()) + 6, line + 4};
}

Integer TDayvane::GridWidth() const {
  return 7 * DayCellSize().X;
}

// Seven rows of cells (the day names and six weeks) under the header, and a margin
// of 10 pixels right and below.
TPoint TDayvane::FittingSize() const {
  const TPoint cell = DayCellSize();
  return {7 * cell.X + FGridLeft + 10, 7 * cell.Y + FGridTop + 10};
}

// From the control's left edge to 2 pixels short of the grid, over the row's cells.
TRect TDayvane::WeekNumberRect(int row) const {
  const TRect line = CellRect(1, row);
  return Placed({0, line.Top, FGridLeft - 2, line.Bottom});
}

// 4 pixels in from the left edge of its band.
TPoint TDayvane::WeekNumberPoint(int row) const {
  return {WeekNumberRect(row).Left + 4, row * FCellHeight + FGridTop};
}

// Inverts WeekNumberRect over the six rows.
bool TDayvane::WeekNumberAt(Integer x, Integer y, int& row) const {
  if (!FShowWeeks || FCellHeight == 0)
    return false;
  for (int r = 1; r <= 6; ++r)
    if (Contains(WeekNumberRect(r), x, y)) {
      row = r;
      return true;
    }
  return false;
}

TPoint TDayvane::HintCorner(int col, int row) const {
  const TPoint p = CellPoint(col, row - 1);
  return {p.X - FGridLeft, p.Y};
}

// ---- The day grid, over the metrics that painting measures ----

// Right to left, the column's band (BandRect) goes where its mirror image lies: the
// bands tile the grid, so the grid becomes its own mirror image, the week's first day
// in the rightmost column.
Integer TDayvane::ColumnShift(int col) const {
  if (!Mirrored())
    return 0;
  const Integer left = (col - 1) * FCellWidth + FGridLeft + 2;
  return Placed({left, 0, left + FCellWidth, 1}).Left - left;
}

TPoint TDayvane::CellPoint(int col, int row) const {
  return {col * FCellWidth + FGridLeft + ColumnShift(col), row * FCellHeight + FGridTop};
}

TRect TDayvane::CellRect(int col, int row) const {
  const Integer left = (col - 1) * FCellWidth + FGridLeft + ColumnShift(col);
  const Integer top = row * FCellHeight + FGridTop - 2;
  return {left, top, left + FCellWidth + 2, top + FCellHeight};
}

// CellRect less the 2 pixels it shares with the cell on its left: one cell wide, so
// that the bands of neighbouring cells tile.
TRect TDayvane::BandRect(int col, int row) const {
  const TRect cell = CellRect(col, row);
  return {cell.Left + 2, cell.Top, cell.Right, cell.Bottom};
}

// One pixel in from the band's edges; the frame is a pixel wide.
TRect TDayvane::EndMarkRect(int col, int row) const {
  const TRect band = BandRect(col, row);
  return {band.Left + 1, band.Top + 1, band.Right - 1, band.Bottom - 1};
}

// Its rectangle and its number, as far as any number can reach (measured by the
// paint); today's frame reaches a pixel further right, its right line lying on the
// right edge.
TRect TDayvane::CellReach(int col, int row, bool today) const {
  const TRect cell = CellRect(col, row);
  const TPoint p = CellPoint(col, row);
  const TRect& number = FDayNumberReach;
  return {std::min(cell.Left, p.X + number.Left), std::min(cell.Top, p.Y + number.Top),
          std::max(cell.Right + (today ? 1 : 0), p.X + number.Right),
          std::max(cell.Bottom, p.Y + number.Bottom)};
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

// ---- The header ----

// A triangle 5 pixels wide and 10 high with its tip outward, 5 pixels in from the
// control's right edge or from the grid's left edge; in a header taller than 16 pixels
// it moves down by half the difference. The zone that takes presses and hovering
// reaches from the row under the top edge to the header's last row but one; on the
// left it starts a pixel right of the tip, on the right it reaches the edge.
// Right to left the back arrow (-1) is on the right, pointing right.
TDayvane::THeaderArrow TDayvane::Arrow(int side) const {
  const Integer down = std::max(0, (FGridTop - 16) / 2), foot = FGridTop - 1;
  THeaderArrow arrow;
  if (side < 0) {
    const Integer off = HeaderOffset();
    arrow = {{off + 6, 1, off + 15, foot},
             {{off + 10, down + 1}, {off + 5, down + 6}, {off + 10, down + 11}}};
  } else {
    const Integer w = Width();
    arrow = {{w - 14, 1, w, foot}, {{w - 10, down + 1}, {w - 10, down + 11}, {w - 5, down + 6}}};
  }
  arrow.Zone = Placed(arrow.Zone);
  for (TPoint& p : arrow.Points)
    p.X = ScreenX(p.X);
  return arrow;
}

// The caption's text as last drawn, both ends taken, from the row under the top
// edge to the header's last row but one, as the arrows' zones; empty before the
// first paint.
TRect TDayvane::CaptionZone() const {
  if (FCaptionRight <= FCaptionLeft)
    return {};
  const Integer off = HeaderOffset();
  return Placed({off + FCaptionLeft, 1, off + FCaptionRight + 1, FGridTop - 1});
}

bool TDayvane::InArrowZone(int side, Integer x, Integer y) const {
  return Contains(Arrow(side).Zone, x, y);
}

// Only while the caption switches views.
bool TDayvane::InCaptionZone(Integer x, Integer y) const {
  return FMonthSelect && Contains(CaptionZone(), x, y);
}

// ---- The month view: 3 rows of 4 months under the title ----

Integer TDayvane::MonthCellWidth() const {
  return Width() / 4;
}

Integer TDayvane::MonthCellHeight() const {
  return (Height() - FGridTop) / 4;
}

// Month k's cell; its name is drawn 5 pixels in from the top-left corner (MonthTextPoint).
TRect TDayvane::MonthRect(int month) const {
  const Integer w = MonthCellWidth(), h = MonthCellHeight();
  const int col = (month - 1) % 4, row = (month - 1) / 4 + 1;
  const Integer left = col * w, top = row * h + FGridTop - 10;
  return Placed({left, top, left + w, top + h});
}

TPoint TDayvane::MonthTextPoint(int month) const {
  const TRect cell = MonthRect(month);
  return {cell.Left + 5, cell.Top};
}

// The month a press at a client point picks, 0 for none: the name at or above the
// point, the rows reaching down without end. A point right of the fourth column
// (the width not divisible by 4; right to left, left of it) counts as the first column
// of the next row, and below the third row as the third row.
int TDayvane::MonthAt(Integer x, Integer y) const {
  const Integer w = MonthCellWidth(), h = MonthCellHeight();
  if (w <= 0 || h <= 0)
    return 0;
  const int column = ScreenX(x) / w + 1;
  const int band = std::max(0, (y - MonthRect(1).Top) / h);
  int month = column + 4 * band;
  if (month > 12)
    month -= 4;
  // Right of the last name in the bottom band, or below it in a low control.
  return month >= 1 && month <= 12 ? month : 0;
}
