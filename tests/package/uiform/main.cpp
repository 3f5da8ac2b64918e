// A form made in Qt Designer with the calendar (calendarform.ui, compiled by uic):
// shows it and checks that the form's property values reached the calendar and that
// it sits at its own size in the form's layout. Prints "uiform: ok", or what failed.
#include "ui_calendarform.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget form;
  Ui::CalendarForm ui;
  ui.setupUi(&form);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) {
    std::printf("uiform: FAILED: the form did not show\n");
    return 1;
  }
  const DayvaneWidget* calendar = ui.calendar;
  const bool ok = calendar->selectedDate() == QDate(2024, 2, 29) &&
                  calendar->firstDayOfWeek() == Qt::Monday && calendar->isWeekNumbersVisible() &&
                  calendar->weekendColor() == QColor(0, 0, 255) &&
                  calendar->monthNames().at(2) == "mrt" &&
                  calendar->size() == calendar->sizeHint() && calendar->sizeHint().width() > 100;
  std::printf("uiform: %s (%dx%d)\n", ok ? "ok" : "FAILED: the form's values did not arrive",
              calendar->width(), calendar->height());
  return ok ? 0 : 1;
}
