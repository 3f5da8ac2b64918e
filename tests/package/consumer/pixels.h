// What the examples' checks look for in a window's picture.
#pragma once

#include <QImage>
#include <QRect>

// The bounding box of one colour (the selection box is teal, #008080).
inline QRect ColourBox(const QImage& image, QRgb colour) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
        box |= QRect(x, y, 1, 1);
  return box;
}

// Pixels dark enough to be digits or lines.
inline int DarkPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += qGray(image.pixel(x, y)) < 80;
  return n;
}
