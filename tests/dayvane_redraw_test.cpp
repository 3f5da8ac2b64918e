// The canvas keeps each text laid out across paints; a calendar whose font, colours
// or names change must look exactly like one made with the new settings from the start,
// also when the change comes from a handler in the middle of a paint.
#include "dayvane_support.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

using namespace vcl;

namespace dayvane_redraw_test {

class RedrawTest : public DayvaneTest {
protected:
  // A calendar on 11 February 1999 in Arial, Monday first, with week numbers, the
  // 1st and the 15th marked, painted; `change` then applied to it.
  std::unique_ptr<TDayvane> Make(const std::function<void(TDayvane&)>& change = {}) {
    auto dv = ArialCalendar();
    dv->SetStartDay(1);
    dv->SetShowWeeks(true);
    dv->SetOnGetDateHint(TGetDateEvent(&marks, &TMarks::Mark));
    dv->HandleNeeded();
    TDayvaneAccess{*dv}.SetDate(11, 2, 1999);
    if (change)
      change(*dv);
    dv->Repaint();
    return dv;
  }
  // A change that gives the calendar a font.
  static std::function<void(TDayvane&)> WithFont(const char* name, int height, TFontStyles style) {
    return [=](TDayvane& dv) {
      TFont f;
      f.SetName(name);
      f.SetHeight(height);
      f.SetStyle(style);
      dv.SetFont(&f);
    };
  }
  // Marks the 1st and the 15th; before that, once, runs what a test gives it.
  struct TMarks {
    std::function<void()> once;
    int calls = 0;
    void Mark(TObject*, TDateTime dt, bool& isEvent) {
      ++calls;
      if (auto action = std::exchange(once, nullptr))
        action();
      Word y, m, d;
      DecodeDate(dt, y, m, d);
      isEvent = d == 1 || d == 15;
    }
  } marks;
};

TEST_F(RedrawTest, AHandlerMayResizeTheCalendarWhileItPaints) {
  // The first question of a paint changes the calendar's size; once Qt has run the
  // paints it asked for, the picture is a new calendar's with the change made first.
  const auto larger = [](TDayvane& dv) {
    TFont f;
    f.SetName("Arial");
    f.SetHeight(-14);
    dv.SetFont(&f);
  };
  const struct {
    const char* what;
    std::function<void(TDayvane&)> change;
  } cases[] = {
      {"week numbers off", [](TDayvane& dv) { dv.SetShowWeeks(false); }},
      {"a larger font", larger},
      {"a wider control", [](TDayvane& dv) { dv.SetWidth(220); }},
      {"a smaller control", [](TDayvane& dv) { dv.SetBounds(0, 0, 90, 70); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dv = Make();
    marks.once = [&] { c.change(*dv); };
    dv->Repaint();
    QCoreApplication::processEvents();
    const auto fresh = Make(c.change);
    EXPECT_EQ(dv->Image().size(), fresh->Image().size());
    EXPECT_EQ(dv->Image(), fresh->Image());
  }
}

TEST_F(RedrawTest, AHandlerMayFreeTheCalendarWhileItPaints) {
  // Freed at the first question of a paint, by Repaint or by Qt's paint event: the
  // paint stops there and nothing of the calendar is touched again.
  for (const bool byQt : {false, true}) {
    SCOPED_TRACE(byQt ? "Qt's paint event" : "Repaint");
    auto owned = Make();
    TDayvane* dv = owned.get();
    const TComponentTracker alive(dv);
    if (byQt) {
      dv->Handle()->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dv->Handle()));
      QCoreApplication::processEvents();
    }
    marks.calls = 0;
    marks.once = [&] { owned.reset(); };
    if (byQt) {
      dv->Invalidate();
      QCoreApplication::processEvents();
    } else {
      dv->Repaint();
    }
    EXPECT_FALSE(alive);
    EXPECT_EQ(marks.calls, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(RedrawTest, AChangedCalendarLooksLikeANewOne) {
  const auto dutchDays = [](TDayvane& dv) {
    TNameofDays names;
    const char* days[] = {"ma", "di", "wo", "do", "vr", "za", "zo"};
    for (int i = 1; i <= 7; ++i)
      names.SetName(i, days[i - 1]);
    dv.SetNameofDays(&names);
  };
  const auto dutchMonths = [](TDayvane& dv) {
    TNameofMonths names;
    for (int i = 1; i <= 12; ++i)
      names.SetName(i, i == 2 ? "februari" : "maand");
    dv.SetNameofMonths(&names);
  };
  const auto monthView = [](TDayvane& dv) { dv.SetDayMode(false); };
  struct Case {
    const char* what;
    std::function<void(TDayvane&)> change;
  } cases[] = {
      {"another face", WithFont("Times New Roman", -11, {})},
      {"a larger size", WithFont("Arial", -14, {})},
      {"a bold font", WithFont("Arial", -11, {fsBold})},
      {"an underlined font", WithFont("Arial", -11, {fsUnderline})},
      {"text colour", [](TDayvane& dv) { dv.SetTextColor(clNavy); }},
      {"inverse colour", [](TDayvane& dv) { dv.SetInversColor(clYellow); }},
      {"weekend colour", [](TDayvane& dv) { dv.SetWeekendColor(clGreen); }},
      {"selection colour", [](TDayvane& dv) { dv.SetSelectColor(clPurple); }},
      {"day names", dutchDays},
      {"month names, month view",
       [&](TDayvane& dv) {
         monthView(dv);
         dutchMonths(dv);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto changed = Make();
    const QImage before = changed->Image().copy();
    c.change(*changed);
    changed->Repaint();
    const auto fresh = Make(c.change);
    EXPECT_EQ(changed->Image(), fresh->Image());
    EXPECT_NE(changed->Image(), before); // the change shows
  }
}

TEST_F(RedrawTest, TwoCellsRepaintedAfterAChangeLookLikeANewCalendarThere) {
  // The text colour changes behind the control's back, then a selection move
  // repaints the old and the new day only: those two cells show the new colour.
  const auto dv = Make();
  TDayvaneAccess a{*dv};
  a.TextColorField() = clGreen;
  a.Date() = a.ViewDate() = D(1999, 2, 16);
  const auto from = a.DateToCell(D(1999, 2, 11)), to = a.DateToCell(D(1999, 2, 16));
  a.InvalidateCell(from.Col, from.Row);
  a.InvalidateCell(to.Col, to.Row);
  dv->Update();
  const auto fresh = Make([](TDayvane& d) {
    d.SetTextColor(clGreen);
    TDayvaneAccess{d}.SetDate(16, 2, 1999);
  });
  for (const auto& cell : {from, to}) {
    const TRect r = a.CellRect(cell.Col, cell.Row);
    const QRect q(r.Left, r.Top, r.Width(), r.Height());
    EXPECT_EQ(dv->Image().copy(q), fresh->Image().copy(q)) << cell.Col << "," << cell.Row;
  }
}

TEST_F(RedrawTest, AnyPartRepaintedLooksLikeTheWholePaintedAtOnce) {
  // A paint draws only what can reach the region it repaints. Whatever the region, the
  // pixels there must be those of a paint of the whole: the region is scribbled over,
  // repainted, and the picture compared with the whole painted at once. The fonts lean,
  // grow bold and reach past their boxes; today, the selection and the focus are there.
  SetToday(1999, 2, 16);
  struct Case {
    const char* what;
    std::function<void(TDayvane&)> change;
  } cases[] = {
      {"Arial, week numbers", {}},
      {"a large italic serif", WithFont("Times New Roman", -19, {fsItalic})},
      {"a bold face", WithFont("Arial", -14, {fsBold})},
      {"an underlined mono face", WithFont("Courier New", -12, {fsUnderline})},
      {"no week numbers, focused, selection on today",
       [](TDayvane& dv) {
         dv.SetShowWeeks(false);
         dv.SetTabStop(true);
         TDayvaneAccess{dv}.SetDate(16, 2, 1999);
         dv.Handle()->setFocus();
       }},
      {"the month view", [](TDayvane& dv) { dv.SetDayMode(false); }},
      {"bevels of space around a lowered one", // (the space is what the erase paints)
       [](TDayvane& dv) {
         dv.SetBevelOuter(bvSpace);
         dv.SetBevelInner(bvLowered);
         dv.SetBevelWidth(3);
         dv.SetColor(clYellow);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dv = Make(c.change);
    dv->Repaint();
    const QImage whole = dv->Image().copy();
    const int w = dv->Width(), h = dv->Height();
    std::vector<TRect> parts;
    TDayvaneAccess a{*dv};
    for (int col = 1; col <= 7; ++col)
      for (int row = 1; row <= 6; ++row)
        parts.push_back(a.CellRect(col, row));
    for (int x = 0; x < w; x += 2)
      parts.push_back({x, 0, x + 1, h});
    for (int y = 0; y < h; y += 2)
      parts.push_back({0, y, w, y + 1});
    for (int x = 0; x < w; x += 7)
      for (int y = 0; y < h; y += 7)
        parts.push_back({x, y, x + 3, y + 3});
    int differing = 0;
    for (const TRect& r : parts) {
      QImage& picture = const_cast<QImage&>(dv->Image());
      const QRect q(r.Left, r.Top, r.Width(), r.Height());
      QPainter(&picture).fillRect(q, Qt::magenta);
      dv->InvalidateRect(&r, true);
      dv->Update();
      if (dv->Image() != whole && ++differing <= 3)
        ADD_FAILURE() << "repainting " << r.Left << "," << r.Top << " " << r.Width() << "x"
                      << r.Height() << " left it unlike the whole";
      if (dv->Image() != whole) { // the next part starts from the whole again
        QPainter restore(&picture);
        restore.setCompositionMode(QPainter::CompositionMode_Source);
        restore.drawImage(0, 0, whole);
      }
    }
    EXPECT_EQ(differing, 0) << "of " << parts.size() << " parts";
  }
}

} // namespace dayvane_redraw_test
