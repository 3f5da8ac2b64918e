// The calendar as a screen reader meets it: Qt's accessible interface of its window
// (role, name, value, description in both views), the events that real input and
// property writes send, and the interface's lifetime against the control's.
#include "dayvane_support.h"

#include "StdCtrls.h"
#include "WinShim.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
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

// Accessibility events sent for one window, as "Kind" or "Kind new value".
struct TRecorder {
  static inline QObject* Watched = nullptr;
  static inline Events Seen;

  static void Handle(QAccessibleEvent* event) {
    if (event->object() != Watched)
      return;
    switch (event->type()) {
    case QAccessible::Focus: // on the calendar, or on its day with the date as the name
      Seen.push_back(event->child() < 0
                         ? "Focus"
                         : "Focus on " +
                               event->accessibleInterface()->text(QAccessible::Name).toStdString());
      break;
    case QAccessible::NameChanged: // of the calendar, or of its day
      Seen.push_back((event->child() < 0 ? "Name " : "Day named ") +
                     event->accessibleInterface()->text(QAccessible::Name).toStdString());
      break;
    case QAccessible::ValueChanged:
      Seen.push_back(
          "Value " +
          static_cast<QAccessibleValueChangeEvent*>(event)->value().toString().toStdString());
      break;
    case QAccessible::DescriptionChanged:
      Seen.push_back("Description " +
                     event->accessibleInterface()->text(QAccessible::Description).toStdString());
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

  void DateChange(TObject*, TDateTime, TDateTime) {
    if (onDateChange)
      onDateChange();
  }
  void HintString(TObject*, TDateTime dt, bool&, std::string& hint) {
    if (dt == D(1999, 2, 12))
      hint = "Pay date";
    else if (dt == D(1999, 2, 21))
      hint = "Birthday";
    if (onHint)
      onHint();
  }
};

// A calendar on a shown form with 11 February 1999 selected, accessibility switched
// on the way Qt's own tests do it, and its events recorded.
class AccessibleTest : public DayvaneTest {
protected:
  void SetUp() override {
    DayvaneTest::SetUp();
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
  }
  // A point inside the cell of a date of the shown month, `weeks` rows further down.
  QPoint DayPoint(TDateTime date, int weeks = 0) {
    const dayvane::TGridCell c = a().DateToCell(date);
    const TPoint p = a().CellPoint(c.Col, c.Row + weeks);
    return {p.X - a().CellWidth() / 2, p.Y + a().CellHeight() / 2};
  }
  // A point on the name of a month in the month view (columns and rows from 1).
  QPoint MonthPoint(int col, int row) {
    return {(col - 1) * a().CellWidth() + 5, row * a().CellHeight() + a().GridTop() - 10};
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
  // Its one child is the selected day, named by the date, the focus within once focused.
  ASSERT_EQ(Iface()->childCount(), 1);
  QAccessibleInterface* day = Iface()->child(0);
  EXPECT_EQ(day->role(), QAccessible::Cell);
  EXPECT_EQ(day->text(QAccessible::Name), "Friday, 12 February 1999");
  EXPECT_EQ(day->text(QAccessible::Description), "Pay date");
  EXPECT_EQ(day->parent(), Iface());
  EXPECT_EQ(Iface()->indexOfChild(day), 0);
  EXPECT_EQ(Iface()->focusChild(), nullptr);
  Focus();
  EXPECT_EQ(Iface()->focusChild(), day);
  EXPECT_TRUE(day->state().focused);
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
  struct Case {
    const char* what;
    bool dayView;
    std::function<void(AccessibleTest&)> act;
    Events expected;
  } cases[] = {
      {"right arrow",
       true,
       [](AccessibleTest& t) { QTest::keyClick(t.w(), Qt::Key_Right); },
       {"Value Friday, 12 February 1999", "Day named Friday, 12 February 1999",
        "Focus on Friday, 12 February 1999", "Description Pay date"}},
      {"down arrow into March",
       true,
       [](AccessibleTest& t) {
         for (int i = 0; i < 3; ++i)
           QTest::keyClick(t.w(), Qt::Key_Down);
       },
       {"Value Thursday, 18 February 1999", "Day named Thursday, 18 February 1999",
        "Focus on Thursday, 18 February 1999", "Value Thursday, 25 February 1999",
        "Day named Thursday, 25 February 1999", "Focus on Thursday, 25 February 1999",
        "Name Mar 1999", "Value Thursday, 4 March 1999", "Day named Thursday, 4 March 1999",
        "Focus on Thursday, 4 March 1999"}},
      {"page down",
       true,
       [](AccessibleTest& t) { QTest::keyClick(t.w(), Qt::Key_PageDown); },
       {"Name Mar 1999", "Value Thursday, 11 March 1999", "Day named Thursday, 11 March 1999",
        "Focus on Thursday, 11 March 1999"}},
      {"a key that changes nothing",
       true,
       [](AccessibleTest& t) { QTest::keyClick(t.w(), Qt::Key_Home); },
       {}},
      {"click on a day",
       true,
       [](AccessibleTest& t) {
         QTest::mouseClick(t.w(), Qt::LeftButton, {}, t.DayPoint(D(1999, 2, 21)));
       },
       {"Value Sunday, 21 February 1999", "Day named Sunday, 21 February 1999",
        "Focus on Sunday, 21 February 1999", "Description Birthday"}},
      {"click on a day of the next month",
       true,
       [](AccessibleTest& t) {
         QTest::mouseClick(t.w(), Qt::LeftButton, {}, t.DayPoint(D(1999, 2, 23), 1));
       },
       {"Name Mar 1999", "Value Tuesday, 2 March 1999", "Day named Tuesday, 2 March 1999",
        "Focus on Tuesday, 2 March 1999"}},
      {"space to the month view",
       true,
       [](AccessibleTest& t) { QTest::keyClick(t.w(), Qt::Key_Space); },
       {"Name 1999", "Value February 1999", "Day named February 1999", "Focus on February 1999"}},
      {"a month pick",
       false,
       [](AccessibleTest& t) { QTest::mouseClick(t.w(), Qt::LeftButton, {}, t.MonthPoint(2, 2)); },
       {"Name Jun 1999", "Value Friday, 11 June 1999", "Day named Friday, 11 June 1999",
        "Focus on Friday, 11 June 1999"}},
      {"the right arrow in the month view",
       false,
       [](AccessibleTest& t) { QTest::keyClick(t.w(), Qt::Key_Right); },
       {}},
      {"Day written",
       true,
       [](AccessibleTest& t) { t.dv->SetDay(12); },
       {"Value Friday, 12 February 1999", "Day named Friday, 12 February 1999",
        "Focus on Friday, 12 February 1999", "Description Pay date"}},
      {"Month written",
       true,
       [](AccessibleTest& t) { t.dv->SetMonth(4); },
       {"Name Apr 1999", "Value Sunday, 11 April 1999", "Day named Sunday, 11 April 1999",
        "Focus on Sunday, 11 April 1999"}},
      {"Day written with its own value", true, [](AccessibleTest& t) { t.dv->SetDay(11); }, {}},
      {"an invalid Day", true, [](AccessibleTest& t) { t.dv->SetDay(30); }, {}},
      {"the view written",
       true,
       [](AccessibleTest& t) { t.dv->SetDayMode(false); },
       {"Value February 1999", "Day named February 1999", "Focus on February 1999"}},
      {"escape after a move",
       true,
       [](AccessibleTest& t) {
         QTest::keyClick(t.w(), Qt::Key_Left);
         QTest::keyClick(t.w(), Qt::Key_Escape);
       },
       {"Value Wednesday, 10 February 1999", "Day named Wednesday, 10 February 1999",
        "Focus on Wednesday, 10 February 1999", "Value Thursday, 11 February 1999",
        "Day named Thursday, 11 February 1999", "Focus on Thursday, 11 February 1999"}},
      {"the owner writes Day while told of a key",
       true,
       [](AccessibleTest& t) {
         t.owner.onDateChange = [&t] { t.dv->SetDay(21); };
         QTest::keyClick(t.w(), Qt::Key_Right);
         t.owner.onDateChange = nullptr;
       },
       {"Value Sunday, 21 February 1999", "Day named Sunday, 21 February 1999",
        "Focus on Sunday, 21 February 1999", "Description Birthday"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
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
  EXPECT_EQ(TRecorder::Seen, (Events{"Focus", "Value Saturday, 13 February 1999",
                                     "Day named Saturday, 13 February 1999",
                                     "Focus on Saturday, 13 February 1999"}));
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
            (Events{"Value Saturday, 13 February 1999", "Day named Saturday, 13 February 1999",
                    "Focus on Saturday, 13 February 1999", "Description "}));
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
  // The day's interface first: the calendar's makes a new one.
  const QAccessible::Id dayId = QAccessible::uniqueId(again->child(0));
  QAccessible::deleteAccessibleInterface(dayId);
  QAccessibleInterface* day = again->child(0);
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(again->indexOfChild(day), 0);
  EXPECT_EQ(day->text(QAccessible::Name), again->text(QAccessible::Value));
  TRecorder::Seen.clear();
  QTest::keyClick(w(), Qt::Key_Left);
  ASSERT_EQ(TRecorder::Seen.size(), 3u);
  EXPECT_EQ(TRecorder::Seen[2], "Focus on " + FormatDateTime("dddddd", a().Date()));
  // A calendar never shown has no window and nothing to tell.
  auto* hidden = new TDayvane(nullptr);
  hidden->SetDay(12);
  delete hidden;
}

} // namespace dayvane_accessible_test
