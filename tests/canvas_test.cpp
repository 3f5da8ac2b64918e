// The canvas's drawing rules: the lazily applied brush, lines without their end
// pixel, filled polygons, text alignment and the focus rectangle; texts and their
// lines against Qt's painter, and fonts that follow the font database.
#include "Graphics.h"
#include "WinShim.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStaticText>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

using namespace vcl;

namespace canvas_test {

class CanvasTest : public ::testing::Test {
protected:
  void SetUp() override {
    image.fill(ColorToQRgb(clSilver));
    canvas.SetTarget(&image);
    canvas.Font()->SetName("Arial");
    canvas.Font()->SetColor(clBlack);
  }
  QRgb px(int x, int y) const { return image.pixel(x, y); }
  int Count(QRect r, TColor c) const {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        n += px(x, y) == ColorToQRgb(c);
    return n;
  }
  QRect Box(int x, int y, const std::string& text) const {
    return {x, y, canvas.TextWidth(text), canvas.TextHeight(text)};
  }

  QImage image{100, 60, QImage::Format_RGB32};
  TCanvas canvas;
};

TEST_F(CanvasTest, ABrushChangeGivesTheNextTextAnOpaqueBox) {
  canvas.Brush()->SetColor(clTeal);
  canvas.TextOut(10, 10, "11");
  const QRect box = Box(10, 10, "11");
  EXPECT_EQ(Count(box, clTeal) + Count(box, clBlack), box.width() * box.height());
  EXPECT_GT(Count(box, clTeal), 0);
  // The background stays opaque for the texts after it, in the same colour.
  canvas.TextOut(40, 10, "12");
  EXPECT_GT(Count(Box(40, 10, "12"), clTeal), 0);
}

TEST_F(CanvasTest, AskingForTheHandleAppliesThePendingBrush) {
  canvas.Brush()->SetColor(clTeal);
  SetBkMode(canvas.Handle(), TRANSPARENT); // applies the brush, then goes transparent
  canvas.TextOut(10, 10, "11");
  EXPECT_EQ(Count(Box(10, 10, "11"), clTeal), 0);
  // The same colour again is no change: the text stays transparent.
  canvas.Brush()->SetColor(clTeal);
  canvas.TextOut(40, 10, "12");
  EXPECT_EQ(Count(Box(40, 10, "12"), clTeal), 0);
  // A new colour is applied at the next text.
  canvas.Brush()->SetColor(clNavy);
  canvas.TextOut(10, 30, "13");
  EXPECT_GT(Count(Box(10, 30, "13"), clNavy), 0);
}

TEST_F(CanvasTest, RightAlignedTextEndsAtItsPoint) {
  SetBkMode(canvas.Handle(), TRANSPARENT);
  SetTextAlign(canvas.Handle(), TA_RIGHT);
  canvas.TextOut(50, 10, "99");
  const int w = canvas.TextWidth("99");
  EXPECT_GT(Count({50 - w, 10, w, canvas.TextHeight("99")}, clBlack), 0);
  EXPECT_EQ(Count({50, 0, 50, 60}, clBlack), 0);
  // A fresh handle starts top-left again.
  canvas.ResetHandle();
  SetBkMode(canvas.Handle(), TRANSPARENT);
  canvas.TextOut(50, 30, "99");
  EXPECT_GT(Count({50, 30, w, canvas.TextHeight("99")}, clBlack), 0);
}

TEST_F(CanvasTest, LinesLeaveOutTheirEndPixel) {
  canvas.Pen()->SetColor(clRed);
  canvas.MoveTo(10, 5);
  canvas.LineTo(20, 5);
  EXPECT_EQ(Count({10, 5, 10, 1}, clRed), 10);
  EXPECT_NE(px(20, 5), ColorToQRgb(clRed));
  EXPECT_EQ(canvas.PenPos(), (TPoint{20, 5}));
  canvas.LineTo(20, 15); // from where the last one ended
  EXPECT_EQ(Count({20, 5, 1, 10}, clRed), 10);
  EXPECT_NE(px(20, 15), ColorToQRgb(clRed));
}

TEST_F(CanvasTest, PolygonsAreFilledAndOutlinedWithoutSmoothing) {
  canvas.Brush()->SetColor(clBlack);
  canvas.Pen()->SetColor(clBlack);
  const TPoint arrow[] = {{10, 1}, {5, 6}, {10, 11}};
  canvas.Polygon(arrow);
  for (const TPoint& p : arrow)
    EXPECT_EQ(px(p.X, p.Y), ColorToQRgb(clBlack));
  EXPECT_EQ(Count({9, 3, 1, 7}, clBlack), 7); // inside, filled
  EXPECT_EQ(px(4, 6), ColorToQRgb(clSilver));
  EXPECT_EQ(px(11, 6), ColorToQRgb(clSilver));
  // Only the two colours: no anti-aliased fringe.
  EXPECT_EQ(Count({0, 0, 16, 16}, clBlack) + Count({0, 0, 16, 16}, clSilver), 256);
}

TEST_F(CanvasTest, FocusRectangleInvertsEveryOtherPixelAndUndoesItself) {
  const QImage before = image.copy();
  DrawFocusRect(canvas.Handle(), {10, 10, 20, 16});
  const QRgb inverted = 0xFF000000u | (~ColorToQRgb(clSilver) & 0xFFFFFFu);
  EXPECT_EQ(px(10, 10), inverted);
  EXPECT_EQ(px(11, 10), ColorToQRgb(clSilver));
  EXPECT_EQ(px(20, 10), ColorToQRgb(clSilver)); // the right edge is outside
  EXPECT_EQ(px(10, 16), ColorToQRgb(clSilver)); // so is the bottom edge
  EXPECT_EQ(px(15, 13), ColorToQRgb(clSilver)); // the inside is untouched
  DrawFocusRect(canvas.Handle(), {10, 10, 20, 16});
  EXPECT_EQ(image, before);
}

TEST_F(CanvasTest, ClipKeepsDrawingInside) {
  const QRegion clip(QRect(0, 0, 15, 60));
  canvas.SetClip(&clip);
  canvas.Pen()->SetColor(clRed);
  canvas.MoveTo(0, 5);
  canvas.LineTo(40, 5);
  canvas.Brush()->SetColor(clBlue);
  canvas.TextOut(5, 20, "WWW");
  EXPECT_EQ(Count({0, 5, 40, 1}, clRed), 15);
  EXPECT_EQ(Count({15, 0, 85, 60}, clRed) + Count({15, 0, 85, 60}, clBlue), 0);
  EXPECT_GT(Count({0, 20, 15, 20}, clBlue), 0);
}

TEST_F(CanvasTest, AKeptTextFollowsEachFontChange) {
  // One canvas draws the same texts while its font changes attribute by attribute; a
  // fresh canvas with the final font draws them once. Both pictures must be the same.
  struct Step {
    const char* what;
    std::function<void(TFont&)> change;
  } steps[] = {
      {"face", [](TFont& f) { f.SetName("Times New Roman"); }},
      {"height", [](TFont& f) { f.SetHeight(-15); }},
      {"bold", [](TFont& f) { f.SetStyle({fsBold}); }},
      {"italic and struck out",
       [](TFont& f) {
         f.SetStyle({fsItalic, fsStrikeOut});
       }},
      {"plain again", [](TFont& f) { f.SetStyle({}); }},
      {"colour", [](TFont& f) { f.SetColor(clMaroon); }},
      {"all back",
       [](TFont& f) {
         f.SetName("Arial");
         f.SetHeight(-11);
         f.SetColor(clBlack);
       }},
  };
  auto draw = [](TCanvas& c, QImage& target) {
    target.fill(ColorToQRgb(clSilver));
    SetBkMode(c.Handle(), TRANSPARENT);
    c.TextOut(4, 4, "12");
    c.TextOut(30, 4, "feb 1999");
    SetTextAlign(c.Handle(), TA_RIGHT);
    c.TextOut(96, 30, "12");
    SetTextAlign(c.Handle(), TA_LEFT);
  };
  draw(canvas, image);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const QImage before = image.copy();
    step.change(*canvas.Font());
    draw(canvas, image);
    QImage expected(image.size(), image.format());
    TCanvas fresh;
    fresh.SetTarget(&expected);
    fresh.Font()->Assign(*canvas.Font());
    draw(fresh, expected);
    EXPECT_EQ(image, expected);
    EXPECT_NE(image, before);
  }
}

// A TrueType face with each `from` in its name table (in one-byte and in UTF-16
// big-endian records) replaced by `to`, of the same length.
QByteArray RenameFamily(QByteArray face, const QByteArray& from, const QByteArray& to) {
  auto u16 = [&](int at) { return (uchar(face[at]) << 8) | uchar(face[at + 1]); };
  auto u32 = [&](int at) { return (u16(at) << 16) | u16(at + 2); };
  auto wide = [](const QByteArray& s) {
    QByteArray w;
    for (const char c : s)
      w.append('\0').append(c);
    return w;
  };
  const int tables = u16(4);
  for (int i = 0; i < tables; ++i) {
    const int record = 12 + 16 * i;
    if (face.mid(record, 4) != "name")
      continue;
    const int start = u32(record + 8), length = u32(record + 12);
    QByteArray name = face.mid(start, length);
    name.replace(from, to).replace(wide(from), wide(to));
    face.replace(start, length, name);
  }
  return face;
}

// The rows (logical) where Qt's painter at ratio 1 draws the underline and strike-out
// of `text` at `at` in `font`, each across the text's advance: where the text differs
// from its glyphs alone.
std::vector<QRect> LinesAtRatio1(const QFont& font, QPoint at, const QString& text) {
  QFont plain = font;
  plain.setUnderline(false);
  plain.setStrikeOut(false);
  QImage pictures[2];
  for (int i = 0; i < 2; ++i) {
    pictures[i] = QImage(at.x() + 200, at.y() + 100, QImage::Format_RGB32);
    pictures[i].fill(Qt::black);
    QPainter p(&pictures[i]);
    p.setFont(i == 0 ? font : plain);
    p.setPen(Qt::white);
    p.drawStaticText(at, QStaticText(text));
  }
  const int advance = QFontMetrics(font).horizontalAdvance(text);
  std::vector<QRect> lines;
  for (int y = 0; y < pictures[0].height(); ++y)
    for (int x = 0; x < pictures[0].width(); ++x)
      if (pictures[0].pixel(x, y) != pictures[1].pixel(x, y)) {
        lines.emplace_back(at.x(), y, advance, 1);
        break;
      }
  return lines;
}

// The number of colours in `image`.
int Colours(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      colours.insert(image.pixel(x, y));
  return int(colours.size());
}

// Texts are drawn from their kept rows of ink, cut by the clip; Qt's painter, given the
// same font, position and clip, is the reference, pixel for pixel, at ratios 1 and 2
// and at the fractional ones of laptop screens, aliased and smooth. (The Japanese
// text comes from a fallback face whose edges Qt blends gamma-corrected.)
TEST(CanvasText, DrawsWhatQtsPainterDrawsWhateverTheClip) {
  struct Font {
    const char* name;
    Integer height;
    TFontStyles style;
  } fonts[] = {{"Arial", -11, {}},
               {"Arial", -11, {fsBold}},
               {"Times New Roman", -15, {fsItalic}},
               {"Times New Roman", -15, {fsUnderline, fsStrikeOut}}};
  const QRegion clips[] = {
      QRegion(0, 0, 100, 60),                               // all of it
      QRegion(0, 0, 23, 60),                                // through the first text
      QRegion(0, 14, 100, 5),                               // a band across both
      QRegion(10, 8, 6, 30).united(QRegion(40, 12, 30, 4)), // two pieces
      QRegion(0, 50, 100, 10),                              // below everything
  };
  for (const TFontQuality quality : {fqDefault, fqAntialiased})
    for (const qreal ratio : {1.0, 2.0, 1.25, 1.5, 1.75})
      for (const Font& f : fonts)
        for (const QRegion& clip : clips) {
          SCOPED_TRACE(testing::Message()
                       << (quality == fqAntialiased ? "smooth " : "") << ratio << " " << f.name
                       << " " << clip.boundingRect().x() << "," << clip.boundingRect().y());
          const QSize size(int(100 * ratio), int(60 * ratio));
          QImage ours(size, QImage::Format_RGB32);
          ours.setDevicePixelRatio(ratio);
          ours.fill(ColorToQRgb(clSilver));
          QImage qts = ours.copy();
          TCanvas canvas;
          canvas.SetTarget(&ours);
          canvas.SetClip(&clip);
          canvas.Font()->SetName(f.name);
          canvas.Font()->SetHeight(f.height);
          canvas.Font()->SetStyle(f.style);
          canvas.Font()->SetColor(clMaroon);
          canvas.Font()->SetQuality(quality);
          SetBkMode(canvas.Handle(), TRANSPARENT);
          const std::pair<QPoint, const char*> texts[] = {
              {{12, 10}, "28"}, {{35, 9}, "Wfj 1999"}, {{12, 27}, "\u6C34\u66DC"}};
          for (const auto& [at, text] : texts)
            canvas.TextOut(at.x(), at.y(), text);

          // Qt's painter misplaces a laid-out text's lines at a ratio above 1: there the
          // glyphs are Qt's and the lines lie where Qt draws them at ratio 1.
          const bool ownLines =
              ratio != 1 && (f.style.Contains(fsUnderline) || f.style.Contains(fsStrikeOut));
          QFont font = canvas.Font()->ToQFont();
          if (ownLines) {
            font.setUnderline(false);
            font.setStrikeOut(false);
          }
          QPainter p(&qts);
          p.setRenderHint(QPainter::TextAntialiasing, quality == fqAntialiased);
          p.setClipRegion(clip);
          p.setFont(font);
          p.setPen(QColor::fromRgb(ColorToQRgb(clMaroon)));
          for (const auto& [at, text] : texts) {
            QStaticText glyphs(text);
            glyphs.setTextFormat(Qt::PlainText);
            glyphs.prepare(QTransform::fromScale(ratio, ratio), p.font());
            p.drawStaticText(at, glyphs);
            if (ownLines)
              for (const QRect& line : LinesAtRatio1(canvas.Font()->ToQFont(), at, text))
                p.fillRect(line, p.pen().color());
          }
          p.end();
          EXPECT_EQ(ours, qts);
          if (quality == fqAntialiased && clip == clips[0]) {
            EXPECT_GT(Colours(ours), 8) << "the smooth texts have no edges";
          }
        }
}

// A text's underline and strike-out lie under and through it at every ratio, and
// count as its ink: a clip that lets only a line through still shows that line, and
// the text's reach (what a caller checks before it draws) holds it.
TEST(CanvasText, LinesShowWhereverTheClipLetsThemThrough) {
  const struct {
    const char* what;
    TFontStyles style;
  } cases[] = {{"underline", {fsUnderline}},
               {"strike-out", {fsStrikeOut}},
               {"both, italic", {fsUnderline, fsStrikeOut, fsItalic}}};
  const QPoint at(12, 30);
  for (const auto& c : cases)
    for (const qreal ratio : {1.0, 2.0, 1.5}) {
      SCOPED_TRACE(testing::Message() << c.what << " at ratio " << ratio);
      TFont font;
      font.SetName("Arial");
      font.SetHeight(-13);
      font.SetStyle(c.style);
      const std::vector<QRect> lines = LinesAtRatio1(font.ToQFont(), at, "1999");
      ASSERT_FALSE(lines.empty());
      for (const QRect& line : lines) {
        QImage image(int(100 * ratio), int(60 * ratio), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(ColorToQRgb(clSilver));
        // The line's row, less a pixel at each end (a fractional ratio rounds the ends).
        const QRegion clip(line.adjusted(1, 0, -1, 0));
        TCanvas canvas;
        canvas.SetTarget(&image);
        canvas.SetClip(&clip);
        canvas.Font()->Assign(font);
        canvas.Font()->SetColor(clMaroon);
        SetBkMode(canvas.Handle(), TRANSPARENT);
        canvas.TextOut(at.x(), at.y(), "1999");
        // Every device pixel of the clipped line is the text's colour.
        const QRect device(QPoint(int(std::ceil(clip.boundingRect().left() * ratio)),
                                  int(std::ceil(line.top() * ratio))),
                           QPoint(int((clip.boundingRect().right() + 1) * ratio) - 1,
                                  int((line.bottom() + 1) * ratio) - 1));
        for (int y = device.top(); y <= device.bottom(); ++y)
          for (int x = device.left(); x <= device.right(); ++x)
            ASSERT_EQ(image.pixel(x, y), ColorToQRgb(clMaroon)) << x << "," << y;
        const TRect reach = canvas.TextReach("1999").Offset(at.x(), at.y());
        EXPECT_TRUE(reach.Left <= line.left() && line.right() < reach.Right &&
                    reach.Top <= line.top() && line.bottom() < reach.Bottom);
      }
    }
}

// Fonts of one description share the texts shaped in them (many calendars in one font
// shape each text once): they have one handle, which another description does not
// share, and either font draws on, the same, once the other is gone.
TEST(Fonts, FontsOfOneDescriptionShareTheirShapedTexts) {
  for (const bool firstGoes : {true, false}) {
    SCOPED_TRACE(firstGoes ? "the first font goes first" : "the second font goes first");
    QImage images[2];
    std::unique_ptr<TCanvas> canvases[2];
    for (int i = 0; i < 2; ++i) {
      images[i] = QImage(60, 30, QImage::Format_RGB32);
      images[i].fill(ColorToQRgb(clSilver));
      canvases[i] = std::make_unique<TCanvas>();
      canvases[i]->SetTarget(&images[i]);
      canvases[i]->Font()->SetName("Arial");
      canvases[i]->Font()->SetHeight(-11);
      canvases[i]->TextOut(4, 4, "28 feb");
    }
    EXPECT_EQ(images[0], images[1]);
    TFont& other = *canvases[1]->Font();
    EXPECT_EQ(other.Handle(), canvases[0]->Font()->Handle());
    other.SetHeight(-12);
    EXPECT_NE(other.Handle(), canvases[0]->Font()->Handle());
    other.SetHeight(-11);
    other.SetStyle({fsBold});
    EXPECT_NE(other.Handle(), canvases[0]->Font()->Handle());
    other.SetStyle({});
    EXPECT_EQ(other.Handle(), canvases[0]->Font()->Handle());

    const QImage drawn = images[0].copy();
    const int stays = firstGoes ? 1 : 0;
    canvases[1 - stays].reset();
    images[stays].fill(ColorToQRgb(clSilver));
    canvases[stays]->TextOut(4, 4, "28 feb");
    EXPECT_EQ(images[stays], drawn);
  }
}

// A face added to the font database after a font was first drawn: a description
// naming it draws with it from then on, as a new description would, and again with
// the fallback face once it is gone.
TEST(Fonts, AFaceAddedLaterReplacesTheFallback) {
  // A copy of a mono face under a family name of its own (same length as the original,
  // so the name table keeps its layout).
  const QByteArray from = "DejaVu Sans Mono", to = "Dayvane Ink Mono";
  QFile file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  if (!file.open(QIODevice::ReadOnly))
    GTEST_SKIP() << "no DejaVu Sans Mono to copy";
  const QByteArray face = RenameFamily(file.readAll(), from, to);
  ASSERT_NE(face.indexOf(to), -1);

  QImage image(120, 40, QImage::Format_RGB32);
  TCanvas canvas;
  canvas.SetTarget(&image);
  canvas.Font()->SetName(to.toStdString());
  canvas.Font()->SetHeight(-13);
  canvas.Font()->SetColor(clBlack);
  SetBkMode(canvas.Handle(), TRANSPARENT);
  auto draw = [&] {
    image.fill(ColorToQRgb(clSilver));
    canvas.TextOut(4, 4, "iiWW");
    canvas.TextOut(4, 20, "iiWW");
  };
  // What a font of the same description made now draws.
  auto fresh = [&] {
    QImage expected(image.size(), image.format());
    TCanvas other;
    other.SetTarget(&expected);
    other.Font()->Assign(*canvas.Font());
    SetBkMode(other.Handle(), TRANSPARENT);
    expected.fill(ColorToQRgb(clSilver));
    other.TextOut(4, 4, "iiWW");
    other.TextOut(4, 20, "iiWW");
    return expected;
  };
  const bool monoBefore = canvas.TextWidth("iiii") == canvas.TextWidth("WWWW");
  ASSERT_FALSE(monoBefore) << "the fallback face is mono: the test cannot tell the faces apart";
  draw();
  const QImage fallback = image.copy();
  const std::uint64_t handle = canvas.Font()->Handle();

  const int id = QFontDatabase::addApplicationFontFromData(face);
  ASSERT_NE(id, -1);
  EXPECT_EQ(canvas.TextWidth("iiii"), canvas.TextWidth("WWWW"));
  EXPECT_NE(canvas.Font()->Handle(), handle); // a measurement kept by the handle is stale
  draw();
  EXPECT_EQ(image, fresh());
  EXPECT_NE(image, fallback);

  QFontDatabase::removeApplicationFont(id);
  EXPECT_NE(canvas.TextWidth("iiii"), canvas.TextWidth("WWWW"));
  draw();
  EXPECT_EQ(image, fallback);
}

TEST(Colours, SystemColoursComeFromThePalette) {
  EXPECT_EQ(ColorToRGB(clTeal), 0x808000);
  const QColor face = QApplication::palette().color(QPalette::Button);
  EXPECT_EQ(ColorToQRgb(clBtnFace), face.rgb());
  EXPECT_EQ(clBtnFace, -2147483633);
  EXPECT_EQ(ColorTypeInfo().IdentToInt("clTeal"), clTeal);
  EXPECT_EQ(ColorTypeInfo().IntToIdent(clWindowText), "clWindowText");
}

TEST(Fonts, SizeAndHeightAreTwoViewsOfOneAttribute) {
  TFont f;
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Size(), 8);
  f.SetSize(12);
  EXPECT_EQ(f.Height(), -16);
  TFont g;
  g.Assign(f);
  EXPECT_EQ(g.Height(), -16);
  EXPECT_EQ(g.Name(), f.Name());
}

} // namespace canvas_test
