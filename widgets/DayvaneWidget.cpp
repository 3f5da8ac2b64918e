// The Qt face of the calendar: a QWidget holding TDayvane's window at its top-left
// corner, translating at its edge only (Qt's types outside, the control's inside).
#include "DayvaneWidget.h"

#include "Dayvane.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

using namespace vcl;

// The calendar with a word to its host when it sizes itself (from its font, or for
// week numbers). Not file-local: the widget's private part holds one.
class THostedDayvane final : public TDayvane {
public:
  explicit THostedDayvane(std::function<void()> resized)
      : TDayvane(nullptr), FResized(std::move(resized)) {}

protected:
  void BoundsChanged() override {
    TDayvane::BoundsChanged();
    FResized();
  }

private:
  std::function<void()> FResized;
};

namespace {

QDate ToQDate(TDateTime date) {
  Word year, month, day;
  DecodeDate(date, year, month, day);
  return QDate(year, month, day);
}

QColor ToQColor(TColor color) {
  return QColor::fromRgb(ColorToQRgb(color));
}

TColor ToTColor(const QColor& color) {
  const QRgb rgb = color.rgb();
  return TColor(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
}

// The control's font for a Qt font: the family, the pixel height it has on the
// widget's screen, the styles.
void ToTFont(const QFont& from, const QFontInfo& info, TFont& to) {
  to.SetName(from.family().toStdString());
  to.SetHeight(-std::max(1, info.pixelSize()));
  TFontStyles style;
  auto add = [&style](TFontStyle s) {
    style = TFontStyles(std::uint64_t(style) | 1u << unsigned(s));
  };
  if (from.weight() >= QFont::DemiBold)
    add(fsBold);
  if (from.italic())
    add(fsItalic);
  if (from.underline())
    add(fsUnderline);
  if (from.strikeOut())
    add(fsStrikeOut);
  to.SetStyle(style);
}

} // namespace

struct DayvaneWidget::Private {
  explicit Private(DayvaneWidget* host) : q(host) {}

  DayvaneWidget* q;
  std::unique_ptr<THostedDayvane> calendar;
  QPointer<QWidget> window; // the control's window, a child of q while both live
  BoldDateFunction boldDate;
  DateToolTipFunction dateToolTip;

  // The control's events, each one signal. Nothing is touched after an emit: a slot
  // may have deleted the widget.
  void DaySelect(TObject*) { emit q->daySelected(q->selectedDate()); }
  void DateChange(TObject*, TDateTime orig, TDateTime now) {
    emit q->selectedDateChanged(ToQDate(orig), ToQDate(now));
  }
  void MonthChange(TObject*, TDateTime orig, TDateTime now) {
    emit q->shownMonthChanged(ToQDate(orig), ToQDate(now));
  }
  void MonthSelect(TObject*) { emit q->monthViewToggled(!calendar->DayMode()); }
  void GetDateHint(TObject*, TDateTime date, bool& isEvent) {
    if (boldDate)
      isEvent = boldDate(ToQDate(date));
  }
  void GetDateHintString(TObject*, TDateTime date, bool&, std::string& hint) {
    if (dateToolTip)
      hint = dateToolTip(ToQDate(date)).toStdString();
  }

  void ApplyFont() {
    TFont font;
    ToTFont(q->font(), q->fontInfo(), font);
    calendar->SetFont(&font);
  }
  QSize OwnSize() const { return {calendar->Width(), calendar->Height()}; }
  // Outside a layout the widget takes the new size itself; a layout hears of it.
  void Resized() {
    q->updateGeometry();
    q->resize(OwnSize());
  }

  // The calendars whose QApplication may still go before them: each is taken apart
  // while that application is still there (a widget that outlives its QApplication
  // is an empty one, for its destructor only).
  static std::vector<Private*>& Live() {
    // Never destroyed: a widget may still go while the program's statics are torn down.
    static auto* live = new std::vector<Private*>;
    return *live;
  }
  static void ReleaseAll() {
    for (Private* p : Live())
      p->calendar.reset();
    Live().clear();
    sReleaseListed = false;
  }
  void WatchApplication() {
    Live().push_back(this);
    if (!sReleaseListed) {
      qAddPostRoutine(ReleaseAll); // once per QApplication: Qt forgets it as it runs it
      sReleaseListed = true;
    }
  }
  void UnwatchApplication() { std::erase(Live(), this); }
  static inline bool sReleaseListed = false;
};

DayvaneWidget::DayvaneWidget(QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>(this)) {
  vcl::Application()->Initialize(); // the layer, on the program's QApplication
  d->calendar = std::make_unique<THostedDayvane>([this] { d->Resized(); });
  d->WatchApplication();
  TDayvane& c = *d->calendar;
  c.SetOnDaySelect({d.get(), &Private::DaySelect});
  c.SetOnDateChange({d.get(), &Private::DateChange});
  c.SetOnMonthChange({d.get(), &Private::MonthChange});
  c.SetOnMonthSelect({d.get(), &Private::MonthSelect});
  c.SetOnGetDateHint({d.get(), &Private::GetDateHint});
  c.SetOnGetDateHintString({d.get(), &Private::GetDateHintString});
  d->ApplyFont();
  d->window = c.Handle();
  d->window->setParent(this);
  d->window->show();
  setFocusProxy(d->window);        // setFocus() focuses the calendar; a click focuses it as well
  setFocusPolicy(Qt::StrongFocus); // Tab reaches it, as it reaches a QCalendarWidget
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  resize(d->OwnSize());
}

DayvaneWidget::~DayvaneWidget() {
  d->UnwatchApplication();
  d->calendar.reset();
  // Deleted while an event of its own is dispatched (a slot deleted this widget), the
  // control's window goes once that event is over: it must not go with this widget.
  if (d->window)
    d->window->setParent(nullptr);
}

QSize DayvaneWidget::sizeHint() const {
  ensurePolished(); // a style sheet's font counts
  return d->OwnSize();
}

QSize DayvaneWidget::minimumSizeHint() const {
  return sizeHint();
}

void DayvaneWidget::changeEvent(QEvent* event) {
  switch (event->type()) {
  case QEvent::FontChange:
    d->ApplyFont();
    break;
  case QEvent::EnabledChange:
    d->calendar->SetEnabled(isEnabled());
    break;
  default:
    break;
  }
  QWidget::changeEvent(event);
}

// ---- The selected date ----

QDate DayvaneWidget::selectedDate() const {
  return QDate(d->calendar->Year(), d->calendar->Month(), d->calendar->Day());
}

void DayvaneWidget::setSelectedDate(QDate date) {
  if (date.isValid() && date.year() >= MinYear && date.year() <= MaxYear)
    d->calendar->SelectDate(Word(date.day()), Word(date.month()), Word(date.year()));
}

// ---- The date range ----

namespace {

bool InCalendar(QDate date) {
  return date.isValid() && date.year() >= MinYear && date.year() <= MaxYear;
}

TDateTime ToTDateTime(QDate date) {
  return EncodeDate(Word(date.year()), Word(date.month()), Word(date.day()));
}

} // namespace

QDate DayvaneWidget::minimumDate() const {
  return ToQDate(d->calendar->MinDate());
}

void DayvaneWidget::setMinimumDate(QDate date) {
  if (InCalendar(date))
    setDateRange(date, std::max(date, maximumDate()));
}

QDate DayvaneWidget::maximumDate() const {
  return ToQDate(d->calendar->MaxDate());
}

void DayvaneWidget::setMaximumDate(QDate date) {
  if (InCalendar(date))
    setDateRange(std::min(date, minimumDate()), date);
}

void DayvaneWidget::setDateRange(QDate minimum, QDate maximum) {
  if (!InCalendar(minimum) || !InCalendar(maximum))
    return;
  if (minimum > maximum)
    std::swap(minimum, maximum);
  // One end at a time, in an order that never has the minimum after the maximum.
  TDayvane& calendar = *d->calendar;
  if (ToTDateTime(minimum) > calendar.MaxDate()) {
    calendar.SetMaxDate(ToTDateTime(maximum));
    calendar.SetMinDate(ToTDateTime(minimum));
  } else {
    calendar.SetMinDate(ToTDateTime(minimum));
    calendar.SetMaxDate(ToTDateTime(maximum));
  }
}

// ---- Layout and view ----

Qt::DayOfWeek DayvaneWidget::firstDayOfWeek() const {
  return Qt::DayOfWeek(d->calendar->StartDay()); // both count 1 = Monday .. 7 = Sunday
}

void DayvaneWidget::setFirstDayOfWeek(Qt::DayOfWeek day) {
  if (day >= Qt::Monday && day <= Qt::Sunday)
    d->calendar->SetStartDay(day);
}

bool DayvaneWidget::isWeekNumbersVisible() const {
  return d->calendar->ShowWeeks();
}

void DayvaneWidget::setWeekNumbersVisible(bool visible) {
  d->calendar->SetShowWeeks(visible);
}

int DayvaneWidget::yearStartDay() const {
  return d->calendar->YearStartAt()->StartDay();
}

void DayvaneWidget::setYearStartDay(int day) {
  if (day < 1 || day > 31)
    return;
  d->calendar->YearStartAt()->SetStartDay(day);
  d->calendar->Invalidate(); // the week numbers
}

int DayvaneWidget::yearStartMonth() const {
  return d->calendar->YearStartAt()->StartMonth();
}

void DayvaneWidget::setYearStartMonth(int month) {
  if (month < 1 || month > 12)
    return;
  d->calendar->YearStartAt()->SetStartMonth(month);
  d->calendar->Invalidate();
}

bool DayvaneWidget::isMonthSelectionEnabled() const {
  return d->calendar->MonthSelect();
}

void DayvaneWidget::setMonthSelectionEnabled(bool enabled) {
  d->calendar->SetMonthSelect(enabled);
}

bool DayvaneWidget::isMonthViewVisible() const {
  return !d->calendar->DayMode();
}

bool DayvaneWidget::isDateHintsEnabled() const {
  return d->calendar->EventHints();
}

void DayvaneWidget::setDateHintsEnabled(bool enabled) {
  // The control's hint flag lets the application's hint display start its pause; its
  // event-hint flag makes the hint the date's.
  d->calendar->SetShowHint(enabled);
  d->calendar->SetEventHints(enabled);
}

// ---- Colours ----

QColor DayvaneWidget::textColor() const {
  return ToQColor(d->calendar->TextColor());
}

void DayvaneWidget::setTextColor(const QColor& color) {
  if (color.isValid())
    d->calendar->SetTextColor(ToTColor(color));
}

QColor DayvaneWidget::selectionColor() const {
  return ToQColor(d->calendar->SelectColor());
}

void DayvaneWidget::setSelectionColor(const QColor& color) {
  if (color.isValid())
    d->calendar->SetSelectColor(ToTColor(color));
}

QColor DayvaneWidget::selectedTextColor() const {
  return ToQColor(d->calendar->InversColor());
}

void DayvaneWidget::setSelectedTextColor(const QColor& color) {
  if (color.isValid())
    d->calendar->SetInversColor(ToTColor(color));
}

QColor DayvaneWidget::weekendColor() const {
  return ToQColor(d->calendar->WeekendColor());
}

void DayvaneWidget::setWeekendColor(const QColor& color) {
  if (color.isValid())
    d->calendar->SetWeekendColor(ToTColor(color));
}

QColor DayvaneWidget::backgroundColor() const {
  return ToQColor(d->calendar->Color());
}

void DayvaneWidget::setBackgroundColor(const QColor& color) {
  if (!color.isValid())
    return;
  d->calendar->SetColor(ToTColor(color));
  d->calendar->Repaint();
}

QColor DayvaneWidget::disabledColor() const {
  return ToQColor(d->calendar->DisabledColor());
}

void DayvaneWidget::setDisabledColor(const QColor& color) {
  if (color.isValid())
    d->calendar->SetDisabledColor(ToTColor(color));
}

// ---- Names ----

QStringList DayvaneWidget::dayNames() const {
  QStringList names;
  for (int day = 1; day <= 7; ++day)
    names << QString::fromStdString(d->calendar->NameofDays()->Name(day).str());
  return names;
}

void DayvaneWidget::setDayNames(const QStringList& names) {
  if (names.size() != 7)
    return;
  TNameofDays table;
  for (int day = 1; day <= 7; ++day)
    table.SetName(day, names[day - 1].toStdString());
  d->calendar->SetNameofDays(&table);
}

QStringList DayvaneWidget::monthNames() const {
  QStringList names;
  for (int month = 1; month <= 12; ++month)
    names << QString::fromStdString(d->calendar->NameofMonths()->Name(month).str());
  return names;
}

void DayvaneWidget::setMonthNames(const QStringList& names) {
  if (names.size() != 12)
    return;
  TNameofMonths table;
  for (int month = 1; month <= 12; ++month)
    table.SetName(month, names[month - 1].toStdString());
  d->calendar->SetNameofMonths(&table); // (the caption follows; the dates stay)
}

// ---- What the program says about dates ----

void DayvaneWidget::setBoldDateFunction(BoldDateFunction function) {
  d->boldDate = std::move(function);
  d->calendar->Invalidate();
}

void DayvaneWidget::setDateToolTipFunction(DateToolTipFunction function) {
  d->dateToolTip = std::move(function);
}
