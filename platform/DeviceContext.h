// The state behind a canvas's device handle: where it draws and how texts go.
// Private to the layer.
#pragma once

#include "Graphics.h"

#include <QImage>
#include <QRegion>

#include <functional>
#include <optional>

namespace vcl {

struct TDeviceContext {
  QImage* Image = nullptr;
  std::optional<QRegion> Clip;
  int BkMode = OPAQUE;
  TColor BkColor = clWhite;
  unsigned TextAlign = TA_LEFT | TA_TOP;
  TPoint PenPos;
  std::function<void()> OnDrawn; // tells the control that the image changed

  void Drawn() const {
    if (OnDrawn)
      OnDrawn();
  }

  bool Visible(int x, int y) const {
    return Image && x >= 0 && y >= 0 && x < Image->width() && y < Image->height() &&
           (!Clip || Clip->contains(QPoint(x, y)));
  }
  void SetPixel(int x, int y, QRgb rgb) {
    if (Visible(x, y))
      reinterpret_cast<QRgb*>(Image->scanLine(y))[x] = rgb;
  }
  void InvertPixel(int x, int y) {
    if (Visible(x, y)) {
      QRgb& p = reinterpret_cast<QRgb*>(Image->scanLine(y))[x];
      p = 0xFF000000u | (~p & 0x00FFFFFFu);
    }
  }
};

} // namespace vcl
