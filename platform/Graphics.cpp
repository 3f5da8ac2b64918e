#include "Graphics.h"

#include "DeviceContext.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vcl {

namespace {

// Plain RGB of a system colour, from the application's palette (the desktop theme).
TColor PaletteColor(int index) {
  const QPalette pal = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
  QColor c;
  switch (index) {
  case 5:
    c = pal.color(QPalette::Base);
    break;
  case 6:
    c = pal.color(QPalette::Shadow);
    break;
  case 8:
    c = pal.color(QPalette::WindowText);
    break;
  case 13:
    c = pal.color(QPalette::Highlight);
    break;
  case 14:
    c = pal.color(QPalette::HighlightedText);
    break;
  case 16:
    c = pal.color(QPalette::Dark);
    break;
  case 17:
    c = pal.color(QPalette::Disabled, QPalette::Text);
    break;
  case 18:
    c = pal.color(QPalette::ButtonText);
    break;
  case 20:
    c = pal.color(QPalette::Light);
    break;
  case 21:
    c = pal.color(QPalette::Shadow);
    break;
  case 22:
    c = pal.color(QPalette::Midlight);
    break;
  case 23:
    c = pal.color(QPalette::ToolTipText);
    break;
  case 24:
    c = pal.color(QPalette::ToolTipBase);
    break;
  default:
    c = pal.color(QPalette::Button);
    break; // 15, button face, and the rest
  }
  return TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Draws the line from `from` to `to` without its end pixel (Bresenham).
void PlotLine(TDeviceContext& dc, TPoint from, TPoint to, QRgb rgb) {
  dc.ClosePainter();
  int x = from.X, y = from.Y;
  const int dx = std::abs(to.X - x), sx = x < to.X ? 1 : -1;
  const int dy = -std::abs(to.Y - y), sy = y < to.Y ? 1 : -1;
  int err = dx + dy;
  while (x != to.X || y != to.Y) {
    dc.SetPixel(x, y, rgb);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

} // namespace

TColor ColorToRGB(TColor color) {
  return color < 0 ? PaletteColor(color & 0xFF) : TColor(color & 0xFFFFFF);
}

std::uint32_t ColorToQRgb(TColor color) {
  const auto c = std::uint32_t(ColorToRGB(color));
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

const TTypeInfo& ColorTypeInfo() {
  static const TTypeInfo info{"TColor",
                              {{"clBlack", clBlack},
                               {"clMaroon", clMaroon},
                               {"clGreen", clGreen},
                               {"clOlive", clOlive},
                               {"clNavy", clNavy},
                               {"clPurple", clPurple},
                               {"clTeal", clTeal},
                               {"clGray", clGray},
                               {"clSilver", clSilver},
                               {"clRed", clRed},
                               {"clLime", clLime},
                               {"clYellow", clYellow},
                               {"clBlue", clBlue},
                               {"clFuchsia", clFuchsia},
                               {"clAqua", clAqua},
                               {"clWhite", clWhite},
                               {"clScrollBar", clScrollBar},
                               {"clBackground", clBackground},
                               {"clWindow", clWindow},
                               {"clWindowFrame", clWindowFrame},
                               {"clWindowText", clWindowText},
                               {"clHighlight", clHighlight},
                               {"clHighlightText", clHighlightText},
                               {"clBtnFace", clBtnFace},
                               {"clBtnShadow", clBtnShadow},
                               {"clGrayText", clGrayText},
                               {"clBtnText", clBtnText},
                               {"clBtnHighlight", clBtnHighlight},
                               {"cl3DDkShadow", cl3DDkShadow},
                               {"cl3DLight", cl3DLight},
                               {"clInfoText", clInfoText},
                               {"clInfoBk", clInfoBk}}};
  return info;
}

const TTypeInfo& FontStyleTypeInfo() {
  static const TTypeInfo info{
      "TFontStyles", {{"fsBold", 0}, {"fsItalic", 1}, {"fsUnderline", 2}, {"fsStrikeOut", 3}}};
  return info;
}

const TTypeInfo& FontPitchTypeInfo() {
  static const TTypeInfo info{"TFontPitch", {{"fpDefault", 0}, {"fpVariable", 1}, {"fpFixed", 2}}};
  return info;
}

const TTypeInfo& FontCharsetTypeInfo() {
  static const TTypeInfo info{
      "TFontCharset",
      {{"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", 1}, {"SYMBOL_CHARSET", 2}, {"OEM_CHARSET", 255}}};
  return info;
}

// ---- TFont ---------------------------------------------------------------

TFont::TFont() = default;

const TClassInfo& TFont::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TFont>("TFont", &TPersistent::StaticClass())
          .Int<TFontCharset>("Charset", "TFontCharset", &TFont::Charset, &TFont::SetCharset,
                             std::nullopt, &FontCharsetTypeInfo())
          .Int<TColor>("Color", "TColor", &TFont::Color, &TFont::SetColor, std::nullopt,
                       &ColorTypeInfo())
          .Int<Integer>("Height", "Integer", &TFont::Height, &TFont::SetHeight)
          .Range(-MaxFontHeight, MaxFontHeight)
          .Str("Name", "TFontName", &TFont::Name, &TFont::SetName)
          .Enum("Pitch", FontPitchTypeInfo(), &TFont::Pitch, &TFont::SetPitch, fpDefault)
          .Int<Integer>("Size", "Integer", &TFont::Size, &TFont::SetSize)
          .Range(-MaxFontSize, MaxFontSize)
          .StoredIf([](TFont&) { return false; })
          .Set("Style", FontStyleTypeInfo(), &TFont::Style, &TFont::SetStyle)
          .Build();
  return info;
}

void TFont::Assign(const TPersistent& source) {
  const auto* font = dynamic_cast<const TFont*>(&source);
  if (!font) {
    TPersistent::Assign(source);
    return;
  }
  // Attribute by attribute: each one that differs notifies once.
  SetName(font->FName);
  SetHeight(font->FHeight);
  SetStyle(font->FStyle);
  SetColor(font->FColor);
  SetCharset(font->FCharset);
  SetPitch(font->FPitch);
}

struct TFont::TQtCache {
  QFont Font;
  QFontMetrics Metrics;
};

const QFont& TFont::QtFont() const {
  Metrics();
  return FCache[std::size_t(std::uint64_t(FStyle))]->Font;
}

const QFontMetrics& TFont::Metrics() const {
  auto& cache = FCache[std::size_t(std::uint64_t(FStyle))];
  if (!cache) {
    QFont f = ToQFont();
    cache = std::make_shared<TQtCache>(TQtCache{f, QFontMetrics(f)});
  }
  return cache->Metrics;
}

void TFont::Changed(bool shape) {
  if (shape)
    FCache = {};
  if (FOnChange)
    FOnChange(this);
}

void TFont::SetName(const std::string& name) {
  if (name != FName) {
    FName = name;
    Changed();
  }
}

void TFont::SetHeight(Integer height) {
  height = std::clamp(height, -MaxFontHeight, MaxFontHeight);
  if (height != FHeight) {
    FHeight = height;
    Changed();
  }
}

Integer TFont::Size() const {
  return -Integer(std::lround(double(FHeight) * 72.0 / FPixelsPerInch));
}

void TFont::SetSize(Integer size) {
  const double height = -double(size) * FPixelsPerInch / 72.0; // clamped before it is an int
  SetHeight(Integer(std::lround(std::clamp(height, -1.0 * MaxFontHeight, 1.0 * MaxFontHeight))));
}

void TFont::SetStyle(TFontStyles style) {
  if (style != FStyle) {
    FStyle = style;
    Changed(false); // each style keeps its own Qt font
  }
}

void TFont::SetColor(TColor color) {
  if (color != FColor) {
    FColor = color;
    Changed(false);
  }
}

void TFont::SetCharset(TFontCharset charset) {
  if (charset != FCharset) {
    FCharset = charset;
    Changed();
  }
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch != FPitch) {
    FPitch = pitch;
    Changed();
  }
}

QFont TFont::ToQFont() const {
  // The classic desktop faces, by their metric-compatible free stand-ins.
  static const bool substituted = [] {
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "Arial"});
    QFont::insertSubstitutions("Arial", {"Liberation Sans"});
    QFont::insertSubstitutions("Times New Roman", {"Liberation Serif"});
    QFont::insertSubstitutions("Courier New", {"Liberation Mono"});
    return true;
  }();
  (void)substituted;
  QFont f(QString::fromStdString(FName));
  // A positive height is the cell height; Qt sizes by the character height, close enough.
  f.setPixelSize(std::max(1, std::abs(FHeight)));
  f.setBold(FStyle.Contains(fsBold));
  f.setItalic(FStyle.Contains(fsItalic));
  f.setUnderline(FStyle.Contains(fsUnderline));
  f.setStrikeOut(FStyle.Contains(fsStrikeOut));
  if (FPitch == fpFixed)
    f.setFixedPitch(true);
  f.setStyleStrategy(QFont::NoAntialias);
  f.setHintingPreference(
      QFont::PreferFullHinting); // whole-pixel advances, like the classic desktop
  return f;
}

// ---- TBrush --------------------------------------------------------------

void TBrush::SetColor(TColor color) {
  if (color == FColor && FStyle == bsSolid)
    return;
  FColor = color;
  FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style != FStyle) {
    FStyle = style;
    Changed();
  }
}

void TBrush::Changed() {
  if (FOnChange)
    FOnChange(this);
}

// ---- TCanvas -------------------------------------------------------------

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>()), FDC(std::make_unique<TDeviceContext>()) {
  FBrush->SetOnChange(TNotifyEvent(this, &TCanvas::BrushChanged));
}

TCanvas::~TCanvas() = default;

void TCanvas::BrushChanged(TObject*) {
  FBrushPending = true;
}

void TCanvas::ApplyBrush() {
  if (!FBrushPending)
    return;
  FBrushPending = false;
  if (FBrush->Style() == bsSolid) {
    FDC->BkColor = FBrush->Color();
    FDC->BkMode = OPAQUE;
  } else {
    FDC->BkMode = TRANSPARENT;
  }
}

void TCanvas::ResetHandle() {
  FDC->ClosePainter();
  FDC->BkMode = OPAQUE;
  FDC->BkColor = clWhite;
  FDC->TextAlign = TA_LEFT | TA_TOP;
  FDC->PenPos = {};
  FBrushPending = true;
}

HDC TCanvas::Handle() {
  ApplyBrush();
  return FDC.get();
}

void TCanvas::SetTarget(QImage* image) {
  FDC->ClosePainter();
  FDC->Image = image;
}

void TCanvas::SetBatch(bool on) {
  FDC->Batch = on;
  if (!on)
    FDC->ClosePainter();
}

void TCanvas::SetClip(const QRegion* clip) {
  FDC->ClosePainter();
  FDC->Clip = clip ? std::optional<QRegion>(*clip) : std::nullopt;
}

void TCanvas::SetOnDrawn(std::function<void()> handler) {
  FDC->OnDrawn = std::move(handler);
}

Integer TCanvas::TextWidth(std::string_view text) const {
  return FFont->Metrics().horizontalAdvance(ToQString(text));
}

Integer TCanvas::TextHeight(std::string_view) const {
  return FFont->Metrics().height();
}

void TCanvas::TextOut(Integer x, Integer y, std::string_view text) {
  ApplyBrush();
  TDeviceContext& dc = *FDC;
  if (!dc.Image)
    return;
  const QFont& font = FFont->QtFont();
  const QFontMetrics& fm = FFont->Metrics();
  const QString s = ToQString(text);
  const int w = fm.horizontalAdvance(s);
  const int left = (dc.TextAlign & TA_RIGHT) ? x - w : x;
  QPainter& p = dc.Painter();
  if (dc.BkMode == OPAQUE)
    p.fillRect(QRect(left, y, w, fm.height()), QColor::fromRgb(ColorToQRgb(dc.BkColor)));
  p.setFont(font);
  p.setPen(QColor::fromRgb(ColorToQRgb(FFont->Color())));
  p.drawText(QPoint(left, y + fm.ascent()), s);
  dc.Done();
}

void TCanvas::MoveTo(Integer x, Integer y) {
  FDC->PenPos = {x, y};
}

void TCanvas::LineTo(Integer x, Integer y) {
  PlotLine(*FDC, FDC->PenPos, {x, y}, ColorToQRgb(FPen->Color()));
  FDC->PenPos = {x, y};
  FDC->Done();
}

TPoint TCanvas::PenPos() const {
  return FDC->PenPos;
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  ApplyBrush();
  TDeviceContext& dc = *FDC;
  if (!dc.Image || points.empty())
    return;
  if (FBrush->Style() == bsSolid) {
    QPolygon poly;
    for (const TPoint& pt : points)
      poly << QPoint(pt.X, pt.Y);
    QPainter& p = dc.Painter();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(ColorToQRgb(FBrush->Color())));
    p.drawPolygon(poly);
  }
  // The outline, every vertex included.
  const QRgb pen = ColorToQRgb(FPen->Color());
  for (std::size_t i = 0; i < points.size(); ++i) {
    PlotLine(dc, points[i], points[(i + 1) % points.size()], pen);
    dc.SetPixel(points[i].X, points[i].Y, pen);
  }
  dc.Done();
}

void TCanvas::FillRect(const TRect& rect) {
  TDeviceContext& dc = *FDC;
  if (!dc.Image || FBrush->Style() != bsSolid)
    return;
  dc.Painter().fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()),
                        QColor::fromRgb(ColorToQRgb(FBrush->Color())));
  dc.Done();
}

} // namespace vcl
