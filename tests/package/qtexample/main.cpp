// A Qt main window with the calendar in a layout; a picked day shows in the label.
#include <DayvaneWidget.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Pick a day");
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);

  auto* calendar = new DayvaneWidget;
  calendar->setFont(QFont("Arial", 9)); // the font sets the size
  calendar->setFirstDayOfWeek(Qt::Monday);
  calendar->setWeekNumbersVisible(true);
  layout->addWidget(calendar);

  auto* label = new QLabel("Click a day");
  layout->addWidget(label);
  QObject::connect(calendar, &DayvaneWidget::clicked, label,
                   [label](QDate date) { label->setText(date.toString("dddd d MMMM yyyy")); });

  window.setCentralWidget(central);
  window.show();
  return app.exec();
}
