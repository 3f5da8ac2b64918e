#include "SysUtils.h"

#include <QLocale>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <optional>

namespace vcl {

namespace {

using namespace std::chrono;

// 30 December 1899, day 0 of the serial dates.
constexpr sys_days SerialEpoch = sys_days(year(1899) / December / 30);
constexpr int FirstSerial = (sys_days(year(1) / January / 1) - SerialEpoch).count();
constexpr int LastSerial = (sys_days(year(9999) / December / 31) - SerialEpoch).count();
static_assert(FirstSerial == FirstDate && LastSerial == LastDate);

TClockFunc& ClockSlot() {
  static TClockFunc clock;
  return clock;
}

TDateTime RealNow() {
  // The local wall-clock date and time (libstdc++ 12 has no time zones yet). The C
  // library reads the zone once; QDateTime would read it again at every call, and a
  // calendar's date-hint handler asks for today once per cell in every paint. The
  // conversion of the last second asked about is kept for the same reason.
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  thread_local std::time_t lastSeconds = -1;
  thread_local std::tm local{};
  if (seconds != lastSeconds) {
    if (!localtime_r(&seconds, &local))
      return 0;
    lastSeconds = seconds;
  }
  const long ms = long(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  // (A leap second counts as the last second of its minute.)
  const long dayMs =
      ((local.tm_hour * 60L + local.tm_min) * 60 + std::min(local.tm_sec, 59)) * 1000 + ms;
  return EncodeDate(Word(local.tm_year + 1900), Word(local.tm_mon + 1), Word(local.tm_mday)) +
         double(dayMs) / 86400000.0;
}

// Qt writes the month as M where our formats have m; quoted text stays as it is.
std::string FromQtDateFormat(std::string format) {
  bool quoted = false;
  for (char& c : format) {
    if (c == '\'')
      quoted = !quoted;
    else if (c == 'M' && !quoted)
      c = 'm';
  }
  return format;
}

TFormatSettings ReadLocaleNames() {
  // LC_TIME (then LC_ALL / LANG) decides, as for any date text of the user's.
  const QLocale locale = QLocale::system();
  TFormatSettings names;
  for (int i = 0; i < 7; ++i) {
    // Qt counts 1 = Monday .. 7 = Sunday; our table starts with Sunday.
    const int qtDay = i == 0 ? 7 : i;
    names.ShortDayNames[i] = locale.dayName(qtDay, QLocale::ShortFormat).toStdString();
  }
  for (int i = 0; i < 7; ++i) {
    const int qtDay = i == 0 ? 7 : i;
    names.LongDayNames[i] = locale.dayName(qtDay, QLocale::LongFormat).toStdString();
  }
  for (int m = 0; m < 12; ++m) {
    names.ShortMonthNames[m] = locale.monthName(m + 1, QLocale::ShortFormat).toStdString();
    names.LongMonthNames[m] = locale.monthName(m + 1, QLocale::LongFormat).toStdString();
  }
  names.LongDateFormat = FromQtDateFormat(locale.dateFormat(QLocale::LongFormat).toStdString());
  return names;
}

std::optional<TFormatSettings>& FormatSlot() {
  static std::optional<TFormatSettings> settings;
  return settings;
}

// Bytes of the character that starts at text[i]; a broken sequence's lead byte stands alone.
std::size_t Utf8CharSize(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t len = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
  if (i + len > text.size())
    return 1;
  for (std::size_t k = 1; k < len; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
      return 1;
  return len;
}

} // namespace

bool IsLeapYear(Word y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

Word MonthDays(Word month, Word y) {
  static constexpr std::array<Word, 12> Lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12)
    return 0;
  return month == 2 && IsLeapYear(y) ? 29 : Lengths[month - 1];
}

bool TryEncodeDate(Word y, Word month, Word day, TDateTime& date) {
  if (y < MinYear || y > MaxYear || day < 1 || day > MonthDays(month, y))
    return false;
  const sys_days d = sys_days(year(y) / std::chrono::month(month) / std::chrono::day(day));
  date = double((d - SerialEpoch).count());
  return true;
}

TDateTime EncodeDate(Word y, Word month, Word day) {
  TDateTime date = 0;
  if (!TryEncodeDate(y, month, day, date))
    throw EConvertError("Invalid argument to date encode");
  return date;
}

void DecodeDate(TDateTime date, Word& y, Word& month, Word& day) {
  y = month = day = 0;
  // The day is the whole part toward zero: a time of day counts away from zero, so
  // -693593.25 is 1 January of year 1, a quarter of a day in. (Infinities and NaN fail
  // the range test; a date-hint handler decodes every cell of every paint.)
  if (!(date > FirstSerial - 1 && date < LastSerial + 1))
    return;
  // Neri and Schneider's day-to-date conversion ("Euclidean affine functions and
  // their application to calendar algorithms", 2022): all in unsigned 32-bit
  // arithmetic, on a day count that starts at 1 March of a year far enough back for
  // every date to count up from it; a year then ends with February.
  constexpr std::uint32_t Shift = 82; // whole 400-year eras before the Unix epoch
  constexpr std::uint32_t EraDays = 146097;
  constexpr std::int32_t UnixEpochSerial = 25569; // 1 January 1970
  const std::uint32_t n = std::uint32_t(int(date) - UnixEpochSerial + 719468 + EraDays * Shift);
  const std::uint32_t n1 = 4 * n + 3;
  const std::uint32_t century = n1 / EraDays;
  const std::uint32_t n2 = 4 * (n1 % EraDays / 4) + 3; // (the day in its century)
  const std::uint64_t p2 = std::uint64_t(2939745) * n2;
  const std::uint32_t yearInCentury = std::uint32_t(p2 >> 32);
  const std::uint32_t dayOfYear = std::uint32_t(p2) / 2939745 / 4;
  const std::uint32_t n3 = 2141 * dayOfYear + 197913;
  const bool january = dayOfYear >= 306; // January or February: the next calendar year
  y = Word(100 * century + yearInCentury - 400 * Shift + (january ? 1 : 0));
  month = Word(january ? (n3 >> 16) - 12 : n3 >> 16);
  day = Word((n3 & 0xFFFF) / 2141 + 1);
}

int DayOfWeek(TDateTime date) {
  // 30 December 1899 was a Saturday.
  const long long serial = (long long)std::trunc(date);
  const long long k = ((serial + 6) % 7 + 7) % 7; // 0 = Sunday
  return int(k) + 1;
}

TDateTime DateOf(TDateTime date) {
  return std::trunc(date);
}

TDateTime Now() {
  const TClockFunc& clock = ClockSlot();
  return clock ? clock() : RealNow();
}

TDateTime Date() {
  if (const TClockFunc& clock = ClockSlot())
    return DateOf(clock());
  // A date-hint handler asks for today once per cell in every paint: the clock read is
  // the C library's second counter, and the date of the last second asked about is
  // kept. (That counter may turn a clock tick, a few milliseconds, after Now's.)
  const std::time_t seconds = std::time(nullptr);
  thread_local std::time_t lastSeconds = -1;
  thread_local TDateTime today = 0;
  if (seconds != lastSeconds) {
    std::tm local{};
    if (!localtime_r(&seconds, &local))
      return 0;
    today = EncodeDate(Word(local.tm_year + 1900), Word(local.tm_mon + 1), Word(local.tm_mday));
    lastSeconds = seconds;
  }
  return today;
}

TClockFunc SetClock(TClockFunc clock) {
  return std::exchange(ClockSlot(), std::move(clock));
}

std::string IntToStr(std::int64_t value) {
  return std::to_string(value);
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += Utf8CharSize(text, i))
    ++n;
  return n;
}

std::string Utf8Left(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < count && i < text.size(); ++n)
    i += Utf8CharSize(text, i);
  return std::string(text.substr(0, i));
}

const TFormatSettings& FormatSettings() {
  auto& slot = FormatSlot();
  if (!slot)
    slot = ReadLocaleNames();
  return *slot;
}

TFormatSettings SetFormatSettings(const TFormatSettings& settings) {
  TFormatSettings previous = FormatSettings();
  FormatSlot() = settings;
  return previous;
}

void ResetFormatSettings() {
  FormatSlot() = ReadLocaleNames();
}

namespace {

// Appends value in at least `digits` digits.
void AppendNumber(std::string& out, int value, int digits) {
  std::string text = std::to_string(value);
  if (text.size() < std::size_t(digits))
    text.insert(0, std::size_t(digits) - text.size(), '0');
  out += text;
}

void AppendFormatted(std::string& out, std::string_view format, TDateTime date, int depth);

// Appends the part of the date that a run of `run` letters `lower` (d, m or y) stands
// for; the date lies in years 1..9999.
void AppendPart(std::string& out, char lower, std::size_t run, TDateTime date, int depth) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  const TFormatSettings& names = FormatSettings();
  if (lower == 'd') {
    if (run >= 6 && depth == 0)
      AppendFormatted(out, names.LongDateFormat, date, depth + 1);
    else if (run >= 4)
      out += names.LongDayNames[std::size_t(DayOfWeek(date) - 1)];
    else if (run == 3)
      out += names.ShortDayNames[std::size_t(DayOfWeek(date) - 1)];
    else
      AppendNumber(out, d, int(run));
  } else if (lower == 'm') {
    if (run >= 4)
      out += names.LongMonthNames[m - 1];
    else if (run == 3)
      out += names.ShortMonthNames[m - 1];
    else
      AppendNumber(out, m, int(run));
  } else {
    if (run <= 2)
      AppendNumber(out, y % 100, 2);
    else
      AppendNumber(out, y, 4);
  }
}

void AppendFormatted(std::string& out, std::string_view format, TDateTime date, int depth) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      // Quoted text up to the closing quote; a doubled quote stands for itself.
      std::size_t end = format.find(c, i + 1);
      if (end == std::string_view::npos)
        end = format.size();
      if (end == i + 1 && c == '\'')
        out += c;
      else
        out += format.substr(i + 1, end - i - 1);
      i = std::min(end + 1, format.size());
      continue;
    }
    const char lower = char(c | 0x20);
    if (lower != 'd' && lower != 'm' && lower != 'y') {
      out += c;
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < format.size() && char(format[i + run] | 0x20) == lower)
      ++run;
    i += run;
    if (d != 0) // (none outside years 1..9999)
      AppendPart(out, lower, run, date, depth);
  }
}

} // namespace

std::string FormatDateTime(std::string_view format, TDateTime date) {
  std::string out;
  AppendFormatted(out, format, date, 0);
  return out;
}

} // namespace vcl
