#include "ExtCtrls.h"

#include <algorithm>

namespace vcl {

namespace {

// One frame of `width` lines: top and left in `topLeft`, bottom and right in
// `bottomRight`; shrinks `rect` to the inside. Lines past the middle of `rect`
// would only draw over the frame again, so a frame stops there. Without a canvas it
// only shrinks `rect`.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width) {
  const int lines = std::min(width, (std::min(rect.Width(), rect.Height()) + 1) / 2);
  for (int i = 0; i < lines; ++i) {
    const int l = rect.Left, t = rect.Top, r = rect.Right - 1, b = rect.Bottom - 1;
    if (canvas) {
      canvas->Pen()->SetColor(topLeft);
      canvas->MoveTo(l, b);
      canvas->LineTo(l, t);
      canvas->LineTo(r, t);
      canvas->Pen()->SetColor(bottomRight);
      canvas->MoveTo(r, t);
      canvas->LineTo(r, b);
      canvas->LineTo(l - 1, b);
    }
    rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  }
}

void Bevel(TCanvas* canvas, TRect& rect, TPanelBevel bevel, int width) {
  if (bevel == bvNone)
    return;
  if (bevel == bvSpace) {
    rect = {rect.Left + width, rect.Top + width, rect.Right - width, rect.Bottom - width};
    return;
  }
  const bool raised = bevel == bvRaised;
  Frame3D(canvas, rect, raised ? clBtnHighlight : clBtnShadow,
          raised ? clBtnShadow : clBtnHighlight, width);
}

bool Contains(const TRect& outer, const TRect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

} // namespace

const TTypeInfo& PanelBevelTypeInfo() {
  static const TTypeInfo info{"TPanelBevel",
                              {{"bvNone", 0}, {"bvLowered", 1}, {"bvRaised", 2}, {"bvSpace", 3}}};
  return info;
}

const TTypeInfo& BorderStyleTypeInfo() {
  static const TTypeInfo info{"TBorderStyle", {{"bsNone", 0}, {"bsSingle", 1}}};
  return info;
}

const TClassInfo& TCustomPanel::StaticClass() {
  static const TClassInfo info{"TCustomPanel", &TCustomControl::StaticClass(), {}, {}, {}, {}};
  return info;
}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TCustomPanel::SetBevelInner(TPanelBevel v) {
  FBevelInner = v;
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel v) {
  FBevelOuter = v;
  Invalidate();
}

void TCustomPanel::SetBevelWidth(TBevelWidth v) {
  FBevelWidth = std::clamp(v, 1, MaxBevelWidth);
  Invalidate();
}

void TCustomPanel::SetBorderWidth(TBorderWidth v) {
  FBorderWidth = std::clamp(v, 0, MaxBorderWidth);
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle v) {
  FBorderStyle = v;
  Invalidate();
}

void TCustomPanel::Paint() {
  TCanvas& canvas = *Canvas();
  // The bevels and the border, drawn only when the paint reaches past their inside.
  const auto frames = [&](TCanvas* on, TRect& rect) {
    Bevel(on, rect, FBevelOuter, FBevelWidth);
    // The border is a frame in the panel's own colour.
    Frame3D(on, rect, Color(), Color(), FBorderWidth);
    Bevel(on, rect, FBevelInner, FBevelWidth);
  };
  TRect inside = ClientRect();
  frames(nullptr, inside);
  TRect rect = ClientRect();
  frames(Contains(inside, canvas.ClipRect()) ? nullptr : &canvas, rect);
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(rect);
  canvas.Brush()->SetStyle(bsClear);
  if (!Caption().empty()) {
    canvas.Font()->Assign(*Font());
    const int w = canvas.TextWidth(Caption());
    const int h = canvas.TextHeight(Caption());
    canvas.TextOut((Width() - w) / 2, (Height() - h) / 2, Caption());
  }
}

} // namespace vcl
