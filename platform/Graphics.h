// Colours, fonts, pens, brushes and the canvas.
#pragma once

#include "Classes.h"
#include "GraphicsTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class QFont;
class QFontMetrics;
class QImage;
class QPalette;
class QRegion;

namespace vcl {

// ---- Colours -------------------------------------------------------------

// A plain RGB colour (red in the low byte); system colours through the palette in use.
TColor ColorToRGB(TColor color);
// 0xAARRGGBB as Qt's images hold it, opaque.
std::uint32_t ColorToQRgb(TColor color);
// While one lives, system colours resolve through `palette` (the palette of the window
// a control draws in, which a window's palette or a style sheet reaches) instead of
// the application's. Scopes nest; each keeps its own copy of the palette.
class TSystemColors {
public:
  explicit TSystemColors(const QPalette& palette);
  ~TSystemColors();
  TSystemColors(const TSystemColors&) = delete;
  TSystemColors& operator=(const TSystemColors&) = delete;
};
// The colour named by its identifier (clTeal) and the other way round.
const TTypeInfo& ColorTypeInfo();

// ---- Fonts, pens and brushes ---------------------------------------------

using TNotifyEvent = TMethod<void(TObject*)>;

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using enum TFontStyle;
using TFontStyles = TSet<TFontStyle, 4>;
const TTypeInfo& FontStyleTypeInfo();

enum class TFontPitch { fpDefault, fpVariable, fpFixed };
using enum TFontPitch;
const TTypeInfo& FontPitchTypeInfo();

using TFontCharset = std::uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
const TTypeInfo& FontCharsetTypeInfo();

// How glyphs are drawn: fqDefault as the classic desktop draws them (aliased, as
// fqNonAntialiased), fqAntialiased with smooth edges (as the desktop's Qt widgets draw).
enum class TFontQuality { fqDefault, fqNonAntialiased, fqAntialiased };
using enum TFontQuality;
const TTypeInfo& FontQualityTypeInfo();

// The largest font height in pixels, either sign (taller than most screens), and the
// point size it makes at 96 pixels per inch. The setters clamp into them.
inline constexpr Integer MaxFontHeight = 1000;
inline constexpr Integer MaxFontSize = MaxFontHeight * 72 / 96;

// A font description. OnChange fires once for each attribute that actually changes.
class TFont : public TPersistent {
public:
  TFont();
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
  void Assign(const TPersistent& source) override;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& name);
  // Below 0: the character height in pixels; above 0: the cell height.
  Integer Height() const { return FHeight; }
  void SetHeight(Integer height);
  // Points at PixelsPerInch.
  Integer Size() const;
  void SetSize(Integer size);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset charset);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch pitch);
  TFontQuality Quality() const { return FQuality; }
  void SetQuality(TFontQuality quality);
  Integer PixelsPerInch() const { return FPixelsPerInch; }

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent handler) { FOnChange = handler; }

  // The Qt font of this description (anti-aliased only for fqAntialiased).
  QFont ToQFont() const;
  // The same font and its metrics, kept until an attribute changes (canvases measure a lot).
  const QFont& QtFont() const;
  const QFontMetrics& Metrics() const;
  // Identifies the face, size and style the font draws with: another value after any
  // of them changes (the colour does not count), so a measurement can be kept by it.
  std::uint64_t Handle() const;

private:
  friend class TCanvas;
  // Notifies; `shape` says whether the Qt font changes too (colour does not).
  void Changed(bool shape = true);
  // The Qt font of the current style with its metrics and the texts shaped in it,
  // shared by the fonts of one description.
  struct TQtCache;
  TQtCache& Qt() const;
  static std::shared_ptr<TQtCache> SharedCache(const QFont& font);
  // One per style, since texts switch between plain and bold all the time.
  mutable std::array<std::shared_ptr<TQtCache>, 16> FCache;

  std::string FName = "MS Sans Serif";
  Integer FHeight = -11;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  TFontQuality FQuality = fqDefault;
  Integer FPixelsPerInch = 96;
  TNotifyEvent FOnChange;
  // Expires with the font: an OnChange handler may free it (its owner freed).
  std::shared_ptr<const char> FLife = std::make_shared<const char>(0);
};

enum class TBrushStyle { bsSolid, bsClear };
using enum TBrushStyle;

// Pen: solid, one pixel wide.
class TPen : public TPersistent {
public:
  TColor Color() const { return FColor; }
  void SetColor(TColor color) { FColor = color; }

private:
  TColor FColor = clBlack;
};

class TBrush : public TPersistent {
public:
  TColor Color() const { return FColor; }
  // Setting a colour makes the brush solid; the same colour again changes nothing.
  void SetColor(TColor color);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle style);
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent handler) { FOnChange = handler; }

private:
  void Changed();
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TNotifyEvent FOnChange;
};

// ---- Device context ------------------------------------------------------

struct TDeviceContext;
// The device context of a canvas, as the drawing calls in WinShim.h take it.
using HDC = TDeviceContext*;

// ---- Canvas --------------------------------------------------------------

// Draws onto a control's backing image. It applies its brush lazily: after the
// brush changes, the next text, polygon or Handle() request applies it, which
// also makes the background opaque in the brush colour (texts drawn then get a box).
class TCanvas : public TPersistent {
public:
  TCanvas();
  ~TCanvas() override;

  TFont* Font() const { return FFont.get(); }
  TPen* Pen() const { return FPen.get(); }
  TBrush* Brush() const { return FBrush.get(); }

  Integer TextWidth(std::string_view text) const;
  Integer TextHeight(std::string_view text) const;
  void TextOut(Integer x, Integer y, std::string_view text);
  void MoveTo(Integer x, Integer y);
  void LineTo(Integer x, Integer y);
  TPoint PenPos() const;
  void Polygon(std::span<const TPoint> points);
  // Fills with the brush (when solid) without touching the background state.
  void FillRect(const TRect& rect);
  // Whether drawing inside `rect` can change a pixel: the rectangle meets the picture
  // and, during a paint, the region being painted. What cannot show need not be drawn.
  bool RectVisible(const TRect& rect) const;
  // The smallest rectangle holding every pixel that drawing may change now: the picture,
  // and during a paint the bounds of the region being painted.
  TRect ClipRect() const;
  // The pixels that TextOut(0, 0, text) may change, with the font and the alignment
  // as they are now: the text's box, for an opaque background, and its ink, which
  // may reach outside the box (an italic's lean, an accent).
  TRect TextReach(std::string_view text) const;
  // Whether a text whose box starts at `y` can change a pixel: its ink stays within a
  // line above and below its box (what any TextOut checks before it looks a text up).
  bool TextRowVisible(Integer y) const;
  // Device pixels per logical pixel of the picture drawn on: above 1 on a high-DPI
  // screen, 1 without a picture. Texts are shaped for it.
  double PixelRatio() const;

  // Applies the pending brush and returns the device context.
  HDC Handle();

  // Starts afresh as a new device handle would: top-left text alignment, opaque
  // white background, pen at (0, 0), and the brush due again. Each paint begins so.
  void ResetHandle();
  // A paint: a fresh handle and one painter clipped to `clip` for every drawing call
  // until EndPaint; `erase` (within the clip) is filled with `background` first.
  void BeginPaint(const QRegion& clip, const QRegion& erase, TColor background);
  void EndPaint();

  // The layer's side: where drawing goes and the region it may change.
  void SetTarget(QImage* image);
  void SetClip(const QRegion* clip); // nullptr: no clip
  // While on (a paint), drawing calls share one painter.
  void SetBatch(bool on);
  // Called after each drawing call outside a batch, so the control can show a change
  // made outside painting.
  void SetOnDrawn(std::function<void()> handler);
  // Called instead for a drawing call without a picture to draw on, with the logical
  // rectangle it would have drawn in: the control paints that part again.
  void SetOnMissed(std::function<void(const TRect&)> handler);

private:
  void BrushChanged(TObject* sender);
  void ApplyBrush();

  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TDeviceContext> FDC;
  bool FBrushPending = true;
};

} // namespace vcl
