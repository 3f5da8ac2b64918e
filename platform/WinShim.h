// The few window-system calls that controls make on a device context or a window.
#pragma once

#include "Controls.h"

namespace vcl {

// Background mode for texts drawn from now on: TRANSPARENT or OPAQUE.
int SetBkMode(HDC dc, int mode);
// Text alignment from now on: TA_LEFT or TA_RIGHT (with TA_TOP); returns the previous one.
unsigned SetTextAlign(HDC dc, unsigned align);
// The dotted focus rectangle, drawn by inverting pixels; right and bottom edges outside.
void DrawFocusRect(HDC dc, const TRect& rect);
// Adds rect (nullptr: all) to the window's invalid region, erased first when asked.
bool InvalidateRect(HWND window, const TRect* rect, bool erase);
// The window that holds the keyboard focus, or nullptr.
HWND GetFocus();
// Whether a modifier key (VK_SHIFT, VK_CONTROL, VK_MENU) is down: the high bit set
// (a negative result) when it is. While an input event is dispatched, as that event
// has it; otherwise as the keyboard last told.
short GetKeyState(int virtualKey);

} // namespace vcl
