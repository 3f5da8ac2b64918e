// The calendar under real input: Qt mouse and key events on its window, the
// dates and events that follow, what is redrawn, and the date hints.
#include "input_fixture.h"

#include "StdCtrls.h"
#include "WinShim.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>

using namespace vcl;

namespace dayvane_input_test {

using namespace input_fixture;

// The tables below run both ways. Right to left the calendar is its mirror image: each
// point a table works out left to right is pressed at its mirror image, Left and Right
// swap, and the dates and events that follow are the same.
class BothWays : public InputTest, public ::testing::WithParamInterface<TBiDiMode> {
public:
  void SetUp() override {
    InputTest::SetUp();
    dv->SetBiDiMode(GetParam());
    Settle();
  }
  bool Rtl() const { return GetParam() == bdRightToLeft; }
  QPoint Seen(QPoint p) const { return Rtl() ? QPoint(dv->Width() - 1 - p.x(), p.y()) : p; }
  TRect Seen(TRect r) const {
    return Rtl() ? TRect{dv->Width() - r.Right, r.Top, dv->Width() - r.Left, r.Bottom} : r;
  }
  int SeenKey(int key) const {
    if (!Rtl())
      return key;
    return key == Qt::Key_Left ? Qt::Key_Right : key == Qt::Key_Right ? Qt::Key_Left : key;
  }
  // Day cell (col, row) where it lies left to right.
  QPoint LtrCell(int col, int row) {
    dv->SetBiDiMode(bdLeftToRight);
    const QPoint p = Cell(col, row);
    dv->SetBiDiMode(GetParam());
    return p;
  }
};

INSTANTIATE_TEST_SUITE_P(Directions, BothWays, ::testing::Values(bdLeftToRight, bdRightToLeft),
                         [](const ::testing::TestParamInfo<TBiDiMode>& info) {
                           return info.param == bdLeftToRight ? "LeftToRight" : "RightToLeft";
                         });

// ---- Mouse: days ---------------------------------------------------------

TEST_F(InputTest, AClickInTheShownMonthRedrawsOnlyTwoCells) {
  Focus();
  // A colour changed behind the control's back shows wherever it redraws.
  a().TextColorField() = clGreen;
  const QImage before = img().copy();
  const auto from = a().DateToCell(D(1999, 2, 11));
  const auto to = a().DateToCell(D(1999, 2, 18));
  Click(Cell(to.Col, to.Row));
  EXPECT_EQ(Selected(), "1999-02-18");
  EXPECT_EQ(a().ViewDate(), D(1999, 2, 18));
  EXPECT_EQ(log.events, Events{"DaySelect"});
  const TRect oldCell = a().CellRect(from.Col, from.Row), newCell = a().CellRect(to.Col, to.Row);
  EXPECT_EQ(ChangedOutside(before, {oldCell, newCell}), 0);
  EXPECT_GT(Count(newCell, clTeal), 20);
  EXPECT_EQ(Count(oldCell, clTeal), 0);
  EXPECT_GT(Count(oldCell, clGreen), 0);
}

TEST_P(BothWays, ClicksOnDaysOfEveryKind) {
  // February 1999 starts on a Monday: with Sunday first, 31 January leads the grid
  // and 1..13 March trail it.
  struct Case {
    const char* what;
    bool weeks;
    int col, row;
    const char* selected;
    const char* caption;
  } cases[] = {
      {"a day of the shown month", false, 4, 3, "1999-02-17", "Feb 1999"},
      {"the previous month's day", false, 1, 1, "1999-01-31", "Jan 1999"},
      {"the next month's first day", false, 2, 5, "1999-03-01", "Mar 1999"},
      {"the last cell", false, 7, 6, "1999-03-13", "Mar 1999"},
      {"with week numbers", true, 5, 2, "1999-02-11", "Feb 1999"},
      {"with week numbers, the previous month", true, 1, 1, "1999-01-31", "Jan 1999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dv->SetShowWeeks(c.weeks);
    Start(D(1999, 2, 11));
    Click(Seen(LtrCell(c.col, c.row)));
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(Ymd(a().ViewDate()), c.selected);
    EXPECT_EQ(a().Caption(), c.caption);
    EXPECT_EQ(log.events, Events{"DaySelect"});
    // The picture follows: the selected day's box in its cell of the new grid.
    const auto cell = a().DateToCell(a().Date());
    EXPECT_GT(Count(a().CellRect(cell.Col, cell.Row), clTeal), 20);
  }
}

TEST_P(BothWays, TheEdgesOfTheDayGrid) {
  dv->SetShowWeeks(true);
  Start(D(1999, 2, 11));
  const int cw = a().CellWidth(), ch = a().CellHeight(), gl = a().GridLeft();
  const int row2 = Cell(1, 2).y();
  // The week-number column selects the first day of its row ...
  Click(Seen(QPoint{gl - 1, row2}));
  EXPECT_EQ(Selected(), "1999-02-07");
  // ... and its leftmost pixels, a whole cell left of the grid, the day before it.
  Click(Seen(QPoint{gl - cw, row2}));
  EXPECT_EQ(Selected(), "1999-02-06");
  // The top pixel row of the first week selects nothing; one lower selects.
  Start(D(1999, 2, 11));
  const int top = a().GridTop() + ch;
  Click(Seen(QPoint{LtrCell(3, 1).x(), top}));
  EXPECT_EQ(Selected(), "1999-02-11");
  EXPECT_EQ(log.events, Events{});
  Click(Seen(QPoint{LtrCell(3, 1).x(), top + 1}));
  EXPECT_EQ(Selected(), "1999-02-02");
  // Right of and below the grid count as its last column and row.
  Start(D(1999, 2, 11));
  Click(Seen(QPoint{dv->Width() - 2, dv->Height() - 2}));
  EXPECT_EQ(Selected(), "1999-03-13");
}

TEST_F(InputTest, TheReleaseReportsOnlyNearThePress) {
  struct Case {
    int dx, dy;
    bool reported;
  } cases[] = {{0, 0, true}, {3, 3, true}, {-3, 3, true}, {4, 0, false}, {0, -4, false}};
  for (const Case& c : cases) {
    Start(D(1999, 2, 11));
    const QPoint p = CellOf(D(1999, 2, 17));
    QTest::mousePress(Window(), Qt::LeftButton, {}, InWindow(p));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, InWindow(p + QPoint(c.dx, c.dy)));
    EXPECT_EQ(log.events, c.reported ? Events{"DaySelect"} : Events{}) << c.dx << ", " << c.dy;
    EXPECT_EQ(Selected(), "1999-02-17");
  }
  // A press on the header, an arrow or the caption reports nothing on its release.
  for (QPoint p : {QPoint(40, 3), LeftArrow(), RightArrow(), Caption()}) {
    dv->SetDayMode(true);
    Start(D(1999, 2, 11));
    Click(p);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "DaySelect"), 0)
        << p.x() << ", " << p.y();
  }
}

// ---- Mouse: the header ----------------------------------------------------

TEST_P(BothWays, ArrowsAndCaptionInBothViews) {
  enum Zone { Left, Right, Title };
  enum View { Days, Months };
  struct Case {
    const char* what;
    TDateTime from;
    View view;
    bool monthSelect, weeks;
    Zone zone;
    const char* selected;
    const char* caption;
    View viewAfter;
    const char* events;
  } cases[] = {
      {"next month, day clamped", D(1999, 1, 31), Days, true, false, Right, "1999-02-28",
       "Feb 1999", Days, ""},
      {"previous month", D(1999, 2, 11), Days, true, false, Left, "1999-01-11", "Jan 1999", Days,
       ""},
      {"previous month over the year, week numbers shown", D(1999, 1, 5), Days, true, true, Left,
       "1998-12-05", "Dec 1998", Days, ""},
      {"next year", D(2000, 2, 29), Months, true, false, Right, "2001-02-28", "2001", Months, ""},
      {"previous year", D(1999, 2, 11), Months, true, false, Left, "1998-02-11", "1998", Months,
       ""},
      {"next year, week numbers shown", D(1999, 2, 11), Months, true, true, Right, "2000-02-11",
       "2000", Months, ""},
      {"caption to the month view", D(1999, 2, 11), Days, true, false, Title, "1999-02-11", "1999",
       Months, "MonthSelect"},
      {"caption back to the day view", D(1999, 2, 11), Months, true, true, Title, "1999-02-11",
       "Feb 1999", Days, "MonthSelect"},
      {"caption without month select", D(1999, 2, 11), Days, false, false, Title, "1999-02-11",
       "Feb 1999", Days, ""},
      {"month view caption without month select", D(1999, 2, 11), Months, false, false, Title,
       "1999-02-11", "1999", Months, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dv->SetShowWeeks(c.weeks);
    dv->SetDayMode(c.view == Days);
    dv->SetMonthSelect(true);
    Start(c.from);
    const QPoint p = c.zone == Left ? LeftArrow() : c.zone == Right ? RightArrow() : Caption();
    dv->SetMonthSelect(c.monthSelect);
    Click(Seen(p));
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(Ymd(a().ViewDate()), c.selected);
    EXPECT_EQ(a().Caption(), c.caption);
    EXPECT_EQ(dv->DayMode(), c.viewAfter == Days);
    EXPECT_EQ(Logged(), c.events);
    EXPECT_EQ(GetFocus(), w()); // every left press takes the focus
  }
}

// (Right to left the back arrow, "left" here, is the one on the right.)
TEST_P(BothWays, HoverLightsTheArrowsAndTheCaption) {
  Settle();
  const QPoint rightTip = Seen(QPoint{dv->Width() - 8, 6});
  auto litRight = [&] { return img().pixel(rightTip) == ColorToQRgb(clTeal); };
  auto captionTeal = [&] {
    const int off = a().GridLeft();
    return Count(Seen(TRect{off + a().CaptionLeft(), 0, off + a().CaptionRight(), 13}), clTeal);
  };
  Move(Seen(RightArrow()));
  EXPECT_TRUE(a().RightArrowHot());
  EXPECT_TRUE(litRight());
  Move(Seen(LeftArrow()));
  EXPECT_TRUE(a().LeftArrowHot());
  EXPECT_FALSE(a().RightArrowHot());
  EXPECT_FALSE(litRight());
  EXPECT_EQ(img().pixel(Seen(QPoint{a().GridLeft() + 8, 6})), ColorToQRgb(clTeal));
  Move(Seen(Caption()));
  EXPECT_FALSE(a().LeftArrowHot());
  EXPECT_GT(captionTeal(), 10);
  // Without month selection the caption never lights.
  Move(Seen(QPoint{5, 60}));
  EXPECT_EQ(captionTeal(), 0);
  dv->SetMonthSelect(false);
  Move(Seen(Caption()));
  EXPECT_FALSE(a().CaptionHot());
  EXPECT_EQ(captionTeal(), 0);
  // Leaving the control straight from a lit arrow leaves it lit, in repaints too,
  // until a move over the control finds the pointer elsewhere.
  Move(Seen(RightArrow()));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(w(), &leave);
  dv->Repaint();
  EXPECT_TRUE(litRight());
  Move(Seen(QPoint{5, 60}));
  EXPECT_FALSE(litRight());
}

// ---- Mouse: the month view --------------------------------------------------

TEST_P(BothWays, MonthPicks) {
  dv->SetWidth(139); // 3 pixels right of the fourth column: the rule's "column 5"
  struct Case {
    const char* what;
    TDateTime from;
    int col, row; // the name whose top-left pixel row is pressed
    int dy;       // added to the press's y
    const char* selected;
  } cases[] = {
      {"April from the 31st", D(1999, 1, 31), 4, 1, 0, "1999-04-30"},
      {"February of a leap year from the 30th", D(2000, 1, 30), 2, 1, 0, "2000-02-29"},
      {"the top pixel row of a row picks in that row", D(1999, 2, 11), 1, 2, 0, "1999-05-11"},
      {"one pixel higher, in the row above", D(1999, 2, 11), 1, 2, -1, "1999-01-11"},
      {"between the title and the first row", D(1999, 2, 11), 3, 1, -5, "1999-03-11"},
      {"November", D(1999, 2, 11), 3, 3, 2, "1999-11-11"},
      {"column 5 of the second band", D(1999, 2, 11), 5, 2, 0, "1999-09-11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dv->SetDayMode(false);
    Start(c.from);
    const int cw = a().MonthCellWidth(), ch = a().MonthCellHeight();
    // (Column 5 lies in the calendar's last pixels.)
    Click(Seen(QPoint{std::min((c.col - 1) * cw + 5, dv->Width() - 1),
                      c.row * ch + a().GridTop() - 10 + c.dy}));
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(Ymd(a().ViewDate()), c.selected);
    EXPECT_TRUE(dv->DayMode());
    EXPECT_EQ(a().Caption().substr(a().Caption().size() - 4), std::string(c.selected, 4));
    EXPECT_EQ(log.events, Events{}); // a pick reports nothing, on the press or the release
  }
  // Below the third row: the third row, September to December from left to right;
  // right of December there it names no month and nothing happens.
  dv->SetDayMode(false);
  Start(D(1999, 2, 11));
  Click(Seen(QPoint{3 * a().MonthCellWidth() + 5, dv->Height() - 1}));
  EXPECT_EQ(Selected(), "1999-12-11");
  dv->SetDayMode(false);
  Start(D(1999, 2, 11));
  Click(Seen(QPoint{dv->Width() - 1, dv->Height() - 1}));
  EXPECT_EQ(Selected(), "1999-02-11");
  EXPECT_FALSE(dv->DayMode());
}

TEST_F(InputTest, AMonthPickAfterARestoreIsInTheYearOnScreen) {
  // Two years on with the arrow, then the right button brings the saved date back:
  // the month view still shows 2001, and "Mar" picks March 2001.
  dv->SetDayMode(false);
  Start(D(1999, 2, 11));
  Click(RightArrow());
  Click(RightArrow());
  ASSERT_EQ(a().Caption(), "2001");
  Click({dv->Width() / 2, dv->Height() / 2}, Qt::RightButton);
  ASSERT_EQ(Selected(), "1999-02-11");
  Click({2 * a().MonthCellWidth() + 5, a().MonthCellHeight() + a().GridTop() - 10});
  EXPECT_EQ(Selected(), "2001-03-11");
  EXPECT_EQ(Ymd(a().ViewDate()), "2001-03-11");
  EXPECT_EQ(a().Caption(), "Mar 2001");
}

// ---- Mouse: the right button and the double click ----------------------------

TEST_F(InputTest, TheRightButtonRestoresTheSavedDate) {
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(200, 10, 80, 21);
  Focus();
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  ASSERT_EQ(Selected(), "1999-02-13");
  edit->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return GetFocus() == edit->Handle(); }));
  log.events.clear();
  const QImage before = img().copy();
  // The press does nothing, not even take the focus; the release restores the date
  // without a redraw and without a report (no day press was recorded near it).
  QTest::mousePress(Window(), Qt::RightButton, {}, InWindow(CellOf(D(1999, 2, 20))));
  EXPECT_EQ(Selected(), "1999-02-13");
  EXPECT_EQ(GetFocus(), edit->Handle());
  QTest::mouseRelease(Window(), Qt::RightButton, {}, InWindow(CellOf(D(1999, 2, 20))));
  Settle();
  EXPECT_EQ(Selected(), "1999-02-11");
  EXPECT_EQ(Ymd(a().ViewDate()), "1999-02-13");
  EXPECT_EQ(std::tuple(dv->Day(), dv->Month(), dv->Year()), std::tuple(11, 2, 1999));
  EXPECT_EQ(ChangedOutside(before, {}), 0);
  EXPECT_EQ(log.events, Events{});
  // With date hints on, the move there recorded the point: the release reports.
  dv->SetEventHints(true);
  Move(CellOf(D(1999, 2, 20)) + QPoint(1, 0)); // (the pointer was there: a move is a step)
  Click(CellOf(D(1999, 2, 20)), Qt::RightButton);
  EXPECT_EQ(log.events, Events{"DaySelect"});
  // A click on a day after the restore selects the day drawn there, and the whole
  // picture follows (the old box still stood at the cursor).
  Click(CellOf(D(1999, 2, 24)));
  EXPECT_EQ(Selected(), "1999-02-24");
  EXPECT_EQ(
      Count(a().CellRect(a().DateToCell(D(1999, 2, 13)).Col, a().DateToCell(D(1999, 2, 13)).Row),
            clTeal),
      0);
}

TEST_F(InputTest, OnlyALeftPressCapturesTheMouse) {
  // A second calendar and an edit box beside the first. The right button is pressed
  // on the first calendar's 20th and released elsewhere: over the edit box nobody
  // gets the release, over the other calendar that one does; while the left button
  // is held (it captured the mouse) the pressed calendar gets it wherever it is.
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(200, 10, 80, 21);
  auto* other = new TDayvane(form.get());
  other->SetParent(form.get());
  other->SetBounds(150, 100, 136, 152);
  TDayvaneAccess o{*other};
  o.SetDate(1, 1, 2000);
  Settle();
  const auto inCalendar = [&](TWinControl* c, QPoint p) {
    return w()->mapFromGlobal(c->Handle()->mapToGlobal(p));
  };
  const struct {
    const char* what;
    bool leftHeld;
    std::function<QPoint()> releaseAt; // in the first calendar's coordinates
    const char* selected;              // of the first calendar after the release
    const char* otherSelected;
  } cases[] = {
      {"over the edit box", false,
       [&] {
         return inCalendar(edit, {5, 5});
       },
       "1999-02-13", "2000-01-10"},
      {"over the other calendar", false,
       [&] {
         return inCalendar(other, {60, 60});
       },
       "1999-02-13", "2000-01-01"},
      {"over the pressed calendar", false, [&] { return CellOf(D(1999, 2, 20)); }, "1999-02-11",
       "2000-01-10"},
      {"over the edit box, the left button held", true,
       [&] {
         return inCalendar(edit, {5, 5});
       },
       "1999-02-11", "2000-01-10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(D(1999, 2, 11));
    a().Date() = a().ViewDate() = D(1999, 2, 13); // a cursor away from the saved date
    o.Date() = D(2000, 1, 10);
    const QPoint at = c.releaseAt();
    if (c.leftHeld)
      QTest::mousePress(Window(), Qt::LeftButton, {}, InWindow({40, 3})); // on no day, no arrow
    QTest::mousePress(Window(), Qt::RightButton, {}, InWindow(CellOf(D(1999, 2, 20))));
    QTest::mouseRelease(Window(), Qt::RightButton, {}, InWindow(at));
    if (c.leftHeld)
      QTest::mouseRelease(Window(), Qt::LeftButton, {}, InWindow(at));
    Settle();
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(Ymd(o.Date()), c.otherSelected);
    EXPECT_EQ(Logged(), "");
  }
}

TEST_F(InputTest, ADisabledCalendarTakesNoInput) {
  // Disabled itself, through the panel that holds it or through its form: clicks on a
  // day, the arrows and the caption, the right button, hovering and keys all leave it
  // as it was; enabled again, a click selects.
  auto* panel = new TCustomPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(0, 0, 300, 250);
  dv->SetParent(panel);
  dv->SetEventHints(true);
  Settle();
  const struct {
    const char* what;
    TControl* disabled;
  } cases[] = {{"the calendar", dv}, {"its panel", panel}, {"its form", form.get()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(D(1999, 2, 11));
    Focus();
    Key(Qt::Key_Right);
    c.disabled->SetEnabled(false);
    Settle();
    log.events.clear();
    log.hintsAsked.clear();
    const QImage before = img().copy();
    Move(RightArrow());
    Click(RightArrow());
    Click(LeftArrow());
    Click(Caption());
    Click(CellOf(D(1999, 2, 20)));
    Click(CellOf(D(1999, 2, 20)), Qt::RightButton);
    Move(CellOf(D(1999, 2, 15)));
    QTest::mouseDClick(Window(), Qt::LeftButton, {}, InWindow(CellOf(D(1999, 3, 2))));
    for (const int key : {Qt::Key_Left, Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Escape})
      QTest::keyClick(Window(), Qt::Key(key));
    Settle();
    EXPECT_EQ(Selected(), "1999-02-12");
    EXPECT_EQ(Ymd(a().ViewDate()), "1999-02-12");
    EXPECT_TRUE(dv->DayMode());
    EXPECT_EQ(Logged(), "");
    EXPECT_TRUE(log.hintsAsked.empty());
    EXPECT_EQ(ChangedOutside(before, {}), 0);
    c.disabled->SetEnabled(true);
    Settle();
    Click(CellOf(D(1999, 2, 20)));
    EXPECT_EQ(Selected(), "1999-02-20");
    EXPECT_EQ(Logged(), "DaySelect");
  }
}

TEST_F(InputTest, TheSecondPressOfADoubleClick) {
  struct Case {
    const char* what;
    bool dayMode;
    std::function<QPoint()> where;
    const char* selected;
    bool dayModeAfter;
    const char* events;
  } cases[] = {
      {"a day of the next month: selected once", true, [&] { return Cell(3, 6); }, "1999-03-09",
       true, "DaySelect; DaySelect"},
      {"the right arrow: two steps", true, [&] { return RightArrow(); }, "1999-04-11", true, ""},
      {"the caption: two switches, back where it started", true, [&] { return Caption(); },
       "1999-02-11", true, "MonthSelect; MonthSelect"},
      {"the caption of the month view: two switches", false, [&] { return Caption(); },
       "1999-02-11", false, "MonthSelect; MonthSelect"},
      {"a month name: picked once", false, [&] { return QPoint(5, a().MonthCellHeight() + 6); },
       "1999-01-11", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dv->SetDayMode(c.dayMode);
    Start(D(1999, 2, 11));
    const QPoint p = c.where();
    // Two presses in the double-click time: the widget gets press, release, the double
    // click's press (in place of a second plain press), release.
    QTest::mouseDClick(Window(), Qt::LeftButton, {}, InWindow(p));
    Settle();
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(dv->DayMode(), c.dayModeAfter);
    EXPECT_EQ(Logged(), c.events);
  }
}

// ---- Keyboard --------------------------------------------------------------

TEST_P(BothWays, KeysInBothViews) {
  struct Case {
    const char* what;
    TDateTime from;
    bool dayMode;
    int key;
    const char* selected;
    const char* caption;
    const char* events;
  } cases[] = {
      {"left", D(1999, 2, 11), true, Qt::Key_Left, "1999-02-10", "Feb 1999",
       "DateChange 1999-02-11 1999-02-10"},
      {"right into March", D(1999, 2, 28), true, Qt::Key_Right, "1999-03-01", "Mar 1999",
       "DateChange 1999-02-28 1999-03-01"},
      {"down into the next year", D(1999, 12, 25), true, Qt::Key_Down, "2000-01-01", "Jan 2000",
       "DateChange 1999-12-25 2000-01-01"},
      {"up over a leap day", D(2000, 3, 3), true, Qt::Key_Up, "2000-02-25", "Feb 2000",
       "DateChange 2000-03-03 2000-02-25"},
      {"right onto a leap day", D(2000, 2, 28), true, Qt::Key_Right, "2000-02-29", "Feb 2000",
       "DateChange 2000-02-28 2000-02-29"},
      {"page down, day clamped", D(2000, 1, 31), true, Qt::Key_PageDown, "2000-02-29", "Feb 2000",
       "DateChange 2000-01-31 2000-02-29; MonthChange 2000-01-31 2000-02-29"},
      {"page up", D(1999, 2, 11), true, Qt::Key_PageUp, "1999-01-11", "Jan 1999",
       "DateChange 1999-02-11 1999-01-11; MonthChange 1999-02-11 1999-01-11"},
      {"page up in the month view", D(1999, 2, 11), false, Qt::Key_PageUp, "1999-01-11", "1999",
       "DateChange 1999-02-11 1999-01-11; MonthChange 1999-02-11 1999-01-11"},
      {"page up in the month view, over the year", D(1999, 1, 11), false, Qt::Key_PageUp,
       "1998-12-11", "1998", "DateChange 1999-01-11 1998-12-11; MonthChange 1999-01-11 1998-12-11"},
      {"an arrow in the month view", D(1999, 2, 11), false, Qt::Key_Right, "1999-02-11", "1999",
       "DateChange 1999-02-11 1999-02-11"},
      {"home", D(1999, 2, 11), true, Qt::Key_Home, "1999-02-11", "Feb 1999", ""},
      {"end", D(1999, 2, 11), true, Qt::Key_End, "1999-02-11", "Feb 1999", ""},
      {"enter", D(1999, 2, 11), true, Qt::Key_Return, "1999-02-11", "Feb 1999", ""},
      {"a letter", D(1999, 2, 11), true, Qt::Key_A, "1999-02-11", "Feb 1999", ""},
  };
  Focus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dv->SetDayMode(c.dayMode);
    Start(c.from);
    Key(SeenKey(c.key));
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(Ymd(a().ViewDate()), c.selected);
    EXPECT_EQ(a().Caption(), c.caption);
    EXPECT_EQ(Logged(), c.events);
    EXPECT_EQ(GetFocus(), w()); // no key moves the focus away
  }
}

TEST_F(InputTest, AnArrowWithinTheMonthRedrawsOnlyTwoCells) {
  Focus();
  a().TextColorField() = clGreen;
  const QImage before = img().copy();
  Key(Qt::Key_Left);
  EXPECT_EQ(Selected(), "1999-02-10");
  const auto from = a().DateToCell(D(1999, 2, 11)), to = a().DateToCell(D(1999, 2, 10));
  const TRect oldCell = a().CellRect(from.Col, from.Row), newCell = a().CellRect(to.Col, to.Row);
  EXPECT_EQ(ChangedOutside(before, {oldCell, newCell}), 0);
  EXPECT_GT(Count(newCell, clTeal), 20);
  EXPECT_EQ(Count(oldCell, clTeal), 0);
}

TEST_F(InputTest, SpaceSwitchesViewsAndEscapeRestores) {
  Focus();
  dv->SetMonthSelect(false);
  Key(Qt::Key_Space);
  EXPECT_TRUE(dv->DayMode());
  dv->SetMonthSelect(true);
  Key(Qt::Key_Space);
  EXPECT_FALSE(dv->DayMode());
  EXPECT_EQ(a().Caption(), "1999");
  Key(Qt::Key_Space);
  EXPECT_TRUE(dv->DayMode());
  EXPECT_EQ(a().Caption(), "Feb 1999");
  EXPECT_EQ(log.events, Events{}); // the key switches without OnMonthSelect

  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  const QImage before = img().copy();
  log.events.clear();
  Key(Qt::Key_Escape);
  // The saved date at once; the picture and the cursor stay.
  EXPECT_EQ(std::tuple(dv->Day(), dv->Month(), dv->Year()), std::tuple(11, 2, 1999));
  EXPECT_EQ(Ymd(a().ViewDate()), "1999-02-13");
  EXPECT_EQ(ChangedOutside(before, {}), 0);
  EXPECT_EQ(log.events, Events{});
  // The next arrow goes on from the cursor, and the box moves there alone.
  Key(Qt::Key_Right);
  EXPECT_EQ(Selected(), "1999-02-14");
  EXPECT_EQ(log.events, Events{"DateChange 1999-02-11 1999-02-14"});
  const auto cursor = a().DateToCell(D(1999, 2, 13));
  EXPECT_EQ(Count(a().CellRect(cursor.Col, cursor.Row), clTeal), 0);
}

TEST_F(InputTest, NewMonthNamesLeaveTheDatesAlone) {
  Focus();
  Key(Qt::Key_PageDown);
  Key(Qt::Key_Right); // the cursor on 12 March; the saved date is 11 February
  TNameofMonths names;
  names.SetName(3, "mrt");
  dv->SetNameofMonths(&names);
  EXPECT_EQ(a().Caption(), "mrt 1999"); // the caption follows at once
  EXPECT_EQ(Selected(), "1999-03-12");
  EXPECT_EQ(Ymd(a().ViewDate()), "1999-03-12");
  Key(Qt::Key_Escape);
  EXPECT_EQ(Selected(), "1999-02-11"); // Escape still restores the date set before
}

TEST_F(InputTest, KeysWithAltAreTheSystems) {
  // Alt with a key (a menu's mnemonic, a window manager's move) reaches neither the
  // key-down handler nor KeyPress.
  Focus();
  for (const int key :
       {Qt::Key_Right, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    Start(D(1999, 2, 11));
    QTest::keyClick(Window(), Qt::Key(key), Qt::AltModifier);
    Settle();
    EXPECT_EQ(Selected(), "1999-02-11");
    EXPECT_TRUE(dv->DayMode());
    EXPECT_EQ(Logged(), "");
  }
  // Shift and Ctrl leave a key as it is.
  QTest::keyClick(Window(), Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Selected(), "1999-02-12");
}

TEST_F(InputTest, TheCaptionNamesTheMonthOnScreen) {
  // Arrows into March, Escape (the saved date is in February again; the grid stays on
  // March), then Space twice: the caption names March, as the grid shows.
  Focus();
  Start(D(1999, 2, 27));
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  Key(Qt::Key_Escape);
  ASSERT_EQ(Selected(), "1999-02-27");
  Key(Qt::Key_Space);
  EXPECT_EQ(a().Caption(), "1999");
  Key(Qt::Key_Space);
  EXPECT_EQ(a().Caption(), "Mar 1999");
  // The month view's caption is the year on screen too.
  Start(D(1999, 12, 31));
  Key(Qt::Key_Right);
  Key(Qt::Key_Escape);
  Key(Qt::Key_Space);
  EXPECT_EQ(a().Caption(), "2000");
}

TEST_F(InputTest, TheFocusComesAndGoesWithItsRectangle) {
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(200, 10, 80, 21);
  edit->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return GetFocus() == edit->Handle(); }));
  const auto cell = a().DateToCell(D(1999, 2, 11));
  const TRect box = a().CellRect(cell.Col, cell.Row);
  const TRect bottomRow{box.Left + 4, box.Bottom - 1, box.Right, box.Bottom};
  const QRgb inverted = 0xFF000000u | (~ColorToQRgb(clBtnFace) & 0xFFFFFFu);
  auto dots = [&] {
    int n = 0;
    for (int x = bottomRow.Left; x < bottomRow.Right; ++x)
      n += img().pixel(x, bottomRow.Top) == inverted;
    return n;
  };
  EXPECT_EQ(dots(), 0);
  // A click anywhere on the control takes the focus, and the rectangle appears.
  Click({40, 3});
  EXPECT_EQ(GetFocus(), w());
  EXPECT_GT(dots(), 0);
  // The focus moves on to the edit box, and the rectangle goes.
  edit->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return GetFocus() == edit->Handle(); }));
  Settle();
  EXPECT_EQ(dots(), 0);
}

// ---- The ends of the calendar and other odd input ----------------------------

TEST_F(InputTest, NothingLeavesTheYearsOneTo9999) {
  struct Case {
    const char* what;
    TDateTime from;
    bool dayMode;
    std::function<void()> act;
  } cases[] = {
      {"left key on the first day", D(1, 1, 1), true, [&] { Key(Qt::Key_Left); }},
      {"up key in the first week", D(1, 1, 5), true, [&] { Key(Qt::Key_Up); }},
      {"page up in the first month", D(1, 1, 15), true, [&] { Key(Qt::Key_PageUp); }},
      {"right key on the last day", D(9999, 12, 31), true, [&] { Key(Qt::Key_Right); }},
      {"down key in the last week", D(9999, 12, 27), true, [&] { Key(Qt::Key_Down); }},
      {"page down in the last month", D(9999, 12, 15), false, [&] { Key(Qt::Key_PageDown); }},
      {"left arrow of the first month", D(1, 1, 15), true, [&] { Click(LeftArrow()); }},
      {"right arrow of the last year", D(9999, 3, 15), false, [&] { Click(RightArrow()); }},
      {"left arrow of the first year", D(1, 3, 15), false, [&] { Click(LeftArrow()); }},
      {"a December day before the first month", D(1, 1, 15), true, [&] { Click(Cell(1, 1)); }},
      {"a January day after the last month", D(9999, 12, 15), true, [&] { Click(Cell(7, 6)); }},
  };
  Focus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dv->SetDayMode(c.dayMode);
    Start(c.from);
    const std::string caption = a().Caption();
    c.act();
    EXPECT_EQ(a().Date(), c.from);
    EXPECT_EQ(a().ViewDate(), c.from);
    EXPECT_EQ(a().Caption(), caption);
    EXPECT_EQ(log.events, Events{});
    EXPECT_TRUE(Messages.empty());
  }
}

TEST_F(DayvaneTest, InputBeforeTheFirstPaintChangesNothing) {
  // No window, so no paint has measured the cells: presses on the grid and moves
  // over it find no day; the arrows and keys still work.
  TDayvane dv(nullptr);
  TDayvaneAccess a{dv};
  TEventLog log;
  dv.SetEventHints(true);
  dv.SetOnGetDateHintString(TGetDateEventHint(&log, &TEventLog::GetDateHintString));
  dv.SetOnDaySelect(TNotifyEvent(&log, &TEventLog::DaySelect));
  TControl& control = dv;
  control.MouseDown(mbLeft, {}, 40, 60);
  control.MouseMove({}, 40, 60);
  control.MouseUp(mbLeft, {}, 40, 60);
  EXPECT_EQ(a.Date(), D(1999, 2, 11));
  EXPECT_EQ(std::tuple(a.HintCol(), a.HintRow(), a.DownX()), std::tuple(-1, -1, 32767));
  EXPECT_TRUE(log.hintsAsked.empty());
  EXPECT_TRUE(log.events.empty());
  control.MouseDown(mbLeft, {}, dv.Width() - 7, 6);
  EXPECT_EQ(a.Date(), D(1999, 3, 11));
  TWMKey key{WM_KEYDOWN, VK_LEFT, 0, 0};
  static_cast<TWinControl&>(dv).WMKeyDown(key);
  EXPECT_EQ(a.Date(), D(1999, 3, 10));
  // Escape before any date was saved keeps the selection.
  char escape = 27;
  static_cast<TWinControl&>(dv).KeyPress(escape);
  EXPECT_EQ(a.Date(), D(1999, 3, 10));
  EXPECT_TRUE(Messages.empty());
}

TEST_F(InputTest, ADragFarLeftOfTheGridFormsNoDate) {
  dv->SetEventHints(true);
  const QPoint day = CellOf(D(1999, 2, 17));
  QTest::mousePress(Window(), Qt::LeftButton, {}, InWindow(day));
  log.hintsAsked.clear();
  // The press captured the mouse: moves come from far outside the control, here so
  // far left that not even the previous month has a day there.
  const QPoint far{-2000, day.y()};
  Move(far, Qt::LeftButton);
  EXPECT_TRUE(log.hintsAsked.empty());
  EXPECT_EQ(a().HintText(), "");
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, InWindow(far));
  Settle();
  EXPECT_EQ(Selected(), "1999-02-17");
  EXPECT_EQ(log.events, Events{}); // the release is far from any recorded point
  // A drag over the grid still reports on release near the last move.
  const QPoint other = CellOf(D(1999, 2, 24));
  QTest::mousePress(Window(), Qt::LeftButton, {}, InWindow(day));
  Move(other, Qt::LeftButton);
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, InWindow(other + QPoint(2, 2)));
  EXPECT_EQ(Selected(), "1999-02-17");
  EXPECT_EQ(log.events, Events{"DaySelect"});
}

TEST_F(InputTest, AHandlerMayFreeTheCalendar) {
  Focus();
  // Page Down fires OnDateChange, then OnMonthChange: the first handler frees the
  // calendar, and the second is not fired from a freed control.
  log.onDateChange = [&] { delete dv; };
  Key(Qt::Key_PageDown);
  EXPECT_EQ(log.events, Events{"DateChange 1999-02-11 1999-03-11"});
  EXPECT_EQ(form->ControlCount(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The same for a hint handler freeing it on a move.
  log = TEventLog{};
  MakeCalendar();
  dv->HandleNeeded();
  dv->Handle()->show();
  dv->Repaint();
  dv->SetEventHints(true);
  log.hintFor = [&](TDateTime) {
    delete dv;
    return std::string("gone");
  };
  Move(Cell(3, 3));
  EXPECT_EQ(log.hintsAsked.size(), 1u);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  dv = nullptr;
}

// ---- Date hints ------------------------------------------------------------

// A hint handler of the program's: records what reaches it, chains on to the handler
// it replaced (when it kept one), and may fail.
struct TProgramHints {
  std::vector<std::string> texts;
  std::vector<bool> canShow;
  std::vector<TPoint> positions;
  TShowHintEvent prev;
  enum { Succeeds, ThrowsException, ThrowsInt } fails = Succeeds;

  void Show(std::string& text, bool& may, THintInfo& info) {
    texts.push_back(text);
    canShow.push_back(may);
    positions.push_back(info.HintPos);
    if (prev)
      prev(text, may, info);
    if (fails == ThrowsException)
      throw Exception("the program's handler failed");
    if (fails == ThrowsInt)
      throw 42;
  }
  TShowHintEvent Handler() { return TShowHintEvent(this, &TProgramHints::Show); }
};

std::string PayDates(TDateTime dt) {
  Word y, m, d;
  DecodeDate(dt, y, m, d);
  return d == 15 ? "Pay date" : "";
}

class DateHintTest : public InputTest {
protected:
  void SetUp() override {
    InputTest::SetUp();
    // The program's handler comes first; the calendar hooks in on top of it.
    delete dv;
    Application()->SetOnShowHint(program.Handler());
    MakeCalendar();
    dv->SetEventHints(true);
    dv->SetShowHint(true);
    log.hintFor = PayDates;
    Application()->SetHintPause(1);
    Settle();
  }
  bool WaitForHint() {
    return QTest::qWaitFor([] { return !Application()->ShownHint().empty(); }, 2000);
  }
  TProgramHints program;
};

TEST_F(DateHintTest, TheHintShowsAtTheHoveredCellsCorner) {
  for (const bool weeks : {false, true}) {
    SCOPED_TRACE(weeks ? "week numbers" : "no week numbers");
    Application()->CancelHint();
    dv->SetShowWeeks(weeks);
    Settle();
    Move({-5, -5}); // from outside the cells, so the move below enters a new cell
    program.texts.clear();
    // 15 February 1999: column 2, row 3 of the grid (1 and 2 counted from 0).
    const QPoint p = CellOf(D(1999, 2, 15));
    Move(p);
    EXPECT_EQ(log.hintsAsked.back(), "1999-02-15");
    EXPECT_EQ(std::tuple(a().HintCol(), a().HintRow(), a().HintText()),
              std::tuple(1, 2, std::string("Pay date")));
    ASSERT_TRUE(WaitForHint());
    EXPECT_EQ(Application()->ShownHint(), "Pay date");
    // The program's handler ran after the calendar's and saw what it left: the text,
    // may-show, and the corner at the cell's right edge one row up, the grid offset
    // left out (so with week numbers 20 pixels left of that edge).
    ASSERT_EQ(program.texts.size(), 1u);
    EXPECT_EQ(program.texts[0], "Pay date");
    EXPECT_TRUE(program.canShow[0]);
    const QPoint corner = w()->mapToGlobal(QPoint(2 * a().CellWidth(), 2 * a().CellHeight() + 16));
    EXPECT_EQ(program.positions[0], (TPoint{corner.x(), corner.y()}));
    EXPECT_TRUE(a().HintShown());
    // Moving within the cell asks again and cancels nothing; the header keeps it too.
    const size_t asked = log.hintsAsked.size();
    Move(p + QPoint(1, 1));
    EXPECT_EQ(log.hintsAsked.size(), asked + 1);
    Move({40, 3});
    EXPECT_EQ(a().HintText(), "");
    EXPECT_EQ(Application()->ShownHint(), "Pay date");
    // Another cell hides it at once.
    Move(CellOf(D(1999, 2, 16)));
    EXPECT_EQ(Application()->ShownHint(), "");
    EXPECT_FALSE(a().HintShown());
  }
}

TEST_F(DateHintTest, RightToLeftTheHintCornerMovesWithItsCell) {
  dv->SetShowWeeks(true);
  Settle();
  // Where the 15th's cell lies left to right, and where its hint shows.
  const QPoint ltrPoint = CellOf(D(1999, 2, 15));
  const TRect ltrCell = a().CellRect(2, 3);
  Move(ltrPoint);
  ASSERT_TRUE(WaitForHint());
  ASSERT_EQ(program.positions.size(), 1u);
  const TPoint ltrCorner = program.positions[0];
  Move({-5, -5});
  Application()->CancelHint();
  program.positions.clear();

  dv->SetBiDiMode(bdRightToLeft);
  Settle();
  const TRect rtlCell = a().CellRect(2, 3);
  // (The band, 2 pixels in from the cell's left edge, goes to its mirror image.)
  EXPECT_EQ(rtlCell.Right, dv->Width() - (ltrCell.Left + 2));
  // Hovered at the mirror image of the point, the 15th shows its hint, at the corner
  // moved as far as its cell.
  Move(QPoint(dv->Width() - 1 - ltrPoint.x(), ltrPoint.y()));
  EXPECT_EQ(log.hintsAsked.back(), "1999-02-15");
  ASSERT_TRUE(WaitForHint());
  EXPECT_EQ(Application()->ShownHint(), "Pay date");
  ASSERT_EQ(program.positions.size(), 1u);
  EXPECT_EQ(program.positions[0], (TPoint{ltrCorner.X + rtlCell.Left - ltrCell.Left, ltrCorner.Y}));
}

TEST_F(DateHintTest, AfterAPlainDayTheNextCellIsAskedAgain) {
  // The pause ends over the 16th, which has no text: nothing shows. Then the 15th:
  // its hint shows after a pause of its own, and the 17th takes it away again.
  Move(CellOf(D(1999, 2, 16)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !program.texts.empty(); }, 2000));
  EXPECT_FALSE(program.canShow.back());
  Move(CellOf(D(1999, 2, 15)));
  ASSERT_TRUE(WaitForHint());
  EXPECT_EQ(Application()->ShownHint(), "Pay date");
  EXPECT_EQ(program.texts.size(), 2u);
  Move(CellOf(D(1999, 2, 17)));
  EXPECT_EQ(Application()->ShownHint(), "");
  // Within one cell the hint is asked for once: moves there ask nothing more.
  ASSERT_TRUE(QTest::qWaitFor([&] { return program.texts.size() == 3; }, 2000));
  Move(CellOf(D(1999, 2, 17)) + QPoint(1, 0));
  QTest::qWait(30);
  EXPECT_EQ(program.texts.size(), 3u);
}

TEST_F(DateHintTest, AFailingProgramHandlerDoesNotStopTheHint) {
  for (const auto fails : {TProgramHints::ThrowsException, TProgramHints::ThrowsInt}) {
    Application()->CancelHint();
    Move({-5, -5});
    program.fails = fails;
    Move(CellOf(D(1999, 2, 15)));
    ASSERT_TRUE(WaitForHint());
    EXPECT_EQ(Application()->ShownHint(), "Pay date");
  }
  EXPECT_TRUE(Messages.empty());
}

TEST_F(DateHintTest, WhenNoDateHintShows) {
  // Over a day without a text, the program's handler is told not to show.
  Move(CellOf(D(1999, 2, 16)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !program.texts.empty(); }, 2000));
  EXPECT_FALSE(program.canShow.back());
  EXPECT_EQ(Application()->ShownHint(), "");
  // Without ShowHint nothing is asked of the hint handlers; the owner still is.
  Application()->CancelHint();
  program.texts.clear();
  dv->SetShowHint(false);
  Move(CellOf(D(1999, 2, 15)));
  QTest::qWait(30);
  EXPECT_EQ(a().HintText(), "Pay date");
  EXPECT_TRUE(program.texts.empty());
  // With date hints off the owner is not asked, and the control's own hint shows.
  dv->SetShowHint(true);
  dv->SetEventHints(false);
  dv->SetHint("A calendar");
  log.hintsAsked.clear();
  Application()->CancelHint();
  Move(CellOf(D(1999, 2, 15)) + QPoint(1, 0)); // (a pointer that stays still sends no move)
  ASSERT_TRUE(WaitForHint());
  EXPECT_EQ(Application()->ShownHint(), "A calendar");
  EXPECT_TRUE(log.hintsAsked.empty());
  // With date hints on but nobody answering, not even the control's own hint shows.
  dv->SetEventHints(true);
  dv->SetOnGetDateHintString(nullptr);
  Application()->CancelHint();
  program.texts.clear();
  Move(CellOf(D(1999, 2, 15)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !program.texts.empty(); }, 2000));
  EXPECT_EQ(Application()->ShownHint(), "");
}

TEST_F(DayvaneTest, HintHooksSurviveEveryOrderOfDestruction) {
  // Three calendars over the application's own handler, and between the second and
  // the third a handler of the program's that chains on to the one it replaced.
  std::array<int, 3> order{0, 1, 2};
  do {
    TProgramHints base, program;
    Application()->SetOnShowHint(base.Handler());
    std::array<std::unique_ptr<TDayvane>, 3> calendars;
    calendars[0] = std::make_unique<TDayvane>(nullptr);
    calendars[1] = std::make_unique<TDayvane>(nullptr);
    program.prev = Application()->OnShowHint();
    Application()->SetOnShowHint(program.Handler());
    calendars[2] = std::make_unique<TDayvane>(nullptr);
    for (const int i : order) {
      calendars[std::size_t(i)].reset();
      // A request still reaches the application's handler, exactly once.
      const std::size_t before = base.texts.size();
      std::string text = "plain";
      bool canShow = true;
      THintInfo info;
      Application()->OnShowHint()(text, canShow, info);
      EXPECT_EQ(base.texts.size(), before + 1) << order[0] << order[1] << order[2];
    }
    EXPECT_TRUE(Application()->OnShowHint() == program.Handler());
    Application()->SetOnShowHint(nullptr);
  } while (std::next_permutation(order.begin(), order.end()));
}

} // namespace dayvane_input_test
