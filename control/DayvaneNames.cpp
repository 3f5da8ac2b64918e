/*
 * Fills the day and month name tables from the locale's short names and publishes each name, and
 * the two year start numbers, as a property. Constructors and property writes both store through
 * SetName, and DayName and MonthName read the same table, so a replaced name shows up at the next
 * lookup.
 */
#include "DayvaneNames.h"

#include "Dialogs.h"

using namespace vcl;

namespace {

const char* const DayProps[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};
const char* const MonthProps[12] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};

} // namespace

// ---- TNameofDays ---------------------------------------------------------

TNameofDays::TNameofDays() {
  const auto& names = FormatSettings().ShortDayNames; // 0 = Sunday
  // Day 7 wraps to index 0, which moves Sunday from the front of the locale's list to the end; day
  // 1 takes index 1, Monday.
  for (int day = 1; day <= 7; ++day)
    SetName(day, names[std::size_t(day % 7)]);
}

const TClassInfo& TNameofDays::StaticClass() {
  static const TClassInfo info = [] {
    TClassBuilder<TNameofDays> b("TNameofDays", &TPersistent::StaticClass());
    // The lambdas capture the loop variable by value, since they are called after the loop has
    // ended.
    for (int day = 1; day <= 7; ++day)
      b.StrFn(
          DayProps[day - 1], "TDayStr", [day](TNameofDays& t) { return t.Name(day).str(); },
          [day](TNameofDays& t, const std::string& s) { t.SetName(day, s); });
    return b.Build();
  }();
  return info;
}

std::string TNameofDays::DayName(int index) const {
  // Must come before the lookup: index 0 would become Name(0), whose at() throws.
  if (index < 1 || index > 14)
    return {};
  // Index 14 gives 13 % 7 + 1 = 7, Sunday again.
  return Name((index - 1) % 7 + 1).str();
}

// ---- TNameofMonths -------------------------------------------------------

TNameofMonths::TNameofMonths() {
  const auto& names = FormatSettings().ShortMonthNames;
  for (int month = 1; month <= 12; ++month)
    SetName(month, names[std::size_t(month - 1)]);
}

const TClassInfo& TNameofMonths::StaticClass() {
  static const TClassInfo info = [] {
    TClassBuilder<TNameofMonths> b("TNameofMonths", &TPersistent::StaticClass());
    for (int month = 1; month <= 12; ++month)
      b.StrFn(
          MonthProps[month - 1], "TMonthStr",
          [month](TNameofMonths& t) { return t.Name(month).str(); },
          [month](TNameofMonths& t, const std::string& s) { t.SetName(month, s); });
    return b.Build();
  }();
  return info;
}

std::string TNameofMonths::MonthName(int index) const {
  if (index < 1 || index > 12)
    return {};
  return Name(index).str();
}

// ---- TYearStartAt --------------------------------------------------------

const TClassInfo& TYearStartAt::StaticClass() {
  // Property writes go through the setters, so they meet the same range checks as direct calls.
  static const TClassInfo info =
      TClassBuilder<TYearStartAt>("TYearStartAt", &TPersistent::StaticClass())
          .Int<Integer>("StartDay", "Integer", &TYearStartAt::StartDay, &TYearStartAt::SetStartDay)
          .Int<Integer>("StartMonth", "Integer", &TYearStartAt::StartMonth,
                        &TYearStartAt::SetStartMonth)
          .Build();
  return info;
}

void TYearStartAt::SetStartDay(Integer value) {
  if (value < 1 || value > 31) {
    // The refusal is not returned to the caller, who can only read StartDay back.
    MessageDlg("Invalid day. Should be in [1..31]", mtError, {mbOK}, 0);
    return;
  }
  FStartDay = value;
}

void TYearStartAt::SetStartMonth(Integer value) {
  if (value < 1 || value > 12) {
    MessageDlg("Invalid month. Should be in [1..12]", mtError, {mbOK}, 0);
    return;
  }
  FStartMonth = value;
}

// ---- CapitalizeName ------------------------------------------------------

std::string CapitalizeName(const std::string& name) {
  std::string result = name;
  // Bytes outside A..Z stay as they are, so accented UTF-8 letters keep their case: "ÉTÉ" becomes
  // "ÉtÉ".
  for (char& c : result)
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
  if (!result.empty() && result[0] >= 'a' && result[0] <= 'z')
    result[0] = char(result[0] - 'a' + 'A');
  return result;
}
