// Colours, fonts, pens, brushes and the canvas.
#pragma once

#include "Classes.h"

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
class QRegion;

namespace vcl {

// ---- Geometry ------------------------------------------------------------

struct TPoint {
  Integer X = 0;
  Integer Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and bottom edges are outside the rectangle.
struct TRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;
  Integer Width() const { return Right - Left; }
  Integer Height() const { return Bottom - Top; }
  TRect Offset(Integer dx, Integer dy) const {
    return {Left + dx, Top + dy, Right + dx, Bottom + dy};
  }
  // Whether the two share a pixel.
  bool Meets(const TRect& r) const {
    return Left < r.Right && r.Left < Right && Top < r.Bottom && r.Top < Bottom;
  }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// ---- Colours -------------------------------------------------------------

// Red in the low byte, then green and blue; the top bit marks a system colour.
using TColor = std::int32_t;

constexpr TColor SystemColor(int index) {
  return TColor(0x80000000u | unsigned(index));
}

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);

// A plain RGB colour (red in the low byte); system colours through the application's palette.
TColor ColorToRGB(TColor color);
// 0xAARRGGBB as Qt's images hold it, opaque.
std::uint32_t ColorToQRgb(TColor color);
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
  Integer PixelsPerInch() const { return FPixelsPerInch; }

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent handler) { FOnChange = handler; }

  // The Qt font of this description (no anti-aliasing: crisp like the classic desktop).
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
  // The Qt font of the current style with its metrics and the texts shaped in it.
  struct TQtCache;
  TQtCache& Qt() const;
  // One per style, since texts switch between plain and bold all the time.
  mutable std::array<std::shared_ptr<TQtCache>, 16> FCache;

  std::string FName = "MS Sans Serif";
  Integer FHeight = -11;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  Integer FPixelsPerInch = 96;
  TNotifyEvent FOnChange;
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

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_TOP = 0;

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
