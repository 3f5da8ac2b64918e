// The calendar on a shown form under real input, for the input tests: mouse, key and
// wheel events through the form's window, as the window system delivers them, at
// points computed from the calendar's own geometry; its events recorded with their
// arguments.
#pragma once

#include "dayvane_support.h"

#include "WinShim.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace input_fixture {

using namespace vcl;

inline std::string Ymd(TDateTime date) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  char text[32];
  std::snprintf(text, sizeof text, "%d-%02d-%02d", y, m, d);
  return text;
}

// The calendar's events with their arguments, in order; the date hints it asks for.
struct TEventLog {
  std::vector<std::string> events;
  std::vector<std::string> hintsAsked;
  std::function<std::string(TDateTime)> hintFor;
  std::function<void()> onDateChange; // runs inside the OnDateChange handler

  void DaySelect(TObject*) { events.push_back("DaySelect"); }
  void MonthSelect(TObject*) { events.push_back("MonthSelect"); }
  void DateChange(TObject*, TDateTime from, TDateTime to) {
    events.push_back("DateChange " + Ymd(from) + " " + Ymd(to));
    if (onDateChange)
      onDateChange();
  }
  void MonthChange(TObject*, TDateTime from, TDateTime to) {
    events.push_back("MonthChange " + Ymd(from) + " " + Ymd(to));
  }
  void GetDateHintString(TObject*, TDateTime dt, bool&, std::string& hint) {
    hintsAsked.push_back(Ymd(dt));
    if (hintFor)
      hint = hintFor(dt);
  }
};

using Events = std::vector<std::string>;

// A calendar on a shown, active form, as the demo has it: Arial, 11 February 1999
// selected (and saved), Sunday first, every event recorded.
class InputTest : public DayvaneTest {
public: // (the options tests drive it from their tables' functions)
  void SetUp() override {
    DayvaneTest::SetUp();
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 320, 260);
    MakeCalendar();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
    QApplication::setActiveWindow(form->Handle());
    // The pointer starts in the form's bottom-right corner, off the calendar, wherever
    // an earlier test left it: the window system sends no move to where it already is.
    PointerTo(QPoint(form->Width() - 1, form->Height() - 1));
    Settle();
  }
  void TearDown() override {
    form.reset();
    ResetHintDisplay();
    DayvaneTest::TearDown();
  }
  void MakeCalendar() {
    dv = new TDayvane(form.get());
    dv->SetParent(form.get());
    dv->SetLeft(4);
    dv->SetTop(4);
    TFont font;
    font.SetName("Arial");
    font.SetHeight(-11);
    dv->SetFont(&font);
    dv->SetOnDaySelect(TNotifyEvent(&log, &TEventLog::DaySelect));
    dv->SetOnMonthSelect(TNotifyEvent(&log, &TEventLog::MonthSelect));
    dv->SetOnDateChange(TDateChangeEvent(&log, &TEventLog::DateChange));
    dv->SetOnMonthChange(TMonthChangeEvent(&log, &TEventLog::MonthChange));
    dv->SetOnGetDateHintString(TGetDateEventHint(&log, &TEventLog::GetDateHintString));
    a().SetDate(11, 2, 1999);
  }

  TDayvaneAccess a() { return TDayvaneAccess{*dv}; }
  QWidget* w() { return dv->Handle(); }
  const QImage& img() { return dv->Image(); }
  void Settle() { QCoreApplication::processEvents(); } // lets pending paints run
  // Selects a date the way a program does (it is also the date that Escape restores).
  void Start(TDateTime date) {
    Word y, m, d;
    DecodeDate(date, y, m, d);
    a().SetDate(d, m, y);
    log.events.clear();
    Settle();
  }
  void Focus() {
    dv->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return GetFocus() == w(); }));
    Settle();
  }

  // A point well inside day cell (col, row) as the grid is drawn.
  QPoint Cell(int col, int row) {
    const TPoint p = a().CellPoint(col, row);
    return {p.X - a().CellWidth() / 2, p.Y + a().CellHeight() / 2};
  }
  QPoint CellOf(TDateTime date) {
    const dayvane::TGridCell c = a().DateToCell(date);
    return Cell(c.Col, c.Row);
  }
  // Header points, in client coordinates.
  QPoint LeftArrow() { return {(dv->DayMode() ? a().GridLeft() : 0) + 8, 6}; }
  QPoint RightArrow() { return {dv->Width() - 7, 6}; }
  QPoint Caption() {
    const int off = dv->DayMode() ? a().GridLeft() : 0;
    return {off + (a().CaptionLeft() + a().CaptionRight()) / 2, 6};
  }

  // The form's window, where input arrives; a point of the calendar in its coordinates.
  QWindow* Window() { return w()->window()->windowHandle(); }
  QPoint InWindow(QPoint p) { return w()->mapTo(w()->window(), p); }

  void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseClick(Window(), b, {}, InWindow(p));
    Settle();
  }
  // The pointer moved to p (calendar coordinates) with these buttons held.
  void Move(QPoint p, Qt::MouseButtons held = Qt::NoButton) { PointerTo(InWindow(p), held); }
  // The same in the window's coordinates.
  void PointerTo(QPoint at, Qt::MouseButtons held = Qt::NoButton) {
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        Window(), at, Window()->mapToGlobal(at), held, Qt::NoButton, QEvent::MouseMove);
  }
  // The key goes to the window's focus, as a typed key does.
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Window(), Qt::Key(key), mods);
    Settle();
  }
  // The wheel turned by `delta` (120 a notch, positive away from the user) over the grid.
  void Wheel(int delta) {
    const QPoint at = InWindow({dv->Width() / 2, dv->Height() / 2});
    QWindowSystemInterface::handleWheelEvent(Window(), at, Window()->mapToGlobal(at), QPoint(),
                                             QPoint(0, delta));
    Settle();
  }
  std::string Selected() { return Ymd(a().Date()); }
  // The events so far, "; " between them.
  std::string Logged() {
    std::string text;
    for (const std::string& e : log.events)
      text += (text.empty() ? "" : "; ") + e;
    return text;
  }

  // Pixels that differ from `before` outside the given rectangles.
  int ChangedOutside(const QImage& before, std::initializer_list<TRect> keep) {
    return ::ChangedOutside(img(), before, keep);
  }
  int Count(const TRect& r, TColor c) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        n += img().pixel(x, y) == ColorToQRgb(c);
    return n;
  }

  std::unique_ptr<TForm> form;
  TDayvane* dv = nullptr; // the form owns it
  TEventLog log;
};

} // namespace input_fixture
