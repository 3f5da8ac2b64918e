#include "Graphics.h"

#include "DeviceContext.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QStaticText>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vcl {

namespace {

// The palettes of the TSystemColors scopes alive, the innermost last.
thread_local std::vector<QPalette> gSystemPalettes;

// Plain RGB of a system colour, from the palette in use: the innermost scope's, else
// the application's (the desktop theme).
TColor PaletteColor(int index) {
  const QPalette pal = !gSystemPalettes.empty()      ? gSystemPalettes.back()
                       : QGuiApplication::instance() ? QGuiApplication::palette()
                                                     : QPalette();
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

// Counts the changes that may give a font name another face: an application font added
// or removed (the font database changes), or the application's font set (which fills
// in what a description leaves open). A font's Qt cache made before one of them is
// stale. The watch is installed with the first cache, and again for a new application.
class TFontWatch : public QObject {
public:
  static std::uint64_t Generation() { return FGeneration; }
  static void Ensure() {
    static QPointer<TFontWatch> watch;
    if (watch || !QCoreApplication::instance())
      return;
    watch = new TFontWatch; // the application owns it
    ++FGeneration;          // a new application may have another database
  }

private:
  TFontWatch() : QObject(QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      connect(gui, &QGuiApplication::fontDatabaseChanged, this, [] { ++FGeneration; });
  }
  // (A filter on the application sees every event of every object: the type first.)
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ApplicationFontChange && watched == QCoreApplication::instance())
      ++FGeneration;
    return false;
  }
  static inline std::uint64_t FGeneration = 0;
};

// The pixels from a to b, both included. (QRect::normalized would leave out the ends.)
QRect Span(QPoint a, QPoint b) {
  return {QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
          QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))};
}

// A slanted line at a device pixel ratio above 1: a logical pixel's block of device
// pixels swept along the line in device steps, so the slope is drawn at the device
// resolution and the line stays one logical pixel thick. The end pixel's block stays
// out, as the end pixel does at ratio 1.
void PlotDeviceLine(TDeviceContext& dc, TPoint from, TPoint to, QRgb rgb) {
  const QRect end = dc.ToDevice(QRect(to.X, to.Y, 1, 1));
  const QSize block(int(std::ceil(dc.Ratio())), int(std::ceil(dc.Ratio())));
  int x = dc.ToDevice(from.X), y = dc.ToDevice(from.Y);
  const int tx = dc.ToDevice(to.X), ty = dc.ToDevice(to.Y);
  const int dx = std::abs(tx - x), sx = x < tx ? 1 : -1;
  const int dy = -std::abs(ty - y), sy = y < ty ? 1 : -1;
  int err = dx + dy;
  while (x != tx || y != ty) {
    if (const QRect b(QPoint(x, y), block); !b.intersects(end))
      dc.FillDevice(b, rgb);
    else
      for (const QRect& part : QRegion(b).subtracted(end))
        dc.FillDevice(part, rgb);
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

// Draws the line from `from` to `to` without its end pixel (Bresenham), as the
// horizontal and vertical runs it is made of.
void PlotLine(TDeviceContext& dc, TPoint from, TPoint to, QRgb rgb) {
  if (from == to || !dc.Touches(dc.ToDevice(Span({from.X, from.Y}, {to.X, to.Y}))))
    return;
  if (from.X == to.X || from.Y == to.Y) { // one run: all but the end pixel
    const int sx = to.X > from.X ? 1 : to.X < from.X ? -1 : 0;
    const int sy = to.Y > from.Y ? 1 : to.Y < from.Y ? -1 : 0;
    dc.FillPixels(Span({from.X, from.Y}, {to.X - sx, to.Y - sy}), rgb);
    return;
  }
  if (dc.Ratio() != 1) {
    PlotDeviceLine(dc, from, to, rgb);
    return;
  }
  int x = from.X, y = from.Y;
  const int dx = std::abs(to.X - x), sx = x < to.X ? 1 : -1;
  const int dy = -std::abs(to.Y - y), sy = y < to.Y ? 1 : -1;
  int err = dx + dy;
  QPoint start(x, y), end(x, y);
  while (true) {
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
    if (x == to.X && y == to.Y)
      break;
    // A run goes on while the line keeps to its row (or its column).
    const bool sameRow = y == end.y(), sameColumn = x == end.x();
    const bool continues =
        start == end ? sameRow || sameColumn : (start.y() == end.y() ? sameRow : sameColumn);
    if (!continues) {
      dc.FillPixels(Span(start, end), rgb);
      start = QPoint(x, y);
    }
    end = QPoint(x, y);
  }
  dc.FillPixels(Span(start, end), rgb);
}

// Calls run(x, y, length, pixels) for each run of pixels along a row of a scratch
// picture drawn on black that are not black, from left to right and top to bottom,
// within `area` of the picture (all of it by default).
template <class F> void ForEachRun(const QImage& picture, const QRect& area, F&& run) {
  constexpr QRgb black = 0xFF000000u;
  const int left = area.left(), right = area.left() + area.width(); // (read once)
  for (int y = area.top(), bottom = area.top() + area.height(); y < bottom; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = left; x < right;) {
      // Black (most of a scratch) four pixels at a time.
      constexpr std::uint64_t twoBlack = std::uint64_t(black) << 32 | black;
      for (std::uint64_t a, b; x + 4 <= right; x += 4) {
        std::memcpy(&a, row + x, sizeof a);
        std::memcpy(&b, row + x + 2, sizeof b);
        if (((a ^ twoBlack) | (b ^ twoBlack)) != 0)
          break;
      }
      if (x == right)
        break;
      if (row[x] == black) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < right && row[x] != black)
        ++x;
      run(start, y, x - start, row + start);
    }
  }
}
template <class F> void ForEachRun(const QImage& picture, F&& run) {
  ForEachRun(picture, picture.rect(), std::forward<F>(run));
}

// The device pixels Qt's aliased fill of a polygon covers at the image's ratio, as
// runs along its rows. Found once by filling it on a scratch image, then kept: a
// control fills the same few polygons (arrows) in every paint.
const std::vector<QRect>& PolygonSpans(TDeviceContext& dc, const QVarLengthArray<QPoint, 8>& poly) {
  auto& kept = dc.PolygonFills;
  if (dc.PolygonRatio != dc.Ratio()) {
    kept.clear();
    dc.PolygonRatio = dc.Ratio();
  }
  for (auto& [points, spans] : kept)
    if (points.size() == std::size_t(poly.size()) &&
        std::equal(points.begin(), points.end(), poly.begin()))
      return spans;
  QRect box;
  for (const QPoint& pt : poly)
    box |= QRect(pt, QSize(1, 1));
  box.adjust(-1, -1, 1, 1);
  const QRect device = dc.ToDevice(box);
  QImage scratch(device.size(), QImage::Format_RGB32);
  scratch.setDevicePixelRatio(dc.Ratio());
  scratch.fill(Qt::black);
  QPainter p(&scratch);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.translate(-QPointF(device.topLeft()) / dc.Ratio()); // device.topLeft() at (0, 0)
  p.drawPolygon(poly.data(), int(poly.size()));
  p.end();
  std::vector<QRect> spans;
  ForEachRun(scratch, [&](int x, int y, int length, const QRgb*) {
    spans.emplace_back(device.left() + x, device.top() + y, length, 1);
  });
  if (kept.size() >= 16)
    kept.erase(kept.begin());
  kept.emplace_back(std::vector<QPoint>(poly.begin(), poly.end()), std::move(spans));
  return kept.back().second;
}

} // namespace

TSystemColors::TSystemColors(const QPalette& palette) {
  gSystemPalettes.push_back(palette);
}

TSystemColors::~TSystemColors() {
  gSystemPalettes.pop_back();
}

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

const TTypeInfo& FontQualityTypeInfo() {
  static const TTypeInfo info{"TFontQuality",
                              {{"fqDefault", 0}, {"fqNonAntialiased", 1}, {"fqAntialiased", 2}}};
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
          .Enum("Quality", FontQualityTypeInfo(), &TFont::Quality, &TFont::SetQuality, fqDefault)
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
  // Attribute by attribute: each one that differs notifies once. A notification may
  // free this font or the source (a handler freed their owner): the values are taken
  // first, and the rest is dropped once this font is gone.
  const std::string name = font->FName;
  const Integer height = font->FHeight;
  const TFontStyles style = font->FStyle;
  const TColor color = font->FColor;
  const TFontCharset charset = font->FCharset;
  const TFontPitch pitch = font->FPitch;
  const TFontQuality quality = font->FQuality;
  const std::weak_ptr<const char> alive = FLife;
  auto step = [&alive](auto set) {
    if (!alive.expired())
      set();
  };
  step([&] { SetName(name); });
  step([&] { SetHeight(height); });
  step([&] { SetStyle(style); });
  step([&] { SetColor(color); });
  step([&] { SetCharset(charset); });
  step([&] { SetPitch(pitch); });
  step([&] { SetQuality(quality); });
}

struct TFont::TQtCache {
  // A text laid out once in one font at one device pixel ratio: its advance (logical),
  // its glyphs, its lines (underline, strike-out) as logical rectangles from its
  // top-left corner, and the device pixels their ink covers (from the device pixel of
  // that corner), found by drawing it once. When every pixel of the glyphs' drawing is
  // the pen's colour, untouched, or (a smooth glyph's edge) the pen blended by a coverage
  // as the canvas blends it, at a whole ratio, their rows of ink are kept too (Kept),
  // with the coverage of the edges, and drawing the glyphs again is filling them.
  struct TShapedText {
    int Width = 0;
    QStaticText Glyphs;
    std::vector<QRect> Lines;
    QRect Ink;
    std::vector<TDeviceContext::TRun> Runs;
    std::vector<uchar> Cover;
    bool Kept = false;
    // At a fractional ratio the glyphs' device pixels depend on where the text's
    // origin falls between them, which repeats every `Period(ratio)` logical pixels:
    // rows of ink are kept for each remainder of the position met (X and Y), with
    // their bounds (device pixels from the text's device origin). Without Runs: the
    // painter draws the text at that remainder.
    struct TPhase {
      int X, Y;
      QRect Ink;
      std::vector<TDeviceContext::TRun> Runs;
      std::vector<uchar> Cover;
    };
    std::vector<TPhase> Phases;
  };
  struct TStringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  // Texts kept per font and style: a calendar draws a few dozen again and again.
  static constexpr std::size_t MaxShapedTexts = 256;

  QFont Font;
  // The font the glyphs are drawn in: Font without its lines. Qt's painter places the
  // lines of a laid-out text wrongly at a device pixel ratio above 1 (at twice the
  // distance from the picture's corner at ratio 2), so the canvas draws them itself,
  // where Qt draws them at ratio 1 and one logical pixel thick for each.
  QFont GlyphFont;
  QFontMetrics Metrics;
  // Tells painters apart from another description's font without comparing fonts.
  std::uint64_t Serial;
  // The font database's state this cache was made in (see TFontWatch).
  std::uint64_t Generation;
  using TTexts = std::unordered_map<std::string, TShapedText, TStringHash, std::equal_to<>>;
  // The texts of one device pixel ratio (the glyphs and their ink differ, the advances
  // do not), and in front of them a small table of short texts met lately, keyed by
  // their bytes: a day number is found without hashing and comparing strings.
  struct TRatioTexts {
    qreal Ratio;
    TTexts All;
    struct TRecent {
      std::uint64_t Key = 0; // 0: empty (no text of up to 7 bytes packs to 0)
      TShapedText* Text = nullptr;
    };
    std::array<TRecent, 64> Recent{};
  };
  std::vector<TRatioTexts> Texts;
  TRatioTexts* LastTexts = nullptr; // the ratio asked for last

  // Bounds of where a text's glyphs can reach, known before it is looked up.
  int LineHeight, MaxAdvance;

  explicit TQtCache(const QFont& font)
      : Font(font), GlyphFont(WithoutLines(font)), Metrics(font), Serial(NextSerial()),
        Generation(TFontWatch::Generation()), LineHeight(Metrics.height()),
        MaxAdvance(std::max(1, Metrics.maxWidth())) {}
  static std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
  }
  static QFont WithoutLines(QFont font) {
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setOverline(false);
    return font;
  }
  bool HasLines() const { return Font.underline() || Font.strikeOut() || Font.overline(); }

  // The bytes of a text of 1 to 7 bytes and its length in one number; 0 for others.
  static std::uint64_t ShortKey(std::string_view text) {
    if (text.empty() || text.size() > 7)
      return 0;
    std::uint64_t key = text.size();
    for (std::size_t i = 0; i < text.size(); ++i)
      key |= std::uint64_t(static_cast<unsigned char>(text[i])) << (8 * (i + 1));
    return key;
  }
  static std::size_t Slot(std::uint64_t key) {
    return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 58);
  }

  TRatioTexts& TextsFor(qreal ratio) {
    if (LastTexts && LastTexts->Ratio == ratio) [[likely]]
      return *LastTexts;
    return AddTexts(ratio);
  }
  TRatioTexts& AddTexts(qreal ratio) {
    auto at = std::find_if(Texts.begin(), Texts.end(), [&](auto& t) { return t.Ratio == ratio; });
    if (at == Texts.end()) {
      Texts.push_back({ratio, {}, {}});
      at = Texts.end() - 1;
    }
    LastTexts = &*at;
    return *at;
  }

  // The text if it is short and was met lately; nullptr otherwise.
  TShapedText* Recent(std::string_view text, qreal ratio) {
    const std::uint64_t key = ShortKey(text);
    if (key == 0)
      return nullptr;
    const TRatioTexts::TRecent& r = TextsFor(ratio).Recent[Slot(key)];
    return r.Key == key ? r.Text : nullptr;
  }

  TShapedText& Shaped(std::string_view text, qreal ratio) {
    if (TShapedText* recent = Recent(text, ratio))
      return *recent;
    TRatioTexts& forRatio = TextsFor(ratio);
    TShapedText& shaped = Find(forRatio, text, ratio);
    if (const std::uint64_t key = ShortKey(text))
      forRatio.Recent[Slot(key)] = {key, &shaped};
    return shaped;
  }

  TShapedText& Find(TRatioTexts& forRatio, std::string_view text, qreal ratio) {
    TTexts& texts = forRatio.All;
    if (auto it = texts.find(text); it != texts.end())
      return it->second;
    if (texts.size() >= MaxShapedTexts) {
      forRatio.Recent = {};
      texts.clear();
    }
    TShapedText shaped;
    const QString s = ToQString(text);
    shaped.Width = Metrics.horizontalAdvance(s);
    shaped.Glyphs.setText(s);
    shaped.Glyphs.setTextFormat(Qt::PlainText);
    shaped.Glyphs.setPerformanceHint(QStaticText::AggressiveCaching);
    shaped.Glyphs.prepare(QTransform::fromScale(ratio, ratio), GlyphFont);
    InkOf(shaped, ratio);
    return texts.emplace(std::string(text), std::move(shaped)).first->second;
  }

  // A scratch picture, black unless told, for drawing a text once, and a painter on it
  // as TextOut's. Its area covers `box` (device pixels from the text's corner);
  // its pixels are one buffer kept for every text (a calendar's first paint draws
  // dozens, and at a large font each is a sizeable picture).
  struct TScratch {
    QRect Box;  // device pixels from the text's corner
    QRect Area; // Box in the picture: from (0, 0)
    QPainter Painter;
    static QImage& Picture() {
      static QImage picture;
      return picture;
    }
    QPointF At; // the text's corner in the picture, in logical pixels
    TScratch(const QRect& box, qreal ratio)
        : TScratch(box, ratio, QPointF(-box.topLeft()) / ratio) {}
    TScratch(const QRect& box, qreal ratio, QPointF at, QRgb background = 0xFF000000u)
        : Box(box), Area(QPoint(0, 0), box.size()), At(at) {
      QImage& picture = Picture();
      if (picture.width() < box.width() || picture.height() < box.height())
        picture = QImage(std::max(picture.width(), box.width()),
                         std::max(picture.height(), box.height()), QImage::Format_RGB32);
      picture.setDevicePixelRatio(ratio);
      // (The C library's wide fill is vectorised; wchar_t is a 32-bit unit here.)
      static_assert(sizeof(wchar_t) == sizeof(QRgb));
      for (int y = 0; y < box.height(); ++y)
        std::wmemset(reinterpret_cast<wchar_t*>(picture.scanLine(y)), wchar_t(background),
                     std::size_t(box.width()));
      Painter.begin(&picture);
      Painter.setRenderHint(QPainter::Antialiasing, false);
      Painter.setRenderHint(QPainter::TextAntialiasing, false);
    }
    // Room on every side of the text for any overhang: a line's height around it.
    static QRect Roomy(const TQtCache& font, int width, qreal ratio) {
      const int pad = int(std::ceil(font.LineHeight * ratio));
      return {-pad, -pad, int(std::ceil((width + 2 * font.LineHeight) * ratio)),
              int(std::ceil(3 * font.LineHeight * ratio))};
    }
    void Draw(const QFont& font, QColor colour, const QStaticText& glyphs) {
      Painter.setFont(font);
      Painter.setRenderHint(QPainter::TextAntialiasing,
                            !(font.styleStrategy() & QFont::NoAntialias));
      Painter.setPen(colour);
      Painter.drawStaticText(At, glyphs);
    }
    // Whether a run from picture pixel (x, y) touches the area's edge: ink may go on
    // beyond it.
    bool AtEdge(int x, int y, int length) const {
      return x == 0 || y == 0 || x + length == Area.width() || y == Area.bottom();
    }
  };

  // Rows of ink read from a scratch picture drawn in white on black, placed from the
  // picture's corner at `Shift`: white pixels as runs in the pen's colour, the others
  // (a smooth glyph's edges) with their coverage, which is their grey.
  struct TInkRows {
    QPoint Shift;
    std::vector<TDeviceContext::TRun> Runs;
    std::vector<uchar> Cover;
    bool Grey = true; // false: a pixel with a colour (glyphs drawn for a screen's subpixels)
    QRect Ink;
    void Add(int x, int y, int length, const QRgb* pixels) {
      constexpr QRgb white = 0xFFFFFFFFu;
      Ink |= QRect(x + Shift.x(), y + Shift.y(), length, 1);
      for (int i = 0, end; i < length; i = end) {
        const bool solid = pixels[i] == white;
        for (end = i + 1; end < length && (pixels[end] == white) == solid;)
          ++end;
        if (solid) {
          Runs.push_back({x + i + Shift.x(), y + Shift.y(), end - i});
          continue;
        }
        Runs.push_back({x + i + Shift.x(), y + Shift.y(), end - i, int(Cover.size())});
        for (const QRgb* p = pixels + i; p != pixels + end; ++p) {
          Grey = Grey && qRed(*p) == qGreen(*p) && qGreen(*p) == qBlue(*p);
          Cover.push_back(uchar(qGreen(*p)));
        }
      }
    }
  };

  // Whether the painter blends the glyphs' edges as the canvas blends the kept rows:
  // the glyphs drawn once more, in a probe colour on a probe background, against the
  // rows blended there. (Qt blends the edges of some faces gamma-corrected, FreeType's
  // CFF faces among them; the painter draws those.)
  bool BlendsAsRows(const TInkRows& rows, const TScratch& drawn, qreal ratio,
                    const QStaticText& glyphs) const {
    if (rows.Cover.empty())
      return true;
    constexpr QRgb back = 0xFF3C8CDCu, pen = 0xFFC8285Au;
    QImage expected(drawn.Area.size(), QImage::Format_RGB32);
    expected.fill(back);
    for (const TDeviceContext::TRun& run : rows.Runs) {
      auto* p = reinterpret_cast<QRgb*>(expected.scanLine(run.Y - rows.Shift.y())) + run.X -
                rows.Shift.x();
      for (int i = 0; i < run.Length; ++i)
        p[i] = run.Cover < 0 ? pen : TDeviceContext::Blend(pen, rows.Cover[run.Cover + i], back);
    }
    TScratch probe(drawn.Box, ratio, drawn.At, back);
    probe.Draw(GlyphFont, QColor::fromRgb(pen), glyphs);
    probe.Painter.end();
    const QImage& picture = TScratch::Picture();
    const auto bytes = std::size_t(drawn.Area.width()) * sizeof(QRgb);
    for (int y = 0; y < drawn.Area.height(); ++y)
      if (std::memcmp(picture.constScanLine(y), expected.constScanLine(y), bytes) != 0)
        return false;
    return true;
  }

  // Where the glyphs of `text` can put ink, in device pixels from its corner: their
  // bounds as the font tells them, with a margin for the hinting at the device's size
  // and the rounding of the baseline.
  QRect GlyphBounds(const QString& text, qreal ratio) const {
    const QFontMetricsF metrics(GlyphFont);
    const QRectF bounds = metrics.boundingRect(text).translated(0, metrics.ascent());
    const int margin = 2 + int(std::ceil(ratio)) + int(LineHeight * ratio / 16);
    return QRect(QPoint(int(std::floor(bounds.left() * ratio)) - margin,
                        int(std::floor(bounds.top() * ratio)) - margin),
                 QPoint(int(std::ceil(bounds.right() * ratio)) + margin,
                        int(std::ceil(bounds.bottom() * ratio)) + margin));
  }

  // Draws the text's glyphs once and keeps where their ink went, with the lines.
  void InkOf(TShapedText& shaped, qreal ratio) const {
    if (shaped.Glyphs.text().isEmpty())
      return;
    if (HasLines())
      LinesOf(shaped);
    // On a picture just around the glyphs' bounds; should ink reach its edge (a
    // font whose bounds say less than it draws), once more with a line's room.
    if (!GlyphRuns(shaped, GlyphBounds(shaped.Glyphs.text(), ratio), ratio))
      GlyphRuns(shaped, TScratch::Roomy(*this, shaped.Width, ratio), ratio);
    QRect ink = shaped.Ink;
    for (const QRect& line : shaped.Lines)
      ink |=
          QRect(QPoint(int(std::floor(line.left() * ratio)), int(std::floor(line.top() * ratio))),
                QPoint(int(std::ceil((line.right() + 1) * ratio)) - 1,
                       int(std::ceil((line.bottom() + 1) * ratio)) - 1));
    if (!shaped.Kept) {
      shaped.Runs = {};
      shaped.Cover = {};
    }
    shaped.Runs.shrink_to_fit();
    shaped.Cover.shrink_to_fit();
    if (ratio != std::floor(ratio) && !ink.isEmpty())
      ink.adjust(-1, -1, 1, 1);
    shaped.Ink = ink;
  }

  // The glyphs' rows of ink drawn within `box` (device pixels from the text's corner)
  // into shaped.Runs and shaped.Cover, their bounds into shaped.Ink, and whether they
  // can be kept (shaped.Kept); false when ink reached the box's edge.
  bool GlyphRuns(TShapedText& shaped, const QRect& box, qreal ratio) const {
    TScratch scratch(box, ratio);
    scratch.Draw(GlyphFont, Qt::white, shaped.Glyphs);
    scratch.Painter.end();
    TInkRows rows{box.topLeft(), {}, {}, true, {}};
    bool inside = true;
    ForEachRun(TScratch::Picture(), scratch.Area,
               [&](int x, int y, int length, const QRgb* pixels) {
                 inside = inside && !scratch.AtEdge(x, y, length);
                 rows.Add(x, y, length, pixels);
               });
    // At a fractional ratio a text's device origin falls between pixels, and its
    // glyphs may land a pixel away from where they did here: no runs then.
    shaped.Kept = inside && ratio == std::floor(ratio) && rows.Grey &&
                  BlendsAsRows(rows, scratch, ratio, shaped.Glyphs);
    shaped.Runs = std::move(rows.Runs);
    shaped.Cover = std::move(rows.Cover);
    shaped.Ink = rows.Ink;
    return inside;
  }

  // The logical pixels after which a fractional ratio's device grid repeats (a
  // quarter's within 4); 0 for a ratio whose grid repeats later than that.
  static int Period(qreal ratio) {
    for (const int period : {1, 2, 4})
      if (period * ratio == std::floor(period * ratio))
        return period;
    return 0;
  }

  // The text's rows of ink for a device origin at logical (x, y), at a fractional
  // ratio; nullptr when they cannot be kept (the painter draws it then).
  const TShapedText::TPhase* PhaseOf(TShapedText& shaped, int x, int y, qreal ratio) const {
    const int period = Period(ratio);
    if (period == 0 || shaped.Ink.isEmpty())
      return nullptr;
    const int px = ((x % period) + period) % period, py = ((y % period) + period) % period;
    for (const TShapedText::TPhase& phase : shaped.Phases)
      if (phase.X == px && phase.Y == py)
        return phase.Runs.empty() ? nullptr : &phase;
    TShapedText::TPhase& phase =
        shaped.Phases.emplace_back(TShapedText::TPhase{px, py, {}, {}, {}});
    // Drawn at a logical corner of the same remainder, far enough in for every overhang.
    const QRect bounds = GlyphBounds(shaped.Glyphs.text(), ratio);
    auto corner = [&](int from, int remainder) {
      const int room = int(std::ceil(std::max(0, -from) / ratio)) + 1;
      return (room + period - 1) / period * period + remainder;
    };
    const QPoint at(corner(bounds.left(), px), corner(bounds.top(), py));
    auto device = [&](int v) { return int(std::floor(v * ratio + 0.5)); }; // as ToDevice
    const QPoint origin(device(at.x()), device(at.y()));
    const QRect box(-origin, QPoint(bounds.right(), bounds.bottom()));
    TScratch scratch(box, ratio, at);
    scratch.Draw(GlyphFont, Qt::white, shaped.Glyphs);
    scratch.Painter.end();
    bool inside = true;
    TInkRows rows{box.topLeft(), {}, {}, true, {}};
    ForEachRun(TScratch::Picture(), scratch.Area,
               [&](int rx, int ry, int length, const QRgb* pixels) {
                 inside = inside && !scratch.AtEdge(rx, ry, length);
                 rows.Add(rx, ry, length, pixels);
               });
    // (Kept only within the text's ink, which decides whether it is drawn at all.)
    if (inside && rows.Grey && shaped.Ink.contains(rows.Ink) &&
        BlendsAsRows(rows, scratch, ratio, shaped.Glyphs)) {
      phase.Runs = std::move(rows.Runs);
      phase.Cover = std::move(rows.Cover);
      phase.Runs.shrink_to_fit();
      phase.Cover.shrink_to_fit();
    }
    phase.Ink = rows.Ink;
    return phase.Runs.empty() ? nullptr : &phase;
  }

  // The lines as Qt draws them at ratio 1: the rows where the text with its lines
  // differs from its glyphs alone, each across the text's advance (a glyph over a line
  // hides its pixels there, not the line).
  void LinesOf(TShapedText& shaped) const {
    // (Aliased, so that the glyphs drawn again cover their first drawing exactly.)
    auto aliased = [](QFont font) {
      font.setStyleStrategy(QFont::NoAntialias);
      return font;
    };
    const QFont withLines = aliased(Font), without = aliased(GlyphFont);
    QStaticText glyphs(shaped.Glyphs.text());
    glyphs.setTextFormat(Qt::PlainText);
    TScratch scratch(TScratch::Roomy(*this, shaped.Width, 1), 1);
    glyphs.prepare(QTransform(), withLines);
    scratch.Draw(withLines, Qt::white, glyphs);
    glyphs.prepare(QTransform(), without);
    scratch.Draw(without, Qt::black, glyphs);
    scratch.Painter.end();
    const QPoint corner = -scratch.Box.topLeft();
    QRect across(0, 0, shaped.Width, 1);
    std::vector<int> rows;
    ForEachRun(TScratch::Picture(), scratch.Area, [&](int x, int y, int length, const QRgb*) {
      across |= QRect(x - corner.x(), 0, length, 1);
      if (rows.empty() || rows.back() != y - corner.y())
        rows.push_back(y - corner.y());
    });
    for (const int y : rows)
      if (!shaped.Lines.empty() && shaped.Lines.back().bottom() + 1 == y)
        shaped.Lines.back().setBottom(y);
      else
        shaped.Lines.push_back(across.translated(0, y));
    shaped.Lines.shrink_to_fit();
  }
};

// The Qt cache of a font description, shared by every TFont of that description (and
// of the same font database's state): many calendars in one font shape each text once.
std::shared_ptr<TFont::TQtCache> TFont::SharedCache(const QFont& font) {
  static std::unordered_map<QString, std::weak_ptr<TQtCache>> caches;
  // (The key holds every attribute that ToQFont sets but the hinting and smoothing.)
  const QString key = font.key() + ',' + QString::number(int(font.hintingPreference())) + ',' +
                      QString::number(int(font.styleStrategy()));
  std::weak_ptr<TFont::TQtCache>& slot = caches[key];
  if (auto kept = slot.lock(); kept && kept->Generation == TFontWatch::Generation())
    return kept;
  auto made = std::make_shared<TQtCache>(font);
  slot = made;
  if (caches.size() > 64) // descriptions no font has any more
    std::erase_if(caches, [](const auto& entry) { return entry.second.expired(); });
  return made;
}

TFont::TQtCache& TFont::Qt() const {
  auto& cache = FCache[std::size_t(std::uint64_t(FStyle))];
  if (cache && cache->Generation != TFontWatch::Generation()) [[unlikely]]
    FCache = {}; // the name may stand for another face now: every style is measured again
  if (!cache) {
    TFontWatch::Ensure();
    cache = SharedCache(ToQFont());
  }
  return *cache;
}

const QFont& TFont::QtFont() const {
  return Qt().Font;
}

const QFontMetrics& TFont::Metrics() const {
  return Qt().Metrics;
}

std::uint64_t TFont::Handle() const {
  return Qt().Serial;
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

void TFont::SetQuality(TFontQuality quality) {
  if (quality != FQuality) {
    FQuality = quality;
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
  // Smooth as the desktop's font settings have it (which may say aliased after all).
  f.setStyleStrategy(FQuality == fqAntialiased ? QFont::PreferDefault : QFont::NoAntialias);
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

void TCanvas::BeginPaint(const QRegion& clip, const QRegion& erase, TColor background) {
  ResetHandle();
  FDC->SetClip(&clip);
  FDC->Batch = true;
  const QRgb colour = ColorToQRgb(background);
  for (const QRect& r : erase)
    FDC->FillPixels(r, colour);
}

void TCanvas::EndPaint() {
  SetBatch(false);
  SetClip(nullptr);
  ResetHandle();
}

HDC TCanvas::Handle() {
  ApplyBrush();
  return FDC.get();
}

void TCanvas::SetTarget(QImage* image) {
  FDC->SetImage(image);
}

double TCanvas::PixelRatio() const {
  return FDC->Ratio();
}

void TCanvas::SetBatch(bool on) {
  FDC->Batch = on;
  if (!on)
    FDC->ClosePainter();
}

void TCanvas::SetClip(const QRegion* clip) {
  FDC->SetClip(clip);
}

void TCanvas::SetOnDrawn(std::function<void()> handler) {
  FDC->OnDrawn = std::move(handler);
}

void TCanvas::SetOnMissed(std::function<void(const TRect&)> handler) {
  FDC->OnMissed = std::move(handler);
}

Integer TCanvas::TextWidth(std::string_view text) const {
  return FFont->Qt().Shaped(text, FDC->Ratio()).Width;
}

Integer TCanvas::TextHeight(std::string_view) const {
  return FFont->Qt().LineHeight; // (the metrics' height, kept)
}

void TCanvas::TextOut(Integer x, Integer y, std::string_view text) {
  ApplyBrush();
  TDeviceContext& dc = *FDC;
  if (!dc.Image()) {
    const TRect reach = TextReach(text);
    return dc.Missed(QRect(x + reach.Left, y + reach.Top, reach.Width(), reach.Height()));
  }
  if (!TextRowVisible(y)) { // not even looked up
    dc.Done();
    return;
  }
  TFont::TQtCache& font = FFont->Qt();
  auto* shaped = font.Recent(text, dc.Ratio());
  if (!shaped) {
    // A text far from the clip is not even looked up: it advances at most the widest
    // glyph per byte, and its ink stays within a line above and below its box.
    const int reach = int(
        std::min<long long>((static_cast<long long>(text.size()) + 2) * font.MaxAdvance, 1 << 24));
    if (!dc.Touches(
            dc.ToDevice(QRect(x - reach, y - font.LineHeight, 2 * reach, 3 * font.LineHeight)))) {
      dc.Done();
      return;
    }
    shaped = &font.Shaped(text, dc.Ratio());
  }
  const int left = (dc.TextAlign & TA_RIGHT) ? x - shaped->Width : x;
  if (dc.BkMode == OPAQUE)
    dc.FillPixels(QRect(left, y, shaped->Width, font.LineHeight), ColorToQRgb(dc.BkColor));
  // Glyphs that cannot reach the clip are not drawn at all.
  const QPoint origin(dc.ToDevice(left), dc.ToDevice(y));
  if (const QRect ink = shaped->Ink.translated(origin); dc.Touches(ink)) {
    const QRgb pen = ColorToQRgb(FFont->Color());
    if (shaped->Kept) {
      dc.FillRuns(ink, origin, shaped->Runs, shaped->Cover.data(), pen);
    } else if (const auto* phase = font.PhaseOf(*shaped, left, y, dc.Ratio())) {
      dc.FillRuns(phase->Ink.translated(origin), origin, phase->Runs, phase->Cover.data(), pen);
    } else {
      QPainter& p = dc.Painter(ink);
      dc.UseFont(font.Serial, font.GlyphFont);
      dc.UsePen(pen);
      p.drawStaticText(QPoint(left, y), shaped->Glyphs);
    }
    for (const QRect& line : shaped->Lines)
      dc.FillPixels(line.translated(left, y), pen);
  }
  dc.Done();
}

bool TCanvas::RectVisible(const TRect& rect) const {
  const TDeviceContext& dc = *FDC;
  return dc.Image() && rect.Right > rect.Left && rect.Bottom > rect.Top &&
         dc.Touches(dc.ToDevice(QRect(rect.Left, rect.Top, rect.Width(), rect.Height())));
}

TRect TCanvas::ClipRect() const {
  const TDeviceContext& dc = *FDC;
  const QRect& box = dc.VisibleBox();
  if (box.isEmpty())
    return {};
  const qreal ratio = dc.Ratio();
  return {int(std::floor(box.left() / ratio)), int(std::floor(box.top() / ratio)),
          int(std::ceil((box.right() + 1) / ratio)), int(std::ceil((box.bottom() + 1) / ratio))};
}

bool TCanvas::TextRowVisible(Integer y) const {
  const TDeviceContext& dc = *FDC;
  const int line = FFont->Qt().LineHeight;
  const QRect& box = dc.VisibleBox();
  return !box.isEmpty() && dc.ToDevice(y - line) <= box.bottom() &&
         dc.ToDevice(y + 2 * line) > box.top();
}

TRect TCanvas::TextReach(std::string_view text) const {
  const TDeviceContext& dc = *FDC;
  TFont::TQtCache& font = FFont->Qt();
  const auto& shaped = font.Shaped(text, dc.Ratio());
  const int left = (dc.TextAlign & TA_RIGHT) ? -shaped.Width : 0;
  TRect reach{left, 0, left + shaped.Width, font.LineHeight};
  if (!shaped.Ink.isEmpty()) {
    // The ink is in device pixels from the text's corner, wherever that falls; in
    // logical ones it is rounded outward, with a pixel more for a ratio's rounding.
    const qreal ratio = dc.Ratio();
    const QRect& ink = shaped.Ink;
    reach.Left = std::min(reach.Left, left + int(std::floor(ink.left() / ratio)) - 1);
    reach.Top = std::min(reach.Top, int(std::floor(ink.top() / ratio)) - 1);
    reach.Right = std::max(reach.Right, left + int(std::ceil((ink.right() + 1) / ratio)) + 1);
    reach.Bottom = std::max(reach.Bottom, int(std::ceil((ink.bottom() + 1) / ratio)) + 1);
  }
  return reach;
}

void TCanvas::MoveTo(Integer x, Integer y) {
  FDC->PenPos = {x, y};
}

void TCanvas::LineTo(Integer x, Integer y) {
  TDeviceContext& dc = *FDC;
  const TPoint from = std::exchange(dc.PenPos, {x, y});
  // The colour is looked up only for a line that shows (a system colour asks the palette).
  if (dc.Touches(dc.ToDevice(Span({from.X, from.Y}, {x, y}))))
    PlotLine(dc, from, {x, y}, ColorToQRgb(FPen->Color()));
  dc.Done();
}

TPoint TCanvas::PenPos() const {
  return FDC->PenPos;
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  ApplyBrush();
  TDeviceContext& dc = *FDC;
  if (points.empty())
    return;
  int left = points[0].X, top = points[0].Y, right = left, bottom = top;
  for (const TPoint& pt : points) {
    left = std::min(left, pt.X);
    top = std::min(top, pt.Y);
    right = std::max(right, pt.X);
    bottom = std::max(bottom, pt.Y);
  }
  if (!dc.Image())
    return dc.Missed(QRect(QPoint(left, top), QPoint(right, bottom)));
  if (dc.Touches(dc.ToDevice(QRect(QPoint(left, top), QPoint(right, bottom))))) {
    QVarLengthArray<QPoint, 8> poly;
    for (const TPoint& pt : points)
      poly.append(QPoint(pt.X, pt.Y));
    if (FBrush->Style() == bsSolid) {
      const QRgb fill = ColorToQRgb(FBrush->Color());
      for (const QRect& span : PolygonSpans(dc, poly))
        dc.FillDevice(span, fill);
    }
    // The outline, every vertex included.
    const QRgb pen = ColorToQRgb(FPen->Color());
    for (std::size_t i = 0; i < points.size(); ++i) {
      PlotLine(dc, points[i], points[(i + 1) % points.size()], pen);
      dc.FillPixels(QRect(points[i].X, points[i].Y, 1, 1), pen);
    }
  }
  dc.Done();
}

void TCanvas::FillRect(const TRect& rect) {
  TDeviceContext& dc = *FDC;
  if (FBrush->Style() != bsSolid)
    return;
  // Between the edges whichever way round they are: a rectangle turned inside out
  // (a panel smaller than its bevels) fills the pixels between them all the same.
  const QRect r(std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom),
                std::abs(rect.Width()), std::abs(rect.Height()));
  if (!dc.Image())
    return dc.Missed(r);
  if (dc.Touches(dc.ToDevice(r)))
    dc.FillPixels(r, ColorToQRgb(FBrush->Color()));
  dc.Done();
}

} // namespace vcl
