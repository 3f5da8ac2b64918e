#include "SysUtils.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <chrono>

using namespace vcl;

namespace sysutils_test {

TEST(EncodeDate, KnownSerials) {
  struct Case {
    Word y, m, d;
    double serial;
  } cases[] = {
      {1899, 12, 30, 0},    {1899, 12, 31, 1},  {1900, 1, 1, 2},         {1999, 2, 11, 36202},
      {2000, 2, 29, 36585}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1600, 2, 29, -109512},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << '-' << c.m << '-' << c.d;
    Word y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(std::tuple(y, m, d), std::tuple(c.y, c.m, c.d));
  }
}

TEST(EncodeDate, RefusesDatesThatDoNotExist) {
  struct Case {
    Word y, m, d;
  } cases[] = {{0, 1, 1},     {10000, 1, 1}, {1999, 0, 1},  {1999, 13, 1}, {1999, 1, 0},
               {1999, 2, 29}, {1900, 2, 29}, {1999, 4, 31}, {1999, 1, 32}};
  for (const Case& c : cases) {
    try {
      EncodeDate(c.y, c.m, c.d);
      ADD_FAILURE() << "accepted " << c.y << '-' << c.m << '-' << c.d;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "Invalid argument to date encode");
    }
  }
}

TEST(DecodeDate, IgnoresTimeOfDayAndRangeEnds) {
  // A time of day counts away from zero: before 30 December 1899 the serial is the
  // day's whole part minus the time, and the date is the whole part toward zero.
  const struct {
    double serial;
    int y, m, d; // 0, 0, 0: outside years 1..9999
  } cases[] = {
      {36202.75, 1999, 2, 11},   {-693593.0, 1, 1, 1},
      {-693593.4375, 1, 1, 1},                         // 1 January of year 1 at 10:30
      {-693593.999, 1, 1, 1},    {-1.5, 1899, 12, 29}, // 29 December 1899 at noon
      {2958465.0, 9999, 12, 31}, {2958465.99, 9999, 12, 31},
      {2958466.0, 0, 0, 0}, // the day after 31 December 9999
      {-693594.0, 0, 0, 0}, // the day before 1 January of year 1
      {-693594.25, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Word y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(std::tuple(int(y), int(m), int(d)), std::tuple(c.y, c.m, c.d)) << c.serial;
  }
}

TEST(DecodeDate, EveryDayAsTheStandardLibraryHasIt) {
  // Every day from 1 January of year 1 to 31 December 9999, against std::chrono.
  using namespace std::chrono;
  const sys_days epoch = sys_days(year(1899) / December / 30);
  int wrong = 0;
  for (int serial = int(FirstDate); serial <= int(LastDate); ++serial) {
    const year_month_day expected{epoch + days(serial)};
    Word y, m, d;
    DecodeDate(serial < 0 ? serial - 0.5 : serial + 0.5, y, m, d); // a time of day too
    if ((y != int(expected.year()) || m != unsigned(expected.month()) ||
         d != unsigned(expected.day())) &&
        ++wrong <= 5)
      ADD_FAILURE() << "serial " << serial << ": " << y << "-" << m << "-" << d;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(DayOfWeek, SundayIsOne) {
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7); // Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(1999, 2, 1)), 2);   // Monday
  EXPECT_EQ(DayOfWeek(EncodeDate(1999, 8, 1)), 1);   // Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);      // Monday, proleptic Gregorian
  EXPECT_EQ(DayOfWeek(EncodeDate(1999, 2, 11) + 0.9), 5);
}

TEST(Clock, SeamReplacesAndRestoresNow) {
  auto previous = SetClock([] { return 36202.5; });
  EXPECT_EQ(Now(), 36202.5);
  SetClock(previous);
  EXPECT_GT(Now(), 40000); // the real clock again
}

TEST(Clock, DateIsNowsDayThroughTheSeamAndWithout) {
  auto previous = SetClock([] { return 36202.75; });
  EXPECT_EQ(Date(), 36202);
  SetClock([] { return 36203.0; }); // a new clock is heard at once
  EXPECT_EQ(Date(), 36203);
  SetClock(previous);
  // The real clock: read between two readings of Now, it is the day of one of them
  // (midnight may fall in between).
  for (int i = 0; i < 3; ++i) {
    const TDateTime before = DateOf(Now());
    const TDateTime today = Date();
    const TDateTime after = DateOf(Now());
    EXPECT_TRUE(today == before || today == after) << today << " " << before << " " << after;
  }
}

TEST(Clock, RealNowIsTheLocalWallClock) {
  const QDateTime qt = QDateTime::currentDateTime();
  const QDate d = qt.date();
  const double expected = EncodeDate(Word(d.year()), Word(d.month()), Word(d.day())) +
                          qt.time().msecsSinceStartOfDay() / 86400000.0;
  EXPECT_NEAR(Now(), expected, 5.0 / 86400); // read a moment apart: within five seconds
}

TEST(Text, IntToStr) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(1999), "1999");
  EXPECT_EQ(IntToStr(-5), "-5");
}

TEST(Text, ShortStringsCutByCharacters) {
  EXPECT_EQ(TShortString<2>("Mon").str(), "Mo");
  EXPECT_EQ(TShortString<3>("mrt").str(), "mrt");
  EXPECT_EQ(TShortString<3>("").str(), "");
  // "fév." and "Вс": multi-byte characters are never split.
  EXPECT_EQ(TShortString<3>("f\xC3\xA9v.").str(), "f\xC3\xA9v");
  EXPECT_EQ(TShortString<2>("\xD0\x92\xD1\x81\xD0\xBA").str(), "\xD0\x92\xD1\x81");
  EXPECT_EQ(Utf8Length("f\xC3\xA9v."), 4u);
  // A broken sequence counts byte by byte.
  EXPECT_EQ(TShortString<2>("\xC3"
                            "ab")
                .str(),
            "\xC3"
            "a");
}

TEST(Locale, SeamSuppliesNames) {
  TFormatSettings nl;
  nl.ShortDayNames = {"zo", "ma", "di", "wo", "do", "vr", "za"};
  nl.ShortMonthNames = {"jan", "feb", "mrt", "apr", "mei", "jun",
                        "jul", "aug", "sep", "okt", "nov", "dec"};
  const TFormatSettings previous = SetFormatSettings(nl);
  EXPECT_EQ(FormatSettings().ShortDayNames[1], "ma");
  SetFormatSettings(previous);
  ResetFormatSettings(); // C.UTF-8 in tests: English names
  EXPECT_EQ(FormatSettings().ShortDayNames[0], "Sun");
  EXPECT_EQ(FormatSettings().ShortMonthNames[11], "Dec");
}

TEST(Locale, FormatDateTimeWritesDatesOut) {
  TFormatSettings de;
  de.ShortDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  de.LongDayNames = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                     "Donnerstag", "Freitag", "Samstag"};
  de.ShortMonthNames = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                        "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  de.LongMonthNames = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                       "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  de.LongDateFormat = "dddd, d. mmmm yyyy";
  const TFormatSettings previous = SetFormatSettings(de);
  const TDateTime thursday = EncodeDate(1999, 2, 11);
  const struct {
    const char* format;
    TDateTime date;
    const char* expected;
  } cases[] = {
      {"dddddd", thursday, "Donnerstag, 11. Februar 1999"},
      {"d/m/yy", EncodeDate(2005, 3, 7), "7/3/05"},
      {"dd-mm-yyyy", EncodeDate(5, 3, 7), "07-03-0005"},
      {"ddd d mmm", EncodeDate(2000, 3, 1), "Mi 1 Mär"},
      {"mmmm yyyy", thursday, "Februar 1999"},
      {"'day' d \"of\" m, it''s", thursday, "day 11 of 2, it's"},
      {"DDDD D MMMM YYYY", EncodeDate(9999, 12, 31), "Freitag 31 Dezember 9999"},
      {"dddd d mmmm", 0.0, "Samstag 30 Dezember"}, // day 0 of the serial dates
      {"dddd, d mmmm yyyy", -700000.0, ",   "},    // before year 1: the parts left out
      {"'unclosed", thursday, "unclosed"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(c.format, c.date), c.expected) << c.format;
  SetFormatSettings(previous);
  ResetFormatSettings(); // C.UTF-8 in tests: English names, Qt's default long format
  EXPECT_EQ(FormatDateTime("dddddd", thursday), "Thursday, 11 February 1999");
}

} // namespace sysutils_test
