// Run-time library essentials: exceptions, serial dates, the clock and the
// locale's name tables, integer text and UTF-8 short strings.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vcl {

using Word = std::uint16_t;
using SmallInt = std::int16_t;
using Integer = std::int32_t;
using Cardinal = std::uint32_t;

// ---- Exceptions ----------------------------------------------------------

// Base of every error the layer raises; what() is the user-facing message.
class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A conversion that has no answer, such as a date that does not exist.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// ---- Serial dates --------------------------------------------------------

// Days since 30 December 1899; the fraction is the time of day.
using TDateTime = double;

inline constexpr Word MinYear = 1;
inline constexpr Word MaxYear = 9999;
// The serials of the first and the last day: 1 January of year 1, 31 December 9999.
inline constexpr double FirstDate = -693593;
inline constexpr double LastDate = 2958465;

bool IsLeapYear(Word year);
// The proleptic Gregorian length of a month; 0 for a month outside 1..12.
Word MonthDays(Word month, Word year);

// Whole-day serial of a date in years 1..9999; false when it does not exist.
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
// As TryEncodeDate, but fails with EConvertError "Invalid argument to date encode".
TDateTime EncodeDate(Word year, Word month, Word day);
// Year, month and day of the whole-day part; all zero outside years 1..9999.
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime date);
// The whole-day part of a serial date (the date without its time of day).
TDateTime DateOf(TDateTime date);

// The current local date and time, through the clock seam.
TDateTime Now();
// Today's date (no time of day), through the clock seam; cheap enough to ask per cell.
TDateTime Date();
using TClockFunc = std::function<TDateTime()>;
// Replaces the clock (an empty function restores the real one); returns the previous clock.
TClockFunc SetClock(TClockFunc clock);

// ---- Text ----------------------------------------------------------------

std::string IntToStr(std::int64_t value);

// The number of characters (code points) of UTF-8 text; a stray byte counts as one.
std::size_t Utf8Length(std::string_view text);
// The first `count` characters of UTF-8 text, never splitting a character.
std::string Utf8Left(std::string_view text, std::size_t count);

// A text of at most N characters that cuts longer values silently.
template <std::size_t N> class TShortString {
public:
  TShortString() = default;
  explicit TShortString(std::string_view text) : FText(Utf8Left(text, N)) {}
  TShortString& operator=(std::string_view text) {
    FText = Utf8Left(text, N);
    return *this;
  }

  const std::string& str() const { return FText; }
  bool empty() const { return FText.empty(); }
  static constexpr std::size_t MaxLength = N;

  friend bool operator==(const TShortString& a, const TShortString& b) = default;
  friend bool operator==(const TShortString& a, std::string_view b) { return a.FText == b; }

private:
  std::string FText;
};

// ---- Locale --------------------------------------------------------------

// The locale's day names (index 0 = Sunday) and month names (0 = January), short
// and long, and its long date format in FormatDateTime's letters.
struct TFormatSettings {
  std::array<std::string, 7> ShortDayNames;
  std::array<std::string, 12> ShortMonthNames;
  std::array<std::string, 7> LongDayNames;
  std::array<std::string, 12> LongMonthNames;
  std::string LongDateFormat;
};

// The names read from the user's LC_TIME locale when first asked.
const TFormatSettings& FormatSettings();
// Replaces the names (tests); returns the previous ones.
TFormatSettings SetFormatSettings(const TFormatSettings& settings);
// Re-reads the names from the user's locale.
void ResetFormatSettings();

// A date written out by a format of letters: d and dd the day (dd with a leading zero),
// ddd and dddd the short and long day name, dddddd the long date format; m, mm, mmm
// and mmmm the month likewise; yy and yyyy the year in two and four digits. Text in
// single or double quotes stands as it is ('' is a quote); any other character too.
std::string FormatDateTime(std::string_view format, TDateTime date);

} // namespace vcl
