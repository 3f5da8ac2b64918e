// The control without a window: construction, the date state, property writes,
// loading, sizing from the font, and the names.
#include "dayvane_support.h"

#include "FormReader.h"

#include <QFontMetrics>

using namespace vcl;

namespace dayvane_state_test {

// Splits a serial date with DecodeDate and widens the Word parts to int, so that a result compares
// directly with tuples of plain int literals such as (1999, 2, 28).
std::tuple<int, int, int> Ymd(TDateTime date) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  return {y, m, d};
}

// The fixture's clock stands at 36202.4375, which is 11 February 1999 at 10:30. The control must
// take the whole day, 36202, and drop the .4375.
TEST_F(DayvaneTest, ConstructionDefaults) {
  TDayvane dv(nullptr);
  TDayvaneAccess a{dv};
  EXPECT_EQ(a.Date(), D(1999, 2, 11)); // today, without the time of day
  EXPECT_EQ(a.ViewDate(), D(1999, 2, 11));
  // Zero means that no date has been saved yet. SetDate or an accepted write of Day, Month or Year
  // fills it later, but construction does not.
  EXPECT_EQ(a.SavedDate(), 0);
  EXPECT_EQ(a.Caption(), "Feb 1999");
  EXPECT_EQ(std::tuple(dv.Width(), dv.Height()), std::tuple(132, 135));
  EXPECT_EQ(std::tuple(a.StreamDay(), a.StreamMonth(), a.StreamYear()), std::tuple(11, 2, 1999));
  EXPECT_EQ(std::tuple(dv.Day(), dv.Month(), dv.Year()), std::tuple(11, 2, 1999));
  EXPECT_EQ(std::tuple(a.GridLeft(), a.GridTop(), a.CellWidth(), a.CellHeight()),
            std::tuple(0, 16, 0, 0));
  EXPECT_EQ(std::tuple(dv.TextColor(), dv.SelectColor(), dv.InversColor(), dv.WeekendColor()),
            std::tuple(clBlack, clTeal, clWhite, clRed));
  // Days are numbered from 1 for Monday to 7 for Sunday, so by default the week starts on Sunday.
  EXPECT_EQ(dv.StartDay(), 7);
  EXPECT_TRUE(dv.DayMode());
  EXPECT_TRUE(dv.MonthSelect());
  EXPECT_FALSE(dv.EventHints());
  EXPECT_FALSE(dv.ShowWeeks());
  EXPECT_EQ(dv.Color(), clBtnFace);
  // The same colour as a plain number: the high bit plus 15, read as a signed 32-bit integer, is
  // -2147483648 + 15. This pins the sign as well as the bits.
  EXPECT_EQ(dv.Color(), -2147483633);
  EXPECT_EQ(std::tuple(dv.BevelOuter(), dv.BevelInner(), dv.BevelWidth(), dv.BorderWidth()),
            std::tuple(bvRaised, bvNone, 1, 0));
  EXPECT_FALSE(dv.TabStop());
  EXPECT_EQ(dv.Caption(), "");
  EXPECT_EQ(dv.Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(dv.Font()->Height(), -11);
  EXPECT_EQ(std::tuple(dv.YearStartAt()->StartDay(), dv.YearStartAt()->StartMonth()),
            std::tuple(1, 1));
  // Day names keep two characters, so the fixture's "Mon" becomes "Mo", while month names keep
  // three.
  EXPECT_EQ(dv.NameofDays()->Name(1), "Mo");
  EXPECT_EQ(dv.NameofDays()->Name(7), "Su"); // from the locale's Sunday, not its Monday
  EXPECT_EQ(dv.NameofMonths()->Name(5), "May");
  EXPECT_TRUE(Messages.empty());
}

// A step moves the view date, cuts the day to the length of the target month and copies the result
// to the selected date. 31 January 1999 plus one month gives 28 February, because 1999 has no
// 29th.
TEST_F(DayvaneTest, ChangeMonthAndYearClampTheDay) {
  struct Case {
    TDateTime from;
    int months, years;
    TDateTime to;
    const char* caption;
  } cases[] = {
      {D(1999, 1, 31), 1, 0, D(1999, 2, 28), "Feb 1999"},
      {D(1999, 12, 10), 1, 0, D(2000, 1, 10), "Jan 2000"},
      {D(2000, 3, 31), -1, 0, D(2000, 2, 29), "Feb 2000"},
      {D(2000, 1, 5), -1, 0, D(1999, 12, 5), "Dec 1999"},
      {D(1999, 5, 7) + 0.75, 0, 0, D(1999, 5, 7), "May 1999"},
      {D(2000, 2, 29), 0, 1, D(2001, 2, 28), "Feb 2001"},
      {D(2000, 2, 29), 0, -1, D(1999, 2, 28), "Feb 1999"},
      {D(2000, 2, 29), 0, 4, D(2004, 2, 29), "Feb 2004"},
  };
  // Each row gets a new control, so the saved date starts at 0 every time and the last check in
  // the loop means something.
  for (const Case& c : cases) {
    TDayvane dv(nullptr);
    TDayvaneAccess a{dv};
    a.ViewDate() = c.from;
    // An unrelated selected date shows that the step starts from the view date and then overwrites
    // the selection, rather than moving the selection by itself.
    a.Date() = D(1990, 1, 1);
    // A row uses one kind of step. The row with both counts at zero goes to ChangeMonth(0), which
    // still drops the time of day: 7 May at 18:00 becomes 7 May.
    if (c.years)
      a.ChangeYear(SmallInt(c.years));
    else
      a.ChangeMonth(SmallInt(c.months));
    EXPECT_EQ(a.ViewDate(), c.to) << c.caption;
    EXPECT_EQ(a.Date(), c.to) << c.caption;
    EXPECT_EQ(a.Caption(), c.caption);
    EXPECT_EQ(a.SavedDate(), 0); // steps never touch the saved date
  }
}

// Dates run from 1 January of year 1 to 31 December 9999. A step over either end must throw before
// it stores anything, so dates and caption have to be read again after the exception.
TEST_F(DayvaneTest, StepsPastTheRangeFailAndChangeNothing) {
  TDayvane dv(nullptr);
  TDayvaneAccess a{dv};
  a.SetDate(31, 12, 9999);
  EXPECT_THROW(a.ChangeMonth(1), EConvertError);
  EXPECT_THROW(a.ChangeYear(1), EConvertError);
  EXPECT_EQ(a.ViewDate(), D(9999, 12, 31));
  EXPECT_EQ(a.Caption(), "Dec 9999");
  a.SetDate(1, 1, 1);
  EXPECT_THROW(a.ChangeMonth(-1), EConvertError);
  EXPECT_THROW(a.ChangeYear(-1), EConvertError);
  EXPECT_EQ(std::tuple(a.ViewDate(), a.Date()), std::tuple(D(1, 1, 1), D(1, 1, 1)));
  // The year is written without padding, so year 1 is a single digit in the caption.
  EXPECT_EQ(a.Caption(), "Jan 1");
}

TEST_F(DayvaneTest, SetDateSetsAllThreeDatesOrNothing) {
  TDayvane dv(nullptr);
  TDayvaneAccess a{dv};
  // 1999 is not a leap year, so encoding 29 February throws. The selected date stays at the
  // fixture's today and the saved date stays 0, which shows that nothing was stored halfway.
  EXPECT_THROW(a.SetDate(29, 2, 1999), EConvertError);
  EXPECT_EQ(a.Date(), D(1999, 2, 11));
  EXPECT_EQ(a.SavedDate(), 0);
  a.SetDate(29, 2, 2000);
  EXPECT_EQ(std::tuple(a.Date(), a.ViewDate(), a.SavedDate()),
            std::tuple(D(2000, 2, 29), D(2000, 2, 29), D(2000, 2, 29)));
  EXPECT_EQ(a.Caption(), "Feb 2000");
}

// Each write of Day, Month or Year is joined with the other two stream parts and taken only if the
// three form a real date. Otherwise the part is dropped and a message is shown, so the order of
// writes decides the outcome.
TEST_F(DayvaneTest, DatePartWritesCombineWithTheLastWrittenParts) {
  struct Step {
    char part; // 'd', 'm' or 'y'
    int value;
    bool accepted;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::tuple<int, int, int> selected;
  } cases[] = {
      {"day 30 in February is refused, 28 is taken",
       {{'d', 11, true}, {'m', 2, true}, {'y', 1999, true}, {'d', 30, false}, {'d', 28, true}},
       {1999, 2, 28}},
      {"year 0 and 10000 are refused", {{'y', 0, false}, {'y', 10000, false}}, {1999, 1, 11}},
      {"month 13 and day 0 are refused", {{'m', 13, false}, {'d', 0, false}}, {1999, 1, 11}},
      {"29 February needs a leap year first",
       {{'d', 29, true}, {'y', 1999, true}, {'y', 2000, true}, {'m', 2, true}, {'y', 2001, false}},
       {2000, 2, 29}},
  };
  // The clock has to be set before the controls are built, because construction fills the stream
  // parts from it. Every case therefore starts from 11 January 1999.
  SetToday(1999, 1, 11);
  for (const Case& c : cases) {
    // The message list belongs to the fixture and outlives each control, so it is emptied to let
    // the count below cover this case alone.
    Messages.clear();
    TDayvane dv(nullptr);
    TDayvaneAccess a{dv};
    std::size_t refused = 0;
    for (const Step& s : c.steps) {
      // The state just before the write. A refused write must leave all three stream parts and the
      // selected date equal to it. In the leap year case, the year 2001 is refused because 29
      // February 2001 does not exist, so 2000 stays.
      const auto before = std::tuple(a.StreamDay(), a.StreamMonth(), a.StreamYear(), a.Date());
      if (s.part == 'd')
        dv.SetDay(Word(s.value));
      else if (s.part == 'm')
        dv.SetMonth(Word(s.value));
      else
        dv.SetYear(Word(s.value));
      if (!s.accepted) {
        ++refused;
        EXPECT_EQ(std::tuple(a.StreamDay(), a.StreamMonth(), a.StreamYear(), a.Date()), before)
            << c.name;
      }
      // The stream fields always form a date that exists.
      TDateTime probe;
      EXPECT_TRUE(TryEncodeDate(a.StreamYear(), a.StreamMonth(), a.StreamDay(), probe)) << c.name;
    }
    // This builds a vector with one "Invalid date" for each refused write, so it also fails if an
    // accepted write shows a message.
    EXPECT_EQ(Messages, std::vector<std::string>(refused, "Invalid date")) << c.name;
    EXPECT_EQ(Ymd(a.Date()), c.selected) << c.name;
  }
}

// Reading and writing a date part use different sources: the getters decode the selected date,
// while the setters combine the new part with the stream parts.
TEST_F(DayvaneTest, DatePartWritesIgnoreTheSelectedDate) {
  TDayvane dv(nullptr);
  TDayvaneAccess a{dv};
  dv.SetDay(11);
  dv.SetYear(1999);
  // The user picks 20 March 2000 (a click sets the selected and view dates only).
  a.Date() = a.ViewDate() = D(2000, 3, 20);
  EXPECT_EQ(dv.Day(), 20);
  // The stream parts are still 11, 2 and 1999, so month 5 gives 11 May 1999 and not 20 May 2000.
  // The date picked by the user is replaced.
  dv.SetMonth(5);
  EXPECT_EQ(Ymd(a.Date()), std::tuple(1999, 5, 11));
  EXPECT_TRUE(Messages.empty());
}

TEST_F(DayvaneTest, LoadedSelectsTheStreamDate) {
  // A stored Day of 31 against a 30-day month at construction is refused while loading;
  // the loaded date keeps the construction day.
  SetToday(1999, 4, 15);
  TDayvane dv(nullptr);
  TDayvaneAccess a{dv};
  dv.BeginLoading();
  // April has 30 days, so 31 is refused and the day stays 15. The month then gives 15 February
  // 1999, and the year 15 February 1998.
  dv.SetDay(31);
  dv.SetMonth(2);
  dv.SetYear(1998);
  // Puts a different date in the selected and view dates, so that the checks below pass only if
  // Loaded itself sets both again from the stream parts.
  a.Date() = a.ViewDate() = D(2005, 5, 5);
  dv.Loaded();
  EXPECT_EQ(Messages, std::vector<std::string>{"Invalid date"});
  EXPECT_EQ(Ymd(a.Date()), std::tuple(1998, 2, 15));
  EXPECT_EQ(a.ViewDate(), a.Date());
  EXPECT_EQ(a.SavedDate(), D(1998, 2, 15)); // from the last accepted write
  EXPECT_FALSE(dv.ComponentState().Contains(csLoading));
}

TEST_F(DayvaneTest, SimpleWritesStoreAndClamp) {
  TDayvane dv(nullptr);
  // Values outside 1 to 7 move to the nearest end without a message: 0 and -5 become 1, and 9
  // becomes 7.
  for (auto [written, stored] : {std::pair{0, 1}, {-5, 1}, {9, 7}, {3, 3}, {7, 7}}) {
    dv.SetStartDay(written);
    EXPECT_EQ(dv.StartDay(), stored) << written;
  }
  dv.SetSelectColor(clRed);
  dv.SetMonthSelect(false);
  dv.SetEventHints(true);
  EXPECT_EQ(dv.SelectColor(), clRed);
  EXPECT_FALSE(dv.MonthSelect());
  EXPECT_TRUE(dv.EventHints());
  EXPECT_TRUE(Messages.empty());
}

// Writing DayMode stores the flag only, while ToggleDayMode also rebuilds the caption. Code that
// relies on the caption after a plain write would still see the old text.
TEST_F(DayvaneTest, DayModeAndToggleCaptions) {
  TDayvane dv(nullptr);
  TDayvaneAccess a{dv};
  dv.SetDayMode(false);
  EXPECT_EQ(a.Caption(), "Feb 1999"); // the write leaves the caption alone
  dv.SetDayMode(true);
  a.ToggleDayMode();
  EXPECT_FALSE(dv.DayMode());
  EXPECT_EQ(a.Caption(), "1999");
  a.ToggleDayMode();
  EXPECT_EQ(a.Caption(), "Feb 1999");
  // A new month name shows only when the caption is next rebuilt.
  dv.NameofMonths()->SetName(2, "feb");
  EXPECT_EQ(a.Caption(), "Feb 1999");
  // A step of zero months keeps the date but rebuilds the caption, which is when the changed month
  // name is picked up.
  a.ChangeMonth(0);
  EXPECT_EQ(a.Caption(), "feb 1999");
}

// The three object properties copy the contents of what they are given into objects that the
// control owns. The caller keeps its own object and may change or free it afterwards.
TEST_F(DayvaneTest, NameAndYearStartWritesCopy) {
  TDayvane dv(nullptr);
  auto days = std::make_unique<TNameofDays>();
  days->SetName(1, "ma");
  days->SetName(7, "zo");
  auto months = std::make_unique<TNameofMonths>();
  months->SetName(3, "mrt");
  TYearStartAt start;
  start.SetStartDay(10);
  start.SetStartMonth(4);
  dv.SetNameofDays(days.get());
  dv.SetNameofMonths(months.get());
  dv.SetYearStartAt(&start);
  EXPECT_NE(dv.NameofDays(), days.get());
  EXPECT_EQ(dv.NameofDays()->Name(1), "ma");
  EXPECT_EQ(dv.NameofDays()->Name(7), "zo");
  EXPECT_EQ(dv.NameofMonths()->Name(3), "mrt");
  EXPECT_EQ(std::tuple(dv.YearStartAt()->StartDay(), dv.YearStartAt()->StartMonth()),
            std::tuple(10, 4));
  days->SetName(1, "xx"); // later changes stay the caller's
  days.reset();           // and so does the object
  // Reads the name after the source object is gone. Had the control kept the caller's pointer,
  // this would touch freed memory.
  EXPECT_EQ(dv.NameofDays()->Name(1), "ma");
  dv.SetNameofDays(nullptr); // ignored
  EXPECT_EQ(dv.NameofDays()->Name(1), "ma");
}

// The control sizes itself from its font: each cell is the width of "99" plus 6 and the line
// height plus 4, with seven cells each way and margins of 10 and 26. The week column adds 20 to
// the width only.
TEST_F(DayvaneTest, FontChangesResizeTheControl) {
  TDayvane dv(nullptr);
  TFont arial;
  arial.SetName("Arial");
  arial.SetHeight(-11);
  // The expected sizes are measured with the same QFont that the control's font yields, so the
  // test holds whatever font the platform puts in place of Arial.
  const QFontMetrics fm(arial.ToQFont());
  const int cellW = fm.horizontalAdvance("99") + 6;
  const int cellH = fm.height() + 4;
  dv.SetFont(&arial);
  EXPECT_EQ(dv.Font()->Name(), "Arial");
  EXPECT_NE(dv.Font(), &arial);
  EXPECT_EQ(std::tuple(dv.Width(), dv.Height()), std::tuple(7 * cellW + 10, 7 * cellH + 26));
  dv.SetShowWeeks(true);
  EXPECT_EQ(std::tuple(dv.Width(), dv.Height()), std::tuple(7 * cellW + 30, 7 * cellH + 26));
  // A change made on the control's own font resizes as well, counting the week column.
  dv.Font()->SetHeight(-20);
  const QFontMetrics big(dv.Font()->ToQFont());
  EXPECT_EQ(dv.Width(), 7 * (big.horizontalAdvance("99") + 6) + 30);
  EXPECT_EQ(dv.Height(), 7 * (big.height() + 4) + 26);
  dv.SetShowWeeks(false);
  EXPECT_EQ(dv.Width(), 7 * (big.horizontalAdvance("99") + 6) + 10);
}

// A calendar that counts how often it is given new bounds.
class TBoundsCountingDayvane : public TDayvane {
public:
  using TDayvane::TDayvane;
  // The class record is built once, on the first call. Its parent is the record of TDayvane, so
  // inherited properties such as Font can be found, and its name is the one the form text below
  // uses.
  static const TClassInfo& StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TBoundsCountingDayvane>("TBoundsCountingDayvane", &TDayvane::StaticClass())
            .Creatable()
            .Build();
    return info;
  }
  // Without this override the object would report the class record of TDayvane.
  const TClassInfo& ClassType() const override { return StaticClass(); }
  // Counts every call, even one that repeats the current bounds, and then lets the base class do
  // the real work.
  void SetBounds(Integer left, Integer top, Integer width, Integer height) override {
    ++boundsSet;
    TDayvane::SetBounds(left, top, width, height);
  }
  int boundsSet = 0;
};

// The control is resized once for each font attribute that really changes, not once per assignment
// and not for equal values.
TEST_F(DayvaneTest, TheCalendarResizesOncePerChangedFontAttribute) {
  TBoundsCountingDayvane dv(nullptr);
  auto sizeFor = [](const TFont& font) {
    const QFontMetrics fm(font.ToQFont());
    return std::tuple(7 * (fm.horizontalAdvance("99") + 6) + 10, 7 * (fm.height() + 4) + 26);
  };
  TFont f;
  // Starting from the control's own font leaves only the name and the style different, which gives
  // the two resizes expected below.
  f.Assign(*dv.Font());
  f.SetName("Arial");
  f.SetStyle({fsBold});
  dv.boundsSet = 0;
  dv.SetFont(&f); // name and style
  EXPECT_EQ(dv.boundsSet, 2);
  EXPECT_EQ(std::tuple(dv.Width(), dv.Height()), sizeFor(f));
  dv.SetFont(&f); // nothing changes
  EXPECT_EQ(dv.boundsSet, 2);
  dv.Font()->SetColor(clRed); // the colour is an attribute too
  dv.Font()->SetColor(clRed);
  EXPECT_EQ(dv.boundsSet, 3);

  // From a stored form: each entry that changes an attribute, once; the height the
  // font already has changes nothing.
  TBoundsCountingDayvane loaded(nullptr);
  // Bounds may already have been set by now, so counting starts again just before the load.
  loaded.boundsSet = 0;
  LoadForm(loaded, R"(object Cal: TBoundsCountingDayvane
  Font.Name = 'Arial'
  Font.Height = -11
  Font.Style = [fsBold]
  Font.Color = clRed
end
)");
  // Four entries but three resizes: name, style and colour change, while the height of -11 is what
  // the font already has.
  EXPECT_EQ(loaded.boundsSet, 3);
  EXPECT_EQ(std::tuple(loaded.Width(), loaded.Height()), sizeFor(*loaded.Font()));
  // Colour does not affect the metrics, so the red loaded font and the font assigned in code, both
  // Arial bold at -11, must give the same size.
  EXPECT_EQ(std::tuple(loaded.Width(), loaded.Height()), std::tuple(dv.Width(), dv.Height()));
}

// While loading, a write of false stores the flag but leaves the grid's left edge at 20 and the
// width as it was.
TEST_F(DayvaneTest, ShowWeeksFalseWhileLoadingKeepsTheLayout) {
  TDayvane dv(nullptr);
  TDayvaneAccess a{dv};
  dv.SetShowWeeks(true);
  const int wide = dv.Width();
  dv.BeginLoading();
  dv.SetShowWeeks(false);
  EXPECT_FALSE(dv.ShowWeeks());
  EXPECT_EQ(a.GridLeft(), 20);
  EXPECT_EQ(dv.Width(), wide);
  dv.Loaded();
  // The flag is already false, yet this write must still take the 20 pixels back. A shortcut in
  // the setter that skips equal values would leave the wide layout in place.
  dv.SetShowWeeks(false);
  EXPECT_EQ(a.GridLeft(), 0);
  EXPECT_EQ(dv.Width(), wide - 20);
  EXPECT_EQ(dv.Height(), 135); // never changed by ShowWeeks
}

TEST_F(DayvaneTest, NameTables) {
  TNameofDays days;
  days.SetName(1, "Monday");
  days.SetName(7, "Sun");
  EXPECT_EQ(days.Name(1), "Mo");
  // DayName covers two weeks, so 8 is Monday again and 14 is Sunday. An index outside 1 to 14
  // gives an empty string instead of an error.
  for (auto [index, name] : std::vector<std::pair<int, std::string>>{
           {1, "Mo"}, {8, "Mo"}, {7, "Su"}, {14, "Su"}, {3, "We"}, {0, ""}, {15, ""}, {-1, ""}})
    EXPECT_EQ(days.DayName(index), name) << index;
  TNameofMonths months;
  months.SetName(1, "janv.");
  EXPECT_EQ(months.Name(1), "jan");
  EXPECT_EQ(months.MonthName(12), "Dec");
  EXPECT_EQ(months.MonthName(0), "");
  // Months do not wrap round as days do: 13 gives an empty string, not January.
  EXPECT_EQ(months.MonthName(13), "");
  months.SetName(2, "");
  EXPECT_EQ(months.MonthName(2), "");
}

TEST_F(DayvaneTest, DefaultNamesComeFromTheLocale) {
  TFormatSettings fr;
  fr.ShortDayNames = {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."};
  // The December literal is split because a hex escape takes in every hex digit that follows, and
  // the letter c is one. Joined up, the escape would swallow it.
  fr.ShortMonthNames = {"janv.",
                        "f\xC3\xA9vr.",
                        "mars",
                        "avr.",
                        "mai",
                        "juin",
                        "juil.",
                        "ao\xC3\xBBt",
                        "sept.",
                        "oct.",
                        "nov.",
                        "d\xC3\xA9"
                        "c."};
  // The names are read when the two objects are built, so the locale has to be in place first. The
  // fixture's TearDown puts the earlier settings back.
  SetFormatSettings(fr);
  TNameofDays days;
  TNameofMonths months;
  EXPECT_EQ(days.Name(1), "lu");
  EXPECT_EQ(days.Name(7), "di");
  // Three characters are four bytes here, since the accented letter takes two in UTF-8. Cutting
  // after three bytes would lose the v.
  EXPECT_EQ(months.Name(2), "f\xC3\xA9v"); // a character, not a byte
  EXPECT_EQ(months.Name(12), "d\xC3\xA9"
                             "c");
}

// A value out of range shows a message and keeps the old one, without an exception. Day and month
// are checked separately, each against its own range.
TEST_F(DayvaneTest, YearStartRanges) {
  TYearStartAt y;
  y.SetStartDay(0);
  y.SetStartDay(32);
  y.SetStartMonth(13);
  y.SetStartMonth(0);
  EXPECT_EQ(Messages, (std::vector<std::string>{"Invalid day. Should be in [1..31]",
                                                "Invalid day. Should be in [1..31]",
                                                "Invalid month. Should be in [1..12]",
                                                "Invalid month. Should be in [1..12]"}));
  EXPECT_EQ(std::tuple(y.StartDay(), y.StartMonth()), std::tuple(1, 1));
  y.SetStartDay(31);
  y.SetStartMonth(2); // 31 February is accepted; weeks then start on February's last day
  EXPECT_EQ(std::tuple(y.StartDay(), y.StartMonth()), std::tuple(31, 2));
  EXPECT_EQ(Messages.size(), 4u);
}

// Raises the first letter and lowers the rest, but changes ASCII letters only: a name that starts
// with an accented letter comes back as it was, as does one that starts with a digit.
TEST_F(DayvaneTest, CapitalizeName) {
  for (auto [in, out] :
       std::vector<std::pair<std::string, std::string>>{{"mrt", "Mrt"},
                                                        {"OKT", "Okt"},
                                                        {"jAN", "Jan"},
                                                        {"1ab", "1ab"},
                                                        {"", ""},
                                                        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}})
    EXPECT_EQ(CapitalizeName(in), out) << in;
}

TEST_F(DayvaneTest, CaptionsWithStoredNames) {
  TDayvane dv(nullptr);
  TDayvaneAccess a{dv};
  dv.NameofMonths()->SetName(2, "feb");
  a.SetDate(11, 2, 1999);
  EXPECT_EQ(a.Caption(), "feb 1999");
  a.ToggleDayMode();
  EXPECT_EQ(a.Caption(), "1999");
}

TEST_F(DayvaneTest, WeekNumbersFollowTheYearStartObject) {
  TDayvane dv(nullptr);
  TDayvaneAccess a{dv};
  EXPECT_EQ(a.WeekOfYear(31, 12, 1999), 53);
  dv.YearStartAt()->SetStartDay(10);
  dv.YearStartAt()->SetStartMonth(4);
  // Weeks begin on Sunday here and the year on Saturday 10 April 1999, so week 1 is that single
  // day. 5 April 2000 is 361 days later; with the 6 days before that Saturday, 367 / 7 gives 52
  // full weeks, hence week 53.
  EXPECT_EQ(a.WeekOfYear(5, 4, 2000), 53);
  dv.SetStartDay(1);
  // 1 August 1999 is a Sunday, so with Monday first six cells stay empty before it.
  EXPECT_EQ(a.GridOffset(8, 1999), 6);
  // Columns and rows count from 1. The 31st lies 6 + 30 = 36 cells after the first one, which is
  // five full rows and one cell: column 2, row 6.
  EXPECT_EQ(a.DateToCell(D(1999, 8, 31)), (dayvane::TGridCell{2, 6}));
}

// Pins the names and order of the published properties, inherited ones included, then their
// declared defaults, and last the accessors behind them. Adding or moving a property means
// changing the list here.
TEST_F(DayvaneTest, PublishedPropertiesInDeclaredOrder) {
  std::vector<std::string> names;
  for (const TPropInfo* p : TDayvane::StaticClass().AllProps())
    names.push_back(p->Name);
  // clang-format off
  const std::vector<std::string> expected{
      "Name",           "Tag",          "Left",          "Top",           "Width",
      "Height",         "Cursor",       "Hint",          "HelpContext",   "BiDiMode",
      "TextColor",
      "SelectColor",    "InversColor",  "WeekendColor",  "NameofDays",    "NameofMonths",
      "YearStartAt",    "ShowWeeks",    "StartDay",      "DayMode",       "Day",
      "Month",          "Year",         "MonthSelect",   "BevelInner",    "BevelOuter",
      "BevelWidth",     "BorderWidth",  "BorderStyle",   "Color",         "ShowHint",
      "ParentShowHint", "EventHints",   "MinDate",       "MaxDate",       "DisabledColor",
      "Options",        "SelectionMode", "MaxSelectDays", "OnDaySelect",  "OnMonthSelect",
      "OnGetDateHint",  "OnGetDateHintString", "OnMonthChange", "OnDateChange",
      "OnDateAllowed",  "OnRangeSelect", "OnDatesChange", "TabStop",      "TabOrder",
      "Font"};
  // clang-format on
  EXPECT_EQ(names, expected);

  const TClassInfo& cls = TDayvane::StaticClass();
  struct Default {
    const char* name;
    // The value carries its type too: whole numbers are std::int64_t, enumeration values are
    // TIdent and dates are double, so a default registered under another type does not compare
    // equal.
    TPropValue value;
  } defaults[] = {{"Tag", std::int64_t(0)},
                  {"Cursor", std::int64_t(0)},
                  {"HelpContext", std::int64_t(0)},
                  {"BiDiMode", TIdent{"bdLeftToRight"}},
                  {"Day", std::int64_t(1)},
                  {"Month", std::int64_t(1)},
                  {"Year", std::int64_t(1)},
                  {"BevelInner", TIdent{"bvNone"}},
                  {"BevelOuter", TIdent{"bvRaised"}},
                  {"BevelWidth", std::int64_t(1)},
                  {"BorderWidth", std::int64_t(0)},
                  {"BorderStyle", TIdent{"bsNone"}},
                  {"Color", std::int64_t(clBtnFace)},
                  {"ParentShowHint", true},
                  {"TabStop", false},
                  {"TabOrder", std::int64_t(-1)},
                  {"MinDate", -693593.0},
                  {"MaxDate", 2958465.0},
                  {"DisabledColor", std::int64_t(clGrayText)},
                  {"SelectionMode", TIdent{"dsmSingle"}},
                  {"MaxSelectDays", std::int64_t(0)}};
  for (const Default& d : defaults) {
    const TPropInfo* p = cls.FindProp(d.name);
    // Stops the test here, because the next line dereferences both the property and its default.
    ASSERT_TRUE(p && p->Default) << d.name;
    EXPECT_EQ(*p->Default, d.value) << d.name;
  }
  for (const char* none : {"TextColor", "ShowWeeks", "StartDay", "MonthSelect", "EventHints",
                           "Font", "NameofDays", "Left", "Width", "Hint"})
    EXPECT_FALSE(cls.FindProp(none)->Default) << none;

  // The registry reaches the real accessors: values read back as stored forms write them.
  TDayvane dv(nullptr);
  EXPECT_EQ(cls.FindProp("SelectColor")->Get(dv), TPropValue(std::int64_t(clTeal)));
  // Writing through the registry runs the real setter, so 9 is clamped to 7 just as in a direct
  // call.
  cls.FindProp("StartDay")->Set(dv, std::int64_t(9));
  EXPECT_EQ(dv.StartDay(), 7);
  EXPECT_EQ(cls.FindProp("NameofDays")->GetObject(dv), dv.NameofDays());
  dv.SetShowHint(true);
  EXPECT_TRUE(cls.FindProp("ShowHint")->IsStored(dv));
  // Color still has its default value and yet counts as stored, so IsStored is not a comparison
  // with Default.
  EXPECT_TRUE(cls.FindProp("Color")->IsStored(dv));
  const TClassInfo& months = TNameofMonths::StaticClass();
  // Checked with ASSERT because the next line indexes the list. Positions count from 0, so 8 is
  // the ninth month.
  ASSERT_EQ(months.Props.size(), 12u);
  EXPECT_EQ(months.Props[8].Name, "September");
  EXPECT_EQ(TNameofDays::StaticClass().Props[6].Name, "Sunday");
}

// Stands in for the application's own hint handler: it notes each text it is asked about and
// allows the hint.
struct HintRecorder {
  std::vector<std::string> calls;
  void ShowHint(std::string& text, bool& canShow, THintInfo&) {
    calls.push_back(text);
    canShow = true;
  }
};

TEST_F(DayvaneTest, HintHandlersChainAndUnlinkInAnyOrder) {
  HintRecorder app;
  const TShowHintEvent appHandler(&app, &HintRecorder::ShowHint);
  {
    // With no handler installed beforehand, the control has nothing to chain to. Leaving the block
    // destroys it and must empty the slot again.
    TDayvane alone(nullptr);
    EXPECT_FALSE(TDayvaneAccess{alone}.ChainShowHint());
  }
  EXPECT_FALSE(Application()->OnShowHint()); // given back: there was none
  // Installed before the two calendars are built, so that the first one finds a handler to chain
  // to.
  Application()->SetOnShowHint(appHandler);
  auto first = std::make_unique<TDayvane>(nullptr);
  auto second = std::make_unique<TDayvane>(nullptr);
  EXPECT_TRUE(TDayvaneAccess{*first}.ChainShowHint());
  // The first control dies while the second still chains to it.
  first.reset();
  std::string text = "plain";
  bool canShow = false;
  THintInfo info;
  // The call enters at the second calendar's hook and must pass the place of the destroyed first
  // one to reach the application's handler exactly once.
  Application()->OnShowHint()(text, canShow, info);
  EXPECT_EQ(app.calls, std::vector<std::string>{"plain"}); // reaches the application's handler
  second.reset();
  // With both calendars gone, the slot must hold the very handler that was there before them.
  EXPECT_TRUE(Application()->OnShowHint() == appHandler);
  // The handler points at the local recorder, so it has to leave the slot before that object goes
  // out of scope.
  Application()->SetOnShowHint(nullptr);
}

} // namespace dayvane_state_test
