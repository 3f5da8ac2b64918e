// DayvaneWidget among the widgets around it: what it passes on to them (the wheel,
// context menus, Escape), what its focus policy and selection mode decide, and what it
// takes from them (the locale's first day and names), beside its own properties that
// QCalendarWidget has too (date formats, colour resets, the accessible name). Input
// goes through the window system, as in the other widget tests.
#include "dayvane_support.h"

#include "DayvaneWidget.h"
#include "Forms.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <qpa/qwindowsysteminterface.h>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace dayvane_widget_host_test {

using Lines = std::vector<std::string>;

// The calendar at the top of a tall page in a QScrollArea (the page, a QDialog when
// asked, is the calendar's parent), an edit box under it, in English as the United
// States write it; shown, active, the calendar focused. "Now" is 11 February 1999.
class HostTest : public DayvaneTest {
protected:
  void SetUp() override {
    DayvaneTest::SetUp();
    page = new QWidget;
    page->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* layout = new QVBoxLayout(page);
    calendar = new DayvaneWidget;
    layout->addWidget(calendar);
    edit = new QLineEdit;
    layout->addWidget(edit);
    layout->addStretch();
    page->setMinimumHeight(1200);
    area = std::make_unique<QScrollArea>();
    area->setWidget(page);
    area->resize(400, 300);
    QObject::connect(calendar, &DayvaneWidget::selectionChanged,
                     [this] { Add("selectionChanged ", calendar->selectedDate()); });
    QObject::connect(calendar, &DayvaneWidget::currentPageChanged, [this](int year, int month) {
      Add(QString("currentPageChanged %1 %2").arg(year).arg(month));
    });
    Show(area.get());
  }
  void TearDown() override {
    area.reset();
    dialog.reset();
    Application()->CancelHint();
    Application()->SetHintPause(500);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DayvaneTest::TearDown();
  }

  void Show(QWidget* window) {
    top = window;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::setActiveWindow(window);
    calendar->setFocus();
    QCoreApplication::processEvents();
  }
  // The calendar and the edit box in a dialog instead.
  void InDialog() {
    dialog = std::make_unique<QDialog>();
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(calendar);
    layout->addWidget(edit);
    Show(dialog.get());
  }

  void Add(const QString& line) { log.push_back(line.toStdString()); }
  void Add(const std::string& text, QDate date) {
    log.push_back(text + date.toString(Qt::ISODate).toStdString());
  }

  TDayvane& Control() const {
    return *dynamic_cast<TDayvane*>(TCustomControl::FromHandle(calendar->focusProxy()));
  }
  // The middle of a day's cell of the month shown, in the top window's coordinates.
  QPoint Cell(QDate date) const {
    TDayvaneAccess access{Control()};
    const dayvane::TGridCell cell = access.DateToCell(D(date.year(), date.month(), date.day()));
    const TRect r = access.CellRect(cell.Col, cell.Row);
    return calendar->mapTo(top, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }
  void Click(QDate date, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(top->windowHandle(), button, {}, Cell(date));
  }
  void Key(Qt::Key key) { QTest::keyClick(top->windowHandle(), key); }
  // A notch of the wheel toward the user over the calendar, as the window system gives it.
  void WheelDown() {
    QWindow* window = top->windowHandle();
    const QPoint at = calendar->mapTo(top, calendar->rect().center());
    QWindowSystemInterface::handleWheelEvent(window, at, window->mapToGlobal(at), QPoint(),
                                             QPoint(0, -120));
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::processEvents();
  }
  int Scrolled() const { return area->verticalScrollBar()->value(); }

  QWidget* page = nullptr;
  DayvaneWidget* calendar = nullptr;
  QLineEdit* edit = nullptr;
  std::unique_ptr<QScrollArea> area;
  std::unique_ptr<QDialog> dialog;
  QWidget* top = nullptr;
  Lines log;
};

TEST_F(HostTest, TheWheelGoesOnToTheScrollAreaWhenTheCalendarDoesNotUseIt) {
  struct Row {
    const char* what;
    std::function<void(DayvaneWidget*)> set;
    bool scrolls;
  };
  const Row rows[] = {
      {"the wheel on (by default), within the range", [](DayvaneWidget*) {}, false},
      {"the wheel off", [](DayvaneWidget* c) { c->setWheelEnabled(false); }, true},
      {"at the range's end",
       [](DayvaneWidget* c) { c->setDateRange(QDate(1999, 1, 1), QDate(1999, 2, 28)); }, true},
      {"no selection", [](DayvaneWidget* c) { c->setSelectionMode(DayvaneWidget::NoSelection); },
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    calendar->setWheelEnabled(true);
    calendar->setSelectionMode(DayvaneWidget::SingleSelection);
    calendar->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    calendar->setSelectedDate(QDate(1999, 2, 11));
    area->verticalScrollBar()->setValue(0);
    row.set(calendar);
    log.clear();
    WheelDown();
    EXPECT_EQ(Scrolled() > 0, row.scrolls);
    const Lines stepped{"currentPageChanged 1999 3", "selectionChanged 1999-03-11"};
    EXPECT_EQ(log, row.scrolls ? Lines{} : stepped);
  }
}

TEST_F(HostTest, TheContextMenuPolicyDecidesWhoGetsTheRightButton) {
  // The page asks for its own menu; the calendar's policy decides whether the request
  // goes on to it, and whether the release puts back the date the program set.
  page->setContextMenuPolicy(Qt::CustomContextMenu);
  struct Row {
    Qt::ContextMenuPolicy policy;
    Lines requests;
    QDate after;
  };
  const Row rows[] = {
      {Qt::DefaultContextMenu, {"the page's menu"}, QDate(1999, 2, 11)},
      {Qt::CustomContextMenu, {"the calendar's menu"}, QDate(1999, 2, 12)},
      {Qt::PreventContextMenu, {}, QDate(1999, 2, 11)},
  };
  Lines requests;
  QObject::connect(page, &QWidget::customContextMenuRequested,
                   [&requests] { requests.push_back("the page's menu"); });
  QObject::connect(calendar, &QWidget::customContextMenuRequested,
                   [&requests] { requests.push_back("the calendar's menu"); });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.policy);
    calendar->setContextMenuPolicy(row.policy);
    calendar->setSelectedDate(QDate(1999, 2, 11));
    Key(Qt::Key_Right);
    requests.clear();
    log.clear();
    Click(QDate(1999, 2, 20), Qt::RightButton);
    EXPECT_EQ(requests, row.requests);
    EXPECT_EQ(calendar->selectedDate(), row.after);
    const Lines putBack{"selectionChanged 1999-02-11"};
    EXPECT_EQ(log, row.after == QDate(1999, 2, 11) ? putBack : Lines{});
  }
}

TEST_F(HostTest, EscapeFirstPutsBackTheProgramsDateThenClosesTheDialog) {
  InDialog();
  calendar->setSelectedDate(QDate(1999, 2, 11));
  Key(Qt::Key_Right);
  log.clear();
  Key(Qt::Key_Escape);
  EXPECT_EQ(log, Lines{"selectionChanged 1999-02-11"});
  EXPECT_TRUE(dialog->isVisible());
  Key(Qt::Key_Escape); // nothing to put back now
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(HostTest, TheFocusPolicyDecidesWhetherAClickTakesTheFocus) {
  // Another window is the active one: a click neither activates the calendar's (the
  // window system does that) nor, without ClickFocus, takes the focus from the edit box.
  QWidget other;
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  area->setFocusPolicy(Qt::NoFocus); // (else the click would give the area the focus)
  struct Row {
    Qt::FocusPolicy policy;
    bool focused;
  };
  const Row rows[] = {
      {Qt::NoFocus, false}, {Qt::TabFocus, false}, {Qt::ClickFocus, true}, {Qt::StrongFocus, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.policy);
    calendar->setFocusPolicy(row.policy);
    calendar->setSelectedDate(QDate(1999, 2, 11));
    QApplication::setActiveWindow(area.get());
    edit->setFocus();
    QWindowSystemInterface::flushWindowSystemEvents(); // the activations asked for so far
    QApplication::setActiveWindow(&other);
    Click(QDate(1999, 2, 17));
    EXPECT_EQ(calendar->selectedDate(), QDate(1999, 2, 17)); // the click picks either way
    EXPECT_EQ(QApplication::activeWindow(), &other);
    QApplication::setActiveWindow(area.get());
    EXPECT_EQ(calendar->focusProxy()->hasFocus(), row.focused);
    EXPECT_EQ(edit->hasFocus(), !row.focused);
  }
}

TEST_F(HostTest, WithoutSelectionTheDateIsTheProgramsAndTheKeysGoOn) {
  InDialog();
  calendar->setSelectionMode(DayvaneWidget::NoSelection);
  EXPECT_EQ(calendar->property("selectionMode").toInt(), DayvaneWidget::NoSelection);
  Click(QDate(1999, 2, 17));
  Key(Qt::Key_Right);
  Key(Qt::Key_PageDown);
  Key(Qt::Key_Return);
  EXPECT_EQ(calendar->selectedDate(), QDate(1999, 2, 11));
  EXPECT_EQ(log, Lines{});
  calendar->setSelectedDate(QDate(1999, 2, 13));
  EXPECT_EQ(log, Lines{"selectionChanged 1999-02-13"});
  // Return went on to the dialog (no default button: nothing), Escape closes it.
  Key(Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(HostTest, TheLocaleGivesTheFirstDayAndTheNamesUntilTheProgramSetsThem) {
  const QLocale german(QLocale::German, QLocale::Germany);
  page->setLocale(german);
  EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
  EXPECT_EQ(calendar->dayNames(), (QStringList{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}));
  EXPECT_EQ(calendar->monthNames().at(2),
            german.standaloneMonthName(3, QLocale::ShortFormat).left(3));
  EXPECT_EQ(TDayvaneAccess{Control()}.Caption(), "Feb 1999");
  page->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
  EXPECT_EQ(calendar->dayNames().at(0), "Mo");

  // What the program set stays through the next change of locale.
  calendar->setFirstDayOfWeek(Qt::Wednesday);
  calendar->setDayNames({"a1", "b2", "c3", "d4", "e5", "f6", "g7"});
  calendar->setMonthNames({"j", "f", "m", "a", "m", "j", "j", "a", "s", "o", "n", "d"});
  page->setLocale(german);
  EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Wednesday);
  EXPECT_EQ(calendar->dayNames().at(6), "g7");
  EXPECT_EQ(TDayvaneAccess{Control()}.Caption(), "f 1999");
  EXPECT_EQ(calendar->selectedDate(), QDate(1999, 2, 11));
  EXPECT_EQ(log, Lines{}); // names and days leave the date alone
}

TEST_F(HostTest, EachColourResetsToTheOneItBeganWith) {
  const DayvaneWidget fresh;
  const QMetaObject* meta = calendar->metaObject();
  for (const char* name : {"textColor", "selectionColor", "selectedTextColor", "weekendColor",
                           "backgroundColor", "disabledColor"}) {
    SCOPED_TRACE(name);
    const QMetaProperty property = meta->property(meta->indexOfProperty(name));
    ASSERT_TRUE(property.isResettable());
    calendar->setProperty(name, QColor(0x12, 0x34, 0x56));
    ASSERT_EQ(calendar->property(name), QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(property.reset(calendar));
    EXPECT_EQ(calendar->property(name), fresh.property(name));
  }
}

TEST_F(HostTest, DateFormatsDrawBoldAndGiveTheTooltip) {
  const auto picture = [this] {
    Control().Repaint();
    return calendar->grab().toImage();
  };
  const QImage plain = picture();
  QTextCharFormat colour;
  colour.setForeground(Qt::red);
  calendar->setDateTextFormat(QDate(1999, 2, 15), colour);
  EXPECT_EQ(picture(), plain); // kept, not drawn
  EXPECT_EQ(calendar->dateTextFormat(QDate(1999, 2, 15)), colour);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  bold.setToolTip("Pay day");
  calendar->setDateTextFormat(QDate(1999, 2, 15), bold);
  EXPECT_NE(picture(), plain);
  EXPECT_EQ(calendar->dateTextFormat().keys(), QList<QDate>{QDate(1999, 2, 15)});

  calendar->setDateHintsEnabled(true);
  Application()->SetHintPause(10);
  QTest::mouseMove(top->windowHandle(), Cell(QDate(1999, 2, 15)));
  EXPECT_TRUE(QTest::qWaitFor([] { return Application()->ShownHint() == "Pay day"; }, 2000));

  calendar->setDateTextFormat(QDate(), {}); // all of them gone
  EXPECT_TRUE(calendar->dateTextFormat().isEmpty());
  EXPECT_EQ(picture(), plain);
}

TEST_F(HostTest, TheAccessibleNameIsTheTables) {
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(calendar)->child(0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->text(QAccessible::Name), "Feb 1999");
  calendar->setAccessibleName("Arrival");
  EXPECT_EQ(table->text(QAccessible::Name), "Arrival");
  calendar->setAccessibleName({});
  EXPECT_EQ(table->text(QAccessible::Name), "Feb 1999");

  // The description goes before the selected cell's own (today's "Today", here).
  const QString cells = table->text(QAccessible::Description);
  calendar->setAccessibleDescription("The first night of the stay");
  EXPECT_EQ(table->text(QAccessible::Description), cells.isEmpty()
                                                       ? "The first night of the stay"
                                                       : "The first night of the stay. " + cells);
  calendar->setSelectedDate(QDate(1999, 2, 11)); // "now"
  EXPECT_EQ(table->text(QAccessible::Description), "The first night of the stay. Today");
  calendar->setAccessibleDescription({});
  EXPECT_EQ(table->text(QAccessible::Description), "Today");
}

} // namespace dayvane_widget_host_test
