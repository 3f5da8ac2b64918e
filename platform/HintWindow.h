// The hint window (private to the layer): a frameless tooltip-style label that the
// application's hint display shows with its top-left corner at an exact screen point.
#pragma once

#include "Graphics.h"

#include <QLabel>

#include <string>

namespace vcl {

class THintWindow : public QLabel {
public:
  THintWindow();

  // Shows `text` with the window's top-left corner at `pos` (screen coordinates). A
  // carriage return starts a new line; the window's title is the text as shown.
  void ActivateHint(TPoint pos, const std::string& text);
  // The text as the window shows it: each carriage return (or CR LF) a line break.
  static QString Lines(const std::string& text);

protected:
  void paintEvent(QPaintEvent* e) override;
};

} // namespace vcl
