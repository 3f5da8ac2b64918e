// Checks the Qt example from inside the program, once its window shows: the calendar
// at its own size in the layout, a selection box and digits in the window's picture,
// a real click and a real key with the signals they emit, a property write that
// repaints, a font change that resizes it in the layout, and the program's own name.
// Started with --book: the booking, by a real click and real keys (CheckBooking).
// Prints "qtcheck: ok" and ends the message loop, or prints what failed and exits 1.
#include "pixels.h"

#include <DayvaneWidget.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what) {
  std::printf("qtcheck: FAILED: %s\n", what);
  std::fflush(stdout);
  std::_Exit(1);
}

void Expect(bool ok, const char* what) {
  if (!ok)
    Fail(what);
}

QMainWindow* ShownWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible())
      return main;
  return nullptr;
}

int CountColour(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

// The booking: a click on today (in the highlight's band) and Shift+Right twice make a
// stay of two nights, each key a finished range that the label tells; Shift+Page Down
// would make it longer than 14 nights and does nothing. The band grows over the days.
void CheckBooking(QMainWindow* window, DayvaneWidget* calendar) {
  const QDate today = QDate::currentDate();
  Expect(calendar->selectionMode() == DayvaneWidget::RangeSelection,
         "--book did not make the calendar select a range");
  Expect(calendar->minimumDate() == today, "days before today can be booked");
  const QRgb highlight = calendar->palette().color(QPalette::Highlight).rgb();
  const QImage before = calendar->grab().toImage();
  const QRect band = ColourBox(before, highlight);
  Expect(band.height() >= 8, "no band in the highlight colour on today");

  QStringList got;
  QObject::connect(calendar, &DayvaneWidget::rangeSelected, [&got](QDate start, QDate end) {
    got << "rangeSelected " + start.toString(Qt::ISODate) + " " + end.toString(Qt::ISODate);
  });
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    calendar->mapTo(window, band.center()));
  for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_PageDown})
    QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::ShiftModifier);
  const QDate leave = today.addDays(2);
  const QStringList expected = {
      "rangeSelected " + today.toString(Qt::ISODate) + " " + today.addDays(1).toString(Qt::ISODate),
      "rangeSelected " + today.toString(Qt::ISODate) + " " + leave.toString(Qt::ISODate)};
  if (got != expected) {
    for (const QString& line : got)
      std::printf("qtcheck: got %s\n", qPrintable(line));
    Fail("the click and Shift+Right twice did not finish two ranges from today");
  }
  Expect(calendar->selectedRange() == DayvaneWidget::DateRange{today, leave},
         "the selected range is not today and the next two days");
  const QString told =
      today.toString("ddd d MMM") + " to " + leave.toString("ddd d MMM") + ": 2 nights";
  Expect(window->findChild<QLabel*>()->text() == told, "the label does not tell the stay");
  Expect(CountColour(calendar->grab().toImage(), highlight) > CountColour(before, highlight),
         "the band did not grow over the stay");
  std::printf("qtcheck: ok (booked %s)\n", qPrintable(told));
  std::fflush(stdout);
  QCoreApplication::exit(0);
}

void Check(QMainWindow* window, DayvaneWidget* calendar) {
  Expect(QCoreApplication::applicationName() == "qtpickaday", "the application is not named "
                                                              "after the program");
  if (QCoreApplication::arguments().contains("--book"))
    return CheckBooking(window, calendar);
  // Its own size, not what a layout would make of an unknown widget.
  const QSize own = calendar->sizeHint();
  Expect(own.width() > 100 && own.height() > 100, "the size hint is not a calendar's");
  Expect(calendar->size() == own, "the layout did not give the calendar its size");
  Expect(calendar->focusProxy()->geometry() == QRect(QPoint(0, 0), own),
         "the control's window does not fill the widget");

  // The selection box is in the palette's highlight colour.
  const QRgb highlight = calendar->palette().color(QPalette::Highlight).rgb();
  const QImage shot = window->grab().toImage();
  const QRect box = ColourBox(shot, highlight);
  Expect(box.height() >= 8, "no selection box in the highlight colour in the window's picture");
  Expect(DarkPixels(calendar->grab().toImage()) > 150, "too few dark pixels for the digits");

  // A real click one week away from the box (up from the third week row on), and keys.
  QStringList got;
  QObject::connect(calendar, &DayvaneWidget::clicked,
                   [&got](QDate d) { got << "clicked " + d.toString(Qt::ISODate); });
  QObject::connect(calendar, &DayvaneWidget::selectionChanged, [&got, calendar] {
    got << "selectionChanged " + calendar->selectedDate().toString(Qt::ISODate);
  });
  const QDate today = calendar->selectedDate();
  Expect(today == QDate::currentDate(), "today is not selected at the start");
  const QPoint inCalendar = calendar->mapFrom(window, box.center());
  const int step = inCalendar.y() > calendar->height() / 2 ? -1 : 1;
  const QPoint target = box.center() + QPoint(0, step * (box.height() + 4));
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target);
  const QDate picked = today.addDays(7 * step);
  QTest::keyClick(window->windowHandle(), Qt::Key_Right);
  const QStringList expected = {"selectionChanged " + picked.toString(Qt::ISODate),
                                "clicked " + picked.toString(Qt::ISODate),
                                "selectionChanged " + picked.addDays(1).toString(Qt::ISODate)};
  if (got != expected) {
    for (const QString& line : got)
      std::printf("qtcheck: got %s\n", qPrintable(line));
    Fail("the click and the key did not emit selectionChanged and clicked with their dates");
  }

  // A property write repaints at once.
  calendar->setSelectionColor(QColor(0, 0, 255));
  const QImage blue = calendar->grab().toImage();
  Expect(ColourBox(blue, highlight).isEmpty() && !ColourBox(blue, qRgb(0, 0, 255)).isEmpty(),
         "a new selection colour did not show");

  // A larger font makes a larger calendar, and the layout follows.
  QFont larger = calendar->font();
  larger.setPointSize(larger.pointSize() + 4);
  calendar->setFont(larger);
  const QSize grown = calendar->sizeHint();
  Expect(grown.width() > own.width() && grown.height() > own.height(),
         "a larger font did not make it larger");
  // The layouts of the central widget and the window take a turn of the loop each; the
  // label under the calendar moves down.
  auto* label = window->findChild<QLabel*>();
  (void)QTest::qWaitFor(
      [&] {
        return calendar->size() == grown && label->geometry().top() > calendar->geometry().bottom();
      },
      2000);
  if (calendar->size() != grown)
    std::printf("qtcheck: %dx%d in the layout, %dx%d asked; the window %dx%d\n", calendar->width(),
                calendar->height(), grown.width(), grown.height(), window->width(),
                window->height());
  Expect(calendar->size() == grown, "the calendar does not have its new size");
  Expect(label->geometry().top() > calendar->geometry().bottom(),
         "the layout did not make room for the grown calendar");

  std::printf("qtcheck: ok (%dx%d, then %dx%d; %s picked)\n", own.width(), own.height(),
              grown.width(), grown.height(), qPrintable(picked.toString(Qt::ISODate)));
  std::fflush(stdout);
  QCoreApplication::exit(0);
}

void Wait(int attempt) {
  QMainWindow* window = ShownWindow();
  auto* calendar = window ? window->findChild<DayvaneWidget*>() : nullptr;
  if (!calendar || !QTest::qWaitForWindowExposed(window, 0)) {
    if (attempt == 100)
      Fail("no window with a calendar within 5 s");
    QTimer::singleShot(50, [attempt] { Wait(attempt + 1); });
    return;
  }
  QApplication::setActiveWindow(window);
  Check(window, calendar);
}

void Start() {
  QTimer::singleShot(0, [] { Wait(0); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)
