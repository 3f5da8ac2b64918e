// The control's picture, checked by pixels in its own backing image.
#include "dayvane_support.h"

#include "WinShim.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

using namespace vcl;

namespace dayvane_paint_test {

[[maybe_unused]] QRgb Rgb(TColor c) {
  return ColorToQRgb(c);
}

// A painted calendar as the demo sets it up: Arial, Dutch names, 11 February 1999.
class PaintTest : public DayvaneTest {
protected:
  void SetUp() override {
    DayvaneTest::SetUp();
    dv = ArialCalendar();
    const char* days[] = {"ma", "di", "wo", "do", "vr", "za", "zo"};
    for (int i = 1; i <= 7; ++i)
      dv->NameofDays()->SetName(i, days[i - 1]);
    const char* months[] = {"jan", "feb", "mrt", "apr", "mei", "jun",
                            "jul", "aug", "sep", "okt", "nov", "dec"};
    for (int i = 1; i <= 12; ++i)
      dv->NameofMonths()->SetName(i, months[i - 1]);
    dv->HandleNeeded();
    a().SetDate(11, 2, 1999);
  }
  void TearDown() override {
    dv.reset();
    DayvaneTest::TearDown();
  }
  TDayvaneAccess a() { return TDayvaneAccess{*dv}; }
  const QImage& img() { return dv->Image(); }
  QRgb px(int x, int y) { return img().pixel(x, y); }
  // Pixels of colour c inside r.
  int Count(const TRect& r, QRgb c) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        n += px(x, y) == c;
    return n;
  }
  // The cell's text box: right edge at the reference point.
  TRect TextBox(int col, int row, const std::string& text) {
    const TPoint p = a().CellPoint(col, row);
    TCanvas& c = *dv->Canvas();
    return {p.X - c.TextWidth(text), p.Y, p.X, p.Y + c.TextHeight(text)};
  }
  // Leaves the picture in pictures/ (in the test's working directory) to look at.
  void Save(const QString& name) {
    QDir().mkpath("pictures");
    img().save("pictures/" + name);
  }
  // Pixels that differ from `before` outside the given rectangles.
  int ChangedOutside(const QImage& before, std::initializer_list<TRect> keep) {
    return ::ChangedOutside(img(), before, keep);
  }

  std::unique_ptr<TDayvane> dv;
};

// Records the dates the day view asks about, in order; marks the 1st and 15th.
struct DateHints {
  std::vector<TDateTime> asked;
  void GetDateHint(TObject*, TDateTime dt, bool& isEvent) {
    asked.push_back(dt);
    Word y, m, d;
    DecodeDate(dt, y, m, d);
    isEvent = d == 1 || d == 15;
  }
};

// Pixels of `colour` in a text drawn alone with the control's font in the given style.
int InkOf(TDayvane& dv, const std::string& text, TFontStyles style, TColor colour) {
  QImage image(100, 40, QImage::Format_RGB32);
  image.fill(ColorToQRgb(colour) ^ 0xFFFFFFu);
  TCanvas canvas;
  canvas.SetTarget(&image);
  canvas.Font()->Assign(*dv.Font());
  canvas.Font()->SetStyle(style);
  canvas.Font()->SetColor(colour);
  SetBkMode(canvas.Handle(), TRANSPARENT);
  canvas.TextOut(2, 2, text);
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += image.pixel(x, y) == ColorToQRgb(colour);
  return n;
}

TEST_F(PaintTest, SelectedDayIsABoxInTheSelectionColour) {
  a().SetDate(18, 2, 1999); // away from today's frame; Sunday first
  const TRect box = TextBox(5, 3, "18");
  const int area = box.Width() * box.Height();
  const int glyph = Count(box, Rgb(clWhite));
  EXPECT_GT(glyph, 5);
  EXPECT_EQ(Count(box, Rgb(clTeal)) + glyph, area);
  EXPECT_EQ(glyph, InkOf(*dv, "18", {}, clWhite));
  // Just outside the box the panel shows.
  EXPECT_EQ(px(box.Left - 2, box.Top + 3), Rgb(clBtnFace));
  // A new selection colour moves with a write.
  dv->SetSelectColor(clNavy);
  EXPECT_EQ(Count(box, Rgb(clNavy)) + glyph, area);
}

TEST_F(PaintTest, TodayHasASunkenFrame) {
  // Today is Thursday 11 February 1999: column 5 of the second week, Sunday first.
  const TRect cell = a().CellRect(5, 2);
  const TRect box = TextBox(5, 2, "11");
  const int xL = cell.Left + 4, xR = cell.Right, yT = cell.Top, yB = cell.Bottom - 2;
  for (const int selected : {18, 11}) {
    SCOPED_TRACE(selected == 11 ? "today selected" : "another day selected");
    a().SetDate(Word(selected), 2, 1999);
    for (int y = yT + 1; y <= yB; ++y)
      EXPECT_EQ(px(xL, y), Rgb(clGray)) << y;
    for (int x = xL; x < xR; ++x)
      EXPECT_EQ(px(x, yT), Rgb(clGray)) << x;
    for (int y = yT; y < yB; ++y)
      EXPECT_EQ(px(xR, y), Rgb(clWhite)) << y;
    for (int x = xL + 1; x <= xR; ++x)
      EXPECT_EQ(px(x, yB), Rgb(clWhite)) << x;
    // The frame lies around the text box: selected, today is the whole box in the
    // selection colour under white digits, inside the frame.
    const int glyph = Count(box, Rgb(clWhite));
    if (selected == 11) {
      EXPECT_EQ(glyph, InkOf(*dv, "11", {}, clWhite));
      EXPECT_EQ(Count(box, Rgb(clTeal)) + glyph, box.Width() * box.Height());
    } else {
      EXPECT_EQ(Count(box, Rgb(clTeal)), 0);
      EXPECT_EQ(Count(box, Rgb(clBlack)), InkOf(*dv, "11", {}, clBlack));
    }
  }
  // Another month has no today.
  a().SetDate(11, 3, 1999);
  EXPECT_EQ(Count({xL, yT, xR, yT + 1}, Rgb(clGray)), 0);
}

TEST_F(PaintTest, FocusRectangleOnlyWithTheFocus) {
  a().SetDate(18, 2, 1999);
  const TRect cell = a().CellRect(5, 3);
  const TRect bottomRow{cell.Left + 4, cell.Bottom - 1, cell.Right, cell.Bottom};
  const QRgb inverted = 0xFF000000u | (~Rgb(clBtnFace) & 0xFFFFFFu);
  EXPECT_EQ(Count(bottomRow, inverted), 0);

  QWidget* w = dv->Handle();
  w->show();
  QApplication::setActiveWindow(w);
  dv->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return GetFocus() == w; }));
  dv->Repaint();
  EXPECT_EQ(Count(bottomRow, inverted), (bottomRow.Width() + 1) / 2);
  // The dots alternate.
  EXPECT_NE(px(bottomRow.Left, bottomRow.Top) == inverted,
            px(bottomRow.Left + 1, bottomRow.Top) == inverted);
  w->clearFocus();
  dv->Repaint();
  EXPECT_EQ(Count(bottomRow, inverted), 0);
  w->hide();
}

TEST_F(PaintTest, WeekendColoursFollowTheWeekday) {
  // Sunday first: the 7th (Sunday) in column 1, the 13th (Saturday) in column 7.
  EXPECT_GT(Count(TextBox(1, 2, "7"), Rgb(clRed)), 0);
  EXPECT_GT(Count(TextBox(7, 2, "13"), Rgb(clRed)), 0);
  EXPECT_EQ(Count(TextBox(2, 2, "8"), Rgb(clRed)), 0);
  // Monday first: Saturday and Sunday move to columns 6 and 7.
  dv->SetStartDay(1);
  EXPECT_GT(Count(TextBox(6, 2, "13"), Rgb(clRed)), 0);
  EXPECT_GT(Count(TextBox(7, 2, "14"), Rgb(clRed)), 0);
  EXPECT_EQ(Count(TextBox(1, 2, "8"), Rgb(clRed)), 0);
  EXPECT_GT(Count(TextBox(1, 2, "8"), Rgb(clBlack)), 0);
  // The day names follow the first weekday: column 1 is Monday's.
  const TPoint names = a().CellPoint(1, 0);
  const int w = dv->Canvas()->TextWidth(" ma");
  // (The separator crosses the text box's last row, where " ma" has no ink.)
  const int h = dv->Canvas()->TextHeight(" ma") - 1;
  EXPECT_EQ(Count({names.X - w, names.Y, names.X, names.Y + h}, Rgb(clBlack)),
            InkOf(*dv, " ma", {}, clBlack));
}

TEST_F(PaintTest, DayNamesStartAtTheFirstWeekday) {
  // Column 1 shows the first weekday's name and column 7 the day before it; the
  // weekend columns move along (Saturday the 6th and Sunday the 7th of February).
  struct Case {
    int startDay;
    const char *first, *last;
  } cases[] = {{3, "wo", "di"}, {5, "vr", "do"}, {6, "za", "vr"}, {2, "di", "ma"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startDay);
    dv->SetStartDay(c.startDay);
    for (const auto& [col, name] : {std::pair{1, c.first}, std::pair{7, c.last}}) {
      const std::string text = std::string(" ") + name;
      const TPoint p = a().CellPoint(col, 0);
      const int w = dv->Canvas()->TextWidth(text);
      // (The separator crosses the text box's last row, where the names have no ink.)
      const int h = dv->Canvas()->TextHeight(text) - 1;
      EXPECT_EQ(Count({p.X - w, p.Y, p.X, p.Y + h}, Rgb(clBlack)), InkOf(*dv, text, {}, clBlack))
          << name;
    }
    for (const int day : {6, 7}) {
      const auto cell = a().DateToCell(D(1999, 2, day));
      EXPECT_EQ(Count(TextBox(cell.Col, cell.Row, std::to_string(day)), Rgb(clRed)),
                InkOf(*dv, std::to_string(day), {}, clRed))
          << day;
    }
    const auto friday = a().DateToCell(D(1999, 2, 5));
    EXPECT_EQ(Count(TextBox(friday.Col, friday.Row, "5"), Rgb(clRed)), 0);
  }
}

TEST_F(PaintTest, SeparatorsUnderTheDayNamesAndTheMonthTitle) {
  // An etched line: the text colour, and white one pixel lower; under the day names it
  // spans the grid and 6 pixels more, under the month view's title the whole width.
  // The title is centred over the whole width, week numbers or not.
  struct Case {
    bool dayView, weeks;
    const char* picture;
  } cases[] = {{true, false, "day-view.png"},
               {true, true, "day-view-weeks.png"},
               {false, false, "month-view.png"},
               {false, true, "month-view-weeks.png"}};
  dv->SetTextColor(clNavy);
  TCanvas& canvas = *dv->Canvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    dv->SetShowWeeks(c.weeks);
    if (dv->DayMode() != c.dayView)
      a().ToggleDayMode();
    const int y = canvas.TextHeight("99") + 4 - 5 + 16;
    const int left = c.dayView ? a().GridLeft() : 0;
    const int right = c.dayView ? 7 * (canvas.TextWidth("99") + 6) + left + 6 : dv->Width();
    int dark = 0, white = 0;
    for (int x = left; x < right; ++x) {
      dark += px(x, y) == Rgb(clNavy);
      white += px(x, y + 1) == Rgb(clWhite);
    }
    EXPECT_EQ(dark, right - left);
    EXPECT_EQ(white, right - left);
    if (c.dayView) {
      EXPECT_EQ(px(right, y), Rgb(clBtnFace));
      if (left > 0) {
        EXPECT_EQ(px(left - 1, y), Rgb(clBtnFace));
      }
    } else {
      const int w = canvas.TextWidth("Select month");
      const int titleLeft = (dv->Width() - w) / 2;
      // Columns with ink of the title, above the line.
      auto inkColumns = [&](int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x)
          n += Count({x, 16, x + 1, y}, Rgb(clNavy)) > 0;
        return n;
      };
      EXPECT_GT(inkColumns(titleLeft, titleLeft + w), w / 2);
      EXPECT_EQ(inkColumns(0, titleLeft) + inkColumns(titleLeft + w, dv->Width()), 0);
    }
    Save(c.picture);
  }
}

TEST_F(PaintTest, NeighbouringMonthsAndEventDates) {
  DateHints hints;
  dv->SetOnGetDateHint(TGetDateEvent(&hints, &DateHints::GetDateHint));
  dv->Repaint();
  // 31 January in the first cell, in the inverse colour, plain.
  EXPECT_EQ(Count(TextBox(1, 1, "31"), Rgb(clWhite)), InkOf(*dv, "31", {}, clWhite));
  // The 1st of March among the next month's cells is bold; the 2nd is not.
  EXPECT_EQ(Count(TextBox(2, 5, "1"), Rgb(clWhite)), InkOf(*dv, "1", {fsBold}, clWhite));
  EXPECT_EQ(Count(TextBox(3, 5, "2"), Rgb(clWhite)), InkOf(*dv, "2", {}, clWhite));
  // The 15th of February (a Monday) is bold in the text colour.
  EXPECT_EQ(Count(TextBox(2, 3, "15"), Rgb(clBlack)), InkOf(*dv, "15", {fsBold}, clBlack));
  EXPECT_NE(InkOf(*dv, "15", {fsBold}, clBlack), InkOf(*dv, "15", {}, clBlack));
  // 42 questions per paint, column by column.
  ASSERT_EQ(hints.asked.size(), 42u);
  EXPECT_EQ(hints.asked[0], D(1999, 1, 31));
  EXPECT_EQ(hints.asked[1], D(1999, 2, 7));
  EXPECT_EQ(hints.asked[5], D(1999, 3, 7));
  EXPECT_EQ(hints.asked[6], D(1999, 2, 1));
  EXPECT_EQ(hints.asked[41], D(1999, 3, 13));
}

TEST_F(PaintTest, WeekNumbersWrapToOne) {
  struct Case {
    int startDay, startMonth, year, month;
    std::vector<std::string> rows;
  } cases[] = {
      {1, 1, 1999, 12, {"49", "50", "51", "52", "53", "1"}},
      {5, 1, 2000, 1, {"52", "53", "1", "1", "1", "1"}},
      {1, 1, 1999, 2, {"6", "7", "8", "9", "10", "11"}},
  };
  dv->SetShowWeeks(true);
  for (const Case& c : cases) {
    dv->YearStartAt()->SetStartDay(c.startDay);
    dv->YearStartAt()->SetStartMonth(c.startMonth);
    a().SetDate(1, Word(c.month), Word(c.year));
    for (int row = 1; row <= 6; ++row) {
      const std::string& text = c.rows[std::size_t(row - 1)];
      const int top = row * a().CellHeight() + a().GridTop();
      const TRect box{4, top, 4 + dv->Canvas()->TextWidth(text), top + 14};
      EXPECT_EQ(Count(box, Rgb(clBlack)), InkOf(*dv, text, {}, clBlack))
          << c.month << '/' << c.year << " row " << row;
    }
  }
  // The week column's line at x = 18 runs to the bottom edge.
  EXPECT_EQ(px(18, dv->Height() - 2), Rgb(clBlack));
}

TEST_F(PaintTest, CaptionIsCentredOverItsBand) {
  const int w = dv->Canvas()->TextWidth("feb 1999");
  // Without week numbers the band is the whole width.
  EXPECT_EQ(a().CaptionLeft(), (dv->Width() - w) / 2);
  EXPECT_EQ(a().CaptionRight(), a().CaptionLeft() + w);
  auto inkColumns = [&](int from, int to) {
    int n = 0;
    for (int x = from; x < to; ++x)
      n += Count({x, 0, x + 1, 13}, Rgb(clBlack)) > 0;
    return n;
  };
  const int left = a().CaptionLeft();
  EXPECT_GT(inkColumns(left, left + w), w / 2);
  EXPECT_EQ(inkColumns(16, left - 1) + inkColumns(left + w + 1, dv->Width() - 16), 0);
  // With week numbers it is centred between x = 20 and the right edge.
  dv->SetShowWeeks(true);
  const int shifted = 20 + (dv->Width() - w - 20) / 2;
  EXPECT_EQ(a().CaptionLeft(), shifted - 20);
  EXPECT_GT(inkColumns(shifted, shifted + w), w / 2);
  EXPECT_EQ(inkColumns(36, shifted - 1) + inkColumns(shifted + w + 1, dv->Width() - 16), 0);
  // The left arrow moves with the grid; the right arrow never does.
  EXPECT_EQ(px(26, 6), Rgb(clBlack));
  EXPECT_EQ(px(6, 6), Rgb(clBtnFace));
  EXPECT_EQ(px(dv->Width() - 6, 6), Rgb(clBlack));
}

TEST_F(PaintTest, HotElementsUseTheSelectionColour) {
  a().RightArrowHot() = true;
  dv->Repaint();
  EXPECT_EQ(px(dv->Width() - 8, 6), Rgb(clTeal));
  DateHints hints;
  dv->SetOnGetDateHint(TGetDateEvent(&hints, &DateHints::GetDateHint));
  a().CaptionHot() = true;
  a().DrawCaption(); // a hover redraw: in place, at once, without a paint
  EXPECT_TRUE(hints.asked.empty());
  EXPECT_GT(Count({a().CaptionLeft(), 0, a().CaptionRight(), 13}, Rgb(clTeal)), 10);
  a().CaptionHot() = false;
  a().DrawCaption();
  EXPECT_EQ(Count({a().CaptionLeft(), 0, a().CaptionRight(), 13}, Rgb(clTeal)), 0);
}

TEST_F(PaintTest, MonthViewHighlightsTheShownMonth) {
  ASSERT_TRUE(a().ToggleDayMode());
  EXPECT_EQ(a().MonthCellWidth(), dv->Width() / 4);
  EXPECT_EQ(a().MonthCellHeight(), (dv->Height() - 16) / 4);
  const int cw = a().MonthCellWidth(), ch = a().MonthCellHeight();
  auto nameBox = [&](int col, int row, const std::string& text) {
    const int x = (col - 1) * cw + 5, y = row * ch + 16 - 10;
    return TRect{x, y, x + dv->Canvas()->TextWidth(text), y + dv->Canvas()->TextHeight(text)};
  };
  const TRect feb = nameBox(2, 1, "Feb");
  EXPECT_EQ(Count(feb, Rgb(clTeal)) + Count(feb, Rgb(clWhite)), feb.Width() * feb.Height());
  EXPECT_EQ(Count(nameBox(1, 1, "Jan"), Rgb(clTeal)), 0);
  EXPECT_EQ(Count(nameBox(3, 1, "Mrt"), Rgb(clBlack)), InkOf(*dv, "Mrt", {}, clBlack));
  // December is the last name of the last row.
  a().SetDate(24, 12, 1999);
  dv->SetDayMode(false);
  const TRect dec = nameBox(4, 3, "Dec");
  EXPECT_EQ(Count(dec, Rgb(clTeal)) + Count(dec, Rgb(clWhite)), dec.Width() * dec.Height());
  // Week numbers shift nothing in the month view: the names keep their places in the
  // wider control's quarters, and the left arrow stays at 5..10.
  dv->SetShowWeeks(true);
  EXPECT_EQ(a().MonthCellWidth(), dv->Width() / 4);
  const int wideW = a().MonthCellWidth();
  const TRect wideDec{3 * wideW + 5, dec.Top, 3 * wideW + 5 + dec.Width(), dec.Bottom};
  EXPECT_EQ(Count(wideDec, Rgb(clTeal)) + Count(wideDec, Rgb(clWhite)),
            wideDec.Width() * wideDec.Height());
  EXPECT_EQ(px(6, 6), Rgb(clBlack));
  EXPECT_EQ(px(26, 6), Rgb(clBtnFace));
}

TEST_F(PaintTest, TwoCellPaintChangesNothingElse) {
  DateHints hints;
  dv->SetOnGetDateHint(TGetDateEvent(&hints, &DateHints::GetDateHint));
  a().SetDate(18, 2, 1999);
  const QImage before = img().copy();
  hints.asked.clear();
  // Move the selection to the 16th and change the text colour behind the control's back:
  // only the two invalidated cells may show either.
  a().Date() = a().ViewDate() = D(1999, 2, 16);
  a().TextColorField() = clGreen;
  const auto from = a().DateToCell(D(1999, 2, 18));
  const auto to = a().DateToCell(D(1999, 2, 16));
  a().InvalidateCell(from.Col, from.Row);
  a().InvalidateCell(to.Col, to.Row);
  dv->Update();
  EXPECT_EQ(hints.asked.size(), 42u);
  const TRect r1 = a().CellRect(from.Col, from.Row), r2 = a().CellRect(to.Col, to.Row);
  EXPECT_EQ(ChangedOutside(before, {r1, r2}), 0);
  EXPECT_EQ(Count(TextBox(from.Col, from.Row, "18"), Rgb(clTeal)), 0);
  EXPECT_GT(Count(TextBox(from.Col, from.Row, "18"), Rgb(clGreen)), 0);
  EXPECT_GT(Count(TextBox(to.Col, to.Row, "16"), Rgb(clTeal)), 0);
  // Column 0 stands for column 7: the 20th (a Saturday, last in its row) is repainted
  // alone when it becomes the selection.
  const QImage twoCells = img().copy();
  a().Date() = a().ViewDate() = D(1999, 2, 20);
  a().InvalidateCell(0, 3);
  dv->Update();
  const TRect last = a().CellRect(7, 3);
  EXPECT_EQ(last, (TRect{6 * a().CellWidth(), 3 * a().CellHeight() + 14, 7 * a().CellWidth() + 2,
                         4 * a().CellHeight() + 14}));
  EXPECT_EQ(ChangedOutside(twoCells, {last}), 0);
  EXPECT_GT(Count(TextBox(7, 3, "20"), Rgb(clTeal)), 20);
}

TEST_F(PaintTest, NothingToPaintBeforeTheWindowExists) {
  TDayvane fresh(nullptr);
  TDayvaneAccess fa{fresh};
  fresh.Repaint();
  fa.InvalidateCell(3, 3);
  EXPECT_FALSE(fresh.HandleAllocated());
  EXPECT_EQ(std::tuple(fa.CellWidth(), fa.CellHeight(), fa.CaptionLeft(), fa.CaptionRight()),
            std::tuple(0, 0, 0, 0));
}

struct Thrower {
  void GetDateHint(TObject*, TDateTime, bool&) { throw EConvertError("no dates today"); }
};

TEST_F(PaintTest, AHandlerFailingInAPaintIsReportedNotPropagated) {
  Thrower thrower;
  dv->SetOnGetDateHint(TGetDateEvent(&thrower, &Thrower::GetDateHint));
  dv->Handle()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dv->Handle()));
  QCoreApplication::processEvents();
  Messages.clear();
  dv->Invalidate();
  dv->Handle()->repaint(); // Qt's own paint event, as the event loop delivers it
  QCoreApplication::processEvents();
  EXPECT_EQ(Messages, std::vector<std::string>{"no dates today"});
  // Called directly, the painter's failure reaches the caller.
  EXPECT_THROW(dv->Repaint(), EConvertError);
}

TEST_F(PaintTest, TooSmallForItsTexts) {
  // Narrower than the caption and lower than the header: drawn clipped, never broken.
  // Painted as the event loop paints, where a failure would show as an error box.
  dv->Handle()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dv->Handle()));
  auto paint = [&] {
    dv->Invalidate();
    dv->Handle()->repaint();
    QCoreApplication::processEvents();
  };
  dv->SetBounds(0, 0, 30, 10);
  paint();
  EXPECT_EQ(a().CaptionLeft(), 0);
  EXPECT_LE(a().CaptionRight(), dv->Canvas()->TextWidth("feb 1999"));
  dv->SetDayMode(false);
  paint();
  EXPECT_LE(a().MonthCellHeight(), 0); // no room for the names
  EXPECT_EQ(a().MonthCellWidth(), 7);
  dv->SetBounds(0, 0, 0, 0);
  paint();
  dv->SetDayMode(true);
  paint();
  EXPECT_TRUE(Messages.empty());
  dv->Handle()->hide();
}

TEST_F(PaintTest, TheEndsOfTheCalendar) {
  DateHints hints;
  dv->SetOnGetDateHint(TGetDateEvent(&hints, &DateHints::GetDateHint));
  // January of year 1: the leading December of year 0 is drawn but not asked about.
  a().SetDate(1, 1, 1);
  EXPECT_EQ(hints.asked.size(), 41u);
  EXPECT_EQ(Count(TextBox(1, 1, "31"), Rgb(clWhite)), InkOf(*dv, "31", {}, clWhite));
  // December 9999 (from a Wednesday): the eight trailing days of January 10000 likewise,
  // so column 7 is asked about its first four rows only.
  hints.asked.clear();
  a().SetDate(31, 12, 9999);
  EXPECT_EQ(hints.asked.size(), 34u);
  EXPECT_EQ(hints.asked.back(), D(9999, 12, 25));
}

} // namespace dayvane_paint_test
