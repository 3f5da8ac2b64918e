// The name tables and the year start of the calendar control.
#pragma once

#include "Classes.h"

#include <array>
#include <string>

using TDayStr = vcl::TShortString<2>;
using TMonthStr = vcl::TShortString<3>;

// Seven day names, Monday first; defaults are the locale's abbreviations cut to 2.
class TNameofDays : public vcl::TPersistent {
public:
  TNameofDays();
  static const vcl::TClassInfo& StaticClass();
  const vcl::TClassInfo& ClassType() const override { return StaticClass(); }

  // 1 = Monday .. 7 = Sunday.
  const TDayStr& Name(int day) const { return FNames.at(std::size_t(day - 1)); }
  void SetName(int day, const std::string& name) { FNames.at(std::size_t(day - 1)) = name; }
  // Indexes 1..14 run through the week twice (1 and 8 are Monday); others give "".
  std::string DayName(int index) const;

private:
  std::array<TDayStr, 7> FNames;
};

// Twelve month names, January first; defaults are the locale's abbreviations cut to 3.
class TNameofMonths : public vcl::TPersistent {
public:
  TNameofMonths();
  static const vcl::TClassInfo& StaticClass();
  const vcl::TClassInfo& ClassType() const override { return StaticClass(); }

  const TMonthStr& Name(int month) const { return FNames.at(std::size_t(month - 1)); }
  void SetName(int month, const std::string& name) { FNames.at(std::size_t(month - 1)) = name; }
  // Indexes 1..12; others give "".
  std::string MonthName(int index) const;

private:
  std::array<TMonthStr, 12> FNames;
};

// The day of the year on which week numbering restarts; 1 January by default.
// Each value is checked against its own range only: 31 February can be set.
class TYearStartAt : public vcl::TPersistent {
public:
  static const vcl::TClassInfo& StaticClass();
  const vcl::TClassInfo& ClassType() const override { return StaticClass(); }

  vcl::Integer StartDay() const { return FStartDay; }
  // 1..31, else the error box "Invalid day. Should be in [1..31]" and no change.
  void SetStartDay(vcl::Integer value);
  vcl::Integer StartMonth() const { return FStartMonth; }
  // 1..12, else the error box "Invalid month. Should be in [1..12]" and no change.
  void SetStartMonth(vcl::Integer value);

private:
  vcl::Integer FStartDay = 1;
  vcl::Integer FStartMonth = 1;
};

// ASCII letters to lower case, then the first one (if a letter) to upper case: "mrt" -> "Mrt".
std::string CapitalizeName(const std::string& name);
