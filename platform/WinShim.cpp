#include "WinShim.h"

#include "DeviceContext.h"

#include <QApplication>
#include <QWidget>

namespace vcl {

int SetBkMode(HDC dc, int mode) {
  const int previous = dc->BkMode;
  dc->BkMode = mode;
  return previous;
}

unsigned SetTextAlign(HDC dc, unsigned align) {
  return std::exchange(dc->TextAlign, align);
}

void DrawFocusRect(HDC dc, const TRect& r) {
  if (r.Width() <= 0 || r.Height() <= 0)
    return;
  dc->ClosePainter();
  // Every other pixel along the edges, starting at the top-left corner.
  auto dot = [&](int x, int y) {
    if (((x - r.Left) + (y - r.Top)) % 2 == 0)
      dc->InvertPixel(x, y);
  };
  for (int x = r.Left; x < r.Right; ++x) {
    dot(x, r.Top);
    if (r.Bottom - 1 > r.Top)
      dot(x, r.Bottom - 1);
  }
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
    dot(r.Left, y);
    if (r.Right - 1 > r.Left)
      dot(r.Right - 1, y);
  }
  dc->Done();
}

bool InvalidateRect(HWND window, const TRect* rect, bool erase) {
  // The control behind the window keeps the invalid region.
  auto* control = TCustomControl::FromHandle(window);
  if (!control)
    return false;
  control->InvalidateRect(rect, erase);
  return true;
}

HWND GetFocus() {
  return QApplication::focusWidget();
}

} // namespace vcl
