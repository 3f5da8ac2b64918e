// How the calendar widget looks on a desktop's palettes: every colour is a palette
// role until the program sets it, a live change of the palette (the application's,
// the window's, a style sheet) repaints it, and a disabled widget takes the palette's
// Disabled group. Texts must stand out from the panel: 4.5:1 for the days, 3:1 for
// the neighbouring months' days and the disabled ones.
#include "dayvane_support.h"

#include "DayvaneWidget.h"
#include "Forms.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QStaticText>
#include <QStyleFactory>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace vcl;

namespace dayvane_widget_look_test {

double Luminance(QRgb rgb) {
  auto channel = [](int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int Count(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

QPalette DarkFusion() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(53, 53, 53));
  p.setColor(QPalette::WindowText, Qt::white);
  p.setColor(QPalette::Base, QColor(42, 42, 42));
  p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
  p.setColor(QPalette::Text, Qt::white);
  p.setColor(QPalette::Button, QColor(53, 53, 53));
  p.setColor(QPalette::ButtonText, Qt::white);
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Light, QColor(75, 75, 75));
  p.setColor(QPalette::Dark, QColor(35, 35, 35));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
  return p;
}

QPalette HighContrast() {
  QPalette p(Qt::black);
  p.setColor(QPalette::Base, Qt::black);
  p.setColor(QPalette::Text, Qt::white);
  p.setColor(QPalette::WindowText, Qt::white);
  p.setColor(QPalette::Highlight, QColor(0, 255, 255));
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 200, 0));
  return p;
}

// The calendar in a window, Arial 11 px aliased; "now" is 11 February 1999, and the page
// shows neighbouring days of January and March. The application's palette and
// style are put back after each test.
class LookTest : public DayvaneTest {
public:
  void SetUp() override {
    DayvaneTest::SetUp();
    appPalette = QApplication::palette();
    window = std::make_unique<QWidget>();
    QFont font("Arial");
    font.setPixelSize(11);
    // Aliased, so that the texts' pixels are their colours themselves (a smooth glyph
    // may have no pixel it covers whole).
    font.setStyleStrategy(QFont::NoAntialias);
    window->setFont(font);
    auto* layout = new QVBoxLayout(window.get());
    calendar = new DayvaneWidget;
    layout->addWidget(calendar);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
  }
  void TearDown() override {
    window.reset();
    QApplication::setPalette(appPalette);
    DayvaneTest::TearDown();
  }
  TDayvane& Control() const {
    return *dynamic_cast<TDayvane*>(TCustomControl::FromHandle(calendar->focusProxy()));
  }
  // The picture the control's window shows once the events are done: a paint event
  // repaints only what a change invalidated (the rest is the picture painted before).
  QImage Shown() const {
    QApplication::processEvents();
    calendar->focusProxy()->repaint();
    return Control().Image().convertToFormat(QImage::Format_RGB32);
  }
  // Checks each ink on the panel: in the picture, and legible on the panel's colour.
  void ExpectLegible(const QImage& picture) const {
    const QRgb back = calendar->backgroundColor().rgb();
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() - 3) & 0xFFFFFF, back & 0xFFFFFF)
        << "the panel is not in the background colour";
    const TDayvane& c = Control();
    struct Ink {
      const char* what;
      QRgb colour;
      double ratio;
    };
    const Ink inks[] = {
        {"days", calendar->textColor().rgb(), 4.5},
        {"weekends", calendar->weekendColor().rgb(), 4.5},
        {"neighbouring days", ColorToQRgb(*c.Shades().OtherMonth), 3.0},
    };
    for (const Ink& ink : inks) {
      SCOPED_TRACE(ink.what);
      EXPECT_GT(Count(picture, ink.colour), 20);
      EXPECT_GE(Contrast(ink.colour, back), ink.ratio);
    }
    const QRgb selection = calendar->selectionColor().rgb();
    const QRgb selected = calendar->selectedTextColor().rgb();
    EXPECT_GT(Count(picture, selection), 20);
    EXPECT_GT(Count(picture, selected), 3);
    EXPECT_GE(Contrast(selected, selection), 4.5);
    EXPECT_GE(Contrast(calendar->disabledColor().rgb(), back), 3.0);
  }

  QPalette appPalette;
  std::unique_ptr<QWidget> window;
  DayvaneWidget* calendar = nullptr;
};

TEST_F(LookTest, EveryPaletteSwitchedLiveRepaintsItLegibly) {
  struct Row {
    const char* look; // (a picture's name, when the test writes them)
    std::function<void(LookTest&)> apply;
    QRgb panel; // the background the look gives
  };
  const Row rows[] = {
      {"the default palette", [](LookTest&) {}, QPalette().color(QPalette::Base).rgb()},
      {"a dark Fusion palette", [](LookTest&) { QApplication::setPalette(DarkFusion()); },
       qRgb(42, 42, 42)},
      {"a high-contrast palette", [](LookTest&) { QApplication::setPalette(HighContrast()); },
       qRgb(0, 0, 0)},
      {"a style sheet",
       [](LookTest& t) { t.window->setStyleSheet("background: #20203a; color: #f0f0c0;"); },
       qRgb(0x20, 0x20, 0x3a)},
      {"a window palette",
       [](LookTest& t) {
         QPalette p = t.window->palette();
         p.setColor(QPalette::Base, QColor(255, 250, 220));
         p.setColor(QPalette::Text, QColor(40, 20, 0));
         t.window->setPalette(p);
       },
       qRgb(255, 250, 220)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.look);
    QApplication::setPalette(appPalette);
    window->setStyleSheet({});
    window->setPalette(QPalette());
    QApplication::processEvents();
    row.apply(*this);
    const QImage picture = Shown();
    EXPECT_EQ(calendar->backgroundColor().rgb() & 0xFFFFFF, row.panel & 0xFFFFFF);
    ExpectLegible(picture);
    if (const char* folder = std::getenv("DAYVANE_PICTURE_DIR"))
      picture.save(QString("%1/look-%2.png").arg(folder, QString(row.look).replace(' ', '-')));
  }
}

TEST_F(LookTest, AColourSetOverridesItsRoleAndResetGivesItBack) {
  QApplication::setPalette(DarkFusion());
  calendar->setTextColor(QColor(255, 200, 0));
  calendar->setBackgroundColor(QColor(0, 0, 90));
  QImage picture = Shown();
  EXPECT_GT(Count(picture, qRgb(255, 200, 0)), 20);
  EXPECT_EQ(calendar->backgroundColor(), QColor(0, 0, 90));
  // A new palette leaves the program's colours as they are.
  QApplication::setPalette(HighContrast());
  QApplication::processEvents(); // (Qt tells the widgets of it with posted events)
  EXPECT_EQ(calendar->textColor(), QColor(255, 200, 0));
  EXPECT_EQ(calendar->backgroundColor(), QColor(0, 0, 90));
  calendar->resetTextColor();
  calendar->resetBackgroundColor();
  EXPECT_EQ(calendar->textColor(), QColor(Qt::white));
  EXPECT_EQ(calendar->backgroundColor(), QColor(Qt::black));
  picture = Shown();
  EXPECT_EQ(Count(picture, qRgb(255, 200, 0)), 0);
  ExpectLegible(picture);
}

TEST_F(LookTest, DisabledItTakesThePalettesDisabledGroupAndStaysLegible) {
  QPalette p = QApplication::palette();
  p.setColor(QPalette::Disabled, QPalette::Base, QColor(230, 230, 230));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(200, 200, 200)); // too faint
  QApplication::setPalette(p);
  calendar->clearFocus(); // (disabled, it loses the focus, and its focus box with it)
  const QImage enabled = Shown();
  const QRgb text = calendar->textColor().rgb();
  window->setEnabled(false);
  const QImage disabled = Shown();
  EXPECT_NE(disabled, enabled);
  EXPECT_EQ(calendar->backgroundColor(), QColor(230, 230, 230));
  EXPECT_NE(calendar->textColor().rgb(), text);
  EXPECT_GE(Contrast(calendar->textColor().rgb(), qRgb(230, 230, 230)), 3.0);
  EXPECT_GT(Count(disabled, calendar->textColor().rgb()), 20);
  window->setEnabled(true);
  EXPECT_EQ(Shown(), enabled);
}

} // namespace dayvane_widget_look_test

namespace dayvane_widget_look_test {

// Every locale's names over the columns in full (the table's two characters would
// make seven "ال" of Arabic), distinct, and each fitting its cell.
TEST_F(LookTest, EveryLocaleNamesItsColumnsInFullAndTheCellsFitThem) {
  const QLocale locales[] = {
      QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
      QLocale(QLocale::Russian, QLocale::Russia), QLocale(QLocale::Arabic, QLocale::SaudiArabia),
      QLocale(QLocale::Hebrew, QLocale::Israel),  QLocale(QLocale::Japanese, QLocale::Japan),
      QLocale(QLocale::Chinese, QLocale::China),
  };
  for (const QLocale& locale : locales) {
    SCOPED_TRACE(locale.name().toStdString());
    window->setLocale(locale);
    QApplication::processEvents();
    TDayvaneAccess access{Control()};
    QStringList shown;
    for (int day = 1; day <= 7; ++day) {
      const QString name = QString::fromStdString(access.DayColumnName(day));
      EXPECT_EQ(name, locale.standaloneDayName(day, QLocale::ShortFormat)); // not cut
      EXPECT_FALSE(name.contains(QChar::ReplacementCharacter));
      EXPECT_FALSE(shown.contains(name));
      shown << name;
      EXPECT_GE(access.CellWidth(),
                QFontMetrics(calendar->font()).horizontalAdvance(" " + name) - 1);
    }
    // The calendar grew with its cells.
    EXPECT_EQ(calendar->sizeHint().width(), Control().Width());
    if (const char* folder = std::getenv("DAYVANE_PICTURE_DIR"))
      Shown().save(QString("%1/locale-%2.png").arg(folder, locale.name()));
  }
}

} // namespace dayvane_widget_look_test

namespace dayvane_widget_look_test {

// Each column's name is drawn whole: in its band, above the separator under the names,
// the picture is what Qt's painter draws for the name alone, and all of that name's
// ink lies there, clear of the band's top edge. Japanese and Chinese names
// come from a CJK face whose ideographs reach lower than the Latin font's line.
TEST_F(LookTest, EveryColumnsNameIsDrawnWhole) {
  const QLocale japanese(QLocale::Japanese, QLocale::Japan),
      chinese(QLocale::Chinese, QLocale::China);
  const struct {
    const char* family;
    int pixels;
    bool smooth;
    QLocale locale;
  } rows[] = {
      {"Arial", 11, false, japanese},
      {"Arial", 11, true, chinese},
      {"DejaVu Sans", 12, true, japanese},
      {"DejaVu Sans", 12, true, chinese},
      {"Liberation Serif", 12, false, japanese},
      {"DejaVu Sans", 12, true, QLocale(QLocale::German, QLocale::Germany)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << row.family << " " << row.pixels << (row.smooth ? " smooth " : " ")
                 << row.locale.name().toStdString());
    QFont font(row.family);
    font.setPixelSize(row.pixels);
    font.setStyleStrategy(row.smooth ? QFont::PreferDefault : QFont::NoAntialias);
    window->setFont(font);
    window->setLocale(row.locale);
    const QImage picture = Shown();
    TDayvaneAccess access{Control()};
    // The names alone, as Qt's painter draws them where the calendar puts them.
    QImage names(picture.size(), QImage::Format_RGB32);
    names.fill(ColorToQRgb(Control().Color()));
    QPainter p(&names);
    p.setFont(Control().Font()->ToQFont());
    p.setRenderHint(QPainter::TextAntialiasing, row.smooth);
    p.setPen(QColor::fromRgb(ColorToQRgb(Control().TextColor())));
    std::vector<QRect> bands;
    for (int col = 1; col <= 7; ++col) {
      const QString name =
          " " +
          QString::fromStdString(access.DayColumnName((col + Control().StartDay() - 2) % 7 + 1));
      const TPoint at = access.CellPoint(col, 0);
      p.drawStaticText(at.X - p.fontMetrics().horizontalAdvance(name), at.Y, QStaticText(name));
      const TRect band = access.BandRect(col, 0);
      bands.emplace_back(QPoint(band.Left, band.Top),
                         QPoint(band.Right - 1, access.SeparatorY() - 1));
    }
    p.end();
    for (int col = 1; col <= 7; ++col) {
      SCOPED_TRACE(col);
      const QRect& band = bands[std::size_t(col - 1)];
      // (From the names' top: a caption's descent may reach into the band above it.)
      const QRect below(QPoint(band.left(), access.CellPoint(col, 0).Y), band.bottomRight());
      EXPECT_EQ(picture.copy(below), names.copy(below));
      // All of the name's ink in its band, none on the band's top row.
      QImage empty(band.width(), 1, QImage::Format_RGB32);
      empty.fill(ColorToQRgb(Control().Color()));
      int inkRows = 0;
      for (int y = 0; y < names.height(); ++y)
        inkRows += names.copy(band.left(), y, band.width(), 1) != empty;
      int inBand = 0;
      for (int y = band.top() + 1; y <= band.bottom(); ++y)
        inBand += names.copy(band.left(), y, band.width(), 1) != empty;
      EXPECT_GT(inBand, row.pixels / 2);
      EXPECT_EQ(inBand, inkRows);
    }
  }
}

// The caption as the picture shows it, and as Qt's painter draws it alone where the
// calendar puts it: over the day names' band the two agree, and all of its ink ends
// above that band. Returns its lowest ink row.
int ExpectCaptionAboveTheNames(const QImage& picture, TDayvane& control) {
  TDayvaneAccess access{control};
  const int namesTop = access.BandRect(1, 0).Top;
  const QRgb back = ColorToQRgb(control.Color());
  QImage caption(picture.size(), QImage::Format_RGB32);
  caption.fill(back);
  QPainter p(&caption);
  p.setFont(control.Font()->ToQFont());
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setPen(QColor::fromRgb(ColorToQRgb(control.TextColor())));
  const TRect zone = access.CaptionZone();
  p.drawStaticText(zone.Left, 0, QStaticText(QString::fromStdString(access.Caption())));
  p.end();
  const QRect above(zone.Left, 0, zone.Right - zone.Left, namesTop);
  EXPECT_EQ(picture.copy(above), caption.copy(above));
  QImage empty(caption.width(), 1, QImage::Format_RGB32);
  empty.fill(back);
  int lowest = -1;
  for (int y = 0; y < caption.height(); ++y)
    if (caption.copy(0, y, caption.width(), 1) != empty)
      lowest = y;
  EXPECT_LT(lowest, namesTop);
  return lowest;
}

// The header grows with the font, as QCalendarWidget's navigation bar does: the
// caption's ink ends above the day names' band for a large Latin font and for the
// ideographs of a Japanese or Chinese month, whose ink reaches lower than a Latin
// line. The grid under it takes presses where it is drawn, down to the last week,
// and the arrows where they are drawn.
TEST_F(LookTest, CaptionEndsAboveTheDayNames) {
  const QLocale english(QLocale::English, QLocale::UnitedStates),
      japanese(QLocale::Japanese, QLocale::Japan), chinese(QLocale::Chinese, QLocale::China);
  const struct {
    int pixels;
    QLocale locale;
  } rows[] = {{11, english},  {16, english}, {24, english}, {13, japanese}, {16, japanese},
              {24, japanese}, {13, chinese}, {16, chinese}, {24, chinese}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.pixels << " px " << row.locale.name().toStdString());
    QFont font("Arial");
    font.setPixelSize(row.pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    window->setFont(font);
    window->setLocale(row.locale);
    calendar->setCurrentPage(1999, 2);
    EXPECT_GE(ExpectCaptionAboveTheNames(Shown(), Control()), row.pixels / 2);

    // A press on a day picks it, in the first week and in the last.
    TDayvaneAccess access{Control()};
    for (const QDate date : {QDate(1999, 2, 1), QDate(1999, 2, 28)}) {
      SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
      calendar->setSelectedDate(QDate(1999, 2, 11));
      const dayvane::TGridCell cell = access.DateToCell(D(date.year(), date.month(), date.day()));
      const TRect r = access.CellRect(cell.Col, cell.Row);
      QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                        calendar->focusProxy()->mapTo(
                            window.get(), QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
      EXPECT_EQ(calendar->selectedDate(), date);
    }
    // And one on the forward arrow's zone, low in the header, shows the next month.
    const TRect next = access.ArrowZone(+1);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      calendar->focusProxy()->mapTo(
                          window.get(), QPoint((next.Left + next.Right) / 2, next.Bottom - 2)));
    EXPECT_EQ(calendar->monthShown(), 3);
  }
}

// The program's own month names count as the locale's do: ideographs given to a
// calendar in an English locale make room for themselves, with no change of font.
TEST_F(LookTest, OwnMonthNamesMakeRoomInTheHeader) {
  QFont font("Arial");
  font.setPixelSize(16);
  font.setStyleStrategy(QFont::NoAntialias);
  window->setFont(font);
  window->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  calendar->setCurrentPage(1999, 2);
  const int latin = ExpectCaptionAboveTheNames(Shown(), Control());
  const QSize before = calendar->sizeHint();

  QStringList names;
  for (int month = 1; month <= 12; ++month)
    names << QString::number(month) + QString::fromUtf8("\u6708");
  calendar->setMonthNames(names);
  EXPECT_GT(ExpectCaptionAboveTheNames(Shown(), Control()), latin);
  EXPECT_GT(calendar->sizeHint().height(), before.height());
}

} // namespace dayvane_widget_look_test

namespace dayvane_widget_look_test {

// In the layer's own forms, the system colours a calendar names (its panel in
// clBtnFace, its disabled days in clGrayText) follow the palette of the window it
// is in, not only the application's.
TEST_F(DayvaneTest, SystemColoursFollowTheWindowsPalette) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 320, 260);
  auto* calendar = new TDayvane(&form);
  calendar->SetParent(&form);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Handle()));
  calendar->Repaint();
  const QImage& picture = calendar->Image();
  const QPoint panel(picture.width() / 2, picture.height() - 4);
  EXPECT_EQ(picture.pixel(panel) & 0xFFFFFF,
            QApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFF);

  QPalette palette = form.Handle()->palette();
  palette.setColor(QPalette::Button, QColor(200, 230, 200));
  form.Handle()->setPalette(palette);
  calendar->Repaint();
  EXPECT_EQ(calendar->Image().pixel(panel) & 0xFFFFFF, qRgb(200, 230, 200) & 0xFFFFFF);
}

} // namespace dayvane_widget_look_test

namespace dayvane_widget_look_test {

// The widget's own tooltip shows where no date hint does; a date hint that shows
// takes its place.
TEST_F(LookTest, OneTooltipAtATime) {
  calendar->setToolTip("The calendar");
  calendar->setDateHintsEnabled(true);
  Application()->SetHintPause(10);
  struct Row {
    const char* where;
    QString hint;        // the date's
    bool widgetsTooltip; // shows
  };
  const Row rows[] = {{"a day without a hint", "", true}, {"a day with a hint", "Pay date", false}};
  QPoint at = calendar->mapTo(window.get(), calendar->rect().center());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    Application()->CancelHint(); // (the widget's tooltip from the row before stays)
    calendar->setDateToolTipFunction([&row](QDate) { return row.hint; });
    at += QPoint(0, 1); // (a move: the pause starts again)
    QTest::mouseMove(window->windowHandle(), at);
    if (!row.hint.isEmpty()) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return Application()->ShownHint() == "Pay date"; }, 2000));
    }
    // Qt's tooltip comes after the pointer rests (700 ms).
    QTest::qWait(1200);
    EXPECT_EQ(QToolTip::isVisible() && QToolTip::text() == "The calendar", row.widgetsTooltip);
  }
  Application()->CancelHint();
  Application()->SetHintPause(500);
}

} // namespace dayvane_widget_look_test

namespace dayvane_widget_look_test {

// The README's pictures (scripts/screenshots.sh): the widget as a Qt program shows it,
// in the application's font, smooth, light and dark, in a non-Latin locale and right to
// left, at the scale the program runs at. Writes them only when DAYVANE_SCREENSHOT_DIR
// names a folder.
TEST_F(DayvaneTest, Screenshots) {
  const char* folder = std::getenv("DAYVANE_SCREENSHOT_DIR");
  if (!folder || !*folder)
    GTEST_SKIP() << "writes pictures only when DAYVANE_SCREENSHOT_DIR is set";
  const QPalette light = QApplication::palette();
  const struct {
    const char* name;
    QPalette palette;
    QLocale locale;
    Qt::LayoutDirection direction = Qt::LeftToRight;
  } looks[] = {
      {"light", light, QLocale(QLocale::English, QLocale::UnitedKingdom)},
      {"dark", DarkFusion(), QLocale(QLocale::English, QLocale::UnitedKingdom)},
      {"japanese", light, QLocale(QLocale::Japanese, QLocale::Japan)},
      {"hebrew", light, QLocale(QLocale::Hebrew, QLocale::Israel), Qt::RightToLeft},
  };
  const QString scale = QString::number(qEnvironmentVariableIntValue("DAYVANE_SCREENSHOT_SCALE"));
  for (const auto& look : looks) {
    QApplication::setPalette(look.palette);
    QWidget window;
    window.setLocale(look.locale);
    window.setLayoutDirection(look.direction);
    auto* layout = new QVBoxLayout(&window);
    auto* calendar = new DayvaneWidget;
    layout->addWidget(calendar);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QString("%1/%2-%3.png").arg(folder, look.name, scale)));
  }
  QApplication::setPalette(light);
}

} // namespace dayvane_widget_look_test
