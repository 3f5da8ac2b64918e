// The canvas's drawing rules: the lazily applied brush, lines without their end
// pixel, filled polygons, text alignment and the focus rectangle.
#include "Graphics.h"
#include "WinShim.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStaticText>
#include <gtest/gtest.h>

#include <functional>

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

// Texts are drawn from their kept rows of ink, cut by the clip; Qt's painter, given the
// same font, position and clip, is the reference, pixel for pixel, at ratios 1 and 2.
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
  for (const qreal ratio : {1.0, 2.0})
    for (const Font& f : fonts)
      for (const QRegion& clip : clips) {
        SCOPED_TRACE(testing::Message() << ratio << " " << f.name << " " << clip.boundingRect().x()
                                        << "," << clip.boundingRect().y());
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
        SetBkMode(canvas.Handle(), TRANSPARENT);
        const std::pair<QPoint, const char*> texts[] = {{{12, 10}, "28"}, {{35, 9}, "Wfj 1999"}};
        for (const auto& [at, text] : texts)
          canvas.TextOut(at.x(), at.y(), text);

        QPainter p(&qts);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setClipRegion(clip);
        p.setFont(canvas.Font()->ToQFont());
        p.setPen(QColor::fromRgb(ColorToQRgb(clMaroon)));
        for (const auto& [at, text] : texts) {
          QStaticText glyphs(text);
          glyphs.setTextFormat(Qt::PlainText);
          glyphs.prepare(QTransform::fromScale(ratio, ratio), p.font());
          p.drawStaticText(at, glyphs);
        }
        p.end();
        EXPECT_EQ(ours, qts);
      }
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
