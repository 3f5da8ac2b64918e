// Right to left: the calendar's picture is its left-to-right picture with every part
// moved to where its mirror image lies, each part drawn as ever (texts read left to
// right); the arrows alone are drawn mirrored. Checked by pixels against the
// left-to-right picture, part by part.
#include "dayvane_support.h"

#include "FormReader.h"
#include "FormWriter.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <string>

using namespace vcl;

namespace dayvane_mirror_test {

// A painted calendar, Arial 11 pixels, 11 February 1999 selected.
class MirrorTest : public DayvaneTest {
protected:
  void SetUp() override {
    DayvaneTest::SetUp();
    dv = ArialCalendar();
    dv->HandleNeeded();
    a().SetDate(11, 2, 1999);
  }
  void TearDown() override {
    dv.reset();
    DayvaneTest::TearDown();
  }
  TDayvaneAccess a() { return TDayvaneAccess{*dv}; }
  int W() const { return dv->Width(); }
  // The picture in one direction.
  QImage Painted(TBiDiMode mode) {
    dv->SetBiDiMode(mode);
    dv->Repaint();
    return dv->Image().copy();
  }
  // The box's mirror image.
  TRect Mirror(const TRect& r) const { return {W() - r.Right, r.Top, W() - r.Left, r.Bottom}; }
  // The panel's bevel (light left, dark right) is the panel's, the same both ways: the
  // comparisons below leave out its pixel columns.
  bool OnBevel(int x) const { return x == 0 || x == W() - 1; }
  // Pixels of `ltr`'s box that differ in `rtl`'s box at `at` (moved there whole).
  int MovedDiffer(const QImage& ltr, const TRect& box, const QImage& rtl, int at) const {
    int n = 0;
    for (int y = box.Top; y < box.Bottom; ++y)
      for (int x = box.Left; x < box.Right; ++x) {
        const int seen = at + x - box.Left;
        n += !OnBevel(x) && !OnBevel(seen) && ltr.pixel(x, y) != rtl.pixel(seen, y);
      }
    return n;
  }
  // Pixels of `ltr`'s box that differ from their mirror images in `rtl`.
  int MirroredDiffer(const QImage& ltr, const TRect& box, const QImage& rtl) const {
    int n = 0;
    for (int y = box.Top; y < box.Bottom; ++y)
      for (int x = box.Left; x < box.Right; ++x)
        n += !OnBevel(x) && ltr.pixel(x, y) != rtl.pixel(W() - 1 - x, y);
    return n;
  }
  // Pixels of colour c in the image's box.
  static int Count(const QImage& image, const TRect& r, TColor c) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        n += image.pixel(x, y) == ColorToQRgb(c);
    return n;
  }

  std::unique_ptr<TDayvane> dv;
};

TEST_F(MirrorTest, EachDayCellMovesToTheMirroredColumn) {
  // A cell is compared over its band (the bands tile the grid), moved by `from`
  // pixels: today's frame reaches a pixel into the band on its right, so with today
  // shown each cell is taken from a pixel right of its band's left edge.
  struct Case {
    const char* what;
    bool weeks;
    TDayvaneSelectionMode mode;
    bool today, focused;
    int from;
  } cases[] = {
      {"plain", false, dsmSingle, false, false, 0},
      {"week numbers, focus, today", true, dsmSingle, true, true, 1},
      {"a range over a week's end", true, dsmRange, false, true, 0},
      {"several days", false, dsmMultiple, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dv->SetShowWeeks(c.weeks);
    dv->SetSelectionMode(c.mode);
    if (c.mode == dsmRange) {
      ASSERT_TRUE(dv->SelectRange(D(1999, 2, 4), D(1999, 2, 16)));
    } else if (c.mode == dsmMultiple) {
      ASSERT_TRUE(dv->SelectDates({D(1999, 2, 1), D(1999, 2, 14), D(1999, 3, 2)}));
    }
    c.today ? SetToday(1999, 2, 24) : SetToday(2000, 1, 1);
    if (c.focused) {
      dv->Handle()->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dv->Handle()));
      QApplication::setActiveWindow(dv->Handle());
      dv->Handle()->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return dv->Handle()->hasFocus(); }));
    }
    const QImage ltr = Painted(bdLeftToRight);
    TRect bands[7][7];
    for (int col = 1; col <= 7; ++col)
      for (int row = 0; row <= 6; ++row)
        bands[col - 1][row] = a().BandRect(col, row);
    const QImage rtl = Painted(bdRightToLeft);
    int coloured = 0; // (the comparison compares something)
    for (int col = 1; col <= 7; ++col)
      for (int row = 0; row <= 6; ++row) {
        const TRect band = bands[col - 1][row];
        const TRect seen = Mirror(band);
        ASSERT_EQ(a().BandRect(col, row), seen) << col << ", " << row;
        // (Not in the names' row, which no frame reaches.)
        const int from = row == 0 ? 0 : c.from;
        const TRect box{band.Left + from, band.Top, band.Right + from, band.Bottom};
        EXPECT_EQ(MovedDiffer(ltr, box, rtl, seen.Left + from), 0) << col << ", " << row;
        coloured += Count(rtl, seen, clTeal);
      }
    EXPECT_GT(coloured, 20);
    dv->Handle()->hide();
  }
}

TEST_F(MirrorTest, TheHeaderNamesAndWeekNumbersMirror) {
  dv->SetShowWeeks(true);
  const QImage ltr = Painted(bdLeftToRight);
  const int gl = a().GridLeft(), ch = a().CellHeight();
  // The caption as drawn left to right, and its zone.
  const TRect caption{gl + a().CaptionLeft(), 0, gl + a().CaptionRight(), 13};
  const TRect captionZone = a().CaptionZone();
  // The arrows' boxes: the triangles with a pixel around them.
  const TRect back{gl + 4, 0, gl + 12, 13}, forward{W() - 12, 0, W() - 3, 13};
  const TRect backZone = a().ArrowZone(-1), forwardZone = a().ArrowZone(+1);
  const QImage rtl = Painted(bdRightToLeft);

  EXPECT_GT(Count(ltr, back, clBlack), 10);
  // The back arrow on the right, pointing right; the forward one on the left.
  EXPECT_EQ(MirroredDiffer(ltr, back, rtl), 0);
  EXPECT_EQ(MirroredDiffer(ltr, forward, rtl), 0);
  EXPECT_EQ(a().ArrowZone(-1), Mirror(backZone));
  EXPECT_EQ(a().ArrowZone(+1), Mirror(forwardZone));
  // The caption reads as ever, over the grid.
  EXPECT_EQ(MovedDiffer(ltr, caption, rtl, Mirror(caption).Left), 0);
  EXPECT_EQ(a().CaptionZone(), Mirror(captionZone));
  // The etched line under the names, a mirror image in itself (the names move with
  // their columns).
  const int separator = ch - 5 + a().GridTop();
  EXPECT_GT(Count(ltr, {gl, separator, gl + 7 * a().CellWidth(), separator + 1}, clBlack), 100);
  EXPECT_EQ(MirroredDiffer(ltr, {0, separator, W(), separator + 2}, rtl), 0);
  // Each week's number in its band on the right, 4 pixels in; the line left of them.
  for (int row = 1; row <= 6; ++row) {
    const TRect band{0, a().BandRect(1, row).Top, gl - 2, a().BandRect(1, row).Bottom};
    EXPECT_EQ(MovedDiffer(ltr, band, rtl, W() - (gl - 2)), 0) << row;
    EXPECT_GT(Count(rtl, Mirror(band), clBlack), 5) << row;
  }
  const TRect line{18, 2 * ch + a().GridTop(), 19, dv->Height()};
  EXPECT_EQ(Count(ltr, line, clBlack), line.Height());
  EXPECT_EQ(MirroredDiffer(ltr, line, rtl), 0);
}

TEST_F(MirrorTest, TheMonthsMoveToTheMirroredColumn) {
  // A width that four columns do not divide: the spare pixels go to the left.
  dv->SetWidth(150);
  dv->SetDayMode(false);
  const QImage ltr = Painted(bdLeftToRight);
  TRect cells[12];
  for (int k = 1; k <= 12; ++k)
    cells[k - 1] = a().MonthRect(k);
  const QImage rtl = Painted(bdRightToLeft);
  for (int k = 1; k <= 12; ++k) {
    const TRect seen = Mirror(cells[k - 1]);
    EXPECT_EQ(a().MonthRect(k), seen) << k;
    EXPECT_EQ(MovedDiffer(ltr, cells[k - 1], rtl, seen.Left), 0) << k;
  }
  // The etched line under the title spans the control: a mirror image in itself.
  const int separator = a().CellHeight() - 5 + a().GridTop();
  EXPECT_EQ(MirroredDiffer(ltr, {0, separator, W(), separator + 2}, rtl), 0);
}

TEST_F(MirrorTest, TheDirectionIsAStoredPropertyAndRepaints) {
  TDayvane plain(nullptr);
  plain.SetName("Dayvane1");
  EXPECT_EQ(plain.BiDiMode(), bdLeftToRight);
  EXPECT_EQ(WriteComponent(plain).find("BiDiMode"), std::string::npos);

  struct Case {
    TBiDiMode mode;
    const char* line;
    bool mirrored;
  } cases[] = {
      {bdRightToLeft, "  BiDiMode = bdRightToLeft\n", true},
      {bdRightToLeftNoAlign, "  BiDiMode = bdRightToLeftNoAlign\n", false},
      {bdRightToLeftReadingOnly, "  BiDiMode = bdRightToLeftReadingOnly\n", false},
  };
  for (const Case& c : cases) {
    TDayvane stored(nullptr);
    stored.SetName("Dayvane1");
    stored.SetBiDiMode(c.mode);
    EXPECT_EQ(stored.UseRightToLeftAlignment(), c.mirrored) << c.line;
    const std::string text = WriteComponent(stored);
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    TDayvane copy(nullptr);
    LoadForm(copy, text);
    EXPECT_EQ(copy.BiDiMode(), c.mode) << c.line;
  }

  // Only a laid-out picture changes with the mode: a change to a mode that reads right
  // to left but keeps the layout paints the same picture.
  const QImage ltr = Painted(bdLeftToRight);
  EXPECT_EQ(Painted(bdRightToLeftNoAlign), ltr);
  EXPECT_EQ(Painted(bdRightToLeftReadingOnly), ltr);
  EXPECT_NE(Painted(bdRightToLeft), ltr);
  // A change of mode asks for a paint of the whole control.
  dv->SetBiDiMode(bdLeftToRight);
  dv->Repaint();
  dv->SetBiDiMode(bdRightToLeft);
  dv->Update();
  const QImage updated = dv->Image().copy();
  EXPECT_EQ(updated, Painted(bdRightToLeft));
  EXPECT_TRUE(Messages.empty());
}

} // namespace dayvane_mirror_test
