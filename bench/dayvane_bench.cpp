// What the calendar costs against Qt's own QCalendarWidget, side by side in one run,
// in CPU time: a full paint, the paint after a selection move, a click until its
// pixels are on screen (in the Qt widget also a click that moves a range's end; and the
// window update alone, against an empty widget's), mouse moves over the grid, first
// frames, and the heap each widget takes. The machines are shared, so
// the figures to read are the ratios printed at the end, not the times.
//
// The calendar is the demo's own, loaded from its stored form (Arial 11 px, 136 x 152,
// the demo's date-hint handlers), showing February 1999: its handler marks the 1st,
// the 15th and the 21st, so bold dates are drawn. QCalendarWidget shows the same
// month in the same font at exactly the same size. The Qt widget's full paint, its text
// smooth as Qt's widgets draw it, is measured against QCalendarWidget's render of the
// same month at the widget's size in the same font.
#include "DayvaneWidget.h"
#include "udayvane.h"

#include "DayvaneWidget.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QImage>
#include <QLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollArea>
#include <QStaticText>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

using namespace vcl;

namespace {

// ---- The two calendars ----

// The demo's form showing February 1999, on screen once Show is called (the offscreen
// platform's). Its day-select and date-change handlers
// write the date into the form's edit box; the click and move cases drop them so
// that only the calendar repaints, as QCalendarWidget does.
struct TDemo {
  std::unique_ptr<TForm1> form;
  TDayvane* dv = nullptr;

  explicit TDemo(bool calendarOnly = false) {
    static const bool registered = (RegisterDemoForm(), true);
    (void)registered;
    form = std::make_unique<TForm1>(nullptr);
    dv = form->Dayvane1;
    dv->SetYear(1999);
    dv->SetMonth(2);
    dv->SetDay(11);
    if (calendarOnly) {
      dv->SetOnDaySelect({});
      dv->SetOnDateChange({});
    }
    dv->HandleNeeded();
    for (int warm = 0; warm < 3; ++warm)
      dv->Repaint();
  }
  // Shows the form and waits until the calendar's window is on screen.
  void Show() {
    form->Show();
    if (!QTest::qWaitForWindowExposed(dv->Handle()))
      std::fprintf(stderr, "the demo's window was not exposed\n");
  }
};

// Qt's calendar in the calendar's font, February 1999, Sunday first, no week
// numbers, at exactly the calendar's size (its layout would widen it otherwise).
std::unique_ptr<QCalendarWidget> MakeQtCalendar(const TDayvane& dv) {
  auto calendar = std::make_unique<QCalendarWidget>();
  calendar->setFont(dv.Font()->ToQFont());
  calendar->setFirstDayOfWeek(Qt::Sunday);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar->setSelectedDate(QDate(1999, 2, 11));
  calendar->setCurrentPage(1999, 2);
  calendar->layout()->setSizeConstraint(QLayout::SetNoConstraint);
  calendar->setMinimumSize(0, 0);
  calendar->resize(dv.Width(), dv.Height());
  calendar->ensurePolished();
  if (calendar->size() != QSize(dv.Width(), dv.Height()))
    std::fprintf(stderr, "QCalendarWidget is %dx%d, not %dx%d\n", calendar->width(),
                 calendar->height(), dv.Width(), dv.Height());
  return calendar;
}

} // namespace

// The calendar's grid geometry, through the friend the tests use.
struct TDayvaneAccess {
  TDayvane& d;
  TPoint FittingSize() const { return d.FittingSize(); }
  // The cell showing `date` in the grid of the shown month, and its center.
  TRect Cell(TDateTime date) const {
    const dayvane::TGridCell cell = d.DateToCell(date);
    return d.CellRect(cell.Col == 0 ? 7 : cell.Col, cell.Row);
  }
  QPoint CellCenter(TDateTime date) const {
    const TRect r = Cell(date);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};

namespace {

QPoint DayPoint(TDayvane& dv, int day) {
  return TDayvaneAccess{dv}.CellCenter(EncodeDate(1999, 2, Word(day)));
}

// ---- Full paint ----

// (Not inlined: a profiler can collect this alone, after the warm-up.)
[[gnu::noinline]] void FullPaint(TDayvane& dv) {
  dv.Repaint();
  benchmark::ClobberMemory(); // (and no tail call; Image() would copy the shown pixels)
}

void BM_FullPaint_Dayvane(benchmark::State& state) {
  TDemo demo;
  demo.Show();
  for (auto _ : state) {
    FullPaint(*demo.dv);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullPaint_Dayvane);

[[gnu::noinline]] void RenderQtCalendar(QCalendarWidget& calendar, QImage& image) {
  calendar.render(&image);
  benchmark::DoNotOptimize(image.constBits());
}

void BM_FullPaint_QCalendarWidget(benchmark::State& state) {
  TDemo demo;
  auto calendar = MakeQtCalendar(*demo.dv);
  QImage image(calendar->size(), QImage::Format_RGB32);
  calendar->render(&image);
  for (auto _ : state)
    RenderQtCalendar(*calendar, image);
}
BENCHMARK(BM_FullPaint_QCalendarWidget);

// ---- The Qt widget's full paint, smooth ----

// The widget as a Qt program shows it: February 1999, Arial 11 px (smooth, as Qt's
// widgets draw it), its own size, on screen; the control inside it repaints all of it.
struct TFace {
  QWidget window;
  DayvaneWidget* widget = new DayvaneWidget(&window);
  TDayvane* dv = nullptr;
  TFace() {
    QFont font("Arial");
    font.setPixelSize(11);
    window.setFont(font);
    widget->setSelectedDate(QDate(1999, 2, 11));
    widget->setCurrentPage(1999, 2);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
      std::fprintf(stderr, "the widget's window was not exposed\n");
    dv = dynamic_cast<TDayvane*>(TCustomControl::FromHandle(widget->focusProxy()));
    if (dv->Font()->Quality() != fqAntialiased)
      std::fprintf(stderr, "the widget's text is not smooth\n");
    for (int warm = 0; warm < 3; ++warm)
      dv->Repaint();
  }
};

void BM_FullPaint_WidgetSmooth(benchmark::State& state) {
  TFace face;
  for (auto _ : state)
    FullPaint(*face.dv);
}
BENCHMARK(BM_FullPaint_WidgetSmooth);

// QCalendarWidget's render of the same month at the widget's size, in its font.
void BM_FullPaint_WidgetSmooth_QCalendarWidget(benchmark::State& state) {
  TFace face;
  QCalendarWidget calendar;
  calendar.setFont(face.window.font());
  calendar.setSelectedDate(QDate(1999, 2, 11));
  calendar.setCurrentPage(1999, 2);
  calendar.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar.layout()->setSizeConstraint(QLayout::SetNoConstraint);
  calendar.setMinimumSize(0, 0);
  calendar.resize(face.widget->size());
  calendar.ensurePolished();
  QImage image(calendar.size(), QImage::Format_RGB32);
  calendar.render(&image);
  for (auto _ : state)
    RenderQtCalendar(calendar, image);
}
BENCHMARK(BM_FullPaint_WidgetSmooth_QCalendarWidget);

// The texts of the day view (caption, 7 day names, 42 day numbers) at their places,
// in the calendar's font: what any paint of it must at least draw.
struct TTexts {
  std::vector<QString> texts;
  std::vector<QPoint> baselines;
  QFont font;
  int ascent = 0;
  explicit TTexts(const TDayvane& dv) : font(dv.Font()->ToQFont()) {
    const QFontMetrics fm(font);
    ascent = fm.ascent();
    const int cw = fm.horizontalAdvance("99") + 6, ch = fm.height() + 4;
    auto add = [&](const QString& s, int right, int top) {
      texts.push_back(s);
      baselines.emplace_back(right - fm.horizontalAdvance(s), top + ascent);
    };
    add("feb 1999", (dv.Width() + fm.horizontalAdvance("feb 1999")) / 2, 0);
    const char* names[] = {" zo", " ma", " di", " wo", " do", " vr", " za"};
    for (int col = 1; col <= 7; ++col)
      add(names[col - 1], col * cw, 16);
    for (int col = 1; col <= 7; ++col)
      for (int row = 1; row <= 6; ++row)
        add(QString::number((row * 7 + col - 8 + 31) % 31 + 1), col * cw, row * ch + 16);
  }
};

[[gnu::noinline]] void PaintTextFloor(const TTexts& t, QImage& image) {
  QPainter p(&image);
  p.fillRect(image.rect(), Qt::lightGray);
  p.setFont(t.font);
  for (std::size_t i = 0; i < t.texts.size(); ++i)
    p.drawText(t.baselines[i], t.texts[i]);
  p.end();
  benchmark::DoNotOptimize(image.constBits());
}

void BM_FullPaint_TextFloor(benchmark::State& state) {
  TDemo demo;
  const TTexts t(*demo.dv);
  QImage image(demo.dv->Width(), demo.dv->Height(), QImage::Format_RGB32);
  for (auto _ : state)
    PaintTextFloor(t, image);
}
BENCHMARK(BM_FullPaint_TextFloor);

[[gnu::noinline]] void PaintPreShapedFloor(const TTexts& t, const std::vector<QStaticText>& shaped,
                                           QImage& image) {
  QPainter p(&image);
  p.fillRect(image.rect(), Qt::lightGray);
  p.setFont(t.font);
  for (std::size_t i = 0; i < shaped.size(); ++i)
    p.drawStaticText(t.baselines[i] - QPoint(0, t.ascent), shaped[i]);
  p.end();
  benchmark::DoNotOptimize(image.constBits());
}

void BM_FullPaint_PreShapedFloor(benchmark::State& state) {
  TDemo demo;
  const TTexts t(*demo.dv);
  std::vector<QStaticText> shaped;
  for (const QString& s : t.texts) {
    shaped.emplace_back(s);
    shaped.back().setTextFormat(Qt::PlainText);
    shaped.back().prepare(QTransform(), t.font);
  }
  QImage image(demo.dv->Width(), demo.dv->Height(), QImage::Format_RGB32);
  for (auto _ : state)
    PaintPreShapedFloor(t, shaped, image);
}
BENCHMARK(BM_FullPaint_PreShapedFloor);

void BM_FullPaint_DayvaneMonthView(benchmark::State& state) {
  TDemo demo;
  demo.Show();
  demo.dv->SetDayMode(false);
  for (auto _ : state) {
    demo.dv->Repaint();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullPaint_DayvaneMonthView);

// ---- A selection move: two cells ----

[[gnu::noinline]] void PaintInvalid(TDayvane& dv) {
  dv.Update();
  benchmark::ClobberMemory();
}

// The selection moves between the 16th and the 18th through the mouse hooks; each
// move invalidates the old and the new cell, so the invalid region is always those two.
void SelectionMoves(benchmark::State& state, bool paint) {
  TDemo demo(true);
  demo.Show();
  TDayvane& dv = *demo.dv;
  TControl& hooks = dv; // what the dispatcher calls
  const QPoint days[] = {DayPoint(dv, 16), DayPoint(dv, 18)};
  int i = 0;
  for (auto _ : state) {
    const QPoint p = days[i++ % 2];
    hooks.MouseDown(mbLeft, TShiftState(unsigned(ssLeft)), p.x(), p.y());
    hooks.MouseUp(mbLeft, TShiftState(), p.x(), p.y());
    if (paint)
      PaintInvalid(dv);
    benchmark::ClobberMemory();
  }
}
// The paint itself is the difference of these two.
void BM_TwoCell_SelectAndPaint(benchmark::State& state) {
  SelectionMoves(state, true);
}
BENCHMARK(BM_TwoCell_SelectAndPaint);
void BM_TwoCell_SelectOnly(benchmark::State& state) {
  SelectionMoves(state, false);
}
BENCHMARK(BM_TwoCell_SelectOnly);

// ---- A click until its pixels are on screen ----

// Press and release through Qt's event delivery, then the window's update request
// (the paint and the flush to the screen's backing store).
[[gnu::noinline]] void ClickAndShow(QWidget* widget, QPoint p) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, p);
  QCoreApplication::sendPostedEvents();
}

// Counts the day selections a click makes.
struct TSelections {
  std::int64_t count = 0;
  void DaySelect(TObject*) { ++count; }
};

void BM_Click_Dayvane(benchmark::State& state) {
  TDemo demo(true);
  demo.Show();
  TSelections selections;
  demo.dv->SetOnDaySelect(TNotifyEvent(&selections, &TSelections::DaySelect));
  QWidget* w = demo.dv->Handle();
  const QPoint days[] = {DayPoint(*demo.dv, 16), DayPoint(*demo.dv, 18)};
  int i = 0;
  for (int warm = 0; warm < 4; ++warm)
    ClickAndShow(w, days[i++ % 2]);
  selections.count = 0;
  for (auto _ : state)
    ClickAndShow(w, days[i++ % 2]);
  if (selections.count != state.iterations())
    state.SkipWithError("a click did not select its day");
}
BENCHMARK(BM_Click_Dayvane);

void BM_Click_QCalendarWidget(benchmark::State& state) {
  TDemo demo;
  auto calendar = MakeQtCalendar(*demo.dv);
  calendar->show();
  if (!QTest::qWaitForWindowExposed(calendar.get()))
    state.SkipWithError("QCalendarWidget was not exposed");
  auto* view = calendar->findChild<QTableView*>();
  // Rows 3 and 4 hold days of the shown month whatever the first weekday.
  const QPoint cells[] = {view->visualRect(view->model()->index(3, 2)).center(),
                          view->visualRect(view->model()->index(4, 4)).center()};
  QWidget* viewport = view->viewport();
  int i = 0;
  for (int warm = 0; warm < 4; ++warm)
    ClickAndShow(viewport, cells[i++ % 2]);
  std::int64_t selections = 0;
  QObject::connect(calendar.get(), &QCalendarWidget::selectionChanged, [&] { ++selections; });
  for (auto _ : state)
    ClickAndShow(viewport, cells[i++ % 2]);
  if (selections != state.iterations())
    state.SkipWithError("a click did not select its day");
}
BENCHMARK(BM_Click_QCalendarWidget);

// ---- The Qt widget: a click that moves a range's end, against a day's click ----

// The widget in the demo's font (Arial 11 px), February 1999, weeks from Sunday, the
// 11th selected, on screen.
struct TWidgetCalendar {
  DayvaneWidget widget;
  explicit TWidgetCalendar(DayvaneWidget::SelectionMode mode) {
    QFont font("Arial");
    font.setPixelSize(11);
    widget.setFont(font);
    widget.setFirstDayOfWeek(Qt::Sunday);
    widget.setSelectedDate(QDate(1999, 2, 11));
    widget.setSelectionMode(mode);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
      std::fprintf(stderr, "the widget was not exposed\n");
  }
  QWidget* Window() const { return widget.focusProxy(); }
  QPoint Day(int day) const {
    return DayPoint(*dynamic_cast<TDayvane*>(TCustomControl::FromHandle(Window())), day);
  }
};

[[gnu::noinline]] void ShiftClickAndShow(QWidget* widget, QPoint p) {
  QTest::mouseClick(widget, Qt::LeftButton, Qt::ShiftModifier, p);
  QCoreApplication::sendPostedEvents();
}

// The area a window's paints covered.
struct TPaintedArea : QObject {
  QRect area;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      area |= static_cast<QPaintEvent*>(event)->region().boundingRect();
    return false;
  }
};

// A click on the 16th, then the 18th, and so on, in the single selection.
void BM_Click_Widget_Day(benchmark::State& state) {
  TWidgetCalendar calendar(DayvaneWidget::SingleSelection);
  const QPoint days[] = {calendar.Day(16), calendar.Day(18)};
  std::int64_t clicks = 0;
  QObject::connect(&calendar.widget, &DayvaneWidget::clicked, [&] { ++clicks; });
  int i = 0;
  for (int warm = 0; warm < 4; ++warm)
    ClickAndShow(calendar.Window(), days[i++ % 2]);
  clicks = 0;
  for (auto _ : state)
    ClickAndShow(calendar.Window(), days[i++ % 2]);
  if (clicks != state.iterations())
    state.SkipWithError("a click did not pick its day");
}
BENCHMARK(BM_Click_Widget_Day);

// The range from the 11th, its far end moved by Shift+click between the 16th and the
// 18th: each click changes three cells (the old end, the 17th, the new end), and only
// they are painted again.
void BM_Click_Widget_RangeEnd(benchmark::State& state) {
  TWidgetCalendar calendar(DayvaneWidget::RangeSelection);
  const QPoint ends[] = {calendar.Day(18), calendar.Day(16)};
  ClickAndShow(calendar.Window(), calendar.Day(11));
  ClickAndShow(calendar.Window(), ends[1]);
  std::int64_t ranges = 0;
  QObject::connect(&calendar.widget, &DayvaneWidget::rangeSelected, [&] { ++ranges; });
  int i = 0;
  for (int warm = 0; warm < 4; ++warm)
    ShiftClickAndShow(calendar.Window(), ends[i++ % 2]);
  // The cells of the 16th to the 18th (one row), a cell's width around their centres:
  // what a click may paint.
  const QPoint cell = calendar.Day(17) - calendar.Day(16);
  const QRect changed =
      QRect(ends[1], ends[0]).adjusted(-cell.x() / 2 - 1, -cell.x(), cell.x() / 2 + 1, cell.x());
  TPaintedArea painted;
  calendar.Window()->installEventFilter(&painted);
  ShiftClickAndShow(calendar.Window(), ends[i++ % 2]);
  calendar.Window()->removeEventFilter(&painted);
  if (painted.area.isEmpty() || !changed.contains(painted.area)) {
    std::fprintf(stderr, "painted (%d,%d %dx%d), the changed cells are (%d,%d %dx%d)\n",
                 painted.area.x(), painted.area.y(), painted.area.width(), painted.area.height(),
                 changed.x(), changed.y(), changed.width(), changed.height());
    state.SkipWithError("a click that moves a range's end painted more than the changed cells");
  }
  ranges = 0;
  for (auto _ : state)
    ShiftClickAndShow(calendar.Window(), ends[i++ % 2]);
  if (ranges != state.iterations())
    state.SkipWithError("a Shift+click did not finish a range");
}
BENCHMARK(BM_Click_Widget_RangeEnd);

// ---- The window update of a click ----

// What a selection move leaves Qt to do: the two cells it changed are invalid, and
// Qt's update request paints them (into the window's backing store) and flushes them
// to the screen. Beside it an empty widget of the calendar's size, at the same place
// in a window of the form's size, updating the same two rectangles: Qt's own cost of
// an update, which no widget can go below.
[[gnu::noinline]] void RunUpdate() {
  QCoreApplication::sendPostedEvents();
}

void BM_Update_Dayvane(benchmark::State& state) {
  TDemo demo(true);
  demo.Show();
  TDayvane& dv = *demo.dv;
  const TRect cells[] = {TDayvaneAccess{dv}.Cell(EncodeDate(1999, 2, 16)),
                         TDayvaneAccess{dv}.Cell(EncodeDate(1999, 2, 18))};
  for (auto _ : state) {
    dv.InvalidateRect(&cells[0], false);
    dv.InvalidateRect(&cells[1], false);
    RunUpdate();
  }
  if (dv.KeepsImage())
    state.SkipWithError("the calendar keeps a picture of its own");
}
BENCHMARK(BM_Update_Dayvane);

// A widget that paints nothing and says so.
class TEmptyWidget : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override {}
};

void BM_Update_EmptyQWidget(benchmark::State& state) {
  TDemo demo(true);
  TDayvane& dv = *demo.dv;
  QWidget window;
  window.resize(demo.form->Width(), demo.form->Height());
  auto* empty = new TEmptyWidget(&window);
  empty->setAttribute(Qt::WA_OpaquePaintEvent); // (as the calendar's window)
  empty->setGeometry(dv.Left(), dv.Top(), dv.Width(), dv.Height());
  window.show();
  if (!QTest::qWaitForWindowExposed(&window))
    state.SkipWithError("the empty widget's window was not exposed");
  const TRect cells[] = {TDayvaneAccess{dv}.Cell(EncodeDate(1999, 2, 16)),
                         TDayvaneAccess{dv}.Cell(EncodeDate(1999, 2, 18))};
  const QRect rects[] = {{cells[0].Left, cells[0].Top, cells[0].Width(), cells[0].Height()},
                         {cells[1].Left, cells[1].Top, cells[1].Width(), cells[1].Height()}};
  for (auto _ : state) {
    empty->update(rects[0]);
    empty->update(rects[1]);
    RunUpdate();
  }
}
BENCHMARK(BM_Update_EmptyQWidget);

// ---- Mouse moves over the grid, with the demo's date-hint handler ----

[[gnu::noinline]] void MoveTo(QWidget* w, QPoint p) {
  QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QCoreApplication::sendPostedEvents();
}

void Moves(benchmark::State& state, QPoint a, QPoint b, TDemo& demo) {
  QWidget* w = demo.dv->Handle();
  const QPoint points[] = {a, b};
  int i = 0;
  for (auto _ : state)
    MoveTo(w, points[i++ % 2]);
}

void BM_MouseMove_Dayvane_CellToCell(benchmark::State& state) {
  TDemo demo(true);
  demo.Show();
  Moves(state, DayPoint(*demo.dv, 15), DayPoint(*demo.dv, 16), demo);
}
BENCHMARK(BM_MouseMove_Dayvane_CellToCell);

void BM_MouseMove_Dayvane_WithinCell(benchmark::State& state) {
  TDemo demo(true);
  demo.Show();
  const QPoint p = DayPoint(*demo.dv, 15);
  Moves(state, p, p + QPoint(1, 1), demo);
}
BENCHMARK(BM_MouseMove_Dayvane_WithinCell);

// What Qt alone costs for a move: the event made and delivered to a plain widget of the
// calendar's size that does nothing with it. The calendar's own part is the rest.
void BM_MouseMove_PlainQWidget(benchmark::State& state) {
  TDemo demo;
  QWidget plain;
  plain.resize(demo.dv->Width(), demo.dv->Height());
  plain.setMouseTracking(true);
  plain.show();
  if (!QTest::qWaitForWindowExposed(&plain))
    state.SkipWithError("the plain widget was not exposed");
  const QPoint a = DayPoint(*demo.dv, 15), b = DayPoint(*demo.dv, 16);
  int i = 0;
  for (auto _ : state)
    MoveTo(&plain, i++ % 2 ? b : a);
}
BENCHMARK(BM_MouseMove_PlainQWidget);

void BM_WeekNumbersOfAYear(benchmark::State& state) {
  for (auto _ : state)
    for (Word m = 1; m <= 12; ++m)
      benchmark::DoNotOptimize(dayvane::WeekOfYear(1, m, 2026, 10, 4));
}
BENCHMARK(BM_WeekNumbersOfAYear);

// ---- The first frame in a fresh process ----

// The CPU time of the whole process (its threads and the kernel's work for it, such
// as page faults), in microseconds.
double ProcessMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// The font of the first-frame cases: Times New Roman (Liberation Serif), `height` px.
void SetFirstFrameFont(TFont& font, int height) {
  font.SetName("Times New Roman");
  font.SetHeight(-height);
}

// The first frame of a calendar in a font `height` px high, sized to fit its cells:
// made, shown, and its window painted. Runs in a process of its own (see
// BM_FirstFrame), so that nothing is shaped or cached before; returns the process's
// CPU time for it.
// With `count` above 1, as many calendars, each in a window of its own.
double FirstFrameDayvane(int height, int count) {
  const double start = ProcessMicroseconds();
  {
    std::vector<std::unique_ptr<TDayvane>> calendars;
    for (int i = 0; i < count; ++i) {
      auto& dv = *calendars.emplace_back(std::make_unique<TDayvane>(nullptr));
      TFont font;
      SetFirstFrameFont(font, height);
      dv.SetFont(&font);
      dv.SetYear(1999);
      dv.SetMonth(2);
      dv.SetDay(11);
      dv.HandleNeeded();
      const TPoint size = TDayvaneAccess{dv}.FittingSize();
      dv.SetBounds(0, 0, size.X, size.Y);
      dv.Handle()->show();
    }
    for (const auto& dv : calendars)
      if (!QTest::qWaitForWindowExposed(dv->Handle()))
        std::fprintf(stderr, "the calendar's window was not exposed\n");
    QCoreApplication::processEvents();
  }
  return ProcessMicroseconds() - start;
}

// The same for QCalendarWidget in the same font, at the size it asks for.
double FirstFrameQCalendarWidget(int height, int count) {
  const double start = ProcessMicroseconds();
  {
    std::vector<std::unique_ptr<QCalendarWidget>> calendars;
    for (int i = 0; i < count; ++i) {
      QCalendarWidget& calendar = *calendars.emplace_back(std::make_unique<QCalendarWidget>());
      TFont font;
      SetFirstFrameFont(font, height);
      calendar.setFont(font.ToQFont());
      calendar.setFirstDayOfWeek(Qt::Sunday);
      calendar.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
      calendar.setSelectedDate(QDate(1999, 2, 11));
      calendar.setCurrentPage(1999, 2);
      // (Shown by itself a window is kept within two thirds of the screen, which would
      // leave out most of the month at a large font.)
      calendar.resize(calendar.sizeHint());
      calendar.show();
    }
    for (const auto& calendar : calendars)
      if (!QTest::qWaitForWindowExposed(calendar.get()))
        std::fprintf(stderr, "QCalendarWidget was not exposed\n");
    QCoreApplication::processEvents();
  }
  return ProcessMicroseconds() - start;
}

// ---- Many calendars in a scroll area ----

// The calendars of the scroll-area and memory cases: the widgets' own default font,
// 11 February 1999, Sunday first, no week numbers.
QWidget* NewWidget(bool ours) {
  if (ours) {
    auto* w = new DayvaneWidget;
    w->setFirstDayOfWeek(Qt::Sunday);
    w->setSelectedDate(QDate(1999, 2, 11));
    return w;
  }
  auto* w = new QCalendarWidget;
  w->setFirstDayOfWeek(Qt::Sunday);
  w->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  w->setSelectedDate(QDate(1999, 2, 11));
  w->setCurrentPage(1999, 2);
  return w;
}

// Lets the posted layouts and paints run (each pass can post the next).
void SettleEvents() {
  for (int pass = 0; pass < 5; ++pass)
    QCoreApplication::processEvents();
}

// The first frame of `count` calendars in a grid of four columns in a scroll area of
// 800 x 600 (the first rows in view): made, shown and painted. Returns the process's
// CPU time for it in microseconds.
double ScrollAreaFirstFrame(bool ours, int count) {
  const double start = ProcessMicroseconds();
  {
    QScrollArea area;
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < count; ++i)
      grid->addWidget(NewWidget(ours), i / 4, i % 4);
    area.setWidget(page);
    area.resize(800, 600);
    area.show();
    if (!QTest::qWaitForWindowExposed(&area))
      std::fprintf(stderr, "the scroll area was not exposed\n");
    SettleEvents();
  }
  return ProcessMicroseconds() - start;
}

// The heap taken by each of `count` calendars shown and painted (kB): windows of 3 x 4
// calendars (each within the offscreen screen, so that every calendar is on it) are
// shown first, with one calendar of the kind elsewhere (so that the fonts and caches
// that all share are there); then the calendars are added, shown and painted. The
// heap's growth (mallinfo2: small blocks and mapped ones) over the count.
double MemoryPerWidget(bool ours, int count) {
  constexpr int columns = 3, rows = 4;
  QWidget first;
  first.setLayout(new QVBoxLayout);
  first.layout()->addWidget(NewWidget(ours));
  first.show();
  const QSize cell = first.layout()->itemAt(0)->widget()->sizeHint().expandedTo({1, 1});
  std::vector<std::unique_ptr<QWidget>> windows;
  for (int i = 0; i < count; i += columns * rows) {
    auto& window = *windows.emplace_back(std::make_unique<QWidget>());
    window.resize(cell.width() * columns, cell.height() * rows);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
      std::fprintf(stderr, "a window was not exposed\n");
  }
  SettleEvents();
  const auto heap = [] {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
  };
  const double before = heap();
  for (int i = 0; i < count; ++i) {
    QWidget* w = NewWidget(ours);
    const int at = i % (columns * rows);
    w->setParent(windows[std::size_t(i / (columns * rows))].get());
    w->setGeometry(QRect(QPoint(at % columns * cell.width(), at / columns * cell.height()), cell));
    w->show();
  }
  SettleEvents();
  return (heap() - before) / count / 1024;
}

// Each iteration starts this program again to measure one first frame
// (--first-frame=KIND:HEIGHT:COUNT, or `option` of the same form) and takes the time it
// reports.
void FirstFrames(benchmark::State& state, const char* kind, int height, int count,
                 const char* option = "--first-frame") {
  const QString arg = QString("%1=%2:%3:%4").arg(option).arg(kind).arg(height).arg(count);
  for (auto _ : state) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {arg});
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
      state.SkipWithError("the first-frame process failed");
      return;
    }
    bool ok = false;
    const double us = child.readAllStandardOutput().trimmed().toDouble(&ok);
    if (!ok) {
      state.SkipWithError("the first-frame process printed no time");
      return;
    }
    state.SetIterationTime(us / 1e6);
  }
}
void BM_FirstFrame(benchmark::State& state, const char* kind) {
  FirstFrames(state, kind, int(state.range(0)), 1);
}
// Twelve calendars (a year planner), Times New Roman 11 px, each a window.
void BM_TwelveCalendars(benchmark::State& state, const char* kind) {
  FirstFrames(state, kind, 11, 12);
}
// 120 calendars (DayvaneWidget or QCalendarWidget) in a scroll area.
void BM_ScrollArea120(benchmark::State& state, const char* kind) {
  FirstFrames(state, kind, 0, 120, "--scroll-area");
}
BENCHMARK_CAPTURE(BM_ScrollArea120, Dayvane, "dayvane")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScrollArea120, QCalendarWidget, "qcalendarwidget")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The heap per calendar, 60 of them shown (kB), as the counter "kB".
void BM_MemoryPerWidget(benchmark::State& state, const char* kind) {
  for (auto _ : state) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString("--memory=%1:60").arg(kind)});
    bool ok = child.waitForFinished(120000) && child.exitCode() == 0;
    const double kb = ok ? child.readAllStandardOutput().trimmed().toDouble(&ok) : 0;
    if (!ok) {
      state.SkipWithError("the memory process failed");
      return;
    }
    state.counters["kB"] = kb;
  }
}
BENCHMARK_CAPTURE(BM_MemoryPerWidget, Dayvane, "dayvane")->Iterations(1);
BENCHMARK_CAPTURE(BM_MemoryPerWidget, QCalendarWidget, "qcalendarwidget")->Iterations(1);

BENCHMARK_CAPTURE(BM_TwelveCalendars, Dayvane, "dayvane")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TwelveCalendars, QCalendarWidget, "qcalendarwidget")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, Dayvane, "dayvane")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, QCalendarWidget, "qcalendarwidget")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// ---- A full paint at a device pixel ratio, on a screen of its own ----

// The demo's calendar shown on a screen scaled by QT_SCALE_FACTOR (which Qt reads
// once, at the start: hence a process of its own), painted in full again and again;
// returns the CPU time of one paint in microseconds.
double FullPaintMicroseconds() {
  TDemo demo;
  demo.Show();
  for (int warm = 0; warm < 20; ++warm)
    FullPaint(*demo.dv);
  constexpr int paints = 2000;
  const double start = ProcessMicroseconds();
  for (int i = 0; i < paints; ++i)
    FullPaint(*demo.dv);
  return (ProcessMicroseconds() - start) / paints;
}

// Runs this program at the ratio state.range(0) / 100 (--full-paint) and takes the
// time of one paint it reports.
void BM_FullPaintAtRatio(benchmark::State& state) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_SCALE_FACTOR", QString::number(double(state.range(0)) / 100));
  for (auto _ : state) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--full-paint"});
    bool ok = child.waitForFinished(120000) && child.exitCode() == 0;
    const double us = ok ? child.readAllStandardOutput().trimmed().toDouble(&ok) : 0;
    if (!ok) {
      state.SkipWithError("the full-paint process failed");
      return;
    }
    state.SetIterationTime(us / 1e6);
  }
}
BENCHMARK(BM_FullPaintAtRatio)
    ->Arg(100)
    ->Arg(125)
    ->Arg(150)
    ->Arg(175)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);

// The child's side of BM_FirstFrame: prints the microseconds of one first frame.
int RunFirstFrame(const QString& what) {
  const QStringList parts = what.split(':');
  const int height = parts.value(1).toInt(), count = parts.value(2).toInt();
  if (parts.size() != 3 || height <= 0 || count <= 0)
    return 2;
  const double us = parts[0] == "dayvane"           ? FirstFrameDayvane(height, count)
                    : parts[0] == "qcalendarwidget" ? FirstFrameQCalendarWidget(height, count)
                                                    : -1;
  if (us < 0)
    return 2;
  std::printf("%.0f\n", us);
  return 0;
}

// The child's side of BM_ScrollArea120 (KIND:0:COUNT) and BM_MemoryPerWidget
// (KIND:COUNT): prints the microseconds or the kilobytes per widget.
int RunWidgets(const QString& what, bool memory) {
  const QStringList parts = what.split(':');
  const int count = parts.value(parts.size() - 1).toInt();
  if (count <= 0 || (parts[0] != "dayvane" && parts[0] != "qcalendarwidget"))
    return 2;
  const bool ours = parts[0] == "dayvane";
  if (memory)
    std::printf("%.1f\n", MemoryPerWidget(ours, count));
  else
    std::printf("%.0f\n", ScrollAreaFirstFrame(ours, count));
  return 0;
}

// ---- Ratios against their targets ----

// Keeps each case's CPU time per iteration (the median when repeated).
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred)
        continue;
      std::string name = r.run_name.function_name;
      if (!r.run_name.args.empty())
        name += "/" + r.run_name.args;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      // (A first frame is timed in a process of its own and reported as the real time.)
      const bool manual =
          name.starts_with("BM_FirstFrame") || name.starts_with("BM_FullPaintAtRatio") ||
          name.starts_with("BM_TwelveCalendars") || name.starts_with("BM_ScrollArea120");
      if (const auto kb = r.counters.find("kB");
          kb != r.counters.end() && (median || r.run_type == Run::RT_Iteration))
        FMemory[name] = kb->second.value;
      if (median || (r.run_type == Run::RT_Iteration && !FMedian.count(name)))
        FCpu[name] = manual ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
      if (median)
        FMedian[name] = true;
    }
  }

  void PrintRatios() const {
    std::printf("\nRatios (CPU time):\n");
    PrintFirstFrames();
    Ratio("twelve calendars' first frame / Qt's", "BM_TwelveCalendars/Dayvane",
          "BM_TwelveCalendars/QCalendarWidget", "<=", 0.5);
    Ratio("120 in a scroll area, first frame / Qt's", "BM_ScrollArea120/Dayvane",
          "BM_ScrollArea120/QCalendarWidget", "<=", 0.4);
    if (FMemory.count("BM_MemoryPerWidget/Dayvane"))
      Print("heap per widget, kB", FMemory.at("BM_MemoryPerWidget/Dayvane"), "<=", 80);
    if (FMemory.count("BM_MemoryPerWidget/QCalendarWidget"))
      Print("  QCalendarWidget's, kB", FMemory.at("BM_MemoryPerWidget/QCalendarWidget"), "", 0);
    Ratio("window update of a click / empty QWidget's", "BM_Update_Dayvane",
          "BM_Update_EmptyQWidget", "<=", 1.1);
    PrintRatioPaints();
    // Reported only: Qt's cost depends on the machine's fonts and style (see the start).
    Ratio("QCalendarWidget render / full paint", "BM_FullPaint_QCalendarWidget",
          "BM_FullPaint_Dayvane", "", 0);
    Ratio("QCalendarWidget render / widget's smooth paint",
          "BM_FullPaint_WidgetSmooth_QCalendarWidget", "BM_FullPaint_WidgetSmooth", ">=", 50);
    Ratio("widget's smooth paint / full paint", "BM_FullPaint_WidgetSmooth", "BM_FullPaint_Dayvane",
          "", 0);
    Ratio("full paint / pre-shaped text floor", "BM_FullPaint_Dayvane",
          "BM_FullPaint_PreShapedFloor", "<=", 1.2);
    Ratio("full paint / text floor", "BM_FullPaint_Dayvane", "BM_FullPaint_TextFloor", "", 0);
    if (Has("BM_TwoCell_SelectAndPaint") && Has("BM_TwoCell_SelectOnly") &&
        Has("BM_FullPaint_Dayvane")) {
      const double paint = Cpu("BM_TwoCell_SelectAndPaint") - Cpu("BM_TwoCell_SelectOnly");
      Print("two-cell paint / full paint", paint / Cpu("BM_FullPaint_Dayvane"), "<=", 0.08);
    }
    Ratio("QCalendarWidget click / click", "BM_Click_QCalendarWidget", "BM_Click_Dayvane", ">=", 6);
    Ratio("widget: range-end click / day click", "BM_Click_Widget_RangeEnd", "BM_Click_Widget_Day",
          "<=", 2);
    Ratio("move within a cell / full paint", "BM_MouseMove_Dayvane_WithinCell",
          "BM_FullPaint_Dayvane", "<", 0.02);
    Ratio("move cell to cell / full paint", "BM_MouseMove_Dayvane_CellToCell",
          "BM_FullPaint_Dayvane", "<", 0.02);
    // A move costs Qt the making and delivery of its event whatever the widget does.
    if (Has("BM_MouseMove_PlainQWidget") && Has("BM_FullPaint_Dayvane")) {
      const double qt = Cpu("BM_MouseMove_PlainQWidget"), full = Cpu("BM_FullPaint_Dayvane");
      Print("  Qt's delivery to a plain QWidget / full", qt / full, "", 0);
      if (Has("BM_MouseMove_Dayvane_CellToCell"))
        Print("  the calendar's part of it / full paint",
              (Cpu("BM_MouseMove_Dayvane_CellToCell") - qt) / full, "", 0);
    }
    // The targets for the two-cell paint and the moves were set as fractions of a full
    // paint of about 1.2 times the pre-shaped floor. The full paint now costs a
    // fraction of that (and Qt's delivery of a move alone is more than 0.02 of it), so
    // the same targets are also checked against the full paint they were set for.
    if (Has("BM_FullPaint_PreShapedFloor")) {
      const double budget = 1.2 * Cpu("BM_FullPaint_PreShapedFloor");
      std::printf("  against 1.2 x the pre-shaped floor (%.1f us):\n", budget / 1000);
      if (Has("BM_TwoCell_SelectAndPaint") && Has("BM_TwoCell_SelectOnly"))
        Print("  two-cell paint",
              (Cpu("BM_TwoCell_SelectAndPaint") - Cpu("BM_TwoCell_SelectOnly")) / budget,
              "<=", 0.08);
      if (Has("BM_MouseMove_Dayvane_WithinCell"))
        Print("  move within a cell", Cpu("BM_MouseMove_Dayvane_WithinCell") / budget, "<", 0.02);
      if (Has("BM_MouseMove_Dayvane_CellToCell"))
        Print("  move cell to cell", Cpu("BM_MouseMove_Dayvane_CellToCell") / budget, "<", 0.02);
    }
  }

private:
  // The first frame against QCalendarWidget's at each font height, and its cost per
  // pixel of glyph area (the height squared) at each height against that at 50 px.
  void PrintFirstFrames() const {
    const int heights[] = {10, 50, 100, 200, 400, 1000};
    const std::string ours = "BM_FirstFrame/Dayvane/", qt = "BM_FirstFrame/QCalendarWidget/";
    for (const int h : heights) {
      const std::string n = std::to_string(h);
      if (!Has(ours + n))
        continue;
      if (Has(qt + n))
        Print(("first frame " + n + " px: QCalendarWidget / ours").c_str(),
              Cpu(qt + n) / Cpu(ours + n), ">=", 1);
      if (h > 50 && Has(ours + "50"))
        Print(("  per glyph pixel, " + n + " px / 50 px").c_str(),
              Cpu(ours + n) / (double(h) * h) / (Cpu(ours + "50") / (50.0 * 50)), "<=", 2);
    }
  }
  // A full paint at each fractional ratio against the paint at ratio 1, per device pixel.
  void PrintRatioPaints() const {
    const std::string one = "BM_FullPaintAtRatio/100";
    if (!Has(one))
      return;
    for (const int r : {125, 150, 175, 200}) {
      const std::string n = "BM_FullPaintAtRatio/" + std::to_string(r);
      if (!Has(n))
        continue;
      const double ratio = r / 100.0;
      Print(("paint at ratio " + QString::number(ratio).toStdString() + " / ratio 1").c_str(),
            Cpu(n) / Cpu(one), "", 0);
      Print("  per device pixel", Cpu(n) / (ratio * ratio) / Cpu(one), "<=", 1.5);
    }
  }
  bool Has(const std::string& name) const { return FCpu.count(name) != 0; }
  double Cpu(const std::string& name) const { return FCpu.at(name); }
  void Ratio(const char* what, const std::string& a, const std::string& b, const char* op,
             double target) const {
    if (Has(a) && Has(b))
      Print(what, Cpu(a) / Cpu(b), op, target);
  }
  static void Print(const char* what, double value, const std::string& op, double target) {
    if (op.empty()) {
      std::printf("  %-40s %7.2f\n", what, value);
      return;
    }
    const bool met = op == ">=" ? value >= target : op == "<=" ? value <= target : value < target;
    std::printf("  %-40s %7.2f  target %s %g  %s\n", what, value, op.c_str(), target,
                met ? "met" : "MISSED");
  }

  std::map<std::string, double> FCpu;
  std::map<std::string, bool> FMedian;
  std::map<std::string, double> FMemory; // kB per widget
};

// ---- What decides the figures ----

// A font as asked for and as the font database resolved it.
std::string Resolved(const QFont& font) {
  const QFontInfo info(font);
  return font.family().toStdString() + " " + std::to_string(font.pixelSize()) + " px" +
         (font.bold() ? " bold" : "") + " -> " + info.family().toStdString() + " " +
         info.styleName().toStdString() + " " + std::to_string(info.pixelSize()) + " px";
}

// The first line of /proc/cpuinfo that starts with `key`, after its colon.
std::string CpuInfo(const char* key) {
  QFile file("/proc/cpuinfo");
  if (file.open(QIODevice::ReadOnly))
    for (const QByteArray& line : file.readAll().split('\n'))
      if (line.startsWith(key))
        return line.mid(line.indexOf(':') + 1).trimmed().toStdString();
  return "?";
}

// Qt's paint of QCalendarWidget costs two to four times more on some machines than on
// others; the style and the fonts it finds decide much of it, and the load the rest.
void PrintConditions() {
  TDemo demo;
  auto calendar = MakeQtCalendar(*demo.dv);
  QFile loadavg("/proc/loadavg");
  const QByteArray load =
      loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().trimmed() : QByteArray("?");
  std::printf("Conditions:\n");
  std::printf("  Qt %s, platform %s, style %s\n", qVersion(),
              QGuiApplication::platformName().toUtf8().constData(),
              QApplication::style()->name().toUtf8().constData());
  std::printf("  calendar font:                 %s\n",
              Resolved(demo.dv->Font()->ToQFont()).c_str());
  auto* view = calendar->findChild<QTableView*>();
  std::printf("  QCalendarWidget's days:        %s\n", Resolved(view->font()).c_str());
  if (auto* month = calendar->findChild<QWidget*>("qt_calendar_monthbutton"))
    std::printf("  QCalendarWidget's month button: %s\n", Resolved(month->font()).c_str());
  std::printf("  fonts known to Qt: %lld families\n",
              static_cast<long long>(QFontDatabase::families().size()));
  std::printf("  CPU: %s, %d logical cores; load average at start: %s\n\n",
              CpuInfo("model name").c_str(), QThread::idealThreadCount(), load.constData());
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) // (QT_QPA_PLATFORM=xcb under Xvfb compares)
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  for (int i = 1; i < argc; ++i)
    if (const QString arg = argv[i]; arg.startsWith("--first-frame=")) {
      return RunFirstFrame(arg.mid(int(std::strlen("--first-frame="))));
    } else if (arg.startsWith("--scroll-area=")) {
      return RunWidgets(arg.mid(int(std::strlen("--scroll-area="))), false);
    } else if (arg.startsWith("--memory=")) {
      return RunWidgets(arg.mid(int(std::strlen("--memory="))), true);
    } else if (arg == "--full-paint") {
      std::printf("%.3f\n", FullPaintMicroseconds());
      return 0;
    }
  benchmark::Initialize(&argc, argv);
  PrintConditions();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
