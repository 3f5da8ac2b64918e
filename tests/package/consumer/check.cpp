// Checks the example from inside the program, once its window shows: a calendar
// (day numbers, and the teal selection box on today), then a click one week away
// from the box, which must move the box there and reach the program's handler.
// Prints "check: ok" and ends the message loop, or prints what failed and exits 1.
#include "pixels.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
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
