// The Qt face of the calendar: a QWidget holding TDayvane's window at its top-left
// corner, translating at its edge only (Qt's types outside, the control's inside).
#include "DayvaneWidget.h"

#include "Dayvane.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

using namespace vcl;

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
// widget's screen, the styles, and smooth unless the font asks for no anti-aliasing
// (as Qt's widgets draw it).
void ToTFont(const QFont& from, const QFontInfo& info, TFont& to) {
  to.SetName(from.family().toStdString());
  to.SetQuality(from.styleStrategy() & QFont::NoAntialias ? fqNonAntialiased : fqAntialiased);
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

bool InCalendar(QDate date) {
  return date.isValid() && date.year() >= MinYear && date.year() <= MaxYear;
}

TDateTime ToTDateTime(QDate date) {
  return EncodeDate(Word(date.year()), Word(date.month()), Word(date.day()));
}

// The colours a program may set; unset, each is its palette role's.
enum TOwnColor {
  ocText,
  ocSelection,
  ocSelectedText,
  ocWeekend,
  ocBackground,
  ocDisabled,
  ocCount
};

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor& color) {
  auto channel = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
         0.0722 * channel(color.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `ink`, moved towards `text` only as far as it takes to stand out from `back` by
// `ratio`: a palette's grey or red stays as near to itself as legibility allows.
QColor Legible(const QColor& ink, const QColor& back, const QColor& text, double ratio) {
  for (int step = 0; step <= 20; ++step) {
    const double t = step / 20.0;
    const QColor mixed = QColor::fromRgbF(float(ink.redF() + (text.redF() - ink.redF()) * t),
                                          float(ink.greenF() + (text.greenF() - ink.greenF()) * t),
                                          float(ink.blueF() + (text.blueF() - ink.blueF()) * t));
    if (Contrast(mixed, back) >= ratio)
      return mixed;
  }
  return text;
}

QDate SelectedDate(const TDayvane& calendar) {
  return QDate(calendar.Year(), calendar.Month(), calendar.Day());
}

} // namespace

// The calendar hosted by the widget: the widget's policies (selection mode, buttons,
// focus) decide which input reaches the control, and after each step of the control
// the widget emits what changed. Not file-local: the widget's private part holds one.
class THostedDayvane final : public TDayvane {
public:
  explicit THostedDayvane(DayvaneWidget::Private& host) : TDayvane(nullptr), FHost(host) {}

  // The control's own steps for the widget's slots, reported like the user's.
  template <class Step> void Run(Step&& step);

  void Repaint() override;
  // The widget's column or month names changed: sized again.
  void NamesChanged() { DayNamesChanged(); }

protected:
  std::string DayColumnName(int day) const override;
  Integer DayNamesWidth() const override;
  Integer DayNamesBottom() const override;
  Integer HeaderHeight() const override;
  void BoundsChanged() override;
  void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  void MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  void MouseMove(TShiftState shift, Integer x, Integer y) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void WMKeyDown(TWMKey& message) override;
  void KeyPress(char& key) override;
  void SetFocus() override;
  std::string AccessibleName() const override;
  std::string AccessibleDescription() const override;

private:
  DayvaneWidget::Private& FHost;
};

struct DayvaneWidget::Private {
  explicit Private(DayvaneWidget* host) : q(host) {}

  // What the user did that the widget reports after the control's step.
  enum class TPick { None, Clicked, Activated };
  // What the signals tell: compared before and after every step.
  struct TShown {
    QDate selected;
    int year = 0, month = 0;
    bool monthView = false;
    // The set of selected days: a range's ends (the one date in the single mode), or in
    // the multiple mode its days alone (with none, the control's ends are the cursor).
    TDateTime first = 0, last = 0;
    std::vector<TDateTime> dates;
    bool SameDays(const TShown& other) const {
      return first == other.first && last == other.last && dates == other.dates;
    }
  };

  DayvaneWidget* q;
  std::unique_ptr<THostedDayvane> calendar;
  QPointer<QWidget> window; // the control's window, a child of q while both live
  BoldDateFunction boldDate;
  DateToolTipFunction dateToolTip;
  DateAllowedFunction dateAllowed;
  QMap<QDate, QTextCharFormat> formats;
  SelectionMode selectionMode = SingleSelection;
  bool ownFirstDay = false; // set by the program: the locale's no longer counts
  bool ownDayNames = false; // the same for the names
  bool ownMonthNames = false;
  // The names over the columns, Monday first, in full: the locale's short names or
  // the program's (the control's table keeps 2 characters of each).
  QStringList columnNames;
  std::optional<QColor> ownColors[ocCount]; // the program's; unset: the palette's
  bool restyling = false;   // the colours are being written: one paint follows them all
  TShown shown;             // as the signals last told it
  TPick pick = TPick::None; // from the control's step under way
  std::optional<std::pair<TDateTime, TDateTime>> finished; // a range the step finished
  TMouseButton releaseButton = mbLeft;
  bool doublePress = false; // the last press was a double-click's second

  TShown Look() const {
    const TDayvane& c = *calendar;
    const TDateTime view = c.ViewDate();
    const bool several = c.SelectionMode() == dsmMultiple;
    return {SelectedDate(c),
            ToQDate(view).year(),
            ToQDate(view).month(),
            !c.DayMode(),
            several ? 0 : c.RangeStart(),
            several ? 0 : c.RangeEnd(),
            several ? c.SelectedDates() : std::vector<TDateTime>{}};
  }

  // Emits what the last step changed, the page before the selection as QCalendarWidget
  // does, then what the user did. A slot may delete the widget: after each emit only
  // locals are touched, and nothing once it is gone.
  void Emit() {
    DayvaneWidget* const host = q;
    const QPointer<DayvaneWidget> self(host);
    const TShown now = Look();
    const TShown was = std::exchange(shown, now);
    const TPick done = std::exchange(pick, TPick::None);
    const auto range = std::exchange(finished, std::nullopt);
    if (now.year != was.year || now.month != was.month) {
      emit host->currentPageChanged(now.year, now.month);
      if (!self)
        return;
    }
    if (now.selected != was.selected) {
      emit host->selectionChanged();
      if (!self)
        return;
    }
    if (!now.SameDays(was)) {
      emit host->selectedDatesChanged();
      if (!self)
        return;
    }
    if (range) {
      emit host->rangeSelected(ToQDate(range->first), ToQDate(range->second));
      if (!self)
        return;
    }
    if (now.monthView != was.monthView) {
      emit host->monthViewToggled(now.monthView);
      if (!self)
        return;
    }
    if (done == TPick::Clicked)
      emit host->clicked(now.selected);
    else if (done == TPick::Activated)
      emit host->activated(now.selected);
  }

  // A write of the program's: its steps on the control, then its signals. A date
  // function may delete the widget while a step repaints; nothing is touched then,
  // neither the next step nor the signals.
  template <class... Steps> void Change(Steps&&... steps) {
    if (!calendar)
      return;
    THostedDayvane& c = *calendar;
    c.Run([&] {
      const TComponentTracker alive(&c);
      ((alive ? steps(c) : void()), ...);
    });
  }

  // The widget's layout direction: right to left, the calendar is its mirror image.
  void ApplyDirection() {
    const bool rtl = q->layoutDirection() == Qt::RightToLeft;
    Change([rtl](TDayvane& c) { c.SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight); });
  }

  QColor ReadColor(TColor (TDayvane::*read)() const) const;
  void SetOwnColor(TOwnColor which, std::optional<QColor> color);

  // Every colour from the widget's palette, as QCalendarWidget takes them (the
  // Disabled group while the widget is disabled), except those the program set; the
  // calendar is painted once if any changed. Derived inks (weekends, neighbouring and
  // disabled days, today's frame) are kept legible on the background.
  void Restyle() {
    if (!calendar)
      return;
    const QPalette pal = q->palette();
    const QPalette::ColorGroup group = q->isEnabled() ? QPalette::Active : QPalette::Disabled;
    auto own = [this](TOwnColor which, const QColor& role) {
      return ownColors[which].value_or(role);
    };
    const QColor back = own(ocBackground, pal.color(group, q->backgroundRole()));
    const QColor activeText = pal.color(QPalette::Active, q->foregroundRole());
    QColor text = pal.color(group, q->foregroundRole());
    if (group == QPalette::Disabled)
      text = Legible(text, back, activeText, 3.0);
    text = own(ocText, text);
    const QColor faint = pal.color(QPalette::Disabled, QPalette::Text);
    const QColor selection = own(ocSelection, pal.color(group, QPalette::Highlight));
    const QColor inks[] = {
        text,
        selection,
        own(ocSelectedText, Legible(pal.color(group, QPalette::HighlightedText), selection,
                                    Contrast(Qt::black, selection) > Contrast(Qt::white, selection)
                                        ? QColor(Qt::black)
                                        : QColor(Qt::white),
                                    4.5)),
        own(ocWeekend, Legible(group == QPalette::Disabled ? text : QColor(Qt::red), back, text,
                               group == QPalette::Disabled ? 3.0 : 4.5)),
        back,
        own(ocDisabled, Legible(faint, back, text, 3.0)),
    };
    TDayvane::TShades shades;
    shades.Light = ToTColor(pal.color(group, QPalette::Light));
    shades.Shadow = ToTColor(Legible(pal.color(group, QPalette::Dark), back, text, 3.0));
    shades.OtherMonth = ToTColor(Legible(faint, back, text, 3.0));
    using TWriter = void (TDayvane::*)(TColor);
    using TReader = TColor (TDayvane::*)() const;
    static const std::pair<TReader, TWriter> colors[] = {
        {&TDayvane::TextColor, &TDayvane::SetTextColor},
        {&TDayvane::SelectColor, &TDayvane::SetSelectColor},
        {&TDayvane::InversColor, &TDayvane::SetInversColor},
        {&TDayvane::WeekendColor, &TDayvane::SetWeekendColor},
        {&TDayvane::Color, &TDayvane::SetColor},
        {&TDayvane::DisabledColor, &TDayvane::SetDisabledColor},
    };
    const bool was = std::exchange(restyling, true);
    Change([&](TDayvane& c) {
      bool changed = c.Shades() != shades;
      c.SetShades(shades);
      // (Walked by reference, not by index: GCC 12 with -fsanitize=bounds miscompiles a
      // call through a member pointer taken from an indexed array of pairs.)
      static_assert(std::extent_v<decltype(colors)> == std::extent_v<decltype(inks)>);
      const QColor* ink = inks;
      for (const auto& [read, write] : colors) {
        const TColor color = ToTColor(*ink++);
        if ((c.*read)() != color) {
          (c.*write)(color);
          changed = true;
        }
      }
      if (changed)
        c.Invalidate(); // (the panel's colour alone would wait for the next paint)
    });
    restyling = was;
  }

  bool TakesInput() const { return selectionMode != NoSelection; }
  // CustomContextMenu and ActionsContextMenu give the right button to the menu.
  bool MenuTakesRightButton() const {
    const Qt::ContextMenuPolicy policy = q->contextMenuPolicy();
    return policy == Qt::CustomContextMenu || policy == Qt::ActionsContextMenu;
  }

  // The control's day pick: a click, or the double-click's second, with the left button.
  void DaySelect(TObject*) {
    if (releaseButton == mbLeft)
      pick = doublePress ? TPick::Activated : TPick::Clicked;
  }
  void GetDateHint(TObject*, TDateTime date, bool& isEvent) {
    const QDate day = ToQDate(date);
    if (const auto format = formats.find(day); format != formats.end())
      isEvent = format->fontWeight() >= QFont::DemiBold;
    if (!isEvent && boldDate) {
      const BoldDateFunction ask = boldDate; // it may delete the widget, and itself with it
      isEvent = ask(day);
    }
  }
  void RangeSelect(TObject*, TDateTime first, TDateTime last) { finished.emplace(first, last); }
  void DateAllowed(TObject*, TDateTime date, bool& allowed) {
    if (dateAllowed) // (a copy, as above)
      allowed = DateAllowedFunction(dateAllowed)(ToQDate(date));
  }
  void GetDateHintString(TObject*, TDateTime date, bool&, std::string& hint) {
    const QDate day = ToQDate(date);
    if (const auto format = formats.find(day);
        format != formats.end() && format->hasProperty(QTextFormat::TextToolTip))
      hint = format->toolTip().toStdString();
    else if (dateToolTip)
      hint = DateToolTipFunction(dateToolTip)(day).toStdString(); // (a copy, as above)
    if (!hint.empty())
      QToolTip::hideText(); // the date's hint replaces the widget's tooltip
  }

  // The calendar in the widget's font: its size is the size hint. Given more room, with
  // a size policy that lets it grow, it is drawn in the largest font that fits, in the
  // middle of the widget. (Each font repaints, and a date function may delete the
  // widget then: nothing is touched after that.)
  QSize natural;
  bool fitting = false; // the calendar is being sized: its size changes are this code's

  bool SetPixels(int pixels) {
    TFont font;
    ToTFont(q->font(), q->fontInfo(), font);
    if (pixels > 0)
      font.SetHeight(-pixels);
    const TComponentTracker alive(calendar.get());
    calendar->SetFont(&font);
    return bool(alive);
  }
  bool Grows() const {
    const QSizePolicy policy = q->sizePolicy();
    return (policy.horizontalPolicy() & QSizePolicy::GrowFlag) &&
           (policy.verticalPolicy() & QSizePolicy::GrowFlag);
  }
  void Fit() {
    if (!calendar || fitting)
      return;
    fitting = true;
    const QSize was = natural;
    if (!SetPixels(0))
      return;
    natural = OwnSize();
    const QSize room = q->size();
    if (Grows() && room.width() > natural.width() && room.height() > natural.height()) {
      const int own = std::max(1, q->fontInfo().pixelSize());
      const double scale = std::min(double(room.width()) / natural.width(),
                                    double(room.height()) / natural.height());
      for (int pixels = int(own * scale); pixels > own; --pixels) {
        if (!SetPixels(pixels))
          return;
        if (OwnSize().width() <= room.width() && OwnSize().height() <= room.height())
          break;
      }
      if (OwnSize().width() > room.width() || OwnSize().height() > room.height())
        if (!SetPixels(0))
          return;
    }
    const QSize size = OwnSize();
    // At its natural size in the leading corner: the top right one right to left.
    const QPoint at = size == natural
                          ? QStyle::alignedRect(q->layoutDirection(), Qt::AlignLeft | Qt::AlignTop,
                                                size, QRect(QPoint(), room))
                                .topLeft()
                          : QRect(QPoint(), room).center() - QRect(QPoint(), size).center();
    calendar->SetBounds(at.x(), at.y(), size.width(), size.height());
    fitting = false;
    if (natural != was) {
      // Outside a layout the widget takes the new size itself; a layout hears of it.
      q->updateGeometry();
      q->resize(natural);
    }
  }
  QSize OwnSize() const { return {calendar->Width(), calendar->Height()}; }
  // The calendar sized itself (week numbers): it is laid out anew.
  void Resized() { Fit(); }

  // The locale's first day and names where the program set none.
  void ApplyLocale() {
    const QLocale locale = q->locale();
    const bool firstDay = !ownFirstDay, days = !ownDayNames, months = !ownMonthNames;
    if (days) {
      columnNames.clear();
      for (int day = 1; day <= 7; ++day)
        columnNames << locale.standaloneDayName(day, QLocale::ShortFormat);
    }
    Change(
        [&](TDayvane& c) {
          if (firstDay)
            c.SetStartDay(locale.firstDayOfWeek());
        },
        [&](TDayvane& c) {
          if (days)
            SetDayNames(c, [&locale](int day) {
              return locale.standaloneDayName(day, QLocale::ShortFormat);
            });
        },
        [&](TDayvane& c) {
          if (months) // (the caption follows)
            SetMonthNames(c, [&locale](int month) {
              return locale.standaloneMonthName(month, QLocale::ShortFormat);
            });
        },
        [&](TDayvane& c) { // (the tables' repaints may have freed the widget: c tells)
          if (days || months)
            static_cast<THostedDayvane&>(c).NamesChanged();
        });
  }
  template <class Name> static void SetDayNames(TDayvane& c, Name name) {
    TNameofDays table;
    for (int day = 1; day <= 7; ++day)
      table.SetName(day, name(day).toStdString());
    c.SetNameofDays(&table);
  }
  template <class Name> static void SetMonthNames(TDayvane& c, Name name) {
    TNameofMonths table;
    for (int month = 1; month <= 12; ++month)
      table.SetName(month, name(month).toStdString());
    c.SetNameofMonths(&table);
  }

  // The calendars whose QApplication may still go before them: each is taken apart
  // while that application is still there (a widget that outlives its QApplication
  // is an empty one: its readers give the defaults, its writers do nothing).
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

// ---- The hosted calendar ----

// While the widget writes its colours, each write only invalidates: the paint that
// follows them draws them all at once.
void THostedDayvane::Repaint() {
  if (FHost.restyling)
    Invalidate();
  else
    TDayvane::Repaint();
}

template <class Step> void THostedDayvane::Run(Step&& step) {
  const TComponentTracker alive(this); // dies with the widget
  step();
  if (alive)
    FHost.Emit();
}

void THostedDayvane::BoundsChanged() {
  TDayvane::BoundsChanged();
  FHost.Resized();
}

// The left button only: the right one acts on its release, the middle one not at all.
void THostedDayvane::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  if (!FHost.TakesInput() || button != mbLeft)
    return;
  FHost.doublePress = shift.Contains(ssDouble);
  Run([&] { TDayvane::MouseDown(button, shift, x, y); });
}

// The right button's release puts back the date last set, unless a context menu takes
// that button; only the left button's release picks.
void THostedDayvane::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  if (!FHost.TakesInput() || button == mbMiddle ||
      (button == mbRight && FHost.MenuTakesRightButton()))
    return;
  FHost.releaseButton = button;
  Run([&] { TDayvane::MouseUp(button, shift, x, y); });
}

// A drag moves a range's end: its changes are told as it goes.
void THostedDayvane::MouseMove(TShiftState shift, Integer x, Integer y) {
  Run([&] { TDayvane::MouseMove(shift, x, y); });
}

bool THostedDayvane::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (!FHost.TakesInput())
    return false;
  bool used = false;
  Run([&] { used = TDayvane::DoMouseWheel(shift, wheelDelta, mousePos); });
  return used;
}

// Return and Enter choose the selected date, as in QCalendarWidget (which keeps the key).
void THostedDayvane::WMKeyDown(TWMKey& message) {
  if (!FHost.TakesInput())
    return;
  if (message.CharCode == VK_RETURN) {
    message.Result = 0;
    FHost.pick = DayvaneWidget::Private::TPick::Activated;
    Run([] {});
    return;
  }
  Run([&] { TDayvane::WMKeyDown(message); });
}

void THostedDayvane::KeyPress(char& key) {
  if (!FHost.TakesInput() || key == '\r')
    return;
  Run([&] { TDayvane::KeyPress(key); });
}

// A click takes the focus as the widget's focus policy says, and leaves the window's
// activation to the window system, as Qt's widgets do.
void THostedDayvane::SetFocus() {
  if ((FHost.q->focusPolicy() & Qt::ClickFocus) && HandleAllocated())
    Handle()->setFocus(Qt::MouseFocusReason);
}

// The columns show the widget's names in full, each cell as wide as the widest.
std::string THostedDayvane::DayColumnName(int day) const {
  const QStringList& names = FHost.columnNames;
  return names.size() == 7 ? names[day - 1].toStdString() : TDayvane::DayColumnName(day);
}

Integer THostedDayvane::DayNamesWidth() const {
  Integer widest = 0;
  for (const QString& name : FHost.columnNames) {
    std::string text = " "; // (appended: GCC 12 at -O3 warns falsely about " " + name)
    text += name.toStdString();
    widest = std::max(widest, Canvas()->TextWidth(text));
  }
  return widest;
}

Integer THostedDayvane::DayNamesBottom() const {
  Integer lowest = 0;
  for (const QString& name : FHost.columnNames) {
    std::string text = " ";
    text += name.toStdString();
    lowest = std::max(lowest, Canvas()->TextReach(text).Bottom);
  }
  return lowest;
}

// As QCalendarWidget's navigation bar, the header grows with the font: the caption's
// ink, for every month's name and any year, ends above the day names' band (which
// starts 2 pixels above the grid), a row clear of it. TextReach keeps a row of margin
// below the ink.
Integer THostedDayvane::HeaderHeight() const {
  Integer lowest = 0;
  for (int month = 1; month <= 12; ++month) {
    std::string text = NameofMonths()->MonthName(month);
    text += " 0123456789";
    lowest = std::max(lowest, Canvas()->TextReach(text).Bottom);
  }
  return std::max(TDayvane::HeaderHeight(), lowest + 2);
}

// The widget's accessible name, when the program gave one, names the table.
std::string THostedDayvane::AccessibleName() const {
  const QString name = FHost.q->accessibleName();
  return name.isEmpty() ? TDayvane::AccessibleName() : name.toStdString();
}

// And its description describes the table.
std::string THostedDayvane::AccessibleDescription() const {
  return FHost.q->accessibleDescription().toStdString();
}

// ---- The widget ----

DayvaneWidget::DayvaneWidget(QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>(this)) {
  vcl::Application()->Initialize(); // the layer, on the program's QApplication
  d->calendar = std::make_unique<THostedDayvane>(*d);
  d->WatchApplication();
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // A view's roles, as QCalendarWidget's table has them (a style sheet's `background`
  // and `color` set them).
  setBackgroundRole(QPalette::Base);
  setForegroundRole(QPalette::Text);
  TDayvane& c = *d->calendar;
  c.SetOnDaySelect({d.get(), &Private::DaySelect});
  c.SetOnGetDateHint({d.get(), &Private::GetDateHint});
  c.SetOnGetDateHintString({d.get(), &Private::GetDateHintString});
  c.SetOnRangeSelect({d.get(), &Private::RangeSelect});
  c.SetOptions({dvoHomeEnd, dvoYearKeys, dvoWheel});
  d->Restyle();
  d->ApplyDirection();
  d->Fit();
  d->ApplyLocale();
  d->shown = d->Look();
  d->window = c.Handle();
  d->window->setParent(this);
  // The wheel and context menus that the calendar does not use go on to this widget
  // and its parents, as from Qt's own widgets.
  d->window->setAttribute(Qt::WA_NoMousePropagation, false);
  d->window->show();
  setFocusProxy(d->window);        // setFocus() focuses the calendar; a click focuses it as well
  setFocusPolicy(Qt::StrongFocus); // Tab reaches it, as it reaches a QCalendarWidget
  resize(d->natural);
}

DayvaneWidget::~DayvaneWidget() {
  d->UnwatchApplication();
  // Deleted while an event of its own is dispatched (a slot or a date function deleted
  // this widget), the control's window goes once that event is over: it must not go
  // with this widget. During a paint it stays, hidden, in the window being painted
  // (Qt's painting of that window goes on with it); after input it leaves the window,
  // which the slot may delete too.
  QWidget* const keeper =
      d->calendar && d->calendar->Painting() && !isWindow() ? window() : nullptr;
  d->calendar.reset();
  if (d->window)
    d->window->setParent(keeper);
}

QSize DayvaneWidget::sizeHint() const {
  ensurePolished(); // a style sheet's font counts
  return d->calendar ? d->natural : QSize();
}

QSize DayvaneWidget::minimumSizeHint() const {
  return sizeHint();
}

void DayvaneWidget::changeEvent(QEvent* event) {
  // (Each step may repaint, and a bold-date function may delete the widget then.)
  const QPointer<DayvaneWidget> alive(this);
  if (d->calendar) {
    switch (event->type()) {
    case QEvent::FontChange:
      d->Fit();
      break;
    case QEvent::EnabledChange:
      d->calendar->SetEnabled(isEnabled());
      d->Restyle();
      break;
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::StyleChange:
      d->Restyle(); // (a style sheet's font comes as a FontChange of its own)
      break;
    case QEvent::LocaleChange:
      d->ApplyLocale();
      break;
    case QEvent::LayoutDirectionChange:
      d->ApplyDirection();
      if (alive)
        d->Fit(); // the leading corner moved
      break;
    default:
      break;
    }
    if (!alive)
      return;
  }
  QWidget::changeEvent(event);
}

// The widget's own tooltip does not show over a date hint.
bool DayvaneWidget::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && vcl::Application()->HintWindow()) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void DayvaneWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  d->Fit();
}

// ---- The selected date and the page ----

QDate DayvaneWidget::selectedDate() const {
  return d->calendar ? SelectedDate(*d->calendar) : QDate();
}

void DayvaneWidget::setSelectedDate(QDate date) {
  if (!InCalendar(date))
    return;
  date = std::clamp(date, minimumDate(), maximumDate());
  d->Change([date](TDayvane& c) {
    c.SelectDate(Word(date.day()), Word(date.month()), Word(date.year()));
  });
}

int DayvaneWidget::yearShown() const {
  return d->calendar ? ToQDate(d->calendar->ViewDate()).year() : 0;
}

int DayvaneWidget::monthShown() const {
  return d->calendar ? ToQDate(d->calendar->ViewDate()).month() : 0;
}

void DayvaneWidget::setCurrentPage(int year, int month) {
  if (month < 1 || month > 12 || year < MinYear || year > MaxYear)
    return;
  d->Change([year, month](TDayvane& c) { c.ShowMonth(Word(month), Word(year)); });
}

void DayvaneWidget::showNextMonth() {
  const QDate next = QDate(yearShown(), monthShown(), 1).addMonths(1);
  setCurrentPage(next.year(), next.month());
}

void DayvaneWidget::showPreviousMonth() {
  const QDate previous = QDate(yearShown(), monthShown(), 1).addMonths(-1);
  setCurrentPage(previous.year(), previous.month());
}

void DayvaneWidget::showNextYear() {
  setCurrentPage(yearShown() + 1, monthShown());
}

void DayvaneWidget::showPreviousYear() {
  setCurrentPage(yearShown() - 1, monthShown());
}

void DayvaneWidget::showSelectedDate() {
  const QDate date = selectedDate();
  setCurrentPage(date.year(), date.month());
}

void DayvaneWidget::showToday() {
  const QDate today = ToQDate(Now());
  setCurrentPage(today.year(), today.month());
}

// ---- More than one day ----

DayvaneWidget::DateRange DayvaneWidget::selectedRange() const {
  if (!d->calendar)
    return {};
  return {ToQDate(d->calendar->RangeStart()), ToQDate(d->calendar->RangeEnd())};
}

QList<QDate> DayvaneWidget::selectedDates() const {
  QList<QDate> dates;
  if (d->calendar)
    for (const TDateTime date : d->calendar->SelectedDates())
      dates << ToQDate(date);
  return dates;
}

int DayvaneWidget::maximumSelectedDays() const {
  return d->calendar ? d->calendar->MaxSelectDays() : 0;
}

void DayvaneWidget::setMaximumSelectedDays(int days) {
  if (days >= 0)
    d->Change([days](TDayvane& c) { c.SetMaxSelectDays(days); });
}

void DayvaneWidget::setSelectedRange(QDate start, QDate end) {
  if (InCalendar(start) && InCalendar(end))
    d->Change([start, end](TDayvane& c) {
      static_cast<void>(c.SelectRange(ToTDateTime(start), ToTDateTime(end)));
    });
}

void DayvaneWidget::setSelectedDates(const QList<QDate>& dates) {
  std::vector<TDateTime> own;
  for (const QDate date : dates) {
    if (!InCalendar(date))
      return;
    own.push_back(ToTDateTime(date));
  }
  d->Change([&own](TDayvane& c) { static_cast<void>(c.SelectDates(own)); });
}

// ---- The date range ----

QDate DayvaneWidget::minimumDate() const {
  return d->calendar ? ToQDate(d->calendar->MinDate()) : QDate();
}

void DayvaneWidget::setMinimumDate(QDate date) {
  if (InCalendar(date))
    setDateRange(date, std::max(date, maximumDate()));
}

QDate DayvaneWidget::maximumDate() const {
  return d->calendar ? ToQDate(d->calendar->MaxDate()) : QDate();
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
  // One end at a time, in an order that never has the minimum after the maximum; the
  // first end's repaint may have freed the calendar.
  d->Change(
      [minimum, maximum](TDayvane& c) {
        if (ToTDateTime(minimum) > c.MaxDate())
          c.SetMaxDate(ToTDateTime(maximum));
        else
          c.SetMinDate(ToTDateTime(minimum));
      },
      // Then both, one of them the same again (a write that changes nothing moves nothing).
      [minimum](TDayvane& c) { c.SetMinDate(ToTDateTime(minimum)); },
      [maximum](TDayvane& c) { c.SetMaxDate(ToTDateTime(maximum)); });
}

// ---- Layout and view ----

Qt::DayOfWeek DayvaneWidget::firstDayOfWeek() const {
  // Both count 1 = Monday .. 7 = Sunday.
  return d->calendar ? Qt::DayOfWeek(d->calendar->StartDay()) : Qt::Monday;
}

void DayvaneWidget::setFirstDayOfWeek(Qt::DayOfWeek day) {
  if (!d->calendar || day < Qt::Monday || day > Qt::Sunday)
    return;
  d->ownFirstDay = true;
  d->Change([day](TDayvane& c) { c.SetStartDay(day); });
}

DayvaneWidget::SelectionMode DayvaneWidget::selectionMode() const {
  return d->selectionMode;
}

void DayvaneWidget::setSelectionMode(SelectionMode mode) {
  if (mode < NoSelection || mode > MultiSelection)
    return;
  d->selectionMode = mode;
  const TDayvaneSelectionMode own = mode == RangeSelection   ? dsmRange
                                    : mode == MultiSelection ? dsmMultiple
                                                             : dsmSingle;
  d->Change([own](TDayvane& c) {
    if (c.SelectionMode() != own)
      c.SetSelectionMode(own);
  });
}

DayvaneWidget::VerticalHeaderFormat DayvaneWidget::verticalHeaderFormat() const {
  return isWeekNumbersVisible() ? ISOWeekNumbers : NoVerticalHeader;
}

void DayvaneWidget::setVerticalHeaderFormat(VerticalHeaderFormat format) {
  setWeekNumbersVisible(format == ISOWeekNumbers);
}

bool DayvaneWidget::isWeekNumbersVisible() const {
  return d->calendar && d->calendar->ShowWeeks();
}

void DayvaneWidget::setWeekNumbersVisible(bool visible) {
  d->Change([visible](TDayvane& c) { c.SetShowWeeks(visible); });
}

int DayvaneWidget::yearStartDay() const {
  return d->calendar ? d->calendar->YearStartAt()->StartDay() : 0;
}

void DayvaneWidget::setYearStartDay(int day) {
  if (day < 1 || day > 31)
    return;
  d->Change([day](TDayvane& c) {
    c.YearStartAt()->SetStartDay(day);
    c.Invalidate(); // the week numbers
  });
}

int DayvaneWidget::yearStartMonth() const {
  return d->calendar ? d->calendar->YearStartAt()->StartMonth() : 0;
}

void DayvaneWidget::setYearStartMonth(int month) {
  if (month < 1 || month > 12)
    return;
  d->Change([month](TDayvane& c) {
    c.YearStartAt()->SetStartMonth(month);
    c.Invalidate();
  });
}

bool DayvaneWidget::isMonthSelectionEnabled() const {
  return d->calendar && d->calendar->MonthSelect();
}

void DayvaneWidget::setMonthSelectionEnabled(bool enabled) {
  if (d->calendar)
    d->calendar->SetMonthSelect(enabled);
}

bool DayvaneWidget::isMonthViewVisible() const {
  return d->calendar && !d->calendar->DayMode();
}

namespace {

bool HasOption(const TDayvane* calendar, TDayvaneOption option) {
  return calendar && calendar->Options().Contains(option);
}

void SetOption(TDayvane* calendar, TDayvaneOption option, bool on) {
  if (!calendar)
    return;
  const auto bit = std::uint64_t(1) << unsigned(option);
  const auto bits = std::uint64_t(calendar->Options());
  calendar->SetOptions(TDayvaneOptions(on ? bits | bit : bits & ~bit));
}

} // namespace

bool DayvaneWidget::isHomeEndKeysEnabled() const {
  return HasOption(d->calendar.get(), dvoHomeEnd);
}

void DayvaneWidget::setHomeEndKeysEnabled(bool enabled) {
  SetOption(d->calendar.get(), dvoHomeEnd, enabled);
}

bool DayvaneWidget::isYearKeysEnabled() const {
  return HasOption(d->calendar.get(), dvoYearKeys);
}

void DayvaneWidget::setYearKeysEnabled(bool enabled) {
  SetOption(d->calendar.get(), dvoYearKeys, enabled);
}

bool DayvaneWidget::isWheelEnabled() const {
  return HasOption(d->calendar.get(), dvoWheel);
}

void DayvaneWidget::setWheelEnabled(bool enabled) {
  SetOption(d->calendar.get(), dvoWheel, enabled);
}

bool DayvaneWidget::isDateHintsEnabled() const {
  return d->calendar && d->calendar->EventHints();
}

void DayvaneWidget::setDateHintsEnabled(bool enabled) {
  if (!d->calendar)
    return;
  // The control's hint flag lets the application's hint display start its pause; its
  // event-hint flag makes the hint the date's.
  d->calendar->SetShowHint(enabled);
  d->calendar->SetEventHints(enabled);
}

// ---- Colours ----

namespace {

using TColorReader = TColor (TDayvane::*)() const;
using TColorWriter = void (TDayvane::*)(TColor);

} // namespace

QColor DayvaneWidget::Private::ReadColor(TColorReader read) const {
  return calendar ? ToQColor(((*calendar).*read)()) : QColor();
}

void DayvaneWidget::Private::SetOwnColor(TOwnColor which, std::optional<QColor> color) {
  if (color && !color->isValid())
    return;
  ownColors[which] = color;
  Restyle();
}

QColor DayvaneWidget::textColor() const {
  return d->ReadColor(&TDayvane::TextColor);
}

void DayvaneWidget::setTextColor(const QColor& color) {
  d->SetOwnColor(ocText, color);
}

void DayvaneWidget::resetTextColor() {
  d->SetOwnColor(ocText, std::nullopt);
}

QColor DayvaneWidget::selectionColor() const {
  return d->ReadColor(&TDayvane::SelectColor);
}

void DayvaneWidget::setSelectionColor(const QColor& color) {
  d->SetOwnColor(ocSelection, color);
}

void DayvaneWidget::resetSelectionColor() {
  d->SetOwnColor(ocSelection, std::nullopt);
}

QColor DayvaneWidget::selectedTextColor() const {
  return d->ReadColor(&TDayvane::InversColor);
}

void DayvaneWidget::setSelectedTextColor(const QColor& color) {
  d->SetOwnColor(ocSelectedText, color);
}

void DayvaneWidget::resetSelectedTextColor() {
  d->SetOwnColor(ocSelectedText, std::nullopt);
}

QColor DayvaneWidget::weekendColor() const {
  return d->ReadColor(&TDayvane::WeekendColor);
}

void DayvaneWidget::setWeekendColor(const QColor& color) {
  d->SetOwnColor(ocWeekend, color);
}

void DayvaneWidget::resetWeekendColor() {
  d->SetOwnColor(ocWeekend, std::nullopt);
}

QColor DayvaneWidget::backgroundColor() const {
  return d->ReadColor(&TDayvane::Color);
}

void DayvaneWidget::setBackgroundColor(const QColor& color) {
  d->SetOwnColor(ocBackground, color);
}

void DayvaneWidget::resetBackgroundColor() {
  d->SetOwnColor(ocBackground, std::nullopt);
}

QColor DayvaneWidget::disabledColor() const {
  return d->ReadColor(&TDayvane::DisabledColor);
}

void DayvaneWidget::setDisabledColor(const QColor& color) {
  d->SetOwnColor(ocDisabled, color);
}

void DayvaneWidget::resetDisabledColor() {
  d->SetOwnColor(ocDisabled, std::nullopt);
}

// ---- Names ----

QStringList DayvaneWidget::dayNames() const {
  QStringList names;
  for (int day = 1; day <= 7 && d->calendar; ++day)
    names << QString::fromStdString(d->calendar->NameofDays()->Name(day).str());
  return names;
}

void DayvaneWidget::setDayNames(const QStringList& names) {
  if (names.size() != 7)
    return;
  d->ownDayNames = true;
  d->columnNames = names;
  d->Change(
      [&names](TDayvane& c) {
        Private::SetDayNames(c, [&names](int day) { return names[day - 1]; });
      },
      [](TDayvane& c) { static_cast<THostedDayvane&>(c).NamesChanged(); });
}

QStringList DayvaneWidget::monthNames() const {
  QStringList names;
  for (int month = 1; month <= 12 && d->calendar; ++month)
    names << QString::fromStdString(d->calendar->NameofMonths()->Name(month).str());
  return names;
}

void DayvaneWidget::setMonthNames(const QStringList& names) {
  if (names.size() != 12)
    return;
  d->ownMonthNames = true;
  // (The caption follows the new names, and the header their height; the dates stay.)
  d->Change(
      [&names](TDayvane& c) {
        Private::SetMonthNames(c, [&names](int month) { return names[month - 1]; });
      },
      [](TDayvane& c) { static_cast<THostedDayvane&>(c).NamesChanged(); });
}

// ---- What the program says about dates ----

QMap<QDate, QTextCharFormat> DayvaneWidget::dateTextFormat() const {
  return d->formats;
}

QTextCharFormat DayvaneWidget::dateTextFormat(QDate date) const {
  return d->formats.value(date);
}

void DayvaneWidget::setDateTextFormat(QDate date, const QTextCharFormat& format) {
  if (!date.isValid())
    d->formats.clear();
  else if (format.isEmpty())
    d->formats.remove(date);
  else
    d->formats.insert(date, format);
  d->Change([](TDayvane& c) { c.Invalidate(); });
}

void DayvaneWidget::setBoldDateFunction(BoldDateFunction function) {
  d->boldDate = std::move(function);
  d->Change([](TDayvane& c) { c.Invalidate(); });
}

void DayvaneWidget::setDateToolTipFunction(DateToolTipFunction function) {
  d->dateToolTip = std::move(function);
}

// The control asks its owner only while there is a function: without one, its single
// mode keeps its own paths.
void DayvaneWidget::setDateAllowedFunction(DateAllowedFunction function) {
  d->dateAllowed = std::move(function);
  const bool asks = bool(d->dateAllowed);
  Private* const p = d.get();
  d->Change([asks, p](TDayvane& c) {
    c.SetOnDateAllowed(asks ? TGetDateEvent(p, &Private::DateAllowed) : TGetDateEvent());
  });
}
