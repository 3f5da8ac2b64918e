// The state behind a canvas's device handle: where it draws and how texts go.
// Private to the layer.
#pragma once

#include "Graphics.h"

#include <QImage>
#include <QPainter>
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
  // While a batch runs (a paint), one painter serves every call; otherwise each call
  // opens and closes its own, so the image is free between calls.
  bool Batch = false;

  // The painter on the image, clipped, without anti-aliasing.
  QPainter& Painter() {
    if (!FPainter) {
      FPainter.emplace(Image);
      FPainter->setRenderHint(QPainter::Antialiasing, false);
      FPainter->setRenderHint(QPainter::TextAntialiasing, false);
      if (Clip)
        FPainter->setClipRegion(*Clip);
    }
    return *FPainter;
  }
  // Ends the painter before pixels are written directly (or the target changes).
  void ClosePainter() {
    if (FPainter) {
      FPainter->end();
      FPainter.reset();
    }
  }
  // After each drawing call.
  void Done() {
    if (!Batch)
      ClosePainter();
    if (OnDrawn)
      OnDrawn();
  }

  bool Visible(int x, int y) const {
    return Image && x >= 0 && y >= 0 && x < Image->width() && y < Image->height() &&
           (!Clip || Clip->contains(QPoint(x, y)));
  }
  // Direct pixel access: call ClosePainter() first.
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

private:
  std::optional<QPainter> FPainter;
};

} // namespace vcl
