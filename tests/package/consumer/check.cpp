// Checks the example from inside the program, once its window shows: a calendar
// (day numbers, and the teal selection box on today), then a click one week away
// from the box, which must move the box there and reach the program's handler; then
// the options it turns on, by real key and wheel events: Home, End, Ctrl+Page Down
// and Up (within this year and the next, the example's range), and a notch of the
// wheel toward the user.
// Prints "check: ok" and ends the message loop, or prints what failed and exits 1.
#include "pixels.h"

#include "Dayvane.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what) {
  std::printf("check: FAILED: %s\n", what);
  std::fflush(stdout);
  std::_Exit(1);
}

QWidget* ShownWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible())
      return w;
  return nullptr;
}

QRect SelectionBox(const QImage& image) {
  return ColourBox(image, qRgb(0, 0x80, 0x80));
}

void Click(QWidget* window, QPoint at) {
  QWidget* target = window->childAt(at);
  if (!target)
    Fail("nothing under the point clicked");
  const QPointF local = target->mapFrom(window, QPointF(at));
  const QPointF global = window->mapToGlobal(QPointF(at));
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
}

TDayvane* TheCalendar() {
  vcl::TForm* form = vcl::Application()->MainForm();
  for (int i = 0; form && i < form->ControlCount(); ++i)
    if (auto* calendar = dynamic_cast<TDayvane*>(form->Controls(i)))
      return calendar;
  Fail("no calendar on the main form");
}

void Key(TDayvane* calendar, int key, Qt::KeyboardModifiers mods = {}) {
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent event(type, key, mods);
    QApplication::sendEvent(calendar->Handle(), &event);
  }
}

// Home, End, Ctrl+Page Down and the wheel, each checked on the selected date.
void CheckOptions() {
  TDayvane* calendar = TheCalendar();
  Key(calendar, Qt::Key_Home);
  const int month = calendar->Month(), year = calendar->Year();
  if (calendar->Day() != 1)
    Fail("Home did not select the month's first day");
  Key(calendar, Qt::Key_End);
  if (calendar->Day() != vcl::MonthDays(vcl::Word(month), vcl::Word(year)) ||
      calendar->Month() != month)
    Fail("End did not select the month's last day");
  Key(calendar, Qt::Key_PageDown, Qt::ControlModifier);
  if (calendar->Year() != year + 1 || calendar->Month() != month)
    Fail("Ctrl+Page Down did not step a year");
  Key(calendar, Qt::Key_PageUp, Qt::ControlModifier);
  const QPoint at(40, 60);
  QWheelEvent wheel(at, calendar->Handle()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(calendar->Handle(), &wheel);
  if (calendar->Month() != month % 12 + 1)
    Fail("a notch of the wheel toward the user did not step a month on");
}

void Check(int attempt) {
  QWidget* window = ShownWindow();
  const QImage before = window ? window->grab().toImage() : QImage();
  const QRect box = SelectionBox(before);
  if (box.height() < 8) { // not painted yet
    if (attempt == 100)
      Fail("no window with a teal selection box within 5 s");
    QTimer::singleShot(50, [attempt] { Check(attempt + 1); });
    return;
  }
  if (DarkPixels(before) < 150)
    Fail("too few dark pixels for a month of day numbers");
  // One week away stays in the month: up from the third week row on, down before it.
  // A row is the box's height and 4 pixels more; the week rows start one row below
  // the header (16 pixels), and the example puts the calendar at (8, 8).
  const int row = box.height() + 4;
  const int week = (box.top() - 8 - 16) / row; // 1 .. 6
  const int step = week >= 3 ? -row : row;
  Click(window, QPoint(box.right() - 2, box.center().y() + step));
  QApplication::processEvents();
  // Day numbers are right-aligned: the new box ends where the old one did.
  const QRect moved = SelectionBox(window->grab().toImage());
  if (moved.right() != box.right() || moved.top() != box.top() + step)
    Fail("a click one week away did not move the selection box there");
  CheckOptions();
  std::printf("check: ok (a %dx%d selection box, moved by %d pixels)\n", box.width(), box.height(),
              step);
  std::fflush(stdout);
  QCoreApplication::exit(0);
}

void Start() {
  QTimer::singleShot(0, [] { Check(0); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)
