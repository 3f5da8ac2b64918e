#include "WinShim.h"

#include "DeviceContext.h"
#include "WindowBridge.h"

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
  // Every other pixel along the edges, starting at the top-left corner: the top and
  // bottom rows whole, the side columns between them.
  const int parity = r.Left + r.Top;
  dc->InvertDots(QRect(r.Left, r.Top, r.Width(), 1), parity);
  if (r.Height() > 1)
    dc->InvertDots(QRect(r.Left, r.Bottom - 1, r.Width(), 1), parity);
  if (r.Height() > 2) {
    dc->InvertDots(QRect(r.Left, r.Top + 1, 1, r.Height() - 2), parity);
    if (r.Width() > 1)
      dc->InvertDots(QRect(r.Right - 1, r.Top + 1, 1, r.Height() - 2), parity);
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

short GetKeyState(int virtualKey) {
  const Qt::KeyboardModifiers mods = TWindowBridge::EventModifiers();
  const Qt::KeyboardModifier mod = virtualKey == VK_SHIFT     ? Qt::ShiftModifier
                                   : virtualKey == VK_CONTROL ? Qt::ControlModifier
                                   : virtualKey == VK_MENU    ? Qt::AltModifier
                                                              : Qt::NoModifier;
  return mod != Qt::NoModifier && (mods & mod) ? short(0x8000) : short(0);
}

} // namespace vcl
