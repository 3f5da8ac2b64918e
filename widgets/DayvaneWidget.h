// The calendar as a Qt widget, for programs written with Qt Widgets: it hosts the
// TDayvane control's window and speaks Qt's types (QDate, QColor, Qt::DayOfWeek,
// QStringList) in its properties and signals. It needs no vcl::TForm and no
// vcl::Application()->Run(): the component layer starts on the program's own
// QApplication when the first calendar is made.
//
// Where QCalendarWidget has a member for the same thing, this widget has it under the
// same name and with the same meaning, so that a program moves from one to the other
// by changing the type's name. What the calendar adds (the month view, the date
// hints, its colours and names) comes as members of its own.
#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QWidget>

#include <functional>
#include <memory>

class THostedDayvane;

class DayvaneWidget : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QDate selectedDate READ selectedDate WRITE setSelectedDate NOTIFY selectionChanged)
  Q_PROPERTY(QDate minimumDate READ minimumDate WRITE setMinimumDate)
  Q_PROPERTY(QDate maximumDate READ maximumDate WRITE setMaximumDate)
  Q_PROPERTY(Qt::DayOfWeek firstDayOfWeek READ firstDayOfWeek WRITE setFirstDayOfWeek)
  Q_PROPERTY(SelectionMode selectionMode READ selectionMode WRITE setSelectionMode)
  Q_PROPERTY(int maximumSelectedDays READ maximumSelectedDays WRITE setMaximumSelectedDays)
  Q_PROPERTY(VerticalHeaderFormat verticalHeaderFormat READ verticalHeaderFormat WRITE
                 setVerticalHeaderFormat)
  Q_PROPERTY(bool weekNumbersVisible READ isWeekNumbersVisible WRITE setWeekNumbersVisible)
  Q_PROPERTY(int yearStartDay READ yearStartDay WRITE setYearStartDay)
  Q_PROPERTY(int yearStartMonth READ yearStartMonth WRITE setYearStartMonth)
  Q_PROPERTY(bool monthSelectionEnabled READ isMonthSelectionEnabled WRITE setMonthSelectionEnabled)
  Q_PROPERTY(bool monthViewVisible READ isMonthViewVisible NOTIFY monthViewToggled DESIGNABLE false)
  Q_PROPERTY(bool homeEndKeysEnabled READ isHomeEndKeysEnabled WRITE setHomeEndKeysEnabled)
  Q_PROPERTY(bool yearKeysEnabled READ isYearKeysEnabled WRITE setYearKeysEnabled)
  Q_PROPERTY(bool wheelEnabled READ isWheelEnabled WRITE setWheelEnabled)
  Q_PROPERTY(bool dateHintsEnabled READ isDateHintsEnabled WRITE setDateHintsEnabled)
  Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor RESET resetTextColor)
  Q_PROPERTY(
      QColor selectionColor READ selectionColor WRITE setSelectionColor RESET resetSelectionColor)
  Q_PROPERTY(QColor selectedTextColor READ selectedTextColor WRITE setSelectedTextColor RESET
                 resetSelectedTextColor)
  Q_PROPERTY(QColor weekendColor READ weekendColor WRITE setWeekendColor RESET resetWeekendColor)
  Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor RESET
                 resetBackgroundColor)
  Q_PROPERTY(
      QColor disabledColor READ disabledColor WRITE setDisabledColor RESET resetDisabledColor)
  Q_PROPERTY(QStringList dayNames READ dayNames WRITE setDayNames)
  Q_PROPERTY(QStringList monthNames READ monthNames WRITE setMonthNames)

public:
  // As QCalendarWidget's: NoSelection leaves the selected date to the program (the
  // calendar then takes no input at all), SingleSelection lets the user pick one day.
  // The calendar adds two:
  // - RangeSelection, one unbroken range of days (a booking's): a click sets one end,
  //   the next click the other, in either order; a press dragged over the days selects
  //   the span; Shift+click and Shift with the arrow and Page keys move the far end
  //   from the one that stays. rangeSelected tells a finished range.
  // - MultiSelection, any set of days: a click selects the one day, Ctrl+click adds or
  //   removes one (as an item view's ExtendedSelection); Ctrl with the arrows moves the
  //   keyboard's cursor alone, Ctrl+Space adds or removes its day.
  // With week numbers shown, a click on one selects its week in these two modes.
  enum SelectionMode { NoSelection, SingleSelection, RangeSelection, MultiSelection };
  Q_ENUM(SelectionMode)
  // The first and the last day of the selected range, in date order.
  struct DateRange {
    QDate start;
    QDate end;
    friend bool operator==(const DateRange&, const DateRange&) = default;
  };
  // As QCalendarWidget's: week numbers on the left, or none. The numbers restart on the
  // year start day (by default 1 January), not on ISO 8601's first week.
  enum VerticalHeaderFormat { NoVerticalHeader, ISOWeekNumbers };
  Q_ENUM(VerticalHeaderFormat)

  explicit DayvaneWidget(QWidget* parent = nullptr);
  ~DayvaneWidget() override;

  // ---- Size: the calendar's own, from its font; given more room with a policy that
  // lets it grow, the calendar grows with it (the picture in a larger font) ----
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // ---- The selected date, years 1..9999 ----
  // In RangeSelection and MultiSelection: the day last picked, or where the keyboard's
  // cursor went.
  QDate selectedDate() const;
  // The month on screen; it holds the selected date except after Escape or a
  // right-button release put the selection back to the date last set.
  int yearShown() const;
  int monthShown() const;

  // ---- The days a user may select, as QCalendarWidget's date range ----
  // By default all of years 1..9999. Days outside are drawn in disabledColor and cannot
  // be picked. A minimum after the maximum moves the maximum to it (and the other way
  // round); an invalid date or one outside years 1..9999 is ignored. A range that
  // leaves the selected date out moves it to the nearer end.
  QDate minimumDate() const;
  void setMinimumDate(QDate date);
  QDate maximumDate() const;
  void setMaximumDate(QDate date);

  // ---- More than one day (RangeSelection, MultiSelection) ----
  // The range: in MultiSelection the first and last of the selected days (the cursor's
  // day twice when none is selected), in SingleSelection the selected date twice.
  DateRange selectedRange() const;
  // Every selected day, in date order (the range's days one by one).
  QList<QDate> selectedDates() const;
  // The longest range in days, 0 (the default) for no limit: a longer click or drag is
  // cut short at it, a key that would go past it does nothing. A negative value is
  // ignored; a shorter limit cuts the range there.
  int maximumSelectedDays() const;
  void setMaximumSelectedDays(int days);

  // ---- Layout and view ----
  // The locale's first day of the week until one is set.
  Qt::DayOfWeek firstDayOfWeek() const;
  void setFirstDayOfWeek(Qt::DayOfWeek day);
  // A new mode starts its selection from the selected date.
  SelectionMode selectionMode() const;
  void setSelectionMode(SelectionMode mode);
  VerticalHeaderFormat verticalHeaderFormat() const;
  void setVerticalHeaderFormat(VerticalHeaderFormat format);
  // Week numbers take a column on the left: the calendar grows by it. The same as
  // verticalHeaderFormat, as a switch.
  bool isWeekNumbersVisible() const;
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
  // The keys and the wheel beyond the arrows and Page keys, each on by default (as
  // QCalendarWidget has them): Home and End to the month's first and last day,
  // Ctrl+Page Up and Ctrl+Page Down a year, the wheel a month (a year in the month
  // view) per notch.
  bool isHomeEndKeysEnabled() const;
  void setHomeEndKeysEnabled(bool enabled);
  bool isYearKeysEnabled() const;
  void setYearKeysEnabled(bool enabled);
  bool isWheelEnabled() const;
  void setWheelEnabled(bool enabled);
  // Whether a day under the mouse shows its tooltip (from dateTextFormat or the date
  // tooltip function).
  bool isDateHintsEnabled() const;
  void setDateHintsEnabled(bool enabled);

  // ---- Colours: each is a role of the widget's palette (its Disabled group while
  // the widget is disabled) until the program sets it; reset gives it back to the
  // palette. An invalid colour is ignored, alpha is not used. By default the text is
  // the foreground role (Text), the panel the background role (Base), the selection
  // Highlight and HighlightedText, weekends red and disabled days the Disabled
  // group's Text, each made legible on the panel. ----
  QColor textColor() const;
  void setTextColor(const QColor& color);
  void resetTextColor();
  QColor selectionColor() const; // the box on the selected day
  void setSelectionColor(const QColor& color);
  void resetSelectionColor();
  QColor selectedTextColor() const; // the selected day's number
  void setSelectedTextColor(const QColor& color);
  void resetSelectedTextColor();
  QColor weekendColor() const;
  void setWeekendColor(const QColor& color);
  void resetWeekendColor();
  QColor backgroundColor() const; // the panel
  void setBackgroundColor(const QColor& color);
  void resetBackgroundColor();
  QColor disabledColor() const; // days outside the date range
  void setDisabledColor(const QColor& color);
  void resetDisabledColor();

  // ---- Names: 7 days from Monday, 12 months ----
  // The locale's short names until a list is set. A list of another length is ignored.
  // The columns show the day names in full, each as wide as the widest name; the
  // lists read back are the control's, which keeps 2 characters of a day's name and
  // 3 of a month's.
  QStringList dayNames() const;
  void setDayNames(const QStringList& names);
  QStringList monthNames() const;
  void setMonthNames(const QStringList& names);

  // ---- What the program says about dates ----
  // As QCalendarWidget's: a date's format. The calendar draws a bold weight and shows
  // the tooltip; the other attributes are kept and read back. An invalid date clears
  // them all.
  QMap<QDate, QTextCharFormat> dateTextFormat() const;
  QTextCharFormat dateTextFormat(QDate date) const;
  void setDateTextFormat(QDate date, const QTextCharFormat& format);
  // Asked for each day painted: drawn bold when it answers true (besides the dates
  // whose format is bold).
  using BoldDateFunction = std::function<bool(QDate date)>;
  void setBoldDateFunction(BoldDateFunction function);
  // Asked as the mouse enters a day without a tooltip of its format: the tooltip's text
  // (a "\r" starts a new line), or an empty text for none. Shown while date hints are
  // enabled.
  using DateToolTipFunction = std::function<QString(QDate date)>;
  void setDateToolTipFunction(DateToolTipFunction function);
  // Asked whether the user may select a day of the date range (an empty function: every
  // day). The days it forbids are drawn in disabledColor, take no click, the keys skip
  // them, and no range holds one.
  using DateAllowedFunction = std::function<bool(QDate date)>;
  void setDateAllowedFunction(DateAllowedFunction function);

public slots:
  // Selects the date, put into the date range, and shows its month; an invalid date or
  // one outside years 1..9999 is ignored.
  void setSelectedDate(QDate date);
  // Both ends at once; given the wrong way round, they are swapped.
  void setDateRange(QDate minimum, QDate maximum);
  // In RangeSelection: the days from `start` to `end` (either order; the keyboard's
  // cursor goes to `end`, its month shows). Ignored in another mode, or when a day is
  // outside the date range or forbidden, or the range is longer than
  // maximumSelectedDays.
  void setSelectedRange(QDate start, QDate end);
  // In MultiSelection: these days (the cursor goes to the last one given, its month
  // shows). Ignored in another mode, or when one of them may not be selected.
  void setSelectedDates(const QList<QDate>& dates);
  // Shows the month and leaves the selection where it is; the keys go on from the day
  // the page shows for it (the selected day in its own month).
  void setCurrentPage(int year, int month);
  void showNextMonth();
  void showPreviousMonth();
  void showNextYear();
  void showPreviousYear();
  void showSelectedDate();
  void showToday();

signals:
  // The selected date changed, whatever changed it (the user, a slot, the range).
  void selectionChanged();
  // The set of selected days (selectedDates) changed, whatever changed it; during a
  // drag, at each day the range reaches.
  void selectedDatesChanged();
  // In RangeSelection, the user finished a range: the button released after a second
  // click or a drag, or a key moved it. Follows selectedDatesChanged.
  void rangeSelected(QDate start, QDate end);
  // A day was picked with the left button (the release after the press on it).
  void clicked(QDate date);
  // Return or Enter, or a double-click on a day: the user chose the date.
  void activated(QDate date);
  // The month shown changed.
  void currentPageChanged(int year, int month);
  // The view switched; `monthView` is the view now shown.
  void monthViewToggled(bool monthView);

protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  friend class THostedDayvane;
  struct Private;
  std::unique_ptr<Private> d;
};
