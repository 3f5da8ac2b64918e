// The calendar as a screen reader meets it: Qt's accessible interface of its window, a
// table of day (or month) cells with their headers, names, descriptions and states;
// the events that real input and property writes send, to the table and to its cells;
// how Tab reaches it; and the interfaces' lifetimes against the control's.
#include "dayvane_support.h"

#include "StdCtrls.h"
#include "WinShim.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <functional>
#include <string>
#include <vector>

using namespace vcl;

namespace dayvane_accessible_test {

using Events = std::vector<std::string>;

// Accessibility events sent for one window or the cells of its table: "Kind" or
// "Kind what", a cell named by its date.
struct TRecorder {
  static inline QObject* Watched = nullptr;
  static inline Events Seen;
  // What the announcer told, apart: the table's name as a notification shown.
  static inline Events Announced;

  static std::string Name(QAccessibleInterface* i) {
    return i ? i->text(QAccessible::Name).toStdString() : "(none)";
  }
  static void Handle(QAccessibleEvent* event) {
    QAccessibleInterface* i = event->accessibleInterface();
    const bool onTable = event->object() && event->object() == Watched;
    const bool onCell = !event->object() && i && i->parent() && i->parent()->object() == Watched;
    if (!onTable && !onCell)
      return;
    if (event->type() == QAccessible::ObjectShow && i->role() == QAccessible::Notification) {
      Announced.push_back(Name(i));
      return;
    }
    switch (event->type()) {
    case QAccessible::Focus: // on the calendar, or on a day with the date as its name
      Seen.push_back(onTable ? "Focus" : "Focus on " + Name(i));
      break;
    case QAccessible::NameChanged:
      Seen.push_back("Name " + Name(i));
      break;
    case QAccessible::ValueChanged:
      Seen.push_back(
          "Value " +
          static_cast<QAccessibleValueChangeEvent*>(event)->value().toString().toStdString());
      break;
    case QAccessible::DescriptionChanged: // of a day: its hint
      Seen.push_back("Description of " + Name(i) + ": " +
                     i->text(QAccessible::Description).toStdString());
      break;
    case QAccessible::TableModelChanged: // other cells: another month, the other view
      Seen.push_back("New cells");
      break;
    case QAccessible::SelectionAdd:
      Seen.push_back("Selected " + Name(i));
      break;
    case QAccessible::SelectionRemove:
      Seen.push_back("Unselected " + Name(i));
      break;
    default:
      Seen.push_back("other " + std::to_string(int(event->type())));
      break;
    }
  }
};

// Owner's answers: hint texts by day of February 1999, and what to do in handlers.
struct TOwner {
  std::function<void()> onDateChange;
  std::function<void()> onHint;
  std::string eleventh; // the 11th's hint, which a case changes

  void DateChange(TObject*, TDateTime, TDateTime) {
    if (onDateChange)
      onDateChange();
  }
  void HintString(TObject*, TDateTime dt, bool&, std::string& hint) {
    if (dt == D(1999, 2, 12))
      hint = "Pay date";
    else if (dt == D(1999, 2, 21))
      hint = "Birth\rday"; // two lines in the tooltip
    else if (dt == D(1999, 2, 11))
      hint = eleventh;
    if (onHint)
      onHint();
  }
  Events* log = nullptr;
  void MonthChange(TObject*, TDateTime from, TDateTime to) {
    if (log)
      log->push_back("MonthChange " + FormatDateTime("yyyy-mm-dd", from) + " " +
                     FormatDateTime("yyyy-mm-dd", to));
  }
  std::function<void()> onMonthSelect;
  void MonthSelect(TObject*) {
    if (log)
      log->push_back("MonthSelect");
    if (onMonthSelect)
      onMonthSelect();
  }
  // Bold: the 15th, which has no hint text.
  void EventDate(TObject*, TDateTime dt, bool& isEvent) { isEvent = dt == D(1999, 2, 15); }
};

// A calendar on a shown form with 11 February 1999 selected (today is 1 January
// 2000), accessibility switched on the way Qt's own tests do it, and its events
// recorded.
class AccessibleTest : public DayvaneTest {
protected:
  void SetUp() override {
    DayvaneTest::SetUp();
    SetToday(2000, 1, 1); // not in the months the cases show: no day says "Today" unasked
    TFormatSettings names = FormatSettings();
    names.LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                          "Thursday", "Friday", "Saturday"};
    names.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
    names.LongDateFormat = "dddd, d mmmm yyyy";
    SetFormatSettings(names);
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    ASSERT_NE(platform, nullptr);
    platform->setActive(true);
    ASSERT_TRUE(QAccessible::isActive());
    FPrevHandler = QAccessible::installUpdateHandler(&TRecorder::Handle);

    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 320, 260);
    dv = new TDayvane(form.get());
    dv->SetParent(form.get());
    dv->SetBounds(4, 4, 0, 0);
    TFont font;
    font.SetName("Arial");
    font.SetHeight(-11);
    dv->SetFont(&font);
    dv->SetEventHints(true);
    dv->SetOnDateChange(TDateChangeEvent(&owner, &TOwner::DateChange));
    dv->SetOnGetDateHintString(TGetDateEventHint(&owner, &TOwner::HintString));
    dv->SetOnGetDateHint(TGetDateEvent(&owner, &TOwner::EventDate));
    TDayvaneAccess{*dv}.SetDate(11, 2, 1999);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
    QApplication::setActiveWindow(form->Handle());
    Settle();
    TRecorder::Watched = dv->Handle();
    TRecorder::Seen.clear();
  }
  void TearDown() override {
    form.reset();
    Settle(); // windows deleted later go now, and their interfaces with them
    TRecorder::Watched = nullptr;
    QAccessible::installUpdateHandler(FPrevHandler);
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    Application()->CancelHint();
    Application()->SetOnShowHint(nullptr);
    DayvaneTest::TearDown();
  }

public: // the cases' lambdas reach these
  TDayvaneAccess a() { return TDayvaneAccess{*dv}; }
  QWidget* w() { return dv->Handle(); }
  QAccessibleInterface* Iface() { return QAccessible::queryAccessibleInterface(w()); }
  static void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  // What the interface says now: "role | name | value | description".
  std::string Said() {
    QAccessibleInterface* i = Iface();
    return std::to_string(int(i->role())) + " | " + i->text(QAccessible::Name).toStdString() +
           " | " + i->text(QAccessible::Value).toStdString() + " | " +
           i->text(QAccessible::Description).toStdString();
  }
  void Focus() {
    dv->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return GetFocus() == w(); }));
    Settle();
    TRecorder::Seen.clear();
    TRecorder::Announced.clear();
  }
  // A point inside the cell of a date of the shown month, `weeks` rows further down.
  QPoint DayPoint(TDateTime date, int weeks = 0) {
    const dayvane::TGridCell c = a().DateToCell(date);
    const TPoint p = a().CellPoint(c.Col, c.Row + weeks);
    return {p.X - a().CellWidth() / 2, p.Y + a().CellHeight() / 2};
  }
  // A point on the name of a month in the month view (columns and rows from 1).
  QPoint MonthPoint(int col, int row) {
    return {(col - 1) * a().MonthCellWidth() + 5, row * a().MonthCellHeight() + a().GridTop() - 10};
  }

  std::unique_ptr<TForm> form;
  TDayvane* dv = nullptr; // the form owns it
  TOwner owner;

private:
  QAccessible::UpdateHandler FPrevHandler = nullptr;
};

const std::string Table = std::to_string(int(QAccessible::Table));

// ---- What the interface says -------------------------------------------------

TEST_F(AccessibleTest, SaysTheSelectedDateOrTheMonthAndTheHint) {
  EXPECT_EQ(Said(), Table + " | Feb 1999 | Thursday, 11 February 1999 | ");
  EXPECT_TRUE(Iface()->isValid());
  EXPECT_EQ(Iface()->object(), w());

  a().SetDate(12, 2, 1999);
  EXPECT_EQ(Said(), Table + " | Feb 1999 | Friday, 12 February 1999 | Pay date");
  dv->SetEventHints(false); // no tooltips: no description either
  EXPECT_EQ(Said(), Table + " | Feb 1999 | Friday, 12 February 1999 | ");
  dv->SetEventHints(true);

  Focus();
  QTest::keyClick(w(), Qt::Key_Space); // the month view
  EXPECT_EQ(Said(), Table + " | 1999 | February 1999 | ");

  dv->SetHint("Due date");
  EXPECT_EQ(Said(), Table + " | Due date | February 1999 | ");
  QTest::keyClick(w(), Qt::Key_Space);
  EXPECT_EQ(Said(), Table + " | Due date | Friday, 12 February 1999 | Pay date");

  // The user's language and order, and the calendar's own month abbreviations.
  TFormatSettings nl = FormatSettings();
  nl.LongDayNames = {"zondag",    "maandag", "dinsdag", "woensdag",
                     "donderdag", "vrijdag", "zaterdag"};
  nl.LongMonthNames = {"januari", "februari", "maart",     "april",   "mei",      "juni",
                       "juli",    "augustus", "september", "oktober", "november", "december"};
  nl.LongDateFormat = "dddd d mmmm yyyy";
  SetFormatSettings(nl);
  dv->SetHint("");
  TNameofMonths months;
  months.SetName(2, "feb");
  dv->SetNameofMonths(&months);
  a().SetDate(12, 2, 1999); // rebuilds the caption
  EXPECT_EQ(Said(), Table + " | feb 1999 | vrijdag 12 februari 1999 | Pay date");
}

// ---- The table: rows, columns, headers, cells ------------------------------------

// What a cell says: "name | description", with "selected", "outside" (a neighbouring
// month's day, not selectable), "disabled" (outside the date range) and "focused"
// after it as they hold.
std::string CellSays(QAccessibleInterface* cell) {
  if (!cell)
    return "(none)";
  const QAccessible::State state = cell->state();
  std::string said = cell->text(QAccessible::Name).toStdString() + " | " +
                     cell->text(QAccessible::Description).toStdString();
  if (state.selected)
    said += " | selected";
  if (cell->role() == QAccessible::Cell && !state.selectable)
    said += " | outside";
  if (state.disabled)
    said += " | disabled";
  if (state.focused)
    said += " | focused";
  return said;
}

TEST_F(AccessibleTest, TheMonthIsATableOfDaysUnderTheDayNames) {
  QAccessibleTableInterface* table = Iface()->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 6);
  EXPECT_EQ(table->columnCount(), 7);
  EXPECT_EQ(Iface()->childCount(), 6 * 7 + 7 + 3); // the days, the day names, the header

  // Weeks run Sunday to Saturday here; February 1999 starts on a Monday.
  struct Case {
    int row, column;
    std::string says;
  } cells[] = {
      {0, 0, "Sunday, 31 January 1999 |  | outside"},
      {0, 1, "Monday, 1 February 1999 | "},
      {1, 4, "Thursday, 11 February 1999 |  | selected"},
      {1, 5, "Friday, 12 February 1999 | Pay date"},
      {2, 1, "Monday, 15 February 1999 | Event date"}, // bold, without a hint text
      {3, 0, "Sunday, 21 February 1999 | Birth day"},  // the tooltip's two lines in one
      {5, 6, "Saturday, 13 March 1999 |  | outside"},
  };
  for (const Case& c : cells) {
    SCOPED_TRACE(c.says);
    QAccessibleInterface* cell = table->cellAt(c.row, c.column);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(CellSays(cell), c.says);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->parent(), Iface());
    const int index = c.row * 7 + c.column;
    EXPECT_EQ(Iface()->indexOfChild(cell), index);
    EXPECT_EQ(Iface()->child(index), cell);
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->rowIndex(), c.row);
    EXPECT_EQ(place->columnIndex(), c.column);
    EXPECT_EQ(place->table(), Iface());
    // Where it is drawn: a point inside the day's cell finds it.
    const TRect box = a().CellRect(c.column + 1, c.row + 1);
    const QPoint inside = w()->mapToGlobal(QPoint(box.Left + 4, box.Top + 4));
    EXPECT_TRUE(cell->rect().contains(inside));
    EXPECT_EQ(Iface()->childAt(inside.x(), inside.y()), cell);
  }
  QAccessibleInterface* selected = table->cellAt(1, 4);
  EXPECT_EQ(table->selectedCellCount(), 1);
  EXPECT_EQ(table->selectedCells(), QList<QAccessibleInterface*>{selected});
  EXPECT_TRUE(selected->tableCellInterface()->isSelected());
  EXPECT_NE(table->cellAt(1, 5), selected); // each day an object of its own
  EXPECT_EQ(table->cellAt(6, 0), nullptr);
  EXPECT_EQ(table->cellAt(0, 7), nullptr);

  // The headers: the day names as drawn, the whole names as their descriptions.
  const QList<QAccessibleInterface*> headers = selected->tableCellInterface()->columnHeaderCells();
  ASSERT_EQ(headers.size(), 1);
  EXPECT_EQ(headers[0]->role(), QAccessible::ColumnHeader);
  EXPECT_EQ(CellSays(headers[0]), "Th | Thursday");
  EXPECT_EQ(table->columnDescription(0), "Sunday");
  EXPECT_EQ(Iface()->indexOfChild(headers[0]), 6 * 7 + 4);
  EXPECT_TRUE(selected->tableCellInterface()->rowHeaderCells().isEmpty());

  // Focusable whatever its TabStop; the selected day holds the focus within.
  EXPECT_FALSE(dv->TabStop());
  EXPECT_TRUE(Iface()->state().focusable);
  EXPECT_FALSE(Iface()->state().focused);
  EXPECT_EQ(Iface()->focusChild(), nullptr);
  Focus();
  EXPECT_TRUE(Iface()->state().focused);
  EXPECT_EQ(Iface()->focusChild(), selected);
  EXPECT_EQ(CellSays(selected), "Thursday, 11 February 1999 |  | selected | focused");

  // With week numbers, a row header holds each row's number as drawn.
  dv->SetShowWeeks(true);
  Settle();
  EXPECT_EQ(Iface()->childCount(), 6 * 7 + 7 + 6 + 3);
  const QList<QAccessibleInterface*> rows =
      table->cellAt(1, 4)->tableCellInterface()->rowHeaderCells();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]->role(), QAccessible::RowHeader);
  EXPECT_EQ(rows[0]->text(QAccessible::Name), "7");
  EXPECT_EQ(table->rowDescription(0), "6");
  EXPECT_EQ(Iface()->indexOfChild(rows[0]), 6 * 7 + 7 + 1);

  // The month view: 3 x 4 months of the selected date's year.
  QTest::keyClick(w(), Qt::Key_Space);
  EXPECT_EQ(table->rowCount(), 3);
  EXPECT_EQ(table->columnCount(), 4);
  EXPECT_EQ(Iface()->childCount(), 12 + 3);
  EXPECT_EQ(CellSays(table->cellAt(0, 0)), "January 1999 | ");
  EXPECT_EQ(CellSays(table->cellAt(0, 1)), "February 1999 |  | selected | focused");
  EXPECT_EQ(CellSays(table->cellAt(2, 3)), "December 1999 | ");
  EXPECT_TRUE(table->cellAt(0, 0)->tableCellInterface()->columnHeaderCells().isEmpty());
  const QPoint june = w()->mapToGlobal(MonthPoint(2, 2) + QPoint(2, 2));
  EXPECT_EQ(Iface()->childAt(june.x(), june.y()), table->cellAt(1, 1));

  // Outside a date range, months and days are disabled, and none can be selected.
  dv->SetMaxDate(D(1999, 4, 30));
  EXPECT_EQ(CellSays(table->cellAt(0, 3)), "April 1999 | ");
  EXPECT_EQ(CellSays(table->cellAt(2, 3)), "December 1999 | Unavailable | outside | disabled");
  QTest::keyClick(w(), Qt::Key_Space);
  dv->SetMinDate(D(1999, 2, 5));
  EXPECT_EQ(CellSays(table->cellAt(0, 1)),
            "Monday, 1 February 1999 | Unavailable | outside | disabled");
  EXPECT_EQ(CellSays(table->cellAt(0, 5)), "Friday, 5 February 1999 | ");
}

// Right to left the table keeps its columns (column 0 the week's first day) and each
// cell, header and button lies where it is drawn: the mirror image of its place.
TEST_F(AccessibleTest, RightToLeftEachCellLiesWhereItIsDrawn) {
  dv->SetShowWeeks(true);
  dv->SetBiDiMode(bdRightToLeft);
  Settle();
  QAccessibleTableInterface* table = Iface()->tableInterface();
  ASSERT_NE(table, nullptr);
  const int width = dv->Width(), gl = a().GridLeft(), cw = a().CellWidth();
  for (int row : {0, 5})
    for (int column : {0, 3, 6}) {
      QAccessibleInterface* cell = table->cellAt(row, column);
      ASSERT_NE(cell, nullptr);
      // Left to right the column's band starts at gl + 2 + column * cw.
      const int right = width - (gl + 2 + column * cw);
      const QPoint inside =
          w()->mapToGlobal(QPoint(right - cw / 2, a().BandRect(1, row + 1).Top + 4));
      EXPECT_TRUE(cell->rect().contains(inside)) << row << ", " << column;
      EXPECT_EQ(Iface()->childAt(inside.x(), inside.y()), cell) << row << ", " << column;
    }
  EXPECT_EQ(CellSays(table->cellAt(1, 0)), "Sunday, 7 February 1999 | ");
  // The week numbers on the right, the button that goes back at the top right.
  const QRect week = table->cellAt(1, 0)->tableCellInterface()->rowHeaderCells().at(0)->rect();
  EXPECT_EQ(week.right(), w()->mapToGlobal(QPoint(width - 1, 0)).x());
  QAccessibleInterface* back = Iface()->child(6 * 7 + 7 + 6);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->text(QAccessible::Name), "Previous month");
  EXPECT_GT(back->rect().left(), w()->mapToGlobal(QPoint(width / 2, 0)).x());
}

// What a sighted user sees of a day beside its number: today's frame, the owner's hint
// or bold face, the grey of a day outside the date range; all of it in the description.
TEST_F(AccessibleTest, TodayHintsAndUnavailableDaysAreDescribed) {
  dv->SetMinDate(D(1999, 2, 3));
  struct Case {
    TDateTime today;
    int row, column;
    std::string says;
  } cells[] = {
      {D(1999, 2, 11), 1, 4, "Thursday, 11 February 1999 | Today | selected"},
      {D(1999, 2, 12), 1, 5, "Friday, 12 February 1999 | Today, Pay date"},
      {D(1999, 2, 15), 2, 1, "Monday, 15 February 1999 | Today, Event date"},
      {D(1999, 2, 2), 0, 2, "Tuesday, 2 February 1999 | Today, Unavailable | outside | disabled"},
      {D(1999, 2, 11), 1, 5, "Friday, 12 February 1999 | Pay date"},   // not today
      {D(1999, 3, 1), 4, 1, "Monday, 1 March 1999 | Today | outside"}, // the next month's
  };
  QAccessibleTableInterface* table = Iface()->tableInterface();
  for (const Case& c : cells) {
    SCOPED_TRACE(c.says);
    Word y, m, d;
    DecodeDate(c.today, y, m, d);
    SetToday(y, m, d);
    EXPECT_EQ(CellSays(table->cellAt(c.row, c.column)), c.says);
  }
  // An owner whose hint says so as well: said once.
  owner.eleventh = "Today";
  SetToday(1999, 2, 11);
  EXPECT_EQ(CellSays(table->cellAt(1, 4)), "Thursday, 11 February 1999 | Today | selected");
  // A day outside the range with a hint: both said.
  SetToday(2000, 1, 1);
  owner.eleventh = "Closed";
  dv->SetMaxDate(D(1999, 2, 10));
  EXPECT_EQ(CellSays(table->cellAt(1, 4)),
            "Thursday, 11 February 1999 | Closed, Unavailable | outside | disabled");
}

// The header's arrows and caption are push buttons after the table's cells, named for
// what they do, where they are drawn; pressed through their action they do what a
// click does: the same dates, the same events, the same picture.
TEST_F(AccessibleTest, TheHeaderIsButtonsThatAClickOrTheirActionPresses) {
  EXPECT_EQ(Iface()->text(QAccessible::Help),
            "Arrow keys move the day, Page Up and Page Down the month; Space switches between "
            "days and months; Escape goes back to the date selected before.");
  struct Case {
    const char* what;
    bool dayMode;
    int index;
    std::string name, description;
    TDateTime after; // the selected date after a press
    Events events;   // the owner's (an arrow reports nothing)
  } cases[] = {
      {"previous month", true, 0, "Previous month", "", D(1999, 1, 11), {}},
      {"next month", true, 1, "Next month", "", D(1999, 3, 11), {}},
      {"caption, days", true, 2, "Feb 1999", "Show the months", D(1999, 2, 11), {"MonthSelect"}},
      {"previous year", false, 0, "Previous year", "", D(1998, 2, 11), {}},
      {"next year", false, 1, "Next year", "", D(2000, 2, 11), {}},
      {"caption, months", false, 2, "1999", "Show the days", D(1999, 2, 11), {"MonthSelect"}},
  };
  Events log;
  dv->SetOnMonthChange(TMonthChangeEvent(&owner, &TOwner::MonthChange));
  dv->SetOnMonthSelect(TNotifyEvent(&owner, &TOwner::MonthSelect));
  owner.log = &log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same start for the click and for the action: the focus in, nothing hot.
    auto start = [&] {
      dv->SetDayMode(c.dayMode);
      dv->SelectDate(11, 2, 1999);
      Focus();
      QTest::mouseMove(form->Handle()->windowHandle(), QPoint(300, 225));
      Settle();
      log.clear();
    };
    start();
    const int index = (c.dayMode ? 6 * 7 + 7 : 12) + c.index; // after the cells and headers
    QAccessibleInterface* button = Iface()->child(index);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name).toStdString(), c.name);
    EXPECT_EQ(button->text(QAccessible::Description).toStdString(), c.description);
    EXPECT_EQ(Iface()->indexOfChild(button), index);
    EXPECT_FALSE(button->state().disabled);
    const TRect zone = c.index == 2 ? a().CaptionZone() : a().ArrowZone(c.index == 0 ? -1 : 1);
    const QRect drawn = button->rect();
    EXPECT_EQ(drawn, QRect(w()->mapToGlobal(QPoint(zone.Left, zone.Top)),
                           QSize(zone.Right - zone.Left, zone.Bottom - zone.Top)));
    EXPECT_EQ(Iface()->childAt(drawn.center().x(), drawn.center().y()), button);
    QAccessibleActionInterface* action = button->actionInterface();
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    // A click on the middle of where it is drawn.
    QTest::mouseClick(form->Handle()->windowHandle(), Qt::LeftButton, {},
                      form->Handle()->mapFromGlobal(drawn.center()));
    Settle();
    const Events clicked = log;
    const TDateTime clickedDate = a().Date();
    const bool clickedDayMode = dv->DayMode();
    const QImage clickedPicture = w()->grab().toImage();

    start(); // (the items are new ones now)
    TRecorder::Seen.clear();
    button = Iface()->child(index);
    ASSERT_NE(button, nullptr);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    Settle();
    EXPECT_EQ(a().Date(), c.after);
    EXPECT_EQ(a().Date(), clickedDate);
    EXPECT_EQ(dv->DayMode(), clickedDayMode);
    EXPECT_EQ(log, clicked);
    EXPECT_EQ(log, c.events);
    EXPECT_EQ(w()->grab().toImage(), clickedPicture);
    // Told once it is over: the new name first.
    ASSERT_FALSE(TRecorder::Seen.empty());
    EXPECT_EQ(TRecorder::Seen.front(), "Name " + a().Caption());
  }

  // At the calendar's end the arrow is disabled and offers no action.
  dv->SetDayMode(true);
  dv->SetMaxDate(D(1999, 2, 28));
  QAccessibleInterface* next = Iface()->child(6 * 7 + 7 + 1);
  EXPECT_TRUE(next->state().disabled);
  EXPECT_TRUE(next->actionInterface()->actionNames().isEmpty());
  next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(a().Date(), D(1999, 2, 11));
  // Without month selection the caption is no button.
  dv->SetMonthSelect(false);
  EXPECT_EQ(Iface()->childCount(), 6 * 7 + 7 + 2);
}

TEST_F(AccessibleTest, AnotherMonthHasNewCellsThatTakeNoOldId) {
  Focus();
  QAccessibleTableInterface* table = Iface()->tableInterface();
  std::vector<QAccessible::Id> old;
  const int items = 6 * 7 + 7; // the days and the day names; the header's buttons stay
  old.reserve(std::size_t(items));
  for (int i = 0; i < items; ++i)
    old.push_back(QAccessible::uniqueId(Iface()->child(i)));
  QAccessibleInterface* next = Iface()->child(items + 1);
  // The same place in March: February and March 1999 both start on a Monday.
  QTest::keyClick(w(), Qt::Key_PageDown);
  QAccessibleInterface* march = Iface()->focusChild();
  ASSERT_NE(march, nullptr);
  EXPECT_EQ(march, table->cellAt(1, 4));
  EXPECT_EQ(march->text(QAccessible::Name), "Thursday, 11 March 1999");
  for (const QAccessible::Id id : old) {
    EXPECT_NE(QAccessible::uniqueId(march), id);
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr); // given up
  }
  EXPECT_EQ(Iface()->child(items + 1), next); // a user may press it again
  EXPECT_EQ(next->text(QAccessible::Name), "Next month");
  // Within the month, a cell stays the same object.
  QTest::keyClick(w(), Qt::Key_Right);
  EXPECT_EQ(table->cellAt(1, 4), march);
  EXPECT_EQ(CellSays(march), "Thursday, 11 March 1999 | ");
}

TEST_F(AccessibleTest, TheStandardControlsKeepQtsOwnInterfaces) {
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetText("11/2/1999");
  auto* button = new TButton(form.get());
  button->SetParent(form.get());
  button->SetCaption("Ok");
  auto* check = new TCheckBox(form.get());
  check->SetParent(form.get());
  check->SetCaption("Month select");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(edit->Handle())->role(),
            QAccessible::EditableText);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(edit->Handle())->text(QAccessible::Value),
            "11/2/1999");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(button->Handle())->role(), QAccessible::Button);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(button->Handle())->text(QAccessible::Name), "Ok");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(check->Handle())->role(), QAccessible::CheckBox);
  // The form's own window is a plain window, not a calendar.
  EXPECT_NE(QAccessible::queryAccessibleInterface(form->Handle())->role(), QAccessible::Table);
}

// ---- What it tells, and when ---------------------------------------------------

TEST_F(AccessibleTest, InputAndWritesTellEachChangeOnce) {
  // A move within the month: the selection from the old day to the new, the focus on the
  // new day, and its hint when it has one.
  auto moved = [](const std::string& from, const std::string& to, const std::string& hint = "") {
    Events e{"Unselected " + from, "Selected " + to, "Focus on " + to};
    if (!hint.empty())
      e.push_back("Description of " + to + ": " + hint);
    return e;
  };
  // Another month or view: its name, new cells, the new day selected and focused.
  auto renewed = [](const std::string& name, const std::string& to) {
    Events e{"New cells", "Selected " + to, "Focus on " + to};
    if (!name.empty())
      e.insert(e.begin(), "Name " + name);
    return e;
  };
  auto join = [](Events a, const Events& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::string thu11 = "Thursday, 11 February 1999";
  struct Case {
    const char* what;
    bool dayView;
    std::function<void(AccessibleTest&)> act;
    Events expected;
  } cases[] = {
      {"right arrow", true, [](AccessibleTest& t) { QTest::keyClick(t.w(), Qt::Key_Right); },
       moved(thu11, "Friday, 12 February 1999", "Pay date")},
      {"down arrow into March", true,
       [](AccessibleTest& t) {
         for (int i = 0; i < 3; ++i)
           QTest::keyClick(t.w(), Qt::Key_Down);
       },
       join(join(moved(thu11, "Thursday, 18 February 1999"),
                 moved("Thursday, 18 February 1999", "Thursday, 25 February 1999")),
            renewed("Mar 1999", "Thursday, 4 March 1999"))},
      {"page down", true, [](AccessibleTest& t) { QTest::keyClick(t.w(), Qt::Key_PageDown); },
       renewed("Mar 1999", "Thursday, 11 March 1999")},
      {"a key that changes nothing",
       true,
       [](AccessibleTest& t) { QTest::keyClick(t.w(), Qt::Key_Home); },
       {}},
      {"End, with the option", true,
       [](AccessibleTest& t) {
         t.dv->SetOptions({dvoHomeEnd});
         QTest::keyClick(t.w(), Qt::Key_End);
         t.dv->SetOptions({});
       },
       moved(thu11, "Sunday, 28 February 1999")},
      {"a notch of the wheel, with the option", true,
       [](AccessibleTest& t) {
         t.dv->SetOptions({dvoWheel});
         const QPoint at(20, 60);
         QWheelEvent e(at, t.w()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
         QApplication::sendEvent(t.w(), &e);
         t.dv->SetOptions({});
       },
       renewed("Mar 1999", "Thursday, 11 March 1999")},
      {"click on a day", true,
       [](AccessibleTest& t) {
         QTest::mouseClick(t.w(), Qt::LeftButton, {}, t.DayPoint(D(1999, 2, 21)));
       },
       moved(thu11, "Sunday, 21 February 1999", "Birth day")},
      {"click on a day of the next month", true,
       [](AccessibleTest& t) {
         QTest::mouseClick(t.w(), Qt::LeftButton, {}, t.DayPoint(D(1999, 2, 23), 1));
       },
       renewed("Mar 1999", "Tuesday, 2 March 1999")},
      {"Shift+Page Down, with the option", true,
       [](AccessibleTest& t) {
         t.dv->SetOptions({dvoYearKeys});
         QTest::keyClick(t.w(), Qt::Key_PageDown, Qt::ShiftModifier);
         t.dv->SetOptions({});
       },
       renewed("Feb 2000", "Friday, 11 February 2000")},
      {"the next-month arrow's action", true,
       [](AccessibleTest& t) {
         t.Iface()
             ->child(6 * 7 + 7 + 1)
             ->actionInterface()
             ->doAction(QAccessibleActionInterface::pressAction());
       },
       renewed("Mar 1999", "Thursday, 11 March 1999")},
      {"space to the month view", true,
       [](AccessibleTest& t) { QTest::keyClick(t.w(), Qt::Key_Space); },
       renewed("1999", "February 1999")},
      {"a month pick", false,
       [](AccessibleTest& t) { QTest::mouseClick(t.w(), Qt::LeftButton, {}, t.MonthPoint(2, 2)); },
       renewed("Jun 1999", "Friday, 11 June 1999")},
      {"the right arrow in the month view",
       false,
       [](AccessibleTest& t) { QTest::keyClick(t.w(), Qt::Key_Right); },
       {}},
      {"Day written", true, [](AccessibleTest& t) { t.dv->SetDay(12); },
       moved(thu11, "Friday, 12 February 1999", "Pay date")},
      {"Month written", true, [](AccessibleTest& t) { t.dv->SetMonth(4); },
       renewed("Apr 1999", "Sunday, 11 April 1999")},
      {"Day written with its own value", true, [](AccessibleTest& t) { t.dv->SetDay(11); }, {}},
      {"an invalid Day", true, [](AccessibleTest& t) { t.dv->SetDay(30); }, {}},
      {"the view written", true, [](AccessibleTest& t) { t.dv->SetDayMode(false); },
       renewed("", "February 1999")},
      {"Hint written",
       true,
       [](AccessibleTest& t) { t.dv->SetHint("Due date"); },
       {"Name Due date"}},
      {"the hint of the selected day changed, then told by a write",
       true,
       [](AccessibleTest& t) {
         t.owner.eleventh = "Moved";
         t.dv->SetDay(11);
         t.owner.eleventh.clear();
       },
       {"Description of " + thu11 + ": Moved"}},
      {"escape after a move", true,
       [](AccessibleTest& t) {
         QTest::keyClick(t.w(), Qt::Key_Left);
         QTest::keyClick(t.w(), Qt::Key_Escape);
       },
       join(moved(thu11, "Wednesday, 10 February 1999"),
            moved("Wednesday, 10 February 1999", thu11))},
      {"the owner writes Day while told of a key", true,
       [](AccessibleTest& t) {
         t.owner.onDateChange = [&t] { t.dv->SetDay(21); };
         QTest::keyClick(t.w(), Qt::Key_Right);
         t.owner.onDateChange = nullptr;
       },
       moved(thu11, "Sunday, 21 February 1999", "Birth day")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dv->SetHint("");
    dv->SetDayMode(c.dayView);
    // Through the properties, which a Day or Month write combines with.
    dv->SetDay(11);
    dv->SetMonth(2);
    dv->SetYear(1999);
    Focus();
    Said(); // what a screen reader knows before
    c.act(*this);
    Settle();
    EXPECT_EQ(TRecorder::Seen, c.expected);
    // Each new name is announced once as well.
    Events named;
    for (const std::string& e : c.expected)
      if (e.starts_with("Name "))
        named.push_back(e.substr(5));
    EXPECT_EQ(TRecorder::Announced, named);
  }
}

TEST_F(AccessibleTest, AClickOnAnUnfocusedCalendarMovesTheFocusThenTellsTheDate) {
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(200, 10, 80, 21);
  edit->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return GetFocus() == edit->Handle(); }));
  Said();
  TRecorder::Seen.clear();
  QTest::mouseClick(w(), Qt::LeftButton, {}, DayPoint(D(1999, 2, 13)));
  Settle();
  EXPECT_EQ(TRecorder::Seen,
            (Events{"Focus", "Unselected Thursday, 11 February 1999",
                    "Selected Saturday, 13 February 1999", "Focus on Saturday, 13 February 1999"}));
}

TEST_F(AccessibleTest, NobodyToldBeforeTheFirstQuestionStartsFromWhatIsShown) {
  // No interface yet: the first change makes it, and there is nothing to tell.
  Focus();
  if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w()))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
  TRecorder::Seen.clear();
  QTest::keyClick(w(), Qt::Key_Right);
  EXPECT_EQ(TRecorder::Seen, Events{});
  EXPECT_EQ(Said(), Table + " | Feb 1999 | Friday, 12 February 1999 | Pay date");
  QTest::keyClick(w(), Qt::Key_Right);
  EXPECT_EQ(TRecorder::Seen,
            (Events{"Unselected Friday, 12 February 1999", "Selected Saturday, 13 February 1999",
                    "Focus on Saturday, 13 February 1999"}));
}

// ---- Keyboard reach --------------------------------------------------------------

TEST_F(AccessibleTest, TabReachesTheCalendarInItsPlaceOnlyWithTabStop) {
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(200, 10, 80, 21);
  edit->SetTabOrder(0);
  auto* button = new TButton(form.get());
  button->SetParent(form.get());
  button->SetBounds(200, 40, 80, 25);
  button->SetTabOrder(2);
  auto stop = [&](QWidget* widget) -> std::string {
    return widget == edit->Handle()     ? "edit"
           : widget == button->Handle() ? "button"
           : widget == w()              ? "calendar"
                                        : "elsewhere";
  };
  // Where Tab goes from the edit box, round to it again, and where Shift+Tab goes back.
  struct Case {
    const char* what;
    bool tabStop;
    int order;
    std::vector<std::string> stops;
  } cases[] = {
      {"out of the Tab order, as the demo keeps it", false, 1, {"button", "edit"}},
      {"TabStop, between the edit box and the button", true, 1, {"calendar", "button", "edit"}},
      {"TabStop, after the button", true, 3, {"button", "calendar", "edit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dv->SetTabStop(c.tabStop);
    dv->SetTabOrder(c.order);
    edit->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return GetFocus() == edit->Handle(); }));
    std::vector<std::string> stops;
    for (std::size_t i = 0; i < c.stops.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      stops.push_back(stop(QApplication::focusWidget()));
    }
    EXPECT_EQ(stops, c.stops);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(stop(QApplication::focusWidget()), c.stops[c.stops.size() - 2]);
  }
  // Reached by Tab, the calendar tells a screen reader the focus, then its selected day's,
  // as an item view does with its current cell.
  edit->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return GetFocus() == edit->Handle(); }));
  TRecorder::Seen.clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // the last case: to the button
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(stop(QApplication::focusWidget()), "calendar");
  Settle();
  EXPECT_EQ(TRecorder::Seen, (Events{"Focus", "Focus on Thursday, 11 February 1999"}));
  EXPECT_EQ(Iface()->focusChild(), Iface()->tableInterface()->cellAt(1, 4));
}

// ---- Lifetimes -------------------------------------------------------------------

TEST_F(AccessibleTest, TheInterfaceGoesWithTheCalendarsWindow) {
  const QAccessible::Id id = QAccessible::uniqueId(Iface());
  ASSERT_EQ(QAccessible::accessibleInterface(id), Iface());
  delete dv;
  Settle();
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

TEST_F(AccessibleTest, TheInterfaceLeftAfterTheCalendarSaysNothing) {
  // Freed in its own key handler: its window, and so the interface, live on until the
  // event is over, and the event tells nothing of a dead calendar.
  QAccessibleInterface* iface = Iface();
  const QAccessible::Id id = QAccessible::uniqueId(iface);
  const QAccessible::Id dayId = QAccessible::uniqueId(iface->child(0));
  bool seen = false;
  owner.onDateChange = [&] {
    delete dv;
    dv = nullptr;
    ASSERT_EQ(QAccessible::accessibleInterface(id), iface);
    EXPECT_FALSE(iface->isValid());
    EXPECT_EQ(iface->role(), QAccessible::NoRole);
    EXPECT_EQ(iface->text(QAccessible::Name), "");
    EXPECT_EQ(iface->text(QAccessible::Value), "");
    EXPECT_EQ(iface->text(QAccessible::Description), "");
    EXPECT_EQ(iface->childCount(), 0);
    EXPECT_EQ(iface->child(0), nullptr);
    EXPECT_FALSE(QAccessible::accessibleInterface(dayId)->isValid());
    EXPECT_EQ(QAccessible::accessibleInterface(dayId)->text(QAccessible::Name), "");
    seen = true;
  };
  Focus();
  QTest::keyClick(w(), Qt::Key_Right);
  EXPECT_TRUE(seen);
  EXPECT_EQ(TRecorder::Seen, Events{});
  Settle();
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
  EXPECT_EQ(QAccessible::accessibleInterface(dayId), nullptr);
}

TEST_F(AccessibleTest, AnOwnerThatFreesTheCalendarWhileAskedForTheHint) {
  struct Case {
    const char* what;
    std::function<void(AccessibleTest&)> ask;
  } cases[] = {
      {"by a screen reader",
       [](AccessibleTest& t) {
         QAccessibleInterface* iface = t.Iface();
         EXPECT_EQ(iface->text(QAccessible::Description), "");
         EXPECT_FALSE(iface->isValid()); // alive until the window's deferred deletion
       }},
      {"while telling a key", [](AccessibleTest& t) { QTest::keyClick(t.w(), Qt::Key_Left); }},
      {"while telling a Day write", [](AccessibleTest& t) { t.dv->SetDay(10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!dv) {
      dv = new TDayvane(form.get());
      dv->SetParent(form.get());
      dv->SetEventHints(true);
      dv->SetOnGetDateHintString(TGetDateEventHint(&owner, &TOwner::HintString));
      Settle();
    }
    Focus();
    TRecorder::Watched = w();
    Said();
    TRecorder::Seen.clear();
    owner.onHint = [this] {
      owner.onHint = nullptr;
      delete dv;
      dv = nullptr;
    };
    c.ask(*this);
    owner.onHint = nullptr;
    EXPECT_EQ(dv, nullptr);
    EXPECT_EQ(TRecorder::Seen, Events{});
    Settle();
  }
}

// A press through a button's action runs the owner's handlers, which may free the
// calendar: in the press itself (OnMonthSelect), or while what changed is told (a
// hint). The buttons and the announcer then answer as invalid objects.
TEST_F(AccessibleTest, AnOwnerThatFreesTheCalendarWhenAButtonIsPressed) {
  struct Case {
    const char* what;
    bool dayView;
    int button;
    bool inHint; // else in OnMonthSelect
  } cases[] = {
      {"the caption, freed by OnMonthSelect", true, 2, false},
      {"the caption back to the days, freed while the day's hint is asked", false, 2, true},
      {"an arrow, freed while the new month's hint is asked", true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!dv) {
      dv = new TDayvane(form.get());
      dv->SetParent(form.get());
      dv->SetEventHints(true);
      dv->SetOnGetDateHintString(TGetDateEventHint(&owner, &TOwner::HintString));
      Settle();
    }
    dv->SetOnMonthSelect(TNotifyEvent(&owner, &TOwner::MonthSelect));
    dv->SetDayMode(c.dayView);
    Focus();
    TRecorder::Watched = w();
    Said();
    const int buttons = c.dayView ? 6 * 7 + 7 : 12;
    const QAccessible::Id button = QAccessible::uniqueId(Iface()->child(buttons + c.button));
    auto free = [this] {
      owner.onHint = nullptr;
      owner.onMonthSelect = nullptr;
      delete dv;
      dv = nullptr;
    };
    (c.inHint ? owner.onHint : owner.onMonthSelect) = free;
    QAccessibleInterface* pressed = QAccessible::accessibleInterface(button);
    ASSERT_NE(pressed, nullptr);
    pressed->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    owner.onHint = nullptr;
    owner.onMonthSelect = nullptr;
    EXPECT_EQ(dv, nullptr);
    // Until the window's deferred deletion the objects stand, and say nothing.
    if (QAccessibleInterface* left = QAccessible::accessibleInterface(button)) {
      EXPECT_FALSE(left->isValid());
      EXPECT_EQ(left->text(QAccessible::Name), "");
      EXPECT_TRUE(left->actionInterface()->actionNames().isEmpty());
      left->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    Settle();
    EXPECT_EQ(QAccessible::accessibleInterface(button), nullptr); // gone with the window
  }
}

TEST_F(AccessibleTest, AFocusComingInIsNotToldOfAFreedCalendar) {
  // The selected day's focus is told after the event that brought the focus in; a
  // calendar freed before, at once or in a handler while its window lives on, tells none.
  struct Case {
    const char* what;
    bool inHandler;
  } cases[] = {{"freed at once", false}, {"freed in a handler, its window left", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!dv) {
      dv = new TDayvane(form.get());
      dv->SetParent(form.get());
      Settle();
    }
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return GetFocus() == edit->Handle(); }));
    TRecorder::Watched = w();
    Said();
    TRecorder::Seen.clear();
    if (c.inHandler) {
      // Freed while an event is dispatched to it: the window goes later.
      owner.onDateChange = [this] {
        delete dv;
        dv = nullptr;
      };
      dv->SetOnDateChange(TDateChangeEvent(&owner, &TOwner::DateChange));
      dv->SetFocus(); // the focus told after this event, which comes first
      QTest::keyClick(w(), Qt::Key_Right);
      owner.onDateChange = nullptr;
    } else {
      dv->SetFocus();
      delete dv;
      dv = nullptr;
    }
    Settle();
    for (const std::string& e : TRecorder::Seen)
      EXPECT_EQ(e.rfind("Focus on", 0), std::string::npos) << e;
    delete edit;
  }
}

TEST_F(AccessibleTest, DestroyedInEveryOrder) {
  // The form first: calendar, window and interface go with it.
  {
    const QAccessible::Id id = QAccessible::uniqueId(Iface());
    const QAccessible::Id dayId = QAccessible::uniqueId(Iface()->child(0));
    form.reset();
    Settle();
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(dayId), nullptr);
  }
  // The interface first: the next question makes a new one, and input goes on.
  form = std::make_unique<TForm>(nullptr);
  dv = new TDayvane(form.get());
  dv->SetParent(form.get());
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
  QApplication::setActiveWindow(form->Handle());
  Settle();
  Focus();
  TRecorder::Watched = w();
  QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Iface()));
  QTest::keyClick(w(), Qt::Key_Right);
  QAccessibleInterface* again = Iface();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isValid());
  EXPECT_EQ(again->role(), QAccessible::Table);
  EXPECT_EQ(again->text(QAccessible::Value).toStdString(), FormatDateTime("dddddd", a().Date()));
  // The selected day's interface first: the calendar's makes a new one.
  ASSERT_NE(again->focusChild(), nullptr);
  const int index = again->indexOfChild(again->focusChild());
  QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(again->focusChild()));
  QAccessibleInterface* day = again->focusChild();
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(again->indexOfChild(day), index);
  EXPECT_EQ(again->child(index), day);
  EXPECT_EQ(day->text(QAccessible::Name), again->text(QAccessible::Value));
  SetToday(1990, 1, 1); // (today's day would be told its description last)
  TRecorder::Seen.clear();
  QTest::keyClick(w(), Qt::Key_Left);
  ASSERT_FALSE(TRecorder::Seen.empty());
  EXPECT_EQ(TRecorder::Seen.back(), "Focus on " + FormatDateTime("dddddd", a().Date()));
  // A calendar never shown has no window and nothing to tell.
  auto* hidden = new TDayvane(nullptr);
  hidden->SetDay(12);
  delete hidden;
}

} // namespace dayvane_accessible_test
