// Painting cost of the calendar against Qt's own QCalendarWidget at the same size.
#include "Dayvane.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace vcl;

namespace {

std::unique_ptr<TDayvane> MakeCalendar() {
  auto dv = std::make_unique<TDayvane>(nullptr);
  TFont font;
  font.SetName("Arial");
  font.SetHeight(-11);
  dv->SetFont(&font);
  dv->SetShowWeeks(true);
  dv->HandleNeeded();
  return dv;
}

void BM_DayvaneFullPaint(benchmark::State& state) {
  auto dv = MakeCalendar();
  for (auto _ : state) {
    dv->Repaint();
    benchmark::DoNotOptimize(dv->Image().constBits());
  }
}
BENCHMARK(BM_DayvaneFullPaint);

void BM_DayvaneMonthViewPaint(benchmark::State& state) {
  auto dv = MakeCalendar();
  dv->SetDayMode(false);
  for (auto _ : state) {
    dv->Repaint();
    benchmark::DoNotOptimize(dv->Image().constBits());
  }
}
BENCHMARK(BM_DayvaneMonthViewPaint);

// What a selection move within the month costs: two cells invalidated, one paint.
void BM_DayvaneTwoCellPaint(benchmark::State& state) {
  auto dv = MakeCalendar();
  dv->Repaint();
  const TRect a{20, 40, 40, 56}, b{60, 56, 80, 72};
  for (auto _ : state) {
    dv->InvalidateRect(&a, true);
    dv->InvalidateRect(&b, true);
    dv->Update();
    benchmark::DoNotOptimize(dv->Image().constBits());
  }
}
BENCHMARK(BM_DayvaneTwoCellPaint);

void BM_QCalendarWidgetRender(benchmark::State& state) {
  auto dv = MakeCalendar();
  QCalendarWidget calendar;
  calendar.resize(dv->Width(), dv->Height());
  QImage image(calendar.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    calendar.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_QCalendarWidgetRender);

void BM_WeekNumbersOfAYear(benchmark::State& state) {
  for (auto _ : state)
    for (Word m = 1; m <= 12; ++m)
      benchmark::DoNotOptimize(dayvane::WeekOfYear(1, m, 2026, 10, 4));
}
BENCHMARK(BM_WeekNumbersOfAYear);

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
