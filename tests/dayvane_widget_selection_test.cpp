// The Qt widget's range and several-dates selection: real clicks, drags and keys
// through the window against the selection and the signals, the program's setters,
// the limit and the program's forbidden days, and the band in the picture.
#include "dayvane_support.h"

#include "DayvaneWidget.h"
#include "Forms.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace vcl;

namespace dayvane_widget_selection_test {

using Lines = std::vector<std::string>;

// The year is left out, so expectations stay short: 11 February 1999 reads "02-11". An invalid
// date gives an empty string.
QString Day(QDate date) {
  return date.toString("MM-dd");
}

// The selection as text: "start..end" for a range, the days for several dates, the
// date in the single mode.
QString Selection(const DayvaneWidget& w) {
  // The mode picks the getter, so the same helper serves the log and the final check. Nothing is
  // sorted or filtered here: a day out of order or listed twice would show in the text and fail
  // the comparison.
  switch (w.selectionMode()) {
  case DayvaneWidget::RangeSelection:
    return Day(w.selectedRange().start) + ".." + Day(w.selectedRange().end);
  case DayvaneWidget::MultiSelection: {
    QStringList days;
    // An empty set joins to an empty string, which is why the tables expect "selectedDatesChanged
    // " with a trailing space when no day is left.
    for (const QDate date : w.selectedDates())
      days << Day(date);
    return days.join(' ');
  }
  // NoSelection ends here as well as SingleSelection, so the row without a selection mode expects
  // plain "02-11".
  default:
    return Day(w.selectedDate());
  }
}

// A plain Qt window holding the calendar in a layout, Arial 11 px, weeks from Sunday,
// shown and active; "now" is Thursday 11 February 1999. The signals are logged as text.
class WidgetSelectionTest : public DayvaneTest {
public: // the tables' rows act on the fixture
  // The font and locale go on the window before the calendar joins it, so the calendar inherits
  // them and the grid starts its weeks on Sunday, as the tables assume.
  void SetUp() override {
    DayvaneTest::SetUp();
    window = std::make_unique<QWidget>();
    QFont arial("Arial");
    arial.setPixelSize(11);
    window->setFont(arial);
    window->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* layout = new QVBoxLayout(window.get());
    // Made without a parent; addWidget hands it to the window, which then owns and deletes it. The
    // member pointer only borrows it.
    calendar = new DayvaneWidget;
    layout->addWidget(calendar);
    // Connected once per test. Signals from showing the window or preparing a row also reach the
    // log, so each row clears it just before acting.
    Listen();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    // Keys are sent to the window, which passes them to its focus widget. Without this, a row that
    // begins with a key would not reach the calendar.
    calendar->setFocus();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The window goes while the log still exists. Left to the destructor, members would be
    // destroyed in reverse order, the log first, although the calendar's connections write into
    // it.
    window.reset();
    DayvaneTest::TearDown();
  }
  void Listen() {
    DayvaneWidget* w = calendar;
    // The date is read back from the widget, so the log shows its state at the moment of the
    // signal. In the modes for more than one day this is the cursor, which may lie outside the
    // selection: with a limit of 3, a click on the 20th logs "selectionChanged 02-20" beside the
    // range 02-11..02-13.
    QObject::connect(w, &DayvaneWidget::selectionChanged,
                     [this, w] { Log("selectionChanged " + Day(w->selectedDate())); });
    QObject::connect(w, &DayvaneWidget::selectedDatesChanged,
                     [this, w] { Log("selectedDatesChanged " + Selection(*w)); });
    // This logs the signal's own arguments, separated by a space, so it checks what a slot
    // receives independently of what selectedRange() returns.
    QObject::connect(w, &DayvaneWidget::rangeSelected, [this](QDate start, QDate end) {
      Log("rangeSelected " + Day(start) + " " + Day(end));
    });
    QObject::connect(w, &DayvaneWidget::clicked, [this](QDate d) { Log("clicked " + Day(d)); });
    QObject::connect(w, &DayvaneWidget::activated, [this](QDate d) { Log("activated " + Day(d)); });
    QObject::connect(w, &DayvaneWidget::currentPageChanged, [this](int year, int month) {
      Log(QString("currentPageChanged %1 %2").arg(year).arg(month));
    });
  }
  // Lines are kept as std::string, which GoogleTest prints readably when a comparison fails.
  void Log(const QString& line) { log.push_back(line.toStdString()); }

  // The calendar's focus proxy is the inner control's widget, and FromHandle leads from it back to
  // the control. The helpers here rely on that proxy being a TDayvane, as the cast's result is
  // dereferenced at once.
  TDayvane& Control() const {
    return *dynamic_cast<TDayvane*>(TCustomControl::FromHandle(calendar->focusProxy()));
  }
  // The control window's point in the window's coordinates.
  QPoint InWindow(TPoint p) const {
    return calendar->focusProxy()->mapTo(window.get(), QPoint(p.X, p.Y));
  }
  // The cell is looked up when an act runs, not when the table is built, so the point follows the
  // page then showing and any shift of the grid, such as the one week numbers cause.
  QPoint CellCenter(QDate date) const {
    TDayvaneAccess access{Control()};
    const dayvane::TGridCell cell = access.DateToCell(D(date.year(), date.month(), date.day()));
    const TRect r = access.CellRect(cell.Col, cell.Row);
    return InWindow({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  // Mouse and key events go to the native window rather than to the calendar, so Qt itself finds
  // the widget under the point or with the focus.
  QWindow* Handle() const { return window->windowHandle(); }

  std::unique_ptr<QWidget> window;
  DayvaneWidget* calendar = nullptr;
  Lines log;
};

using Act = std::function<void(WidgetSelectionTest&)>;

// Like the other makers of acts, this only returns a closure. The arguments are captured by value
// because they are gone by the time the row runs, and the fixture comes in as a parameter.
Act Click(QDate date, Qt::KeyboardModifiers mods = {}) {
  return [=](WidgetSelectionTest& t) {
    QTest::mouseClick(t.Handle(), Qt::LeftButton, mods, t.CellCenter(date));
  };
}
// The pointer passes over every day between, the button held.
Act Drag(QDate from, QDate to) {
  // The press lands on the first day and the moves start with the day after it. Drag(F(11), F(13))
  // moves to the 12th and 13th, then releases on the 13th; Drag(F(12), F(10)) moves to the 11th
  // and 10th. With equal days there is no move at all.
  return [=](WidgetSelectionTest& t) {
    QTest::mousePress(t.Handle(), Qt::LeftButton, {}, t.CellCenter(from));
    // The step's sign comes from comparing the two dates, so the loop reaches the last day exactly
    // and ends in either direction.
    for (QDate d = from; d != to;) {
      d = d.addDays(to > from ? 1 : -1);
      QTest::mouseMove(t.Handle(), t.CellCenter(d));
    }
    QTest::mouseRelease(t.Handle(), Qt::LeftButton, {}, t.CellCenter(to));
  };
}
Act Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
  return [=](WidgetSelectionTest& t) { QTest::keyClick(t.Handle(), key, mods); };
}
// The week number of a row (1..6), on the left of the grid.
Act WeekClick(int row, Qt::KeyboardModifiers mods = {}) {
  return [=](WidgetSelectionTest& t) {
    // Only the row's top and bottom are used from the first day column's cell; the x of 5 lies
    // left of it, among the week numbers, so these must be visible. With weeks from Sunday, row 1
    // begins on 31 January 1999 and row 3 covers 14 to 20 February.
    const TRect r = TDayvaneAccess{t.Control()}.CellRect(1, row);
    QTest::mouseClick(t.Handle(), Qt::LeftButton, mods, t.InWindow({5, (r.Top + r.Bottom) / 2}));
  };
}

// A write of the program's between the user's steps.
Act Write(std::function<void(DayvaneWidget&)> write) {
  return [=](WidgetSelectionTest& t) { write(*t.calendar); };
}

constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Range = DayvaneWidget::RangeSelection;
constexpr auto Multi = DayvaneWidget::MultiSelection;

// February 1999 begins on a Monday, so the 7th and the 14th are Sundays and each starts a row of
// the grid.
QDate F(int day) {
  return QDate(1999, 2, day);
}

// Rows are filled by position and the last three fields have defaults. A row that needs forbidden
// days must therefore spell out the limit before them, hence the bare 0 in several rows.
struct TInputCase {
  const char* what;
  DayvaneWidget::SelectionMode mode;
  std::vector<Act> acts;
  const char* selection;
  // The whole log, compared exactly, so a missing signal counts too: a click on the 11th, already
  // selected, is expected to give "clicked 02-11" and nothing else.
  Lines emitted;
  // Zero means no limit, as the range from 11 February to 11 March shows. A limit counts both
  // ends: 3 from the 11th ends on the 13th.
  int maximumDays = 0;
  std::set<int> forbidden = {}; // days of February the program forbids
  bool weekNumbers = false;
};

// From the 11th selected: the input, then the selection and the signals in order.
TEST_F(WidgetSelectionTest, InputMakesTheSelectionAndEmitsItsSignals) {
  // The 11th selected at the start is not taken as the first end of an open range: a plain click
  // on the 16th gives 16..16, and the next click, on the 11th, completes 11..16. Shift works from
  // the end that stays, so after 11..13 a Shift+click on the 9th gives 9..11. Shift+Right and then
  // Shift+Down go to the 12th and, a week on, the 19th. Drags expect no "clicked", and a press on
  // the day already selected logs nothing.
  const TInputCase cases[] = {
      // ---- A range ----
      {"two clicks, the later day first: the press sets the ends, the release finishes",
       Range,
       {Click(F(16)), Click(F(11))},
       "02-11..02-16",
       {"selectionChanged 02-16", "selectedDatesChanged 02-16..02-16", "clicked 02-16",
        "selectionChanged 02-11", "selectedDatesChanged 02-11..02-16", "rangeSelected 02-11 02-16",
        "clicked 02-11"}},
      {"Shift+click moves the far end from the one that stays",
       Range,
       {Click(F(11)), Click(F(13)), Click(F(9), Shift)},
       "02-09..02-11",
       {"clicked 02-11", "selectionChanged 02-13", "selectedDatesChanged 02-11..02-13",
        "rangeSelected 02-11 02-13", "clicked 02-13", "selectionChanged 02-09",
        "selectedDatesChanged 02-09..02-11", "rangeSelected 02-09 02-11", "clicked 02-09"}},
      {"a drag: the set follows the pointer, the range is finished on release",
       Range,
       {Drag(F(11), F(13))},
       "02-11..02-13",
       {"selectionChanged 02-12", "selectedDatesChanged 02-11..02-12", "selectionChanged 02-13",
        "selectedDatesChanged 02-11..02-13", "rangeSelected 02-11 02-13"}},
      {"a drag backward",
       Range,
       {Drag(F(12), F(10))},
       "02-10..02-12",
       {"selectionChanged 02-12", "selectedDatesChanged 02-12..02-12", "selectionChanged 02-11",
        "selectedDatesChanged 02-11..02-12", "selectionChanged 02-10",
        "selectedDatesChanged 02-10..02-12", "rangeSelected 02-10 02-12"}},
      {"the longest range cuts a click short",
       Range,
       {Click(F(11)), Click(F(20))},
       "02-11..02-13",
       {"clicked 02-11", "selectionChanged 02-20", "selectedDatesChanged 02-11..02-13",
        "rangeSelected 02-11 02-13", "clicked 02-20"},
       3},
      {"no range holds a forbidden day: the second click is refused",
       Range,
       {Click(F(11)), Click(F(16))},
       "02-11..02-11",
       {"clicked 02-11", "selectionChanged 02-16", "clicked 02-16"},
       0,
       {14}},
      {"a forbidden day takes no click", Range, {Click(F(14))}, "02-11..02-11", {}, 0, {14}},
      {"Shift+arrows move the far end, each key a finished range",
       Range,
       {Key(Qt::Key_Right, Shift), Key(Qt::Key_Down, Shift)},
       "02-11..02-19",
       {"selectionChanged 02-12", "selectedDatesChanged 02-11..02-12", "rangeSelected 02-11 02-12",
        "selectionChanged 02-19", "selectedDatesChanged 02-11..02-19",
        "rangeSelected 02-11 02-19"}},
      {"Shift+Page Down: a range over two months, the page first",
       Range,
       {Key(Qt::Key_PageDown, Shift)},
       "02-11..03-11",
       {"currentPageChanged 1999 3", "selectionChanged 03-11", "selectedDatesChanged 02-11..03-11",
        "rangeSelected 02-11 03-11"}},
      {"the keys skip a forbidden day",
       Range,
       {Key(Qt::Key_Right), Key(Qt::Key_Right)},
       "02-14..02-14",
       {"selectionChanged 02-13", "selectedDatesChanged 02-13..02-13", "rangeSelected 02-13 02-13",
        "selectionChanged 02-14", "selectedDatesChanged 02-14..02-14", "rangeSelected 02-14 02-14"},
       0,
       {12}},
      {"Return chooses the range's last day",
       Range,
       {Key(Qt::Key_Right, Shift), Key(Qt::Key_Return)},
       "02-11..02-12",
       {"selectionChanged 02-12", "selectedDatesChanged 02-11..02-12", "rangeSelected 02-11 02-12",
        "activated 02-12"}},
      {"a week number selects its week",
       Range,
       {WeekClick(3)},
       "02-14..02-20",
       {"selectedDatesChanged 02-14..02-20", "rangeSelected 02-14 02-20"},
       0,
       {},
       true},
      // ---- Neither ----
      {"without a selection mode, no click, drag or key selects",
       DayvaneWidget::NoSelection,
       {Click(F(16)), Drag(F(12), F(14)), Key(Qt::Key_Right, Shift), Key(Qt::Key_Right)},
       "02-11",
       {}},
      // ---- Several dates ----
      {"Ctrl+click adds a day and takes it away again",
       Multi,
       {Click(F(13), Ctrl), Click(F(15), Ctrl), Click(F(13), Ctrl)},
       "02-11 02-15",
       {"selectionChanged 02-13", "selectedDatesChanged 02-11 02-13", "clicked 02-13",
        "selectionChanged 02-15", "selectedDatesChanged 02-11 02-13 02-15", "clicked 02-15",
        "selectionChanged 02-13", "selectedDatesChanged 02-11 02-15", "clicked 02-13"}},
      {"a plain click selects the one day",
       Multi,
       {Click(F(13), Ctrl), Click(F(20))},
       "02-20",
       {"selectionChanged 02-13", "selectedDatesChanged 02-11 02-13", "clicked 02-13",
        "selectionChanged 02-20", "selectedDatesChanged 02-20", "clicked 02-20"}},
      {"Ctrl+arrows move the cursor alone, Ctrl+Space adds its day",
       Multi,
       {Key(Qt::Key_Right, Ctrl), Key(Qt::Key_Down, Ctrl), Key(Qt::Key_Space, Ctrl)},
       "02-11 02-19",
       {"selectionChanged 02-12", "selectionChanged 02-19", "selectedDatesChanged 02-11 02-19"}},
      {"with no day selected, Ctrl+arrows move the cursor and the set stays empty",
       Multi,
       {Write([](DayvaneWidget& w) { w.setSelectedDates({}); }), Key(Qt::Key_Right, Ctrl)},
       "",
       {"selectedDatesChanged ", "selectionChanged 02-12"}},
      {"Ctrl+click on a forbidden day changes nothing",
       Multi,
       {Click(F(13), Ctrl)},
       "02-11",
       {},
       0,
       {13}},
      {"Ctrl+click on a week number adds its days the program allows",
       Multi,
       {WeekClick(3, Ctrl)},
       "02-11 02-14 02-15 02-17 02-18 02-19 02-20",
       {"selectedDatesChanged 02-11 02-14 02-15 02-17 02-18 02-19 02-20"},
       0,
       {16},
       true},
  };
  for (const TInputCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Back to a single day first, so that what the previous row selected is dropped before the new
    // row's settings arrive.
    calendar->setSelectionMode(DayvaneWidget::SingleSelection);
    // This also brings February back after a row that paged to March. The previous row's date
    // function is still in force here, so a row that forbids the 11th could disturb the start of
    // the next.
    calendar->setSelectedDate(F(11));
    calendar->setWeekNumbersVisible(c.weekNumbers);
    calendar->setMaximumSelectedDays(c.maximumDays);
    // The function gets its own copy of the set because the calendar keeps it after the row, and
    // after the last row even beyond this body, when the table is gone.
    const std::set<int> forbidden = c.forbidden;
    // An empty function lifts the check. Otherwise only February's days are compared, so
    // forbidding 14 leaves 14 March allowed.
    calendar->setDateAllowedFunction(
        forbidden.empty() ? DayvaneWidget::DateAllowedFunction() : [forbidden](QDate d) {
          return d.month() != 2 || !forbidden.count(d.day());
        });
    // The mode is set last because entering it starts the selection from the selected date: 11..11
    // for a range, the 11th alone for several dates.
    calendar->setSelectionMode(c.mode);
    // Showing or hiding week numbers changes the calendar's width, and the layout acts on that
    // through posted events. They must be handled before the acts work out where to click.
    QApplication::processEvents();
    log.clear();
    for (const Act& act : c.acts)
      act(*this);
    EXPECT_EQ(Selection(*calendar).toStdString(), c.selection);
    EXPECT_EQ(log, c.emitted);
  }
  // Checked once for all the rows, outside their traces, so a failure here does not name the row
  // that caused the message.
  EXPECT_EQ(Messages, std::vector<std::string>{});
}

// There are no fields for limits or forbidden days: a row sets those inside its write, after the
// log is cleared, so any signal they cause has to be listed too.
struct TWriteCase {
  const char* what;
  DayvaneWidget::SelectionMode mode;
  std::function<void(DayvaneWidget&)> write;
  const char* selection;
  Lines emitted;
};

// The program's writes, from the 11th selected: the selection, and the signals that tell
// its changes (rangeSelected only tells the user's ranges). A refused write changes
// nothing.
TEST_F(WidgetSelectionTest, TheProgramsWritesAreCheckedAsTheUsersInput) {
  const QDate Mar5(1999, 3, 5);
  const TWriteCase cases[] = {
      {"a range, given the wrong way round: the cursor goes to the end given",
       Range,
       [](DayvaneWidget& w) { w.setSelectedRange(F(20), F(8)); },
       "02-08..02-20",
       {"selectionChanged 02-08", "selectedDatesChanged 02-08..02-20"}},
      {"a range into the next month shows that month",
       Range,
       [&](DayvaneWidget& w) { w.setSelectedRange(F(20), Mar5); },
       "02-20..03-05",
       {"currentPageChanged 1999 3", "selectionChanged 03-05",
        "selectedDatesChanged 02-20..03-05"}},
      {"a range longer than the limit is refused",
       Range,
       [](DayvaneWidget& w) {
         // The limit alone emits nothing, since the one selected day fits it. The 1st to the 10th
         // is ten days, and the range is refused whole rather than cut to five.
         w.setMaximumSelectedDays(5);
         w.setSelectedRange(F(1), F(10));
       },
       "02-11..02-11",
       {}},
      {"a range holding a forbidden day is refused",
       Range,
       [](DayvaneWidget& w) {
         // The 14th lies between the ends, and both ends are allowed, so the row shows that the
         // days inside a range are checked as well.
         w.setDateAllowedFunction([](QDate d) { return d != F(14); });
         w.setSelectedRange(F(12), F(16));
       },
       "02-11..02-11",
       {}},
      {"a range outside the date range is refused",
       Range,
       [](DayvaneWidget& w) {
         // Only the second end lies beyond 28 February. The range is not trimmed to fit; the 11th
         // stays selected.
         w.setDateRange(F(1), F(28));
         w.setSelectedRange(F(20), QDate(1999, 3, 2));
       },
       "02-11..02-11",
       {}},
      {"an invalid date is ignored",
       Range,
       [](DayvaneWidget& w) { w.setSelectedRange(QDate(), F(2)); },
       "02-11..02-11",
       {}},
      {"a range in another mode is ignored",
       Multi,
       [](DayvaneWidget& w) { w.setSelectedRange(F(2), F(4)); },
       "02-11",
       {}},
      {"a shorter limit cuts the range from its first end",
       Range,
       [](DayvaneWidget& w) {
         w.setSelectedRange(F(8), F(20));
         // Counted from the 8th, three days end on the 10th. The selected date does not change
         // with the cut, so a second selectionChanged is not expected.
         w.setMaximumSelectedDays(3);
       },
       "02-08..02-10",
       {"selectionChanged 02-20", "selectedDatesChanged 02-08..02-20",
        "selectedDatesChanged 02-08..02-10"}},
      {"a negative limit is ignored",
       Range,
       [](DayvaneWidget& w) {
         // The limit stays 0, so the 28 days written next are accepted.
         w.setMaximumSelectedDays(-4);
         w.setSelectedRange(F(1), F(28));
       },
       "02-01..02-28",
       {"selectionChanged 02-28", "selectedDatesChanged 02-01..02-28"}},
      {"the date alone makes the range that one day",
       Range,
       [](DayvaneWidget& w) {
         w.setSelectedRange(F(8), F(20));
         w.setSelectedDate(F(3));
       },
       "02-03..02-03",
       {"selectionChanged 02-20", "selectedDatesChanged 02-08..02-20", "selectionChanged 02-03",
        "selectedDatesChanged 02-03..02-03"}},
      {"several dates, in date order, once each; the cursor on the last given",
       Multi,
       [](DayvaneWidget& w) {
         w.setSelectedDates({F(3), F(1), F(3), F(9)});
       },
       "02-01 02-03 02-09",
       {"selectionChanged 02-09", "selectedDatesChanged 02-01 02-03 02-09"}},
      {"several dates, one of them forbidden, are refused",
       Multi,
       [](DayvaneWidget& w) {
         // The 7th is a Sunday and the 3rd a Wednesday. One forbidden day refuses the whole list,
         // so the 3rd is not selected either.
         w.setDateAllowedFunction([](QDate d) { return d.dayOfWeek() != Qt::Sunday; });
         w.setSelectedDates({F(3), F(7)});
       },
       "02-11",
       {}},
      {"no dates at all",
       Multi,
       [](DayvaneWidget& w) { w.setSelectedDates({}); },
       "",
       {"selectedDatesChanged "}},
      {"a new mode starts from the selected date",
       Multi,
       [](DayvaneWidget& w) {
         w.setSelectedDates({F(3), F(9)});
         // The cursor is on the 9th, so the range becomes 9..9 and the 3rd is dropped. The
         // selected date is the same as before, hence only selectedDatesChanged.
         w.setSelectionMode(DayvaneWidget::RangeSelection);
       },
       "02-09..02-09",
       {"selectionChanged 02-09", "selectedDatesChanged 02-03 02-09",
        "selectedDatesChanged 02-09..02-09"}},
  };
  for (const TWriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    calendar->setSelectionMode(DayvaneWidget::SingleSelection);
    // An earlier row narrows the date range to February, and that would outlast it. The widest
    // range is restored before the date is set, so rows do not depend on their order.
    calendar->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    calendar->setSelectedDate(F(11));
    calendar->setMaximumSelectedDays(0);
    calendar->setDateAllowedFunction({});
    calendar->setSelectionMode(c.mode);
    // Events need not be processed here as in the input test: the writes emit their signals
    // directly and do not depend on where the cells lie.
    log.clear();
    c.write(*calendar);
    EXPECT_EQ(Selection(*calendar).toStdString(), c.selection);
    EXPECT_EQ(log, c.emitted);
  }
  // The last row sets no limit, so this reads back the zero written at the top of the loop.
  EXPECT_EQ(calendar->maximumSelectedDays(), 0);
  EXPECT_EQ(Messages, std::vector<std::string>{});
}

// The range is a band in the selection colour over its days; a day the program forbids
// has its number in the disabled colour until the function goes.
TEST_F(WidgetSelectionTest, TheRangeAndTheForbiddenDaysInThePicture) {
  QFont aliased = calendar->font(); // (the ink's exact colour is counted)
  aliased.setStyleStrategy(QFont::NoAntialias);
  calendar->setFont(aliased);
  // This must come before the range is written, because setSelectedRange is ignored in other
  // modes.
  calendar->setSelectionMode(Range);
  calendar->setSelectionColor(QColor(0, 0, 255));
  calendar->setDisabledColor(QColor(0, 160, 0));
  calendar->setSelectedRange(F(8), F(12));
  calendar->setDateAllowedFunction([](QDate d) { return d != F(17); });
  QApplication::processEvents();
  TDayvaneAccess access{Control()};
  // The control's own widget is grabbed, not the window, so the image shares its coordinates with
  // BandRect and CellRect and needs no mapping.
  const auto picture = [this] { return calendar->focusProxy()->grab().toImage(); };
  const auto cell = [&access](QDate d) {
    const dayvane::TGridCell c = access.DateToCell(D(d.year(), d.month(), d.day()));
    return std::pair{access.BandRect(c.Col, c.Row), access.CellRect(c.Col, c.Row)};
  };
  // Counts the pixels of exactly this colour. The mask drops the alpha byte, and the right and
  // bottom edges are exclusive, so neighbouring cells do not share pixels.
  const auto colourIn = [](const QImage& image, const TRect& r, QRgb colour) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
  };
  QImage image = picture();
  // Two days on either side of 8..12 are tested too. They include the 6th and the 14th, which
  // stand in the rows above and below, so a band spilling over a row's end would be caught.
  for (int day = 6; day <= 14; ++day) {
    SCOPED_TRACE(day);
    const TRect band = cell(F(day)).first;
    const bool inRange = day >= 8 && day <= 12;
    // The pixel is taken near the band's corner, away from the middle, where a digit's ink might
    // cover it. Comparing with inRange checks both ways: blue inside the range, not blue outside.
    EXPECT_EQ(image.pixel(band.Left + 3, band.Top + 2) == qRgb(0, 0, 255), inRange);
  }
  const QRgb green = qRgb(0, 160, 0);
  EXPECT_GT(colourIn(image, cell(F(17)).second, green), 0);
  // The 18th is allowed and acts as the control: no green there shows that the colour on the 17th
  // comes from the function and not from drawing every day that way.
  EXPECT_EQ(colourIn(image, cell(F(18)).second, green), 0);

  calendar->setDateAllowedFunction({});
  QApplication::processEvents();
  // The earlier image is a copy, so a new one has to be taken after the repaint. The same cell
  // must then have lost its green entirely.
  image = picture();
  EXPECT_EQ(colourIn(image, cell(F(17)).second, green), 0);
}

} // namespace dayvane_widget_selection_test
