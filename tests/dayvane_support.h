// Shared test scaffolding for the calendar control: fixed clock, fixed locale
// names, recorded message boxes, and a look at the control's private fields.
#pragma once

#include "Dayvane.h"
#include "Dialogs.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

struct TDayvaneAccess {
  TDayvane& d;
  vcl::TDateTime& Date() { return d.FDate; }
  vcl::TDateTime& ViewDate() { return d.FViewDate; }
  vcl::TDateTime& SavedDate() { return d.FSavedDate; }
  vcl::Integer GridLeft() const { return d.FGridLeft; }
  vcl::Integer GridTop() const { return d.FGridTop; }
  vcl::Word CellWidth() const { return d.FCellWidth; }
  vcl::Word CellHeight() const { return d.FCellHeight; }
  vcl::Integer MonthCellWidth() const { return d.MonthCellWidth(); }
  vcl::Integer MonthCellHeight() const { return d.MonthCellHeight(); }
  vcl::Word CaptionLeft() const { return d.FCaptionLeft; }
  vcl::Word CaptionRight() const { return d.FCaptionRight; }
  std::string Caption() const { return d.FCaptionText.str(); }
  vcl::Word StreamDay() const { return d.FStreamDay; }
  vcl::Word StreamMonth() const { return d.FStreamMonth; }
  vcl::Word StreamYear() const { return d.FStreamYear; }
  bool ChainShowHint() const { return d.FHintHook->Chain; }
  static std::size_t HintHookCount() { return TDayvane::HintHooks().size(); }
  bool& LeftArrowHot() { return d.FLeftArrowHot; }
  bool& RightArrowHot() { return d.FRightArrowHot; }
  bool& CaptionHot() { return d.FCaptionHot; }
  vcl::Integer HintCol() const { return d.FHintCol; }
  vcl::Integer HintRow() const { return d.FHintRow; }
  const std::string& HintText() const { return d.FHintText; }
  bool HintShown() const { return d.FHintShown; }
  vcl::Integer DownX() const { return d.FDownX; }
  vcl::Integer DownY() const { return d.FDownY; }
  vcl::TColor& TextColorField() { return d.FTextColor; }
  bool RangeOpen() const { return d.FSel.Open; }
  vcl::TRect BandRect(int col, int row) const { return d.BandRect(col, row); }
  vcl::Integer SeparatorY() const { return d.SeparatorY(); }
  std::string DayColumnName(int day) const { return d.DayColumnName(day); }

  vcl::Word DaysInMonth(vcl::Word m, vcl::Word y) const { return d.DaysInMonth(m, y); }
  int WeekOfYear(vcl::Word day, vcl::Word m, vcl::Word y) const { return d.WeekOfYear(day, m, y); }
  int GridOffset(vcl::Word m, vcl::Word y) const { return d.GridOffset(m, y); }
  dayvane::TGridCell DateToCell(vcl::TDateTime date) const { return d.DateToCell(date); }
  // (Each returns whether the calendar outlived its handlers.)
  bool ChangeMonth(vcl::SmallInt delta) { return d.ChangeMonth(delta); }
  bool ChangeYear(vcl::SmallInt delta) { return d.ChangeYear(delta); }
  bool SetDate(vcl::Word day, vcl::Word m, vcl::Word y) { return d.SetDate(day, m, y); }
  bool ToggleDayMode() { return d.ToggleDayMode(); }
  void InvalidateCell(int col, int row) { d.InvalidateCell(col, row); }
  void DrawLeftArrow() { d.DrawArrow(-1); }
  void DrawRightArrow() { d.DrawArrow(+1); }
  void DrawCaption() { d.DrawCaption(); }
  vcl::TRect CellRect(int col, int row) const { return d.CellRect(col, row); }
  vcl::TPoint CellPoint(int col, int row) const { return d.CellPoint(col, row); }
  vcl::TRect MonthRect(int month) const { return d.MonthRect(month); }
  vcl::TRect ArrowZone(int side) const { return d.Arrow(side).Zone; }
  vcl::TRect CaptionZone() const { return d.CaptionZone(); }
};

// Pixels of `now` that differ from `before` outside the given rectangles.
inline int ChangedOutside(const QImage& now, const QImage& before,
                          std::initializer_list<vcl::TRect> keep) {
  int n = 0;
  for (int y = 0; y < now.height(); ++y)
    for (int x = 0; x < now.width(); ++x)
      if (std::none_of(keep.begin(), keep.end(), [&](const vcl::TRect& r) {
            return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
          }))
        n += now.pixel(x, y) != before.pixel(x, y);
  return n;
}

// Puts the application's hint display back as a test found it: nothing pending or
// shown, no handler, the usual pause.
inline void ResetHintDisplay() {
  vcl::Application()->CancelHint();
  vcl::Application()->SetOnShowHint(nullptr);
  vcl::Application()->SetHintPause(500);
}

// A calendar in Arial 11 pixels, the demo's font, without a window yet.
inline std::unique_ptr<TDayvane> ArialCalendar() {
  auto calendar = std::make_unique<TDayvane>(nullptr);
  vcl::TFont font;
  font.SetName("Arial");
  font.SetHeight(-11);
  calendar->SetFont(&font);
  return calendar;
}

// A date as a serial number, for readable tables.
inline vcl::TDateTime D(int y, int m, int d) {
  return vcl::EncodeDate(vcl::Word(y), vcl::Word(m), vcl::Word(d));
}

// The whole of a file, byte for byte (a stored form, a fuzz input).
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Fixes "now", the locale's names and the message box for every test.
class DayvaneTest : public ::testing::Test {
protected:
  void SetUp() override {
    FPrevClock = vcl::SetClock([this] { return FNow; });
    vcl::TFormatSettings en;
    en.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    en.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    FPrevNames = vcl::SetFormatSettings(en);
    FPrevDlg =
        vcl::SetMessageDlgHandler([this](const std::string& msg, vcl::TMsgDlgType type,
                                         const vcl::TMsgDlgButtons& buttons, std::int32_t help) {
          EXPECT_EQ(type, vcl::mtError);
          EXPECT_EQ(buttons, vcl::TMsgDlgButtons{vcl::mbOK});
          EXPECT_EQ(help, 0);
          Messages.push_back(msg);
          return vcl::mrOk;
        });
  }
  void TearDown() override {
    vcl::SetClock(FPrevClock);
    vcl::SetFormatSettings(FPrevNames);
    vcl::SetMessageDlgHandler(FPrevDlg);
  }
  // Sets "now" to the given day at 10:30.
  // 10:30 on that day; before 30 December 1899 the time counts away from zero.
  void SetToday(int y, int m, int d) {
    const vcl::TDateTime day = D(y, m, d);
    FNow = day < 0 ? day - 0.4375 : day + 0.4375;
  }

  std::vector<std::string> Messages;
  vcl::TDateTime FNow = 36202.4375; // 11 February 1999, 10:30

private:
  vcl::TClockFunc FPrevClock;
  vcl::TFormatSettings FPrevNames;
  vcl::TMessageDlgFunc FPrevDlg;
};
