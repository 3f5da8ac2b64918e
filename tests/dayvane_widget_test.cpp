// The calendar as a Qt widget (DayvaneWidget) in a plain Qt window with a layout:
// its size and the layout's, its picture against the control's own, real clicks and
// keys through the window and the signals they emit, property writes, the program's
// date functions, and its destruction in every order.
#include "dayvane_support.h"

#include "DayvaneWidget.h"
#include "Forms.h"
#include "WinShim.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace vcl;

namespace dayvane_widget_test {

QString Text(QDate date) {
  return date.toString(Qt::ISODate);
}

// The widget's signals as text, in the order they came.
struct TSignalLog {
  std::vector<std::string> lines;
  void Listen(DayvaneWidget* w) {
    QObject::connect(w, &DayvaneWidget::selectionChanged,
                     [this, w] { Add("selectionChanged " + Text(w->selectedDate())); });
    QObject::connect(w, &DayvaneWidget::clicked, [this](QDate d) { Add("clicked " + Text(d)); });
    QObject::connect(w, &DayvaneWidget::activated,
                     [this](QDate d) { Add("activated " + Text(d)); });
    QObject::connect(w, &DayvaneWidget::currentPageChanged, [this](int year, int month) {
      Add(QString("currentPageChanged %1 %2").arg(year).arg(month));
    });
    QObject::connect(w, &DayvaneWidget::monthViewToggled, [this](bool m) {
      Add(m ? "monthViewToggled true" : "monthViewToggled false");
    });
  }
  void Add(const QString& line) { lines.push_back(line.toStdString()); }
};
using Lines = std::vector<std::string>;

QFont Arial(int pixels) {
  QFont font("Arial");
  font.setPixelSize(pixels);
  return font;
}

// A Qt window as a Qt program makes one: a label, the calendar, a label, in a
// QVBoxLayout, Arial 11 px, in English as the United States write it (weeks from
// Sunday); shown and active. "Now" is 11 February 1999.
class WidgetTest : public DayvaneTest {
public: // the tables' rows act on the fixture
  void SetUp() override {
    DayvaneTest::SetUp();
    window = std::make_unique<QWidget>();
    window->setFont(Arial(11));
    window->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(new QLabel("Above"));
    calendar = new DayvaneWidget;
    layout->addWidget(calendar);
    layout->addWidget(new QLabel("Below"));
    log.Listen(calendar);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    QApplication::processEvents();
  }
  void TearDown() override {
    window.reset();
    Application()->CancelHint();
    Application()->SetHintPause(500);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DayvaneTest::TearDown();
  }
  // The control inside the widget, for the grid's geometry.
  TDayvane& Control() const {
    return *dynamic_cast<TDayvane*>(TCustomControl::FromHandle(calendar->focusProxy()));
  }
  // The middle of the day's cell, in the window's coordinates.
  QPoint CellCenter(QDate date) const {
    TDayvaneAccess access{Control()};
    const dayvane::TGridCell cell = access.DateToCell(D(date.year(), date.month(), date.day()));
    const TRect r = access.CellRect(cell.Col, cell.Row);
    return calendar->focusProxy()->mapTo(window.get(),
                                         QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }
  // Mouse and keys as the platform delivers them: to the window, which finds the widget.
  void Click(QPoint at) { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at); }
  void Key(Qt::Key key) { QTest::keyClick(window->windowHandle(), key); }
  // A notch of the wheel over the calendar, as the window system delivers it.
  void Wheel(int delta) {
    QWindow* w = window->windowHandle();
    const QPoint at = calendar->mapTo(window.get(), calendar->rect().center());
    QWindowSystemInterface::handleWheelEvent(w, at, w->mapToGlobal(at), QPoint(), QPoint(0, delta));
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::processEvents();
  }
  QImage Picture() const { return calendar->grab().toImage(); }

  std::unique_ptr<QWidget> window;
  DayvaneWidget* calendar = nullptr;
  TSignalLog log;
};

int CountColour(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

// The layer's calendar with a host's names over its columns, as the widget has them.
class TNamedColumns final : public TDayvane {
public:
  TNamedColumns(TComponent* owner, QStringList names) : TDayvane(owner), FNames(names) {}

protected:
  std::string DayColumnName(int day) const override { return FNames[day - 1].toStdString(); }
  Integer DayNamesWidth() const override {
    Integer widest = 0;
    for (const QString& name : FNames) {
      std::string text = " "; // (appended: GCC 12 at -O3 warns falsely about " " + name)
      text += name.toStdString();
      widest = std::max(widest, Canvas()->TextWidth(text));
    }
    return widest;
  }

private:
  QStringList FNames;
};

// The locale's short day names, Monday first, as the widget shows them.
QStringList ColumnNames(const QLocale& locale) {
  QStringList names;
  for (int day = 1; day <= 7; ++day)
    names << locale.standaloneDayName(day, QLocale::ShortFormat);
  return names;
}

TEST_F(WidgetTest, TheLayoutGivesItTheSizeTheControlGivesItselfFromItsFont) {
  // The same calendar as a control of the layer, in the same font, with the same names.
  TNamedColumns reference(nullptr, ColumnNames(window->locale()));
  TFont font;
  font.SetName("Arial");
  font.SetHeight(-11);
  reference.SetFont(&font);
  const QSize own(reference.Width(), reference.Height());

  EXPECT_EQ(calendar->sizeHint(), own);
  EXPECT_EQ(calendar->minimumSizeHint(), own);
  EXPECT_EQ(calendar->size(), own);
  EXPECT_EQ(calendar->focusProxy()->geometry(), QRect(QPoint(0, 0), own));
  EXPECT_EQ(calendar->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
  EXPECT_EQ(calendar->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
  // Stretching the window leaves it at its size.
  window->resize(window->width() + 200, window->height() + 200);
  QApplication::processEvents();
  EXPECT_EQ(calendar->size(), own);
}

TEST_F(WidgetTest, GivenRoomWithAPolicyThatLetsItGrowTheCalendarGrowsInTheMiddle) {
  const QSize own = calendar->sizeHint();
  calendar->setSelectionColor(QColor(0, 0x80, 0x80));
  const int teal = CountColour(Picture(), qRgb(0, 0x80, 0x80));
  calendar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  window->resize(own.width() * 2, own.height() * 2 + 60);
  QApplication::processEvents();
  const QRect room(QPoint(), calendar->size());
  const QRect drawn = calendar->focusProxy()->geometry();
  EXPECT_GT(drawn.width(), own.width() * 3 / 2);
  EXPECT_GT(drawn.height(), own.height() * 3 / 2);
  EXPECT_TRUE(room.contains(drawn));
  EXPECT_LE(std::abs(drawn.center().x() - room.center().x()), 1);
  EXPECT_EQ(calendar->sizeHint(), own);                             // the font's size still
  EXPECT_GT(CountColour(Picture(), qRgb(0, 0x80, 0x80)), teal * 2); // a larger selection box
  Click(CellCenter(QDate(1999, 2, 17)));
  EXPECT_EQ(calendar->selectedDate(), QDate(1999, 2, 17));
  // A fixed policy again: its own size at the top-left corner.
  calendar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  QApplication::processEvents();
  EXPECT_EQ(calendar->size(), own);
  EXPECT_EQ(calendar->focusProxy()->geometry(), QRect(QPoint(), own));
}

TEST_F(WidgetTest, ItsPictureIsTheControlsPixelForPixel) {
  // The layer's own calendar on a form, Arial 11 px, 11 February 1999 selected, with
  // the locale's names over its columns.
  TForm form(nullptr);
  form.SetBounds(0, 0, 320, 260);
  auto* reference = new TNamedColumns(&form, ColumnNames(window->locale()));
  reference->SetParent(&form);
  TFont font;
  font.SetName("Arial");
  font.SetHeight(-11);
  font.SetQuality(fqAntialiased); // as the widget's font, which does not forbid it
  reference->SetFont(&font);
  // In the colours the widget took from its palette (the selection teal).
  calendar->setSelectionColor(QColor(0, 0x80, 0x80));
  const TDayvane& hosted = Control();
  reference->SetColor(hosted.Color());
  reference->SetTextColor(hosted.TextColor());
  reference->SetSelectColor(hosted.SelectColor());
  reference->SetInversColor(hosted.InversColor());
  reference->SetWeekendColor(hosted.WeekendColor());
  reference->SetDisabledColor(hosted.DisabledColor());
  reference->SetShades(hosted.Shades());
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Handle()));
  reference->Repaint();

  calendar->update();
  const QImage picture = Picture().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(picture, reference->Image().convertToFormat(QImage::Format_RGB32));
  // The window shows the selection box (teal) and the digits.
  const QImage shot = window->grab().toImage();
  EXPECT_GT(CountColour(shot, qRgb(0, 0x80, 0x80)), 100);
  EXPECT_GT(CountColour(shot, qRgb(0, 0, 0)), 150);
}

// Counts the paint events a widget gets.
struct TPaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    paints += event->type() == QEvent::Paint;
    return false;
  }
};

TEST_F(WidgetTest, RightToLeftItIsTheMirrorImageAndLeftGoesForward) {
  TDayvaneAccess access{Control()};
  const QImage ltr = Picture();
  TRect bands[7][6];
  for (int col = 1; col <= 7; ++col)
    for (int row = 1; row <= 6; ++row)
      bands[col - 1][row - 1] = access.BandRect(col, row);

  TPaintCounter counter;
  calendar->focusProxy()->installEventFilter(&counter);
  window->setLayoutDirection(Qt::RightToLeft); // reaches the widget as a change event
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 1);
  EXPECT_EQ(Control().BiDiMode(), bdRightToLeft);
  // Each day cell shows what it showed, in the mirrored column.
  const QImage rtl = Picture();
  const int w = Control().Width();
  const int left = calendar->focusProxy()->x();
  for (int col = 1; col <= 7; ++col)
    for (int row = 1; row <= 6; ++row) {
      const TRect band = bands[col - 1][row - 1];
      int differ = 0;
      for (int y = band.Top; y < band.Bottom; ++y)
        for (int x = band.Left; x < band.Right; ++x)
          differ += ltr.pixel(x, y) != rtl.pixel(left + w - band.Right + x - band.Left, y);
      EXPECT_EQ(differ, 0) << col << ", " << row;
    }

  // Real input through the window: Left goes to the next day, a click picks the day
  // drawn under it.
  Click(CellCenter(QDate(1999, 2, 17)));
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  Key(Qt::Key_Right);
  EXPECT_EQ(calendar->selectedDate(), QDate(1999, 2, 18));
  const QPoint first = calendar->mapTo(window.get(), QPoint(left + w - 1 - 5, 60));
  Click(first); // the rightmost column: Sunday 7 February
  EXPECT_EQ(calendar->selectedDate(), QDate(1999, 2, 7));

  // The application's direction reaches it as well, and back.
  window->setLayoutDirection(Qt::LeftToRight);
  window->setAttribute(Qt::WA_SetLayoutDirection, false); // follow the application
  QApplication::setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  EXPECT_EQ(Control().BiDiMode(), bdRightToLeft);
  QApplication::setLayoutDirection(Qt::LeftToRight);
  QApplication::processEvents();
  EXPECT_EQ(Control().BiDiMode(), bdLeftToRight);
  calendar->focusProxy()->removeEventFilter(&counter);

  // A picture to look at (pictures/rtl.png in the test's working directory): in Hebrew,
  // with week numbers.
  window->setLayoutDirection(Qt::RightToLeft);
  window->setLocale(QLocale(QLocale::Hebrew, QLocale::Israel));
  calendar->setLocale(window->locale());
  calendar->setWeekNumbersVisible(true);
  QApplication::processEvents();
  QDir().mkpath("pictures");
  calendar->grab().save("pictures/rtl.png");

  // Given more room than it takes, it stands in the leading corner: the top right one.
  DayvaneWidget alone;
  alone.setLayoutDirection(Qt::RightToLeft);
  alone.resize(alone.sizeHint() + QSize(60, 20));
  alone.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&alone));
  EXPECT_EQ(alone.focusProxy()->geometry().topRight(), QPoint(alone.width() - 1, 0));
  alone.setLayoutDirection(Qt::LeftToRight);
  EXPECT_EQ(alone.focusProxy()->geometry().topLeft(), QPoint(0, 0));
}

TEST_F(WidgetTest, AFontChangeResizesItInTheLayout) {
  struct Row {
    const char* how;
    std::function<void(DayvaneWidget*)> change;
  };
  const Row rows[] = {
      {"setFont", [](DayvaneWidget* w) { w->setFont(Arial(16)); }},
      {"the window's font", [this](DayvaneWidget*) { window->setFont(Arial(16)); }},
      {"a style sheet", [](DayvaneWidget* w) { w->setStyleSheet("font: 16px \"Arial\";"); }},
  };
  const QSize before = calendar->size();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    window->setFont(Arial(11));
    calendar->setFont(QFont());
    calendar->setStyleSheet({});
    QApplication::processEvents();
    ASSERT_EQ(calendar->size(), before);

    row.change(calendar);
    QApplication::processEvents(); // the layout's request
    const QSize after = calendar->sizeHint();
    EXPECT_GT(after.width(), before.width());
    EXPECT_GT(after.height(), before.height());
    EXPECT_EQ(calendar->size(), after);
    EXPECT_EQ(calendar->focusProxy()->size(), after);
    // The label below moved down with it.
    EXPECT_GE(window->layout()->itemAt(2)->geometry().top(), calendar->geometry().bottom());
  }
}

TEST_F(WidgetTest, AClickAndKeysEmitOneSignalPerEventWithTheControlsDates) {
  Click(CellCenter(QDate(1999, 2, 17)));
  EXPECT_TRUE(calendar->focusProxy()->hasFocus());
  Key(Qt::Key_Right);
  Key(Qt::Key_PageDown);
  Key(Qt::Key_Up);
  EXPECT_EQ(log.lines, (Lines{"selectionChanged 1999-02-17", "clicked 1999-02-17",
                              "selectionChanged 1999-02-18", "currentPageChanged 1999 3",
                              "selectionChanged 1999-03-18", "selectionChanged 1999-03-11"}));
  EXPECT_EQ(calendar->selectedDate(), QDate(1999, 3, 11));

  // The caption (between the arrows) opens the month view and closes it again.
  log.lines.clear();
  const QPoint caption = calendar->mapTo(window.get(), QPoint(calendar->width() / 2, 8));
  Click(caption);
  EXPECT_TRUE(calendar->isMonthViewVisible());
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, caption);
  EXPECT_FALSE(calendar->isMonthViewVisible());
  EXPECT_EQ(log.lines, (Lines{"monthViewToggled true", "monthViewToggled false"}));
}

TEST_F(WidgetTest, PropertyWritesRepaintAndBadValuesAreIgnoredQuietly) {
  calendar->setProperty("selectedDate", QDate(2000, 2, 29));
  EXPECT_EQ(calendar->selectedDate(), QDate(2000, 2, 29));
  // A write tells its change as the user's would (the property's NOTIFY signal).
  EXPECT_EQ(log.lines, (Lines{"currentPageChanged 2000 2", "selectionChanged 2000-02-29"}));
  log.lines.clear();
  EXPECT_EQ(TDayvaneAccess{Control()}.Caption(), "Feb 2000");
  calendar->setSelectionColor(QColor(0, 0x80, 0x80));
  const QImage before = Picture();
  calendar->setSelectionColor(QColor(0, 0, 255));
  const QImage blue = Picture();
  EXPECT_EQ(CountColour(blue, qRgb(0, 0x80, 0x80)), 0);
  EXPECT_EQ(CountColour(blue, qRgb(0, 0, 255)), CountColour(before, qRgb(0, 0x80, 0x80)));
  EXPECT_EQ(calendar->selectionColor(), QColor(0, 0, 255));

  // Each refused write leaves every property as it was, with no box and no signal.
  struct Row {
    const char* what;
    const char* property;
    QVariant value;
  };
  const Row rows[] = {
      {"no date", "selectedDate", QDate()},
      {"year 0 (there is none)", "selectedDate", QDate(0, 1, 1)},
      {"before year 1", "selectedDate", QDate(-1, 12, 31)},
      {"after year 9999", "selectedDate", QDate(10000, 1, 1)},
      {"no colour", "textColor", QColor()},
      {"six day names", "dayNames", QStringList{"a", "b", "c", "d", "e", "f"}},
      {"thirteen month names", "monthNames", QStringList(13, "x")},
      {"year start day 32", "yearStartDay", 32},
      {"year start month 0", "yearStartMonth", 0},
  };
  const QImage picture = Picture();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const QVariant was = calendar->property(row.property);
    calendar->setProperty(row.property, row.value);
    EXPECT_EQ(calendar->property(row.property), was);
    EXPECT_EQ(Picture(), picture);
  }
  EXPECT_EQ(Messages, std::vector<std::string>{});
  EXPECT_EQ(log.lines, Lines{});
}

TEST_F(WidgetTest, PropertiesReadBackInQtsTypes) {
  calendar->setFirstDayOfWeek(Qt::Monday);
  calendar->setWeekNumbersVisible(true);
  calendar->setDayNames({"Maandag", "di", "wo", "do", "vr", "za", "zo"});
  calendar->setMonthNames(
      {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"});
  calendar->setYearStartDay(4);
  calendar->setYearStartMonth(1);
  calendar->setMonthSelectionEnabled(false);
  calendar->setDateHintsEnabled(true);
  calendar->setWeekendColor(QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(Control().StartDay(), 1);
  EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
  EXPECT_TRUE(calendar->isWeekNumbersVisible());
  // The control keeps 2 characters of a day's name and 3 of a month's.
  EXPECT_EQ(calendar->dayNames(), (QStringList{"Ma", "di", "wo", "do", "vr", "za", "zo"}));
  EXPECT_EQ(calendar->monthNames().at(2), "mrt");
  EXPECT_EQ(TDayvaneAccess{Control()}.Caption(), "feb 1999"); // the caption uses them at once
  EXPECT_EQ(calendar->yearStartDay(), 4);
  EXPECT_FALSE(calendar->isMonthSelectionEnabled());
  EXPECT_TRUE(calendar->isDateHintsEnabled());
  EXPECT_EQ(calendar->weekendColor(), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(Control().WeekendColor(), TColor(0x563412));
  // Week numbers make it wider, and the layout hears of it.
  QApplication::processEvents();
  EXPECT_EQ(calendar->size(), calendar->sizeHint());
  EXPECT_EQ(calendar->width(), Control().Width());
}

// Smooth text as Qt's widgets draw it, unless the font's style strategy forbids it;
// a switch of the font repaints in the other kind.
TEST_F(WidgetTest, TheFontsStyleStrategyDecidesWhetherTextIsSmooth) {
  const struct {
    const char* what;
    QFont::StyleStrategy strategy;
    bool smooth;
  } rows[] = {{"by default", QFont::PreferDefault, true},
              {"no anti-aliasing", QFont::NoAntialias, false},
              {"anti-aliasing preferred", QFont::PreferAntialias, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    QFont font = Arial(11);
    font.setStyleStrategy(row.strategy);
    window->setFont(font);
    const QImage picture = Picture();
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        colours.insert(picture.pixel(x, y));
    // (Aliased, the picture has its few colours of ink, panel and bevels.)
    if (row.smooth)
      EXPECT_GT(colours.size(), 60u);
    else
      EXPECT_LT(colours.size(), 20u);
  }
}

TEST_F(WidgetTest, TheDateRangeAsQCalendarWidgetHasIt) {
  // All of the calendar by default; ends set one at a time push the other along, and a
  // range given the wrong way round is swapped; bad dates are ignored quietly.
  EXPECT_EQ(std::pair(calendar->minimumDate(), calendar->maximumDate()),
            std::pair(QDate(1, 1, 1), QDate(9999, 12, 31)));
  calendar->setDateRange(QDate(1999, 2, 20), QDate(1999, 2, 5));
  EXPECT_EQ(std::pair(calendar->minimumDate(), calendar->maximumDate()),
            std::pair(QDate(1999, 2, 5), QDate(1999, 2, 20)));
  calendar->setMinimumDate(QDate(1999, 3, 1));
  EXPECT_EQ(std::pair(calendar->minimumDate(), calendar->maximumDate()),
            std::pair(QDate(1999, 3, 1), QDate(1999, 3, 1)));
  calendar->setMaximumDate(QDate(1999, 1, 31));
  EXPECT_EQ(std::pair(calendar->minimumDate(), calendar->maximumDate()),
            std::pair(QDate(1999, 1, 31), QDate(1999, 1, 31)));
  calendar->setDateRange(QDate(1999, 2, 5), QDate(1999, 2, 20));
  for (const QDate bad : {QDate(), QDate(10000, 1, 1)}) {
    calendar->setMinimumDate(bad);
    calendar->setMaximumDate(bad);
  }
  EXPECT_EQ(std::pair(calendar->minimumDate(), calendar->maximumDate()),
            std::pair(QDate(1999, 2, 5), QDate(1999, 2, 20)));
  // The selection was moved into each range, with a signal each time it moved; a date
  // outside is put into it; days outside are drawn in the disabled colour and take no
  // click.
  EXPECT_EQ(calendar->selectedDate(), QDate(1999, 2, 5));
  EXPECT_EQ(log.lines, (Lines{"currentPageChanged 1999 3", "selectionChanged 1999-03-01",
                              "currentPageChanged 1999 1", "selectionChanged 1999-01-31",
                              "currentPageChanged 1999 2", "selectionChanged 1999-02-05"}));
  calendar->setSelectedDate(QDate(1999, 2, 21));
  EXPECT_EQ(calendar->selectedDate(), QDate(1999, 2, 20));
  calendar->setSelectedDate(QDate(1998, 12, 25));
  EXPECT_EQ(calendar->selectedDate(), QDate(1999, 2, 5));
  // (Aliased, so that the disabled days' pixels are the colour itself.)
  QFont aliased = Arial(11);
  aliased.setStyleStrategy(QFont::NoAntialias);
  window->setFont(aliased);
  calendar->setDisabledColor(QColor(0xFF, 0, 0xFF));
  EXPECT_GT(CountColour(Picture(), qRgb(0xFF, 0, 0xFF)), 50);
  log.lines.clear();
  Click(CellCenter(QDate(1999, 2, 24)));
  EXPECT_EQ(calendar->selectedDate(), QDate(1999, 2, 5));
  EXPECT_EQ(log.lines, Lines{});
  EXPECT_EQ(Messages, std::vector<std::string>{});
}

TEST_F(WidgetTest, TheProgramsDateFunctionsAreAskedWhereTheControlAsksItsOwner) {
  // Kept by the functions, which the calendar may still call after this body, say when
  // it repaints as it loses the focus while the window goes.
  auto asked = std::make_shared<std::pair<std::vector<QDate>, std::vector<QDate>>>();
  std::vector<QDate>& boldAsked = asked->first;
  std::vector<QDate>& tipAsked = asked->second;
  calendar->setBoldDateFunction([asked](QDate date) {
    asked->first.push_back(date);
    return date.day() == 15;
  });
  calendar->setDateToolTipFunction([asked](QDate date) {
    asked->second.push_back(date);
    return date.day() == 15 ? QString("Pay date") : QString();
  });
  calendar->setDateHintsEnabled(true);
  Application()->SetHintPause(10);

  // A paint asks about each of the 42 days shown, from 31 January on (weeks from Sunday).
  boldAsked.clear();
  Control().Repaint();
  ASSERT_EQ(boldAsked.size(), 42u);
  EXPECT_EQ(boldAsked.front(), QDate(1999, 1, 31));
  EXPECT_EQ(boldAsked.back(), QDate(1999, 3, 13));

  // A move over the 15th asks for its tooltip, which shows after the pause.
  QTest::mouseMove(window->windowHandle(), CellCenter(QDate(1999, 2, 15)));
  EXPECT_EQ(tipAsked, std::vector<QDate>{QDate(1999, 2, 15)});
  EXPECT_TRUE(QTest::qWaitFor([] { return Application()->ShownHint() == "Pay date"; }, 2000));
  // Its corner at the day's right edge, one row up, wherever the widget is on the screen.
  TDayvaneAccess access{Control()};
  const TPoint corner = access.CellPoint(access.HintCol() + 1, access.HintRow());
  EXPECT_EQ(Application()->HintWindow()->geometry().topLeft(),
            calendar->mapToGlobal(QPoint(corner.X - access.GridLeft(), corner.Y)));
  EXPECT_NE(calendar->mapToGlobal(QPoint(0, 0)), QPoint(0, 0));
}

TEST_F(WidgetTest, FocusComesBySetFocusAndByTabWhenThePolicySaysSo) {
  auto* edit = new QLineEdit;
  window->layout()->addWidget(edit);
  QWidget* control = calendar->focusProxy();
  edit->setFocus();
  calendar->setFocusPolicy(Qt::NoFocus); // off the Tab chain, as the demo's calendar
  Key(Qt::Key_Tab);
  EXPECT_FALSE(control->hasFocus());
  calendar->setFocus();
  EXPECT_TRUE(control->hasFocus());
  EXPECT_TRUE(calendar->hasFocus());
  edit->setFocus();
  calendar->setFocusPolicy(Qt::StrongFocus); // by default: on it, as a QCalendarWidget
  EXPECT_EQ(DayvaneWidget().focusPolicy(), Qt::StrongFocus);
  QTest::keyClick(window->windowHandle(), Qt::Key_Backtab);
  EXPECT_TRUE(control->hasFocus());
  Key(Qt::Key_Left); // and the keys reach it
  EXPECT_EQ(log.lines, Lines{"selectionChanged 1999-02-10"});
}

TEST_F(WidgetTest, AScreenReaderFindsTheCalendarsTableInTheWidget) {
  QAccessibleInterface* host = QAccessible::queryAccessibleInterface(calendar);
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(host->childCount(), 1);
  QAccessibleInterface* table = host->child(0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->object(), calendar->focusProxy());
  EXPECT_EQ(table->role(), QAccessible::Table);
  EXPECT_EQ(table->text(QAccessible::Name), "Feb 1999");
  EXPECT_EQ(table->parent(), host);
}

// ---- Destruction in every order ----

TEST_F(WidgetTest, DeletedByItsParentWithAHintShowing) {
  calendar->setDateToolTipFunction([](QDate) { return QString("Hint"); });
  calendar->setDateHintsEnabled(true);
  Application()->SetHintPause(10);
  QTest::mouseMove(window->windowHandle(), CellCenter(QDate(1999, 2, 10)));
  ASSERT_TRUE(QTest::qWaitFor([] { return Application()->ShownHint() == "Hint"; }, 2000));
  QPointer<DayvaneWidget> gone = calendar;
  window.reset();
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(Application()->ShownHint(), "");
}

TEST_F(WidgetTest, DeletedDirectlyTheWindowStaysAndTheOtherCalendarKeepsItsHints) {
  // Two calendars: the first made is deleted first, and the second still shows hints.
  auto* second = new DayvaneWidget;
  window->layout()->addWidget(second);
  second->setDateToolTipFunction([](QDate) { return QString("Second"); });
  second->setDateHintsEnabled(true);
  QApplication::processEvents();
  delete calendar;
  calendar = second;
  Application()->SetHintPause(10);
  QTest::mouseMove(window->windowHandle(), CellCenter(QDate(1999, 2, 10)));
  EXPECT_TRUE(QTest::qWaitFor([] { return Application()->ShownHint() == "Second"; }, 2000));
  EXPECT_EQ(window->layout()->count(), 3); // label, label, second
}

TEST_F(WidgetTest, DeletedByItsOwnSignalsSlot) {
  struct Row {
    const char* what;
    std::function<void(WidgetTest&)> act;
  };
  const Row rows[] = {
      {"clicked, from a click",
       [](WidgetTest& t) {
         QObject::connect(t.calendar, &DayvaneWidget::clicked,
                          [&t] { delete std::exchange(t.calendar, nullptr); });
         t.Click(t.CellCenter(QDate(1999, 2, 17)));
       }},
      {"selectionChanged, from a key",
       [](WidgetTest& t) {
         t.Click(t.CellCenter(QDate(1999, 2, 17)));
         QObject::connect(t.calendar, &DayvaneWidget::selectionChanged,
                          [&t] { delete std::exchange(t.calendar, nullptr); });
         t.Key(Qt::Key_PageDown);
       }},
      {"deleteLater from clicked",
       [](WidgetTest& t) {
         QObject::connect(t.calendar, &DayvaneWidget::clicked, t.calendar, &QObject::deleteLater);
         t.Click(t.CellCenter(QDate(1999, 2, 17)));
         QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         t.calendar = nullptr;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (!calendar) {
      calendar = new DayvaneWidget;
      window->layout()->addWidget(calendar);
      QApplication::processEvents();
    }
    QPointer<DayvaneWidget> watched = calendar;
    row.act(*this);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    // The window goes on taking input.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
  }
}

// Every slot and setter, and every input, with an owner that deletes the calendar in
// one of its signals or in the bold-date function: the program goes on, and another
// calendar in the same window keeps working. (Under AddressSanitizer this finds a
// touch of the widget after it is gone.)
struct TDeletingOwner {
  const char* deletesIn;
  std::function<void(WidgetTest&)> hook;
};

void DeleteIt(WidgetTest& t) {
  delete std::exchange(t.calendar, nullptr);
}

// The owners that delete the calendar in one of its signals.
std::vector<TDeletingOwner> SignalOwners() {
  return {
      {"selectionChanged",
       [](WidgetTest& t) {
         QObject::connect(t.calendar, &DayvaneWidget::selectionChanged, [p = &t] { DeleteIt(*p); });
       }},
      {"currentPageChanged",
       [](WidgetTest& t) {
         QObject::connect(t.calendar, &DayvaneWidget::currentPageChanged,
                          [p = &t] { DeleteIt(*p); });
       }},
      {"clicked",
       [](WidgetTest& t) {
         QObject::connect(t.calendar, &DayvaneWidget::clicked, [p = &t] { DeleteIt(*p); });
       }},
      {"activated",
       [](WidgetTest& t) {
         QObject::connect(t.calendar, &DayvaneWidget::activated, [p = &t] { DeleteIt(*p); });
       }},
      {"monthViewToggled",
       [](WidgetTest& t) {
         QObject::connect(t.calendar, &DayvaneWidget::monthViewToggled, [p = &t] { DeleteIt(*p); });
       }},
      {"rangeSelected, selecting a range",
       [](WidgetTest& t) {
         t.calendar->setSelectionMode(DayvaneWidget::RangeSelection);
         QObject::connect(t.calendar, &DayvaneWidget::rangeSelected, [p = &t] { DeleteIt(*p); });
       }},
      {"selectedDatesChanged, selecting a range",
       [](WidgetTest& t) {
         t.calendar->setSelectionMode(DayvaneWidget::RangeSelection);
         QObject::connect(t.calendar, &DayvaneWidget::selectedDatesChanged,
                          [p = &t] { DeleteIt(*p); });
       }},
      {"selectedDatesChanged, selecting several dates",
       [](WidgetTest& t) {
         t.calendar->setSelectionMode(DayvaneWidget::MultiSelection);
         QObject::connect(t.calendar, &DayvaneWidget::selectedDatesChanged,
                          [p = &t] { DeleteIt(*p); });
       }},
  };
}

// The allowed-date function that deletes the calendar once the owner set it up, in
// each selection mode (the control asks it on its paths for more than one day too).
std::vector<TDeletingOwner> AllowedDateOwners() {
  struct Mode {
    const char* name;
    DayvaneWidget::SelectionMode mode;
  };
  const Mode modes[] = {
      {"the allowed-date function, selecting one day", DayvaneWidget::SingleSelection},
      {"the allowed-date function, selecting a range", DayvaneWidget::RangeSelection},
      {"the allowed-date function, selecting several dates", DayvaneWidget::MultiSelection},
  };
  std::vector<TDeletingOwner> owners;
  for (const Mode& m : modes)
    owners.push_back({m.name, [mode = m.mode](WidgetTest& t) {
                        t.calendar->setSelectionMode(mode);
                        auto armed = std::make_shared<bool>(false);
                        t.calendar->setDateAllowedFunction([&t, armed](QDate) {
                          if (*armed)
                            DeleteIt(t);
                          return true;
                        });
                        QApplication::processEvents(); // the repaint it asked for
                        *armed = true;
                      }});
  return owners;
}

void RunWithDeletingOwners(WidgetTest& fixture, const std::vector<TDeletingOwner>& owners) {
  WidgetTest* const self = &fixture;
  using Act = std::function<void(WidgetTest&)>;
  const auto on = [](std::function<void(DayvaneWidget*)> call) {
    return [call](WidgetTest& t) {
      if (t.calendar)
        call(t.calendar);
    };
  };
  const auto click = [](QDate date, Qt::MouseButton button = Qt::LeftButton) {
    return [date, button](WidgetTest& t) {
      if (t.calendar)
        QTest::mouseClick(t.window->windowHandle(), button, {}, t.CellCenter(date));
    };
  };
  const auto key = [](Qt::Key k) { return [k](WidgetTest& t) { t.Key(k); }; };
  const auto clickWith = [](QDate date, Qt::KeyboardModifiers mods) {
    return [date, mods](WidgetTest& t) {
      if (t.calendar)
        QTest::mouseClick(t.window->windowHandle(), Qt::LeftButton, mods, t.CellCenter(date));
    };
  };
  constexpr auto Shift = Qt::ShiftModifier;
  constexpr auto Ctrl = Qt::ControlModifier;
  const QDate feb17(1999, 2, 17);
  struct Step {
    const char* what;
    std::vector<Act> acts;
  };
  const Step steps[] = {
      {"setSelectedDate", {on([](DayvaneWidget* c) { c->setSelectedDate(QDate(1999, 4, 2)); })}},
      {"setDateRange, the minimum first",
       {on([](DayvaneWidget* c) { c->setDateRange(QDate(1999, 3, 1), QDate(1999, 3, 31)); })}},
      {"setDateRange, the maximum first",
       {on([](DayvaneWidget* c) { c->setDateRange(QDate(1998, 1, 1), QDate(1998, 1, 31)); })}},
      {"setMinimumDate", {on([](DayvaneWidget* c) { c->setMinimumDate(QDate(2000, 1, 1)); })}},
      {"setMaximumDate", {on([](DayvaneWidget* c) { c->setMaximumDate(QDate(1990, 1, 1)); })}},
      {"setCurrentPage", {on([](DayvaneWidget* c) { c->setCurrentPage(2000, 5); })}},
      {"showNextMonth", {on([](DayvaneWidget* c) { c->showNextMonth(); })}},
      {"showPreviousMonth", {on([](DayvaneWidget* c) { c->showPreviousMonth(); })}},
      {"showNextYear", {on([](DayvaneWidget* c) { c->showNextYear(); })}},
      {"showPreviousYear", {on([](DayvaneWidget* c) { c->showPreviousYear(); })}},
      {"showSelectedDate",
       {on([](DayvaneWidget* c) { c->showNextYear(); }),
        on([](DayvaneWidget* c) { c->showSelectedDate(); })}},
      {"showToday",
       {on([](DayvaneWidget* c) { c->setSelectedDate(QDate(2001, 1, 1)); }),
        on([](DayvaneWidget* c) { c->showToday(); })}},
      {"setFirstDayOfWeek", {on([](DayvaneWidget* c) { c->setFirstDayOfWeek(Qt::Thursday); })}},
      {"setVerticalHeaderFormat",
       {on([](DayvaneWidget* c) { c->setVerticalHeaderFormat(DayvaneWidget::ISOWeekNumbers); })}},
      {"setYearStartDay", {on([](DayvaneWidget* c) { c->setYearStartDay(4); })}},
      {"setTextColor", {on([](DayvaneWidget* c) { c->setTextColor(Qt::darkRed); })}},
      {"setBackgroundColor", {on([](DayvaneWidget* c) { c->setBackgroundColor(Qt::white); })}},
      {"resetBackgroundColor", {on([](DayvaneWidget* c) { c->resetBackgroundColor(); })}},
      {"setDayNames", {on([](DayvaneWidget* c) {
         c->setDayNames({"a", "b", "c", "d", "e", "f", "g"});
       })}},
      {"setMonthNames", {on([](DayvaneWidget* c) { c->setMonthNames(QStringList(12, "m")); })}},
      {"setDateTextFormat", {on([](DayvaneWidget* c) {
         QTextCharFormat bold;
         bold.setFontWeight(QFont::Bold);
         c->setDateTextFormat(QDate(1999, 2, 3), bold);
       })}},
      {"a new locale",
       {on([](DayvaneWidget* c) { c->setLocale(QLocale(QLocale::German, QLocale::Germany)); })}},
      {"a click on a day", {click(feb17)}},
      {"a click on the next month's day", {click(QDate(1999, 3, 2))}},
      {"a double-click",
       {click(feb17),
        [&](WidgetTest& t) {
          if (t.calendar)
            QTest::mouseDClick(t.window->windowHandle(), Qt::LeftButton, {}, t.CellCenter(feb17));
        }}},
      {"a right click after a key", {key(Qt::Key_Right), click(feb17, Qt::RightButton)}},
      {"the arrow keys", {key(Qt::Key_Right), key(Qt::Key_Down)}},
      {"Page Down", {key(Qt::Key_PageDown)}},
      {"End", {key(Qt::Key_End)}},
      {"Return", {key(Qt::Key_Return)}},
      {"Escape after a key", {key(Qt::Key_Left), key(Qt::Key_Escape)}},
      {"Space, twice", {key(Qt::Key_Space), key(Qt::Key_Space)}},
      {"the caption", {[](WidgetTest& t) {
         if (t.calendar)
           QTest::mouseClick(t.window->windowHandle(), Qt::LeftButton, {},
                             t.calendar->mapTo(t.window.get(), QPoint(t.calendar->width() / 2, 8)));
       }}},
      {"the wheel", {[](WidgetTest& t) { t.Wheel(-120); }}},
      // The input and the writes of the range and several-dates modes.
      {"two clicks, the second with Shift", {click(feb17), clickWith(QDate(1999, 2, 19), Shift)}},
      {"Ctrl+clicks", {clickWith(QDate(1999, 2, 9), Ctrl), clickWith(feb17, Ctrl)}},
      {"a drag over three days", {[](WidgetTest& t) {
         const QDate days[] = {QDate(1999, 2, 9), QDate(1999, 2, 10), QDate(1999, 2, 11)};
         if (t.calendar)
           QTest::mousePress(t.window->windowHandle(), Qt::LeftButton, {}, t.CellCenter(days[0]));
         for (const QDate day : days)
           if (t.calendar)
             QTest::mouseMove(t.window->windowHandle(), t.CellCenter(day));
         if (t.calendar)
           QTest::mouseRelease(t.window->windowHandle(), Qt::LeftButton, {}, t.CellCenter(days[2]));
       }}},
      {"a week number",
       {on([](DayvaneWidget* c) { c->setWeekNumbersVisible(true); }),
        [](WidgetTest& t) {
          if (t.calendar)
            QTest::mouseClick(
                t.window->windowHandle(), Qt::LeftButton, {},
                t.calendar->mapTo(t.window.get(), QPoint(5, t.calendar->height() / 2)));
        }}},
      {"Shift+Right, Ctrl+Right, Ctrl+Space",
       {[](WidgetTest& t) { QTest::keyClick(t.window->windowHandle(), Qt::Key_Right, Shift); },
        [](WidgetTest& t) { QTest::keyClick(t.window->windowHandle(), Qt::Key_Right, Ctrl); },
        [](WidgetTest& t) { QTest::keyClick(t.window->windowHandle(), Qt::Key_Space, Ctrl); }}},
      {"setSelectedRange",
       {on([](DayvaneWidget* c) { c->setSelectedRange(QDate(1999, 2, 1), QDate(1999, 3, 3)); })}},
      {"setSelectedDates", {on([](DayvaneWidget* c) {
         c->setSelectedDates({QDate(1999, 2, 1), QDate(1999, 4, 3)});
       })}},
      {"setMaximumSelectedDays after a range",
       {click(QDate(1999, 2, 9)), click(QDate(1999, 2, 20)),
        on([](DayvaneWidget* c) { c->setMaximumSelectedDays(2); })}},
      {"setSelectionMode",
       {on([](DayvaneWidget* c) { c->setSelectionMode(DayvaneWidget::MultiSelection); }),
        on([](DayvaneWidget* c) { c->setSelectionMode(DayvaneWidget::RangeSelection); })}},
  };

  // The other calendar, below the first one's place.
  auto* other = new DayvaneWidget;
  self->window->layout()->addWidget(other);
  QApplication::processEvents();
  for (const TDeletingOwner& owner : owners) {
    int deleted = 0; // the steps in which the owner did delete the calendar
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(owner.deletesIn) + " during " + step.what);
      delete std::exchange(self->calendar, new DayvaneWidget);
      static_cast<QVBoxLayout*>(self->window->layout())->insertWidget(1, self->calendar);
      QApplication::processEvents();
      self->calendar->setFocus();
      owner.hook(*self);
      for (const Act& act : step.acts)
        act(*self);
      deleted += !self->calendar;
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // The other calendar still takes a click.
      other->setSelectedDate(QDate(1999, 2, 11));
      const QPoint day = other->mapTo(self->window.get(), other->rect().center());
      QTest::mouseClick(self->window->windowHandle(), Qt::LeftButton, {}, day);
      EXPECT_TRUE(other->focusProxy()->hasFocus());
    }
    EXPECT_GT(deleted, 0) << owner.deletesIn;
  }
}

TEST_F(WidgetTest, DeletedFromEachSignalDuringEachSlotAndInput) {
  RunWithDeletingOwners(*this, SignalOwners());
  EXPECT_EQ(Messages, std::vector<std::string>{});
}

// The same with the bold-date function, asked while the control repaints: the control's
// own steps after a repaint have to see that it is gone.
TEST_F(WidgetTest, DeletedInTheBoldFunctionDuringEachSlotAndInput) {
  RunWithDeletingOwners(*this, {{"the bold-date function", [](WidgetTest& t) {
                                   t.calendar->setBoldDateFunction([&t](QDate) {
                                     DeleteIt(t);
                                     return false;
                                   });
                                 }}});
  EXPECT_EQ(Messages, std::vector<std::string>{});
}

TEST_F(WidgetTest, DeletedInTheAllowedDateFunctionDuringEachSlotAndInput) {
  RunWithDeletingOwners(*this, AllowedDateOwners());
  EXPECT_EQ(Messages, std::vector<std::string>{});
}

} // namespace dayvane_widget_test
