// A Qt main window with the calendar in a layout; a picked day shows in the label.
// Started with --book, it books a stay instead: the day one arrives and the day one
// leaves, from today on, 14 nights at most.
#include <DayvaneWidget.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const bool booking = app.arguments().contains("--book");
  QMainWindow window;
  window.setWindowTitle(booking ? "Book a stay" : "Pick a day");
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);

  auto* calendar = new DayvaneWidget;
  calendar->setFont(QFont("Arial", 9)); // the font sets the size
  calendar->setFirstDayOfWeek(Qt::Monday);
  calendar->setWeekNumbersVisible(true);
  layout->addWidget(calendar);

  auto* label = new QLabel("Click a day");
  layout->addWidget(label);
  if (!booking) {
    QObject::connect(calendar, &DayvaneWidget::clicked, label,
                     [label](QDate date) { label->setText(date.toString("dddd d MMMM yyyy")); });
  } else {
    // Two clicks (either way round), a drag, or Shift with the arrows pick the range.
    calendar->setSelectionMode(DayvaneWidget::RangeSelection);
    calendar->setMinimumDate(QDate::currentDate());
    calendar->setMaximumSelectedDays(15); // 14 nights
    label->setText("Click the day you arrive and the day you leave");
    QObject::connect(
        calendar, &DayvaneWidget::rangeSelected, label, [label](QDate arrive, QDate leave) {
          label->setText(QString("%1 to %2: %3 nights")
                             .arg(arrive.toString("ddd d MMM"), leave.toString("ddd d MMM"))
                             .arg(arrive.daysTo(leave)));
        });
  }

  window.setCentralWidget(central);
  window.show();
  return app.exec();
}
