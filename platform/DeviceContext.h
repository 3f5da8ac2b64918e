// The state behind a canvas's device handle: where it draws, what it may change,
// and how texts go. Private to the layer.
//
// Texts and polygons go through one QPainter, kept open for a whole paint and told
// a font, pen or brush only when it differs from the one it has. Lines, dots and
// frames are written straight into the image as spans, each cut once against the
// visible rectangles (the image and the clip), never tested pixel by pixel.
#pragma once

#include "Graphics.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vcl {

struct TDeviceContext {
  int BkMode = OPAQUE;
  TColor BkColor = clWhite;
  unsigned TextAlign = TA_LEFT | TA_TOP;
  TPoint PenPos;
  std::function<void()> OnDrawn; // tells the control that the image changed
  // While a batch runs (a paint), one painter serves every call; otherwise each call
  // opens and closes its own, so the image is free between calls.
  bool Batch = false;

  QImage* Image() const { return FImage; }
  void SetImage(QImage* image) {
    ClosePainter();
    FImage = image;
    UpdateVisible();
  }
  const std::optional<QRegion>& Clip() const { return FClip; }
  void SetClip(const QRegion* clip) {
    ClosePainter();
    FClip = clip ? std::optional<QRegion>(*clip) : std::nullopt;
    UpdateVisible();
  }

  // Whether drawing inside `box` can change a pixel at all.
  bool Touches(const QRect& box) const {
    if (!box.intersects(FVisibleBox))
      return false;
    for (const QRect& v : FVisible)
      if (box.intersects(v))
        return true;
    return false;
  }
  // Calls f(part) for each part of `r` that the image and the clip leave visible.
  template <class F> void ForVisible(const QRect& r, F&& f) const {
    if (!r.intersects(FVisibleBox))
      return;
    for (const QRect& v : FVisible)
      if (const QRect part = r & v; !part.isEmpty())
        f(part);
  }

  // The painter on the image, clipped, without anti-aliasing.
  QPainter& Painter() {
    if (!FPainter) {
      FPainter.emplace(FImage);
      FPainter->setRenderHint(QPainter::Antialiasing, false);
      FPainter->setRenderHint(QPainter::TextAntialiasing, false);
      if (FClip)
        FPainter->setClipRegion(*FClip);
      // The painter has made the image's pixels its own; direct writes go to the same.
      FBits = FImage->bits();
    }
    return *FPainter;
  }
  void ClosePainter() {
    if (FPainter) {
      FPainter->end();
      FPainter.reset();
      FBits = nullptr;
    }
    // A new painter starts with Qt's defaults.
    FFontSerial = 0;
    FPenKey = FBrushKey = Unknown;
  }
  // After each drawing call.
  void Done() {
    if (!Batch)
      ClosePainter();
    if (OnDrawn)
      OnDrawn();
  }

  // The painter's font, pen and brush, each set only when it changes. `serial` names
  // the font's description (see TFont), so equal fonts are not compared.
  void UseFont(std::uint64_t serial, const QFont& font) {
    if (serial != FFontSerial) {
      Painter().setFont(font);
      FFontSerial = serial;
    }
  }
  void UsePen(QRgb rgb) {
    if (FPenKey != rgb) {
      Painter().setPen(QColor::fromRgb(rgb));
      FPenKey = rgb;
    }
  }
  void UseNoPen() {
    if (FPenKey != NoPaint) {
      Painter().setPen(Qt::NoPen);
      FPenKey = NoPaint;
    }
  }
  void UseBrush(QRgb rgb) {
    if (FBrushKey != rgb) {
      Painter().setBrush(QColor::fromRgb(rgb));
      FBrushKey = rgb;
    }
  }

  // Direct pixel writes: the visible part of `r` in one colour, and the inversion of
  // the pixels of `r` whose (x + y) has the parity of `parity`.
  void FillPixels(const QRect& r, QRgb rgb) {
    ForVisible(r, [&, bits = Bits()](const QRect& part) {
      for (int y = part.top(); y <= part.bottom(); ++y)
        std::fill_n(Row(bits, y) + part.left(), part.width(), rgb);
    });
  }
  void InvertDots(const QRect& r, int parity) {
    ForVisible(r, [&, bits = Bits()](const QRect& part) {
      for (int y = part.top(); y <= part.bottom(); ++y) {
        QRgb* row = Row(bits, y);
        for (int x = part.left() + ((part.left() + y + parity) & 1); x <= part.right(); x += 2)
          row[x] = 0xFF000000u | (~row[x] & 0x00FFFFFFu);
      }
    });
  }

private:
  static constexpr std::uint64_t Unknown = ~std::uint64_t(0);
  static constexpr std::uint64_t NoPaint = Unknown - 1;

  void UpdateVisible() {
    FVisible.clear();
    if (!FImage)
      return;
    const QRect all = FImage->rect();
    if (!FClip)
      FVisible.push_back(all);
    else
      for (const QRect& r : *FClip)
        if (const QRect part = r & all; !part.isEmpty())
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
    return reinterpret_cast<QRgb*>(bits + qsizetype(y) * FImage->bytesPerLine());
  }

  QImage* FImage = nullptr;
  std::optional<QRegion> FClip;
  std::vector<QRect> FVisible; // the image and the clip, as disjoint rectangles
  QRect FVisibleBox;
  std::optional<QPainter> FPainter;
  uchar* FBits = nullptr;
  std::uint64_t FFontSerial = 0;
  std::uint64_t FPenKey = Unknown;
  std::uint64_t FBrushKey = Unknown;
};

} // namespace vcl
