// DayvaneWidget beside QCalendarWidget: the same scripted session, with real input
// through the window system (QTest and the window system interface on the QWindow),
// runs once on each, and what a program sees must be the same: the signals (names,
// arguments, order), the selected date, the page, and what the calendar's hosts make
// of the input it passes on (a dialog's result, a menu's popup, a scroll area's
// position, a context menu request, a window shortcut). The few deliberate
// differences are listed with each scenario, as the README lists them.
#include "dayvane_support.h"

#include "DayvaneWidget.h"
#include "Forms.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace calendar_side_by_side_test {

using Lines = std::vector<std::string>;

QString Text(QDate date) {
  return date.toString(Qt::ISODate);
}

// Where the calendar is hosted for a scenario.
enum class THost { Window, Dialog, Menu, ScrollArea };

// One calendar of either type in its host, with the input a user gives it and the
// record of what a program sees.
class TSession {
public:
  virtual ~TSession() = default;

  QWidget* calendar = nullptr;
  QWidget* top = nullptr; // the window that takes the input
  std::unique_ptr<QWidget> owner;
  QDialog* dialog = nullptr;
  QMenu* menu = nullptr;
  QScrollArea* scrollArea = nullptr;
  QLineEdit* edit = nullptr; // after the calendar in the Tab chain
  Lines log;

  virtual QDate Selected() const = 0;
  virtual std::pair<int, int> Page() const = 0;
  // The middle of a day's cell on the page shown, in the top window's coordinates.
  virtual QPoint Cell(QDate date) const = 0;

  void Add(const QString& line) { log.push_back(line.toStdString()); }

  void Click(QDate date, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(top->windowHandle(), button, {}, Cell(date));
  }
  void DoubleClick(QDate date) {
    // A click, then the press and release that make it a double-click.
    const QPoint at = Cell(date);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, at);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(top->windowHandle(), key, modifiers);
  }
  // Turns of the wheel over the calendar's middle (120 a notch; away from the user is
  // positive), as the window system delivers them.
  void Wheel(int delta) {
    QWindow* window = top->windowHandle();
    const QPoint at = calendar->mapTo(top, calendar->rect().center());
    QWindowSystemInterface::handleWheelEvent(window, at, window->mapToGlobal(at), QPoint(),
                                             QPoint(0, delta));
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::processEvents();
  }

  // Builds the host around the calendar and shows it, the calendar focused.
  void Host(THost host) {
    auto* central = new QWidget;
    central->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(calendar);
    edit = new QLineEdit;
    layout->addWidget(edit);
    switch (host) {
    case THost::Window:
      owner.reset(central);
      top = central;
      break;
    case THost::Dialog: {
      dialog = new QDialog;
      owner.reset(dialog);
      auto* outer = new QVBoxLayout(dialog);
      outer->addWidget(central);
      auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
      QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
      QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
      outer->addWidget(buttons);
      top = dialog;
      break;
    }
    case THost::Menu: {
      owner = std::make_unique<QWidget>(); // the menu's parent window
      owner->resize(40, 40);
      owner->show();
      menu = new QMenu(owner.get());
      menu->addAction("First");
      auto* action = new QWidgetAction(menu);
      action->setDefaultWidget(central);
      menu->addAction(action);
      top = menu;
      break;
    }
    case THost::ScrollArea: {
      auto* area = new QScrollArea;
      owner.reset(area);
      scrollArea = area;
      layout->addStretch();            // the calendar at the top
      central->setMinimumHeight(1200); // far taller than the area
      area->setWidget(central);
      area->resize(400, 300);
      top = area;
      break;
    }
    }
    if (menu)
      menu->popup(owner->mapToGlobal(QPoint(0, 0)));
    else
      top->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
    if (!menu)
      QApplication::setActiveWindow(top);
    calendar->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(calendar->hasFocus());
  }

  // QCalendarWidget::contextMenuPolicy and the others reach both types the same way.
  void ListenForMenus() {
    QObject::connect(calendar, &QWidget::customContextMenuRequested,
                     [this](QPoint) { Add("customContextMenuRequested"); });
  }
};

// The same code for both types: the members named alike are the members a program uses.
template <class W> class TSessionOf final : public TSession {
public:
  explicit TSessionOf(THost host) {
    auto* w = new W;
    widget = w;
    calendar = w;
    // The program's start: the locale (QCalendarWidget's cursor stays in its cell when
    // the first day of the week changes), a date, then the signals.
    w->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    w->setSelectedDate(QDate(1999, 2, 11));
    QObject::connect(w, &W::selectionChanged,
                     [this] { Add("selectionChanged " + Text(widget->selectedDate())); });
    QObject::connect(w, &W::clicked, [this](QDate d) { Add("clicked " + Text(d)); });
    QObject::connect(w, &W::activated, [this](QDate d) { Add("activated " + Text(d)); });
    QObject::connect(w, &W::currentPageChanged, [this](int year, int month) {
      Add(QString("currentPageChanged %1 %2").arg(year).arg(month));
    });
    ListenForMenus();
    Host(host);
  }

  QDate Selected() const override { return widget->selectedDate(); }
  std::pair<int, int> Page() const override { return {widget->yearShown(), widget->monthShown()}; }
  QPoint Cell(QDate date) const override;

  W* widget;
};

// QCalendarWidget's grid is a table whose cells hold day numbers: the page's days come
// after the first 1, the next month's after the second.
template <> QPoint TSessionOf<QCalendarWidget>::Cell(QDate date) const {
  auto* view = widget->findChild<QTableView*>("qt_calendar_calendarview");
  const QAbstractItemModel* model = view->model();
  const QDate first(widget->yearShown(), widget->monthShown(), 1);
  const int firstColumn =
      widget->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
  int month = -1;
  for (int row = 1; row < model->rowCount(); ++row)
    for (int column = firstColumn; column < model->columnCount(); ++column) {
      const QModelIndex index = model->index(row, column);
      const int day = index.data().toInt();
      if (day == 1)
        ++month;
      if (first.addMonths(month).addDays(day - 1) == date)
        return view->viewport()->mapTo(top, view->visualRect(index).center());
    }
  ADD_FAILURE() << "no cell for " << Text(date).toStdString();
  return {};
}

template <> QPoint TSessionOf<DayvaneWidget>::Cell(QDate date) const {
  TDayvane& control = *dynamic_cast<TDayvane*>(TCustomControl::FromHandle(widget->focusProxy()));
  TDayvaneAccess access{control};
  // Counted in days from the page's first, which has a cell of its own month's grid.
  const QDate first(widget->yearShown(), widget->monthShown(), 1);
  const dayvane::TGridCell cell = access.DateToCell(D(first.year(), first.month(), 1));
  const int index = (cell.Row - 1) * 7 + cell.Col - 1 + int(first.daysTo(date));
  const TRect r = access.CellRect(index % 7 + 1, index / 7 + 1);
  return widget->mapTo(top, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
}

// What a scenario leaves for the comparison.
struct TOutcome {
  Lines log;
  QDate selected;
  std::pair<int, int> page;
  Lines host; // what the hosts saw, as the scenario reports it

  friend bool operator==(const TOutcome&, const TOutcome&) = default;
};

void PrintTo(const TOutcome& o, std::ostream* out) {
  *out << "\n  signals:";
  for (const std::string& line : o.log)
    *out << " [" << line << "]";
  *out << "\n  selected " << Text(o.selected).toStdString() << ", page " << o.page.first << "-"
       << o.page.second << "\n  host:";
  for (const std::string& line : o.host)
    *out << " [" << line << "]";
}

// What the calendars must have alike after a scenario: everything, or all but what the
// selection does where the calendar's selection deliberately goes with the page.
enum class TAlike { Everything, AllButTheSelection };

struct TScenario {
  const char* what;
  THost host;
  // The user's and the program's acts; returns what the hosts saw.
  std::function<Lines(TSession&)> act;
  TAlike alike = TAlike::Everything;
};

// The outcome without the selection's part: its signals and its date.
TOutcome WithoutTheSelection(TOutcome outcome) {
  std::erase_if(outcome.log,
                [](const std::string& line) { return line.starts_with("selectionChanged"); });
  outcome.selected = QDate();
  return outcome;
}

class SideBySide : public DayvaneTest {
protected:
  void TearDown() override {
    Application()->CancelHint();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DayvaneTest::TearDown();
  }

  template <class W> TOutcome Run(const TScenario& scenario) {
    TSessionOf<W> session(scenario.host);
    if (HasFatalFailure())
      return {};
    session.log.clear();
    TOutcome outcome;
    outcome.host = scenario.act(session);
    outcome.log = session.log;
    outcome.selected = session.Selected();
    outcome.page = session.Page();
    return outcome;
  }

  void Compare(const TScenario& scenario) {
    SCOPED_TRACE(scenario.what);
    const TOutcome qt = Run<QCalendarWidget>(scenario);
    const TOutcome ours = Run<DayvaneWidget>(scenario);
    if (scenario.alike == TAlike::Everything) {
      EXPECT_EQ(ours, qt);
    } else {
      EXPECT_EQ(WithoutTheSelection(ours), WithoutTheSelection(qt));
      // The calendar's selection is on the page it shows.
      EXPECT_EQ(std::pair(ours.selected.year(), ours.selected.month()), ours.page);
    }
  }
};

TEST_F(SideBySide, ClicksAndKeysInAWindow) {
  const TScenario scenarios[] = {
      {"a click on a day", THost::Window,
       [](TSession& s) {
         s.Click(QDate(1999, 2, 17));
         return Lines{};
       }},
      {"a click on the next month's day", THost::Window,
       [](TSession& s) {
         s.Click(QDate(1999, 3, 2));
         return Lines{};
       }},
      {"the arrows, Page Down, Home, End", THost::Window,
       [](TSession& s) {
         for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left,
                             Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp})
           s.Key(key);
         return Lines{};
       }},
      {"Return, then Enter on the keypad", THost::Window,
       [](TSession& s) {
         s.Key(Qt::Key_Right);
         s.Key(Qt::Key_Return);
         s.Key(Qt::Key_Enter, Qt::KeypadModifier);
         return Lines{};
       }},
      {"a double-click on a day", THost::Window,
       [](TSession& s) {
         s.DoubleClick(QDate(1999, 2, 17));
         return Lines{};
       }},
      {"a middle click", THost::Window,
       [](TSession& s) {
         s.Click(QDate(1999, 2, 17), Qt::MiddleButton);
         return Lines{};
       }},
      {"Tab goes on to the next widget", THost::Window,
       [](TSession& s) {
         s.Key(Qt::Key_Tab);
         return Lines{s.edit->hasFocus() ? "the edit box has the focus" : "it has not"};
       }},
      {"a window's shortcut", THost::Window,
       [](TSession& s) {
         auto* shortcut = new QShortcut(QKeySequence("Ctrl+S"), s.top);
         int fired = 0;
         QObject::connect(shortcut, &QShortcut::activated, [&fired] { ++fired; });
         s.Key(Qt::Key_S, Qt::ControlModifier);
         s.Key(Qt::Key_F5);
         return Lines{"the shortcut fired " + std::to_string(fired) + " times"};
       }},
      {"right to left: the arrows swap, a click picks the day drawn there", THost::Window,
       [](TSession& s) {
         s.calendar->setLayoutDirection(Qt::RightToLeft);
         QCoreApplication::processEvents();
         for (Qt::Key key : {Qt::Key_Left, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right})
           s.Key(key);
         s.Click(QDate(1999, 2, 3));
         s.Click(QDate(1999, 2, 28));
         return Lines{};
       }},
      {"the right button with a custom context menu", THost::Window,
       [](TSession& s) {
         s.calendar->setContextMenuPolicy(Qt::CustomContextMenu);
         s.Click(QDate(1999, 2, 17));
         s.Click(QDate(1999, 2, 20), Qt::RightButton);
         return Lines{};
       }},
  };
  for (const TScenario& scenario : scenarios)
    Compare(scenario);
}

TEST_F(SideBySide, WhatTheHostsGetFromIt) {
  const TScenario scenarios[] = {
      {"Escape in a dialog", THost::Dialog,
       [](TSession& s) {
         s.Key(Qt::Key_Escape);
         return Lines{s.dialog->isVisible() ? "shown" : "closed",
                      "result " + std::to_string(s.dialog->result())};
       }},
      {"Return in a dialog", THost::Dialog,
       [](TSession& s) {
         s.Key(Qt::Key_Return);
         return Lines{s.dialog->isVisible() ? "shown" : "closed",
                      "result " + std::to_string(s.dialog->result())};
       }},
      {"Escape in a menu", THost::Menu,
       [](TSession& s) {
         s.Key(Qt::Key_Escape);
         return Lines{s.menu->isVisible() ? "the menu shows" : "the menu closed"};
       }},
      {"the wheel over it in a scroll area", THost::ScrollArea,
       [](TSession& s) {
         s.Wheel(-120);
         s.Wheel(-120);
         return Lines{"scrolled to " + std::to_string(s.scrollArea->verticalScrollBar()->value())};
       },
       // The wheel steps the calendar as Page Down does, the selection with the page.
       TAlike::AllButTheSelection},
  };
  for (const TScenario& scenario : scenarios)
    Compare(scenario);
}

TEST_F(SideBySide, TheProgramsCallsBySlotName) {
  const TScenario scenarios[] = {
      {"slots called by name", THost::Window,
       [](TSession& s) {
         QObject* c = s.calendar;
         EXPECT_TRUE(
             QMetaObject::invokeMethod(c, "setSelectedDate", Q_ARG(QDate, QDate(2001, 5, 31))));
         EXPECT_TRUE(QMetaObject::invokeMethod(c, "showNextMonth"));
         EXPECT_TRUE(QMetaObject::invokeMethod(c, "showSelectedDate"));
         EXPECT_TRUE(QMetaObject::invokeMethod(c, "showPreviousYear"));
         EXPECT_TRUE(QMetaObject::invokeMethod(c, "showSelectedDate"));
         EXPECT_TRUE(
             QMetaObject::invokeMethod(c, "setCurrentPage", Q_ARG(int, 2003), Q_ARG(int, 2)));
         EXPECT_TRUE(QMetaObject::invokeMethod(c, "showSelectedDate"));
         return Lines{};
       }},
      {"the range moves the selection, and a date outside is put into it", THost::Window,
       [](TSession& s) {
         QObject* c = s.calendar;
         EXPECT_TRUE(QMetaObject::invokeMethod(c, "setDateRange", Q_ARG(QDate, QDate(1999, 3, 5)),
                                               Q_ARG(QDate, QDate(1999, 4, 20))));
         c->setProperty("selectedDate", QDate(1999, 5, 1));
         c->setProperty("selectedDate", QDate(1999, 1, 1));
         c->setProperty("minimumDate", QDate(1999, 3, 10));
         return Lines{};
       }},
      {"old-style connections", THost::Window,
       [](TSession& s) {
         auto* label = new QLabel(s.top);
         const bool connected =
             QObject::connect(s.calendar, SIGNAL(activated(QDate)), s.calendar,
                              SLOT(setSelectedDate(QDate))) &&
             QObject::connect(s.calendar, SIGNAL(currentPageChanged(int, int)), s.calendar,
                              SLOT(showSelectedDate())) &&
             QObject::connect(s.calendar, SIGNAL(selectionChanged()), label, SLOT(clear()));
         s.DoubleClick(QDate(1999, 2, 17));
         return Lines{connected ? "connected" : "not connected"};
       }},
  };
  for (const TScenario& scenario : scenarios)
    Compare(scenario);
}

} // namespace calendar_side_by_side_test
