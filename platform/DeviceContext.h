// The state behind a canvas's device handle: where it draws, what it may change,
// and how texts go. Private to the layer.
//
// Fills, lines, dots, polygons and texts are written straight into the image as
// spans, each cut once against the visible rectangles (the image and the clip), never
// tested pixel by pixel: a text's rows of ink are found once, when it is first shaped.
// Texts whose pixels are not all the pen's (or not known to be) go through one
// QPainter, kept open for a whole paint and told a font or pen only when it differs
// from the one it has.
//
// Callers speak in logical pixels. An image with a device pixel ratio above 1 (a
// high-DPI screen) holds ratio x ratio device pixels for each of them: a logical
// rectangle covers the device pixels from round(edge x ratio) on each side, and the
// painter draws texts scaled, so glyphs get the whole resolution.
#pragma once

#include "GraphicsTypes.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vcl {

struct TDeviceContext {
  int BkMode = OPAQUE;
  TColor BkColor = clWhite;
  unsigned TextAlign = TA_LEFT | TA_TOP;
  TPoint PenPos;
  std::function<void()> OnDrawn; // tells the control that the image changed outside a paint
  // Filled polygons as rows of device spans, by their points (see Polygon), for
  // the ratio `PolygonRatio`.
  std::vector<std::pair<std::vector<QPoint>, std::vector<QRect>>> PolygonFills;
  qreal PolygonRatio = 1;
  // While a batch runs (a paint), one painter serves every call; otherwise each call
  // opens and closes its own, so the image is free between calls.
  bool Batch = false;

  QImage* Image() const { return FImage; }
  void SetImage(QImage* image) {
    ClosePainter();
    FImage = image;
    FStride = image ? image->bytesPerLine() : 0;
    FRatio = image ? image->devicePixelRatio() : 1;
    UpdateVisible();
  }
  // Device pixels per logical pixel, as the image says.
  qreal Ratio() const { return FRatio; }
  // A logical coordinate, and the device pixels a logical rectangle covers.
  int ToDevice(int v) const { return FRatio == 1 ? v : int(std::floor(v * FRatio + 0.5)); }
  QRect ToDevice(const QRect& r) const {
    if (FRatio == 1)
      return r;
    return {QPoint(ToDevice(r.left()), ToDevice(r.top())),
            QPoint(ToDevice(r.left() + r.width()) - 1, ToDevice(r.top() + r.height()) - 1)};
  }
  const std::optional<QRegion>& Clip() const { return FClip; }
  void SetClip(const QRegion* clip) {
    ClosePainter();
    FClip = clip ? std::optional<QRegion>(*clip) : std::nullopt;
    UpdateVisible();
  }

  // Whether drawing inside `box` (device pixels) can change a pixel at all.
  bool Touches(const QRect& box) const {
    if (box.isEmpty() || !Meet(box, FVisibleBox))
      return false;
    for (const QRect& v : FVisible)
      if (Meet(box, v))
        return true;
    return false;
  }
  // The device pixels that drawing may change: the image's, within the clip.
  const QRect& VisibleBox() const { return FVisibleBox; }
  // Calls f(part) for each part of `r` (device pixels) that the image and the clip
  // leave visible.
  template <class F> void ForVisible(const QRect& r, F&& f) const {
    if (!r.intersects(FVisibleBox))
      return;
    for (const QRect& v : FVisible)
      if (const QRect part = r & v; !part.isEmpty())
        f(part);
  }

  // The painter on the image, without anti-aliasing, for drawing that stays inside
  // `box` (device pixels). It is clipped only once something reaches past a visible
  // rectangle: Qt's clipping to a region costs more than the drawing inside it.
  QPainter& Painter(const QRect& box) {
    if (!FPainter) {
      FPainter.emplace(FImage);
      FPainter->setRenderHint(QPainter::Antialiasing, false);
      FPainter->setRenderHint(QPainter::TextAntialiasing, false);
      // The painter has made the image's pixels its own; direct writes go to the same.
      FBits = FImage->bits();
    }
    if (FClip && !FPainterClipped &&
        std::none_of(FVisible.begin(), FVisible.end(),
                     [&](const QRect& v) { return v.contains(box); })) {
      // The clip in device pixels, set while the painter's scaling is undone, so
      // that it covers what the direct writes cover.
      if (FRatio != 1) {
        QRegion device;
        device.setRects(FVisible.data(), int(FVisible.size()));
        FPainter->setWorldTransform(QTransform::fromScale(1 / FRatio, 1 / FRatio));
        FPainter->setClipRegion(device);
        FPainter->resetTransform();
      } else {
        FPainter->setClipRegion(*FClip);
      }
      FPainterClipped = true;
    }
    return *FPainter;
  }
  void ClosePainter() {
    if (FPainter) {
      FPainter->end();
      FPainter.reset();
      FBits = nullptr;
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

  // The painter's font and pen, each set only when it changes (on the painter
  // that Painter opened). `serial` names the font's description (see TFont), so equal
  // fonts are not compared.
  void UseFont(std::uint64_t serial, const QFont& font) {
    if (serial != FFontSerial) {
      FPainter->setFont(font);
      FFontSerial = serial;
    }
  }
  void UsePen(QRgb rgb) {
    if (FPenKey != rgb) {
      FPainter->setPen(QColor::fromRgb(rgb));
      FPenKey = rgb;
    }
  }
  // Direct pixel writes: the visible part of logical `r` in one colour, and the
  // inversion of the pixels of `r` whose (x + y) has the parity of `parity` (at a
  // higher ratio, of each such pixel's block of device pixels).
  void FillPixels(const QRect& r, QRgb rgb) { FillDevice(ToDevice(r), rgb); }
  void FillDevice(const QRect& r, QRgb rgb) {
    ForVisible(r, [&, bits = Bits()](const QRect& part) {
      const qsizetype stride = FStride / qsizetype(sizeof(QRgb));
      QRgb* p = Row(bits, part.top()) + part.left();
      if (part.width() == 1) { // a column
        for (int n = part.height(); n > 0; --n, p += stride)
          *p = rgb;
        return;
      }
      // (The C library's wide fill is vectorised; wchar_t is a 32-bit unit here.)
      static_assert(sizeof(wchar_t) == sizeof(QRgb));
      for (int n = part.height(); n > 0; --n, p += stride)
        std::wmemset(reinterpret_cast<wchar_t*>(p), wchar_t(rgb), std::size_t(part.width()));
    });
  }
  // A row of `Length` device pixels from (X, Y), relative to a text's origin.
  struct TRun {
    int X, Y, Length;
  };
  // Fills `runs` placed at `origin` (device pixels), whose union lies within `box`.
  void FillRuns(const QRect& box, QPoint origin, const std::vector<TRun>& runs, QRgb rgb) {
    uchar* bits = Bits();
    const auto inside = std::find_if(FVisible.begin(), FVisible.end(),
                                     [&](const QRect& v) { return v.contains(box); });
    if (inside == FVisible.end()) { // cut by the clip or the image's edge
      for (const TRun& run : runs)
        FillDevice({origin.x() + run.X, origin.y() + run.Y, run.Length, 1}, rgb);
      return;
    }
    for (const TRun& run : runs) {
      QRgb* p = Row(bits, origin.y() + run.Y) + origin.x() + run.X;
      for (int n = run.Length; n > 0; --n)
        *p++ = rgb;
    }
  }
  void InvertDots(const QRect& r, int parity) {
    if (FRatio != 1) {
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left() + ((r.left() + y + parity) & 1); x <= r.right(); x += 2)
          InvertAll(ToDevice(QRect(x, y, 1, 1)));
      return;
    }
    ForVisible(r, [&, bits = Bits()](const QRect& part) {
      for (int y = part.top(); y <= part.bottom(); ++y) {
        QRgb* row = Row(bits, y);
        for (int x = part.left() + ((part.left() + y + parity) & 1); x <= part.right(); x += 2)
          row[x] = 0xFF000000u | (~row[x] & 0x00FFFFFFu);
      }
    });
  }

private:
  void InvertAll(const QRect& r) {
    ForVisible(r, [&, bits = Bits()](const QRect& part) {
      for (int y = part.top(); y <= part.bottom(); ++y) {
        QRgb* row = Row(bits, y);
        for (int x = part.left(); x <= part.right(); ++x)
          row[x] = 0xFF000000u | (~row[x] & 0x00FFFFFFu);
      }
    });
  }

  static constexpr std::uint64_t Unknown = ~std::uint64_t(0);

  // Whether two non-empty rectangles share a pixel.
  static bool Meet(const QRect& a, const QRect& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
           b.top() <= a.bottom();
  }
  void UpdateVisible() {
    FVisible.clear();
    if (!FImage)
      return;
    const QRect all = FImage->rect();
    if (!FClip)
      FVisible.push_back(all);
    else
      for (const QRect& r : *FClip)
        if (const QRect part = ToDevice(r) & all; !part.isEmpty())
          FVisible.push_back(part);
    FVisibleBox = {};
    for (const QRect& r : FVisible)
      FVisibleBox |= r;
  }
  uchar* Bits() {
    if (!FImage)
      return nullptr;
    return FBits ? FBits : FImage->bits(); // (no painter: nothing else writes)
  }
  QRgb* Row(uchar* bits, int y) const {
    return reinterpret_cast<QRgb*>(bits + qsizetype(y) * FStride);
  }

  QImage* FImage = nullptr;
  qsizetype FStride = 0; // the image's bytes per line
  qreal FRatio = 1;
  std::optional<QRegion> FClip; // logical
  std::vector<QRect> FVisible;  // the image and the clip, as disjoint device rectangles
  QRect FVisibleBox;
  std::optional<QPainter> FPainter;
  bool FPainterClipped = false;
  uchar* FBits = nullptr;
  std::uint64_t FFontSerial = 0;
  std::uint64_t FPenKey = Unknown;
};

} // namespace vcl
