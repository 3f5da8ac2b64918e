// The calendar as a Qt widget, for programs written with Qt Widgets: it hosts the
// TDayvane control's window and speaks Qt's types (QDate, QColor, Qt::DayOfWeek,
// QStringList) in its properties and signals. It needs no vcl::TForm and no
// vcl::Application()->Run(): the component layer starts on the program's own
// QApplication when the first calendar is made.
#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class DayvaneWidget : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QDate selectedDate READ selectedDate WRITE setSelectedDate)
  Q_PROPERTY(QDate minimumDate READ minimumDate WRITE setMinimumDate)
  Q_PROPERTY(QDate maximumDate READ maximumDate WRITE setMaximumDate)
  Q_PROPERTY(Qt::DayOfWeek firstDayOfWeek READ firstDayOfWeek WRITE setFirstDayOfWeek)
  Q_PROPERTY(bool weekNumbersVisible READ isWeekNumbersVisible WRITE setWeekNumbersVisible)
  Q_PROPERTY(int yearStartDay READ yearStartDay WRITE setYearStartDay)
  Q_PROPERTY(int yearStartMonth READ yearStartMonth WRITE setYearStartMonth)
  Q_PROPERTY(bool monthSelectionEnabled READ isMonthSelectionEnabled WRITE setMonthSelectionEnabled)
  Q_PROPERTY(bool monthViewVisible READ isMonthViewVisible DESIGNABLE false)
  Q_PROPERTY(bool dateHintsEnabled READ isDateHintsEnabled WRITE setDateHintsEnabled)
  Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
  Q_PROPERTY(QColor selectionColor READ selectionColor WRITE setSelectionColor)
  Q_PROPERTY(QColor selectedTextColor READ selectedTextColor WRITE setSelectedTextColor)
  Q_PROPERTY(QColor weekendColor READ weekendColor WRITE setWeekendColor)
  Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
  Q_PROPERTY(QColor disabledColor READ disabledColor WRITE setDisabledColor)
  Q_PROPERTY(QStringList dayNames READ dayNames WRITE setDayNames)
  Q_PROPERTY(QStringList monthNames READ monthNames WRITE setMonthNames)

public:
  explicit DayvaneWidget(QWidget* parent = nullptr);
  ~DayvaneWidget() override;

  // ---- Size: the calendar's own, from its font ----
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // ---- The selected date, years 1..9999 ----
  QDate selectedDate() const;
  // Selects the date and shows its month; an invalid date or one outside years
  // 1..9999 is ignored. Emits nothing (a range write that moves the date does emit).
  void setSelectedDate(QDate date);

  // ---- The days a user may select, as QCalendarWidget's date range ----
  // By default all of years 1..9999. Days outside are drawn in disabledColor and cannot
  // be picked. A minimum after the maximum moves the maximum to it (and the other way
  // round); an invalid date or one outside years 1..9999 is ignored. A range that
  // leaves the selected date out moves it to the nearer end, with selectedDateChanged.
  QDate minimumDate() const;
  void setMinimumDate(QDate date);
  QDate maximumDate() const;
  void setMaximumDate(QDate date);
  // Both ends at once; given the wrong way round, they are swapped.
  void setDateRange(QDate minimum, QDate maximum);

  // ---- Layout and view ----
  Qt::DayOfWeek firstDayOfWeek() const;
  void setFirstDayOfWeek(Qt::DayOfWeek day);
  bool isWeekNumbersVisible() const;
  // Week numbers take a column on the left: the calendar grows by it.
  void setWeekNumbersVisible(bool visible);
  // The day (1..31) and month (1..12) on which week numbering restarts every year;
  // values outside are ignored.
  int yearStartDay() const;
  void setYearStartDay(int day);
  int yearStartMonth() const;
  void setYearStartMonth(int month);
  // Whether a click on the caption (or Space) switches to the view of the twelve months.
  bool isMonthSelectionEnabled() const;
  void setMonthSelectionEnabled(bool enabled);
  // True while the twelve months show instead of the days; the user switches.
  bool isMonthViewVisible() const;
  // Whether a day under the mouse shows the tooltip that the date tooltip function gives.
  bool isDateHintsEnabled() const;
  void setDateHintsEnabled(bool enabled);

  // ---- Colours; an invalid colour is ignored, alpha is not used ----
  QColor textColor() const;
  void setTextColor(const QColor& color);
  QColor selectionColor() const; // the box on the selected day
  void setSelectionColor(const QColor& color);
  QColor selectedTextColor() const; // the selected day's number
  void setSelectedTextColor(const QColor& color);
  QColor weekendColor() const;
  void setWeekendColor(const QColor& color);
  QColor backgroundColor() const; // the panel; by default the palette's button colour
  void setBackgroundColor(const QColor& color);
  QColor disabledColor() const; // days outside the date range; by default the palette's
  void setDisabledColor(const QColor& color);

  // ---- Names: 7 days from Monday (2 characters kept of each), 12 months (3 kept) ----
  // A list of another length is ignored.
  QStringList dayNames() const;
  void setDayNames(const QStringList& names);
  QStringList monthNames() const;
  void setMonthNames(const QStringList& names);

  // ---- What the program says about dates ----
  // Asked for each day painted: drawn bold when it answers true.
  using BoldDateFunction = std::function<bool(QDate date)>;
  void setBoldDateFunction(BoldDateFunction function);
  // Asked as the mouse enters a day: the tooltip's text (a "\r" starts a new line), or
  // an empty text for none. Shown while date hints are enabled.
  using DateToolTipFunction = std::function<QString(QDate date)>;
  void setDateToolTipFunction(DateToolTipFunction function);

signals:
  // A day was picked with the mouse (the release after the press on it).
  void daySelected(QDate date);
  // An arrow or Page key moved the selection (in the month view the two are equal).
  void selectedDateChanged(QDate previous, QDate current);
  // Page Up or Page Down showed another month; after selectedDateChanged.
  void shownMonthChanged(QDate previous, QDate current);
  // A click on the caption switched views; `monthView` is the view now shown.
  void monthViewToggled(bool monthView);

protected:
  void changeEvent(QEvent* event) override;

private:
  struct Private;
  std::unique_ptr<Private> d;
};
