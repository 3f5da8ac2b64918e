// The calendar on a high-DPI screen (Qt scales the program by 2): the picture has
// the screen's resolution, everything the control and its owner measure stays in
// logical pixels, and each one-pixel rule covers whole blocks of device pixels.
// Qt reads the scale once, when the application starts, so ctest runs the HiDpiTest
// tests with QT_SCALE_FACTOR=2 in their environment; without it they are skipped.
#include "dayvane_support.h"

#include "DeviceContext.h"
#include "Forms.h"
#include "WinShim.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <utility>

using namespace vcl;

namespace dayvane_hidpi_test {

constexpr int Ratio = 2; // QT_SCALE_FACTOR, as ctest sets it

QRgb Rgb(TColor c) {
  return ColorToQRgb(c);
}

// The device pixels of a logical rectangle.
QRect Device(const TRect& r) {
  return {r.Left * Ratio, r.Top * Ratio, r.Width() * Ratio, r.Height() * Ratio};
}

// Pixels of colour c inside device rectangle r.
int Count(const QImage& image, const QRect& r, QRgb c) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      n += image.pixel(x, y) == c;
  return n;
}

// A painted calendar as the demo sets it up: Arial, 11 February 1999.
class HiDpiTest : public DayvaneTest {
protected:
  void SetUp() override {
    DayvaneTest::SetUp();
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
      GTEST_SKIP() << "runs with QT_SCALE_FACTOR=" << Ratio << " in the environment, as ctest does";
    ASSERT_EQ(qApp->devicePixelRatio(), Ratio) << "QT_SCALE_FACTOR must be " << Ratio;
    Make();
  }
  void Make() {
    dv = ArialCalendar();
    dv->HandleNeeded();
    a().SetDate(11, 2, 1999);
  }
  void TearDown() override {
    dv.reset();
    DayvaneTest::TearDown();
  }
  TDayvaneAccess a() { return TDayvaneAccess{*dv}; }
  const QImage& img() { return dv->Image(); }
  // The cell's text box: right edge at the reference point.
  TRect TextBox(int col, int row, const std::string& text) {
    const TPoint p = a().CellPoint(col, row);
    TCanvas& c = *dv->Canvas();
    return {p.X - c.TextWidth(text), p.Y, p.X, p.Y + c.TextHeight(text)};
  }
  // Whether every device pixel of logical pixel (x, y) has colour c.
  bool Block(int x, int y, QRgb c) { return Count(img(), Device({x, y, x + 1, y + 1}), c) == 4; }
  // Leaves the picture in pictures/ (in the test's working directory) to look at.
  void Save(const QString& name) {
    QDir().mkpath("pictures");
    img().save("pictures/" + name);
  }

  std::unique_ptr<TDayvane> dv;
};

TEST_F(HiDpiTest, ThePictureHasTheScreensResolutionAndTheControlItsLogicalSize) {
  ASSERT_EQ(dv->Handle()->devicePixelRatioF(), Ratio);
  EXPECT_EQ(img().devicePixelRatio(), Ratio);
  EXPECT_EQ(img().size(), QSize(dv->Width(), dv->Height()) * Ratio);
  EXPECT_EQ(dv->Handle()->size(), QSize(dv->Width(), dv->Height()));
  Save("hidpi-2x.png");
}

TEST_F(HiDpiTest, SelectionBoxCoversExactlyItsDevicePixels) {
  a().SetDate(18, 2, 1999); // away from today's frame; Sunday first
  const QRect box = Device(TextBox(5, 3, "18"));
  const int glyph = Count(img(), box, Rgb(clWhite));
  EXPECT_GT(glyph, 20);
  EXPECT_EQ(Count(img(), box, Rgb(clTeal)) + glyph, box.width() * box.height());
  // Not one device pixel of the selection colour outside it.
  EXPECT_EQ(Count(img(), box.adjusted(-1, -1, 1, 1), Rgb(clTeal)), Count(img(), box, Rgb(clTeal)));
}

TEST_F(HiDpiTest, TodaysFrameIsOneLogicalPixelWideWithoutTheEndPoints) {
  a().SetDate(18, 2, 1999);
  const TRect cell = a().CellRect(5, 2);
  const int xL = cell.Left + 4, xR = cell.Right, yT = cell.Top, yB = cell.Bottom - 2;
  // Grey top and left, white right and bottom; each line ends before its end point,
  // so the bottom-left corner keeps the grey of the first line.
  for (int y = yT; y <= yB; ++y)
    EXPECT_TRUE(Block(xL, y, Rgb(clGray))) << y;
  for (int x = xL; x < xR; ++x)
    EXPECT_TRUE(Block(x, yT, Rgb(clGray))) << x;
  for (int y = yT + 1; y < yB; ++y)
    EXPECT_TRUE(Block(xR, y, Rgb(clWhite))) << y;
  for (int x = xL + 1; x <= xR; ++x)
    EXPECT_TRUE(Block(x, yB, Rgb(clWhite))) << x;
  // The lines are no wider: the device pixels just inside and just outside the
  // frame have neither of its colours.
  const QRect frame = Device({xL, yT, xR + 1, yB + 1});
  for (const QRect& ring : {frame.adjusted(-1, -1, 1, 1), frame.adjusted(2, 2, -2, -2)}) {
    const QRect inner = ring.adjusted(1, 1, -1, -1);
    for (QRgb c : {Rgb(clGray), Rgb(clWhite)})
      EXPECT_EQ(Count(img(), ring, c), Count(img(), inner, c)) << std::hex << c;
  }
}

TEST_F(HiDpiTest, FocusRectangleDotsAreLogicalPixelBlocks) {
  a().SetDate(18, 2, 1999);
  const TRect cell = a().CellRect(5, 3);
  const TRect bottomRow{cell.Left + 4, cell.Bottom - 1, cell.Right, cell.Bottom};
  const QRgb inverted = 0xFF000000u | (~Rgb(clBtnFace) & 0xFFFFFFu);
  QWidget* w = dv->Handle();
  w->show();
  QApplication::setActiveWindow(w);
  dv->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return GetFocus() == w; }));
  dv->Repaint();
  // Every other logical pixel counted from the top-left corner, each a whole block,
  // and nothing below the row.
  int dots = 0;
  for (int x = bottomRow.Left; x < bottomRow.Right; ++x) {
    const bool dot = (x - bottomRow.Left + bottomRow.Top - cell.Top) % 2 == 0;
    dots += dot;
    EXPECT_TRUE(Block(x, bottomRow.Top, dot ? inverted : Rgb(clBtnFace))) << x;
  }
  EXPECT_EQ(Count(img(), Device(bottomRow), inverted), 4 * dots);
  EXPECT_EQ(Count(img(), Device(bottomRow).translated(0, Ratio), inverted), 0);
  Save("hidpi-2x-focused.png");
  w->clearFocus();
  dv->Repaint();
  EXPECT_EQ(Count(img(), Device(bottomRow), inverted), 0);
  w->hide();
}

TEST_F(HiDpiTest, TextIsDrawnAtTheDeviceResolution) {
  // An enlarged 1x picture would have every 2x2 block of one colour; the glyphs
  // drawn at the device resolution have edges and stems inside blocks.
  const QRect box = Device(TextBox(6, 2, "12"));
  int mixed = 0, ink = 0;
  for (int y = box.top(); y < box.bottom(); y += 2)
    for (int x = box.left(); x < box.right(); x += 2) {
      const QRgb c = img().pixel(x, y);
      const int same = (img().pixel(x + 1, y) == c) + (img().pixel(x, y + 1) == c) +
                       (img().pixel(x + 1, y + 1) == c);
      mixed += same != 3;
    }
  ink = Count(img(), box, Rgb(clBlack));
  EXPECT_GT(ink, 20);
  EXPECT_GT(mixed, 2);
}

TEST_F(HiDpiTest, ATwoCellRepaintTouchesOnlyThoseCells) {
  // The text colour changes behind the control's back, then the old and the new day
  // are repainted: only their device pixels change.
  const QImage before = img().copy();
  a().TextColorField() = clGreen;
  a().Date() = a().ViewDate() = D(1999, 2, 16);
  const auto from = a().DateToCell(D(1999, 2, 11)), to = a().DateToCell(D(1999, 2, 16));
  a().InvalidateCell(from.Col, from.Row);
  a().InvalidateCell(to.Col, to.Row);
  dv->Update();
  const QRect r1 = Device(a().CellRect(from.Col, from.Row));
  const QRect r2 = Device(a().CellRect(to.Col, to.Row));
  int inside = 0, outside = 0;
  for (int y = 0; y < img().height(); ++y)
    for (int x = 0; x < img().width(); ++x)
      if (img().pixel(x, y) != before.pixel(x, y))
        ++(r1.contains(x, y) || r2.contains(x, y) ? inside : outside);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(Count(img(), r2, Rgb(clGreen)) + Count(img(), r1, Rgb(clGreen)), 0);
}

// The owner's side of the date hints: records the dates asked about and where the
// hint would show.
struct THintLog {
  std::vector<TDateTime> asked;
  std::vector<TPoint> positions;
  void DateHint(TObject*, TDateTime dt, bool&, std::string& text) {
    asked.push_back(dt);
    text = "Pay date";
  }
  void Show(std::string&, bool&, THintInfo& info) { positions.push_back(info.HintPos); }
};

TEST_F(HiDpiTest, MouseAndHintsSpeakLogicalPixels) {
  // The owner's hint handler comes first; the calendar hooks in on top of it.
  dv.reset();
  THintLog log;
  Application()->SetOnShowHint(TShowHintEvent(&log, &THintLog::Show));
  Make();
  Application()->SetHintPause(1);
  dv->SetEventHints(true);
  dv->SetShowHint(true);
  dv->SetOnGetDateHintString(TGetDateEventHint(&log, &THintLog::DateHint));
  QWidget* w = dv->Handle();
  w->show();
  QApplication::setActiveWindow(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  // Qt delivers logical positions: the pointer over the 15th's cell (column 2, row 3
  // of the grid counted from 0) asks about the 15th, the hint's corner is that cell's
  // right edge one row up, and a click there picks the 15th.
  const auto cell = a().DateToCell(D(1999, 2, 15));
  const TPoint p = a().CellPoint(cell.Col, cell.Row);
  const QPoint inCell(p.X - a().CellWidth() / 2, p.Y + a().CellHeight() / 2);
  QTest::mouseMove(w, inCell);
  ASSERT_FALSE(log.asked.empty());
  EXPECT_EQ(log.asked.back(), D(1999, 2, 15));
  EXPECT_EQ(std::pair(a().HintCol(), a().HintRow()), std::pair(1, 2));
  ASSERT_TRUE(QTest::qWaitFor([] { return !Application()->ShownHint().empty(); }, 2000));
  ASSERT_EQ(log.positions.size(), 1u);
  const QPoint corner = w->mapToGlobal(QPoint(2 * a().CellWidth(), 2 * a().CellHeight() + 16));
  EXPECT_EQ(log.positions[0], (TPoint{corner.x(), corner.y()}));
  QTest::mouseClick(w, Qt::LeftButton, {}, inCell);
  EXPECT_EQ(a().Date(), D(1999, 2, 15));
  // A point on the screen is the widget's logical position plus the point.
  const TPoint s = dv->ClientToScreen({10, 20});
  EXPECT_EQ(QPoint(s.X, s.Y), w->mapToGlobal(QPoint(0, 0)) + QPoint(10, 20));
  Application()->CancelHint();
  dv.reset(); // before the handler it chained to
  Application()->SetOnShowHint(nullptr);
  Application()->SetHintPause(500);
}

// The canvas at ratios 2 and 1.5: fills and lines cover whole device pixels of
// their logical pixels, and the focus rectangle drawn twice leaves no trace.
TEST(HiDpiCanvas, LogicalRectanglesMapToWholeDevicePixels) {
  for (const qreal ratio : {2.0, 1.5}) {
    SCOPED_TRACE(ratio);
    QImage image(QSize(60, 40) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Rgb(clSilver));
    TCanvas canvas;
    canvas.SetTarget(&image);
    TDeviceContext dc;
    dc.SetImage(&image);

    canvas.Brush()->SetColor(clNavy);
    canvas.FillRect({3, 5, 10, 9});
    canvas.Pen()->SetColor(clRed);
    canvas.MoveTo(20, 7);
    canvas.LineTo(30, 7); // (30, 7) stays out
    const QRect fill = dc.ToDevice(QRect(3, 5, 7, 4));
    const QRect line = dc.ToDevice(QRect(20, 7, 10, 1));
    EXPECT_EQ(Count(image, image.rect(), Rgb(clNavy)), fill.width() * fill.height());
    EXPECT_EQ(Count(image, fill, Rgb(clNavy)), fill.width() * fill.height());
    EXPECT_EQ(Count(image, image.rect(), Rgb(clRed)), line.width() * line.height());
    EXPECT_EQ(Count(image, line, Rgb(clRed)), line.width() * line.height());

    // A slanted line: a logical pixel's block swept along it in device steps, from
    // the whole first block to the last block, which stays out.
    canvas.Pen()->SetColor(clMaroon);
    canvas.MoveTo(35, 20);
    canvas.LineTo(50, 26);
    const QRect first = dc.ToDevice(QRect(35, 20, 1, 1)), last = dc.ToDevice(QRect(50, 26, 1, 1));
    EXPECT_EQ(Count(image, first, Rgb(clMaroon)), first.width() * first.height());
    EXPECT_EQ(Count(image, last, Rgb(clMaroon)), 0);
    EXPECT_EQ(Count(image, dc.ToDevice(QRect(35, 20, 16, 7)), Rgb(clMaroon)),
              Count(image, image.rect(), Rgb(clMaroon)));
    // Each device column holds as many pixels as a logical pixel is high, give or
    // take the steps.
    for (int x = first.left(); x < last.left(); ++x) {
      const int n = Count(image, QRect(x, 0, 1, image.height()), Rgb(clMaroon));
      EXPECT_GE(n, first.height()) << x;
      EXPECT_LE(n, first.height() + 1) << x;
    }

    const QImage drawn = image.copy();
    for (int i = 0; i < 2; ++i)
      DrawFocusRect(canvas.Handle(), {5, 15, 18, 24});
    EXPECT_EQ(image, drawn);
    DrawFocusRect(canvas.Handle(), {5, 15, 18, 24});
    EXPECT_NE(image, drawn);
    DrawFocusRect(canvas.Handle(), {5, 15, 18, 24});

    // A clip in logical pixels holds back every device pixel outside it.
    const QRegion clip(QRect(0, 0, 25, 40));
    canvas.BeginPaint(clip, clip, clWhite);
    canvas.Brush()->SetColor(clGreen);
    canvas.FillRect({0, 30, 60, 35});
    canvas.EndPaint();
    const QRect kept = dc.ToDevice(QRect(0, 30, 25, 5));
    EXPECT_EQ(Count(image, image.rect(), Rgb(clGreen)), kept.width() * kept.height());
    EXPECT_EQ(Count(image, kept, Rgb(clGreen)), kept.width() * kept.height());
  }
}

} // namespace dayvane_hidpi_test
