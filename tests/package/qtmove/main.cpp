// A date-picking dialog written for QCalendarWidget: the calendar (CALENDAR) with a
// date edit that follows it through old-style connections, a label for the day the
// user chose, and OK and Cancel. It plays a session with real input (QTest on the
// window) and prints what it saw, one line each, so that the two builds of this file
// can be compared line by line.
#include CALENDAR_HEADER

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void Print(const QString& line) {
  std::printf("qtmove: %s\n", qPrintable(line));
  std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QDialog dialog;
  dialog.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  auto* layout = new QVBoxLayout(&dialog);
  auto* calendar = new CALENDAR;
  calendar->setLocale(dialog.locale());
  calendar->setMinimumDate(QDate(2024, 1, 1));
  calendar->setMaximumDate(QDate(2024, 12, 31));
  calendar->setSelectedDate(QDate(2024, 3, 14));
  calendar->setVerticalHeaderFormat(CALENDAR::NoVerticalHeader);
  layout->addWidget(calendar);
  auto* edit = new QDateEdit;
  layout->addWidget(edit);
  auto* chosen = new QLabel;
  layout->addWidget(chosen);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  QObject::connect(buttons, SIGNAL(accepted()), &dialog, SLOT(accept()));
  QObject::connect(buttons, SIGNAL(rejected()), &dialog, SLOT(reject()));

  // The program follows the calendar as a program written for QCalendarWidget does.
  edit->setDate(calendar->selectedDate());
  QObject::connect(calendar, SIGNAL(clicked(QDate)), edit, SLOT(setDate(QDate)));
  QObject::connect(calendar, SIGNAL(activated(QDate)), edit, SLOT(setDate(QDate)));
  QObject::connect(calendar, &CALENDAR::selectionChanged, [&] {
    Print("selectionChanged " + calendar->selectedDate().toString(Qt::ISODate));
  });
  QObject::connect(calendar, &CALENDAR::currentPageChanged, [](int year, int month) {
    Print(QString("currentPageChanged %1 %2").arg(year).arg(month));
  });
  QObject::connect(calendar, &CALENDAR::activated, chosen,
                   [chosen](QDate date) { chosen->setText(date.toString(Qt::ISODate)); });
  QObject::connect(edit, SIGNAL(dateChanged(QDate)), calendar, SLOT(setSelectedDate(QDate)));

  dialog.show();
  if (!QTest::qWaitForWindowExposed(&dialog))
    return 1;
  QApplication::setActiveWindow(&dialog);
  calendar->setFocus();
  QWindow* window = dialog.windowHandle();

  // The keys, then the slots, then a date typed into the edit box, then Return.
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End})
    QTest::keyClick(window, key);
  QMetaObject::invokeMethod(calendar, "showNextMonth");
  QMetaObject::invokeMethod(calendar, "showSelectedDate");
  calendar->setSelectedDate(QDate(2025, 6, 1)); // past the maximum
  edit->setDate(QDate(2024, 7, 4));
  calendar->setFocus();
  QTest::keyClick(window, Qt::Key_Return);
  Print("the edit box shows " + edit->date().toString(Qt::ISODate));
  Print("chosen " + chosen->text());
  Print(QString("page %1-%2").arg(calendar->yearShown()).arg(calendar->monthShown()));
  Print(QString("first day %1").arg(calendar->firstDayOfWeek()));
  // Escape goes on to the dialog, which closes without the date.
  QTest::keyClick(window, Qt::Key_Escape);
  Print(dialog.isVisible() ? "the dialog is still open"
                           : "the dialog closed, result " + QString::number(dialog.result()));
  return 0;
}
