// Direct writes into an image's pixels, each cut once against the visible rectangles
// (the image's and the clip's), never tested pixel by pixel. Private to the layer;
// the device context (DeviceContext.h) draws through it.
//
// Callers speak in logical pixels. An image with a device pixel ratio above 1 (a
// high-DPI screen) holds ratio x ratio device pixels for each of them: a logical
// rectangle covers the device pixels from round(edge x ratio) on each side.
#pragma once

#include <QImage>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <optional>
#include <vector>

namespace vcl {

class TPixelWriter {
public:
  QImage* Image() const { return FImage; }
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

  // Whether drawing inside `box` (device pixels) can change a pixel at all.
  bool Touches(const QRect& box) const {
    if (box.isEmpty() || !Meet(box, FVisibleBox))
      return false;
    for (const QRect& v : FVisible)
      if (Meet(box, v))
        return true;
    return false;
  }
  // Whether one visible rectangle holds all of `box` (device pixels): drawing inside
  // it needs no cutting.
  bool Holds(const QRect& box) const {
    return std::any_of(FVisible.begin(), FVisible.end(),
                       [&](const QRect& v) { return v.contains(box); });
  }
  // The device pixels that drawing may change: the image's, within the clip.
  const QRect& VisibleBox() const { return FVisibleBox; }
  // The same as disjoint rectangles.
  const std::vector<QRect>& Visible() const { return FVisible; }
  // Calls f(part) for each part of `r` (device pixels) that the image and the clip
  // leave visible.
  template <class F> void ForVisible(const QRect& r, F&& f) const {
    if (!r.intersects(FVisibleBox))
      return;
    for (const QRect& v : FVisible)
      if (const QRect part = r & v; !part.isEmpty())
        f(part);
  }

  // The visible part of logical `r` in one colour; the same for device `r`.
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
  // A row of `Length` device pixels from (X, Y), relative to a text's origin: in the
  // pen's colour (Cover -1), or the pen blended onto each pixel by its coverage, the
  // bytes of the ink's coverage from index Cover on (a smooth glyph's edge).
  struct TRun {
    int X, Y, Length;
    int Cover = -1;
  };
  // Draws `runs` placed at `origin` (device pixels), whose union lies within `box`,
  // with their coverage bytes `cover`.
  void FillRuns(const QRect& box, QPoint origin, const std::vector<TRun>& runs, const uchar* cover,
                QRgb rgb) {
    uchar* bits = Bits();
    if (!Holds(box)) { // cut by the clip or the image's edge
      for (const TRun& run : runs) {
        const QRect row(origin.x() + run.X, origin.y() + run.Y, run.Length, 1);
        if (run.Cover < 0)
          FillDevice(row, rgb);
        else
          ForVisible(row, [&](const QRect& part) {
            BlendRow(Row(bits, part.top()) + part.left(),
                     cover + run.Cover + (part.left() - row.left()), part.width(), rgb);
          });
      }
      return;
    }
    for (const TRun& run : runs) {
      QRgb* p = Row(bits, origin.y() + run.Y) + origin.x() + run.X;
      if (run.Cover < 0)
        for (int n = run.Length; n > 0; --n)
          *p++ = rgb;
      else
        BlendRow(p, cover + run.Cover, run.Length, rgb);
    }
  }
  // `pen` over `dst` by coverage `a` (0 to 255), rounded as Qt's painter rounds when it
  // blends a glyph's edge without gamma correction.
  static QRgb Blend(QRgb pen, unsigned a, QRgb dst) { return Scale(pen, a) + Scale(dst, 255 - a); }
  // Inverts the pixels of logical `r` whose (x + y) has the parity of `parity` (at a
  // higher ratio, each such pixel's block of device pixels).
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

protected:
  // Where the pixels go, and the region (logical) they may change.
  void Target(QImage* image) {
    FImage = image;
    FStride = image ? image->bytesPerLine() : 0;
    FRatio = image ? image->devicePixelRatio() : 1;
    UpdateVisible();
  }
  void Restrict(const QRegion* clip) {
    FClip = clip ? std::optional<QRegion>(*clip) : std::nullopt;
    UpdateVisible();
  }
  // The image's pixels as a painter open on it has them (nullptr: none is open).
  void UseBits(uchar* bits) { FBits = bits; }

private:
  static void BlendRow(QRgb* p, const uchar* cover, int length, QRgb pen) {
    for (int i = 0; i < length; ++i)
      p[i] = Blend(pen, cover[i], p[i]);
  }
  // Each of the four channels of `x` times a / 255, rounded to the nearest.
  static QRgb Scale(QRgb x, unsigned a) {
    constexpr quint64 channels = 0x00FF00FF00FF00FFull;
    quint64 t = ((quint64(x) | quint64(x) << 24) & channels) * a;
    t = ((t + ((t >> 8) & channels) + 0x0080008000800080ull) >> 8) & channels;
    return QRgb(t) | QRgb(t >> 24);
  }
  void InvertAll(const QRect& r) {
    ForVisible(r, [&, bits = Bits()](const QRect& part) {
      for (int y = part.top(); y <= part.bottom(); ++y) {
        QRgb* row = Row(bits, y);
        for (int x = part.left(); x <= part.right(); ++x)
          row[x] = 0xFF000000u | (~row[x] & 0x00FFFFFFu);
      }
    });
  }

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
  uchar* FBits = nullptr;
};

} // namespace vcl
