// The state behind a canvas's device handle: where it draws, what it may change,
// and how texts go. Private to the layer.
//
// Fills, lines, dots, polygons and texts are written straight into the image as
// spans (see PixelWriter.h): a text's rows of ink, with the coverage of a smooth
// glyph's edges, are found once, when it is first shaped. Texts whose pixels cannot be
// made so (or not known to be) go through one
// QPainter, kept open for a whole paint and told a font or pen only when it differs
// from the one it has. The painter draws texts scaled by the image's device pixel
// ratio, so glyphs get the whole resolution.
#pragma once

#include "GraphicsTypes.h"
#include "PixelWriter.h"

#include <QPainter>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vcl {

struct TDeviceContext : TPixelWriter {
  int BkMode = OPAQUE;
  TColor BkColor = clWhite;
  unsigned TextAlign = TA_LEFT | TA_TOP;
  TPoint PenPos;
  std::function<void()> OnDrawn; // tells the control that the image changed outside a paint
  // Tells the control of a drawing call that had no image to draw on, with the logical
  // rectangle it would have changed.
  std::function<void(const TRect&)> OnMissed;
  // Filled polygons as rows of device spans, by their points (see Polygon), for
  // the ratio `PolygonRatio`.
  std::vector<std::pair<std::vector<QPoint>, std::vector<QRect>>> PolygonFills;
  qreal PolygonRatio = 1;
  // While a batch runs (a paint), one painter serves every call; otherwise each call
  // opens and closes its own, so the image is free between calls.
  bool Batch = false;

  void SetImage(QImage* image) {
    ClosePainter();
    Target(image);
  }
  void SetClip(const QRegion* clip) {
    ClosePainter();
    Restrict(clip);
  }

  // The painter on the image, without anti-aliasing (but for a smooth font's texts,
  // see UseFont), for drawing that stays inside
  // `box` (device pixels). It is clipped only once something reaches past a visible
  // rectangle: Qt's clipping to a region costs more than the drawing inside it.
  QPainter& Painter(const QRect& box) {
    if (!FPainter) {
      FPainter.emplace(Image());
      FPainter->setRenderHint(QPainter::Antialiasing, false);
      FPainter->setRenderHint(QPainter::TextAntialiasing, false);
      // The painter has made the image's pixels its own; direct writes go to the same.
      UseBits(Image()->bits());
    }
    if (Clip() && !FPainterClipped && !Holds(box)) {
      // The clip in device pixels, set while the painter's scaling is undone, so
      // that it covers what the direct writes cover.
      if (Ratio() != 1) {
        QRegion device;
        device.setRects(Visible().data(), int(Visible().size()));
        FPainter->setWorldTransform(QTransform::fromScale(1 / Ratio(), 1 / Ratio()));
        FPainter->setClipRegion(device);
        FPainter->resetTransform();
      } else {
        FPainter->setClipRegion(*Clip());
      }
      FPainterClipped = true;
    }
    return *FPainter;
  }
  void ClosePainter() {
    if (FPainter) {
      FPainter->end();
      FPainter.reset();
      UseBits(nullptr);
      FPainterClipped = false;
    }
    // A new painter starts with Qt's defaults.
    FFontSerial = 0;
    FPenKey = Unknown;
  }
  // After each drawing call. (A batch is a paint, whose picture is shown when it ends.)
  void Done() {
    if (Batch)
      return;
    ClosePainter();
    if (OnDrawn)
      OnDrawn();
  }

  // For a drawing call without an image (the logical rectangle it would have changed).
  void Missed(const QRect& box) {
    if (OnMissed && !box.isEmpty())
      OnMissed(TRect{box.left(), box.top(), box.right() + 1, box.bottom() + 1});
  }

  // The painter's font and pen, each set only when it changes (on the painter
  // that Painter opened). `serial` names the font's description (see TFont), so equal
  // fonts are not compared.
  void UseFont(std::uint64_t serial, const QFont& font) {
    if (serial != FFontSerial) {
      FPainter->setFont(font);
      // (A smooth font's glyphs are smooth only where the painter allows it.)
      FPainter->setRenderHint(QPainter::TextAntialiasing,
                              !(font.styleStrategy() & QFont::NoAntialias));
      FFontSerial = serial;
    }
  }
  void UsePen(QRgb rgb) {
    if (FPenKey != rgb) {
      FPainter->setPen(QColor::fromRgb(rgb));
      FPenKey = rgb;
    }
  }

private:
  static constexpr std::uint64_t Unknown = ~std::uint64_t(0);

  std::optional<QPainter> FPainter;
  bool FPainterClipped = false;
  std::uint64_t FFontSerial = 0;
  std::uint64_t FPenKey = Unknown;
};

} // namespace vcl
