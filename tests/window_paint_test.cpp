// A shown calendar paints straight into its window's backing store and keeps no picture
// of its own. Whatever changed, and however little Qt repaints of it, the window must
// show exactly what a whole paint of the calendar draws. Where the backing store cannot
// take it (the calendar reaching past the window's edge), the calendar paints onto a
// picture of its own, which goes again once it is wholly inside. (Run at ratio 1 and,
// as WindowPaint.*.Scale2, at 2.)
#include "input_fixture.h"

#include <QBackingStore>
#include <QWindow>

#include <functional>

namespace window_paint_test {

using namespace vcl;

class WindowPaint : public input_fixture::InputTest {
protected:
  QWidget* Window() { return w()->window(); }
  // A point of the calendar in its window's coordinates, for input through the window.
  QPoint InWindow(QPoint p) { return w()->mapTo(Window(), p); }
  void ClickAt(QPoint p) {
    QTest::mouseClick(Window()->windowHandle(), Qt::LeftButton, {}, InWindow(p));
    Settle();
  }
  void MoveTo(QPoint p) {
    QTest::mouseMove(Window()->windowHandle(), InWindow(p));
    Settle();
  }
  void Press(Qt::Key key) {
    QTest::keyClick(Window()->windowHandle(), key);
    Settle();
  }

  // What the window's backing store holds under the calendar (black where it has no
  // pixels), at the store's resolution.
  QImage Shown() {
    QPaintDevice* device = Window()->backingStore()->paintDevice();
    if (device->devType() != QInternal::Image) {
      ADD_FAILURE() << "the backing store is not an image";
      return {};
    }
    const auto& store = *static_cast<const QImage*>(device);
    const qreal ratio = store.devicePixelRatio();
    const QPoint at = (QPointF(InWindow({0, 0})) * ratio).toPoint();
    const QSize size = (QSizeF(w()->size()) * ratio).toSize();
    return store.copy(QRect(at, size)).convertToFormat(QImage::Format_RGB32);
  }
  // A whole paint of the calendar as it is now, made apart from the store (the
  // calendar's Image would read it back from the store).
  QImage Whole() {
    QImage whole = w()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    whole.setDevicePixelRatio(Window()->devicePixelRatio()); // (as Shown's)
    return whole;
  }

  // Bold 1sts and 15ths.
  struct TBold {
    void Ask(TObject*, TDateTime date, bool& isEvent) {
      Word y, m, d;
      DecodeDate(date, y, m, d);
      isEvent = d == 1 || d == 15;
    }
  } bold;
};

TEST_F(WindowPaint, TheWindowShowsAWholePaintAfterEachChange) {
  // Today (the 16th) has a frame that reaches a pixel past its cell; the selection
  // moves onto it and off again, by the mouse and by keys, and the header's arrows
  // light up under the pointer. Each step repaints only what it changed.
  SetToday(1999, 2, 16);
  dv->SetOnGetDateHint(TGetDateEvent(&bold, &TBold::Ask));
  dv->SetTabStop(true);
  dv->Invalidate();
  Settle();
  const struct {
    const char* what;
    std::function<void()> step;
  } steps[] = {
      {"first shown", [] {}},
      {"a click on the 15th", [&] { ClickAt(CellOf(D(1999, 2, 15))); }},
      {"Right: onto today", [&] { Press(Qt::Key_Right); }},
      {"Right: off today", [&] { Press(Qt::Key_Right); }},
      {"Up: a week back", [&] { Press(Qt::Key_Up); }},
      {"a click on today", [&] { ClickAt(CellOf(D(1999, 2, 16))); }},
      {"a click on the 1st", [&] { ClickAt(CellOf(D(1999, 2, 1))); }},
      {"the pointer on the right arrow", [&] { MoveTo(RightArrow()); }},
      {"the pointer off it", [&] { MoveTo(CellOf(D(1999, 2, 20))); }},
      {"Page Down: the next month", [&] { Press(Qt::Key_PageDown); }},
      {"the month view, set by the program", [&] { dv->SetDayMode(false); }},
      {"back to the days", [&] { dv->SetDayMode(true); }},
      {"week numbers: a wider calendar", [&] { dv->SetShowWeeks(true); }},
      {"another colour for the text", [&] { dv->SetTextColor(clNavy); }},
      // The store's pixels under the calendar move: the paint must follow them.
      {"a larger window", [&] { Window()->resize(Window()->size() + QSize(40, 30)); }},
      {"moved within its window", [&] { dv->SetLeft(dv->Left() + 7); }},
      {"a click there on the 10th", [&] { ClickAt(CellOf(D(1999, 3, 10))); }},
      {"a click back on the 1st", [&] { ClickAt(CellOf(D(1999, 3, 1))); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.step();
    Settle(); // (Qt's paint)
    EXPECT_FALSE(dv->KeepsImage()) << "the calendar keeps a picture of its own";
    const QImage shown = Shown();
    EXPECT_TRUE(shown == Whole()) << "the window shows something else than a whole paint";
  }
  EXPECT_EQ(Selected(), "1999-03-01"); // (the steps did what they say)
}

TEST_F(WindowPaint, ACalendarPastTheWindowsEdgeKeepsAPictureUntilItIsInside) {
  const int inside = dv->Left();
  const qreal ratio = Window()->devicePixelRatio();
  struct {
    const char* what;
    int left;
    bool keeps;
  } places[] = {
      {"reaching past the right edge", Window()->width() - dv->Width() / 2, true},
      {"a click there", -1, true},
      {"back inside", inside, false},
      {"a click inside", -1, false},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(p.what);
    if (p.left >= 0)
      dv->SetLeft(p.left);
    else
      ClickAt(CellOf(D(1999, 2, 3)));
    Settle();
    EXPECT_EQ(dv->KeepsImage(), p.keeps);
    // The part the window has of it, against a whole paint.
    const QImage shown = Shown(), whole = Whole();
    const int visible =
        std::min(shown.width(), int((Window()->width() - InWindow({0, 0}).x()) * ratio));
    const QRect part(0, 0, visible, shown.height());
    EXPECT_TRUE(shown.copy(part) == whole.copy(part)) << "the window shows another picture";
  }
  EXPECT_EQ(Selected(), "1999-02-03");
}

} // namespace window_paint_test
