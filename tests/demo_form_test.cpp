// The demo's form as the program builds it: the stored description, the
// control's loaded state, and the handlers' answers.
#include "dayvane_support.h"

#include "udayvane.h"

using namespace vcl;

namespace demo_form_test {

// The form is registered once for the suite, before the first test builds one. Each test then
// makes a TForm1 of its own, freed when its pointer goes out of scope, so no form passes from one
// test to the next.
class DemoFormTest : public DayvaneTest {
protected:
  static void SetUpTestSuite() { RegisterDemoForm(); }
  std::unique_ptr<TForm1> CreateForm() { return std::make_unique<TForm1>(nullptr); }
};

// DecodeDate fills three Words; returning them as ints lets a date be compared with a tuple of
// plain literals.
std::tuple<int, int, int> Ymd(TDateTime date) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  return {y, m, d};
}

TEST_F(DemoFormTest, StoredValuesAreInPlace) {
  auto form = CreateForm();
  TDayvane& dv = *form->Dayvane1;
  EXPECT_EQ(form->Caption(), "Demo");
  EXPECT_EQ(std::tuple(form->Left(), form->Top(), form->Width(), form->Height()),
            std::tuple(300, 230, 256, 187));
  EXPECT_EQ(form->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(std::tuple(form->PixelsPerInch(), form->TextHeight()), std::tuple(96, 13));
  EXPECT_EQ(dv.Name(), "Dayvane1");
  EXPECT_EQ(dv.Parent(), form.get());
  EXPECT_EQ(std::tuple(dv.Left(), dv.Top()), std::tuple(4, 4));
  EXPECT_EQ(std::tuple(dv.TextColor(), dv.SelectColor(), dv.InversColor(), dv.WeekendColor()),
            std::tuple(clBlack, clTeal, clWhite, clRed));
  // The names are counted from 1 and this array from 0: Name(1) is days[0], "ma", and Name(7) is
  // days[6], "zo".
  const char* days[] = {"ma", "di", "wo", "do", "vr", "za", "zo"};
  for (int i = 1; i <= 7; ++i)
    EXPECT_EQ(dv.NameofDays()->Name(i), days[i - 1]);
  const char* months[] = {"jan", "feb", "mrt", "apr", "mei", "jun",
                          "jul", "aug", "sep", "okt", "nov", "dec"};
  for (int i = 1; i <= 12; ++i)
    EXPECT_EQ(dv.NameofMonths()->Name(i), months[i - 1]);
  EXPECT_EQ(std::tuple(dv.YearStartAt()->StartDay(), dv.YearStartAt()->StartMonth()),
            std::tuple(1, 1));
  EXPECT_FALSE(dv.ShowWeeks());
  // Seven is the day named "zo" above, so the week starts on Sunday; the cells counted in
  // BoldDatesInThePicture rest on this.
  EXPECT_EQ(dv.StartDay(), 7);
  EXPECT_TRUE(dv.DayMode());
  EXPECT_FALSE(dv.MonthSelect());
  EXPECT_TRUE(dv.ShowHint());
  EXPECT_FALSE(dv.ParentShowHint());
  EXPECT_TRUE(dv.EventHints());
  EXPECT_FALSE(dv.TabStop());
  EXPECT_EQ(dv.TabOrder(), 0);
  EXPECT_EQ(dv.Color(), clBtnFace);
  EXPECT_EQ(dv.Font()->Name(), "Arial");
  EXPECT_EQ(dv.Font()->Height(), -11);
  EXPECT_EQ(dv.Font()->Color(), clWindowText);
  EXPECT_EQ(dv.Font()->Charset(), DEFAULT_CHARSET);
  // The handlers are the form's own methods; the unstored events stay empty.
  TForm1* f = form.get();
  EXPECT_TRUE(dv.OnDaySelect() == TNotifyEvent(f, &TForm1::Dayvane1DaySelect));
  EXPECT_TRUE(dv.OnGetDateHint() == TGetDateEvent(f, &TForm1::Dayvane1GetDateHint));
  EXPECT_TRUE(dv.OnGetDateHintString() == TGetDateEventHint(f, &TForm1::Dayvane1GetDateHintString));
  EXPECT_TRUE(dv.OnDateChange() == TDateChangeEvent(f, &TForm1::Dayvane1DateChange));
  EXPECT_FALSE(dv.OnMonthSelect());
  EXPECT_FALSE(dv.OnMonthChange());
  EXPECT_TRUE(form->OnCreate() == TNotifyEvent(f, &TForm1::FormCreate));
  EXPECT_TRUE(form->Button1->OnClick() == TNotifyEvent(f, &TForm1::Button1Click));
  EXPECT_TRUE(form->CheckBox1->OnClick() == TNotifyEvent(f, &TForm1::CheckBox1Click));
  // The font sized the control last: the stored 136 x 152 came from another face.
  TCanvas probe;
  // The probe measures with the control's own font, so the expected size follows the font found on
  // the machine instead of fixed pixels.
  probe.Font()->Assign(*dv.Font());
  // Seven columns, each as wide as two digits plus 6, and 10 more for the whole. A face with "99"
  // 12 wide and "9" 14 high would give 7 * 18 + 10 = 136 by 7 * 18 + 26 = 152, the stored size.
  EXPECT_EQ(dv.Width(), 7 * (probe.TextWidth("99") + 6) + 10);
  EXPECT_EQ(dv.Height(), 7 * (probe.TextHeight("9") + 4) + 26);
  // The other controls.
  EXPECT_EQ(form->Label1->Caption(), "Selected date :");
  EXPECT_EQ(form->Label1->Font()->Name(), "MS Sans Serif"); // the form's font
  EXPECT_EQ(form->Edit1->Text(), "");
  EXPECT_EQ(std::tuple(form->Edit1->Left(), form->Edit1->Top(), form->Edit1->TabOrder()),
            std::tuple(152, 60, 1));
  EXPECT_EQ(form->Button1->Caption(), "Ok");
  EXPECT_EQ(form->Button1->TabOrder(), 2);
  EXPECT_EQ(form->CheckBox1->Caption(), "Month select");
  EXPECT_FALSE(form->CheckBox1->Checked());
  EXPECT_EQ(form->CheckBox1->TabOrder(), 3);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(DemoFormTest, TodayIsSelectedWhateverTheDay) {
  // Month ends and leap days matter because a date changed one part at a time can pass through a
  // day that does not exist, such as 31 April. Such a step would show as a wrong date or a message
  // below.
  const std::tuple<int, int, int> todays[] = {
      {2021, 1, 29}, {2021, 1, 30},  {2021, 1, 31},  {2021, 4, 30}, {2023, 3, 31},
      {2024, 2, 29}, {2023, 2, 28},  {2021, 12, 31}, {2000, 1, 1},  {1999, 2, 11},
      {1, 1, 1},     {9999, 12, 31}, {1899, 12, 29}}; // the calendar's ends and a day before 0
  for (const auto& [y, m, d] : todays) {
    Messages.clear();
    // Today has to be set before the form is built, since the form takes its date while it is
    // being created.
    SetToday(y, m, d);
    auto form = CreateForm();
    TDayvaneAccess a{*form->Dayvane1};
    EXPECT_EQ(Ymd(a.Date()), std::tuple(y, m, d));
    EXPECT_EQ(Ymd(a.ViewDate()), std::tuple(y, m, d));
    EXPECT_EQ(Ymd(a.SavedDate()), std::tuple(y, m, d));
    EXPECT_EQ(std::tuple(form->Dayvane1->Day(), form->Dayvane1->Month(), form->Dayvane1->Year()),
              std::tuple(d, m, y));
    // The streamed text is evaluated only when the check fails, that is when Messages has an
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(Messages.empty()) << d << '/' << m << '/' << y << ": " << Messages.front();
    EXPECT_EQ(form->Edit1->Text(), "");
  }
}

TEST_F(DemoFormTest, DateTextAndSwitches) {
  auto form = CreateForm();
  TDayvaneAccess a{*form->Dayvane1};
  // The date is written directly and the handler then called by hand, so the text below shows what
  // the handler reads. Day and month come without leading zeros.
  a.Date() = a.ViewDate() = D(1999, 2, 11);
  form->Dayvane1DaySelect(form->Dayvane1);
  EXPECT_EQ(form->Edit1->Text(), "11/2/1999");
  // Only Date moves this time; ViewDate stays in February 1999. The text must follow Date, and the
  // two zeros passed to the handler must not show in it.
  a.Date() = D(2000, 12, 5);
  form->Dayvane1DateChange(form->Dayvane1, 0, 0);
  EXPECT_EQ(form->Edit1->Text(), "5/12/2000");
  form->CheckBox1->SetChecked(true); // fires OnClick like a user's click
  EXPECT_TRUE(form->Dayvane1->MonthSelect());
  form->CheckBox1->SetChecked(false);
  EXPECT_FALSE(form->Dayvane1->MonthSelect());
  // The form has to be visible first, or the check after the click would pass without the button
  // doing anything.
  form->Show();
  form->Button1->Click();
  EXPECT_FALSE(form->Visible());
}

TEST_F(DemoFormTest, EventDatesAndHintTexts) {
  SetToday(2026, 12, 15);
  auto form = CreateForm();
  struct Case {
    TDateTime dt;
    bool drawnBold; // the answer to the painting question
    // This can differ from drawnBold: for 15 November 2026 the hint has a text but the flag stays
    // false, while on 15 December, which is also today, it ends true.
    bool hintEvent; // isEvent as the hint handler leaves it
    const char* hint;
  } cases[] = {
      {D(1999, 2, 21), true, true, "Dayvane v1.1\rrelease"},
      {D(1999, 2, 22), false, false, ""},
      {D(1999, 2, 20), false, false, ""},
      {D(2026, 12, 15), true, true, "Pay date"}, // today and the 15th: the 15th wins
      {D(2026, 11, 15), true, false, "Pay date"},
      {D(2027, 1, 1), true, true, "First day\rof the month"},
      {D(2026, 12, 16), false, false, ""},
      {D(1999, 2, 1), true, true, "First day\rof the month"},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so the handler has to write the flag for both
    // outcomes; one that left it alone would fail each row.
    bool isEvent = !c.drawnBold;
    form->Dayvane1GetDateHint(form->Dayvane1, c.dt, isEvent);
    EXPECT_EQ(isEvent, c.drawnBold) << c.hint;
    bool hintEvent = false;
    std::string hint;
    form->Dayvane1GetDateHintString(form->Dayvane1, c.dt, hintEvent, hint);
    EXPECT_EQ(hint, c.hint);
    EXPECT_EQ(hintEvent, c.hintEvent) << c.hint;
  }
  // Today as a plain date: "Today", unless a day-of-month rule speaks louder.
  SetToday(2026, 12, 16);
  bool isEvent = false;
  std::string hint;
  form->Dayvane1GetDateHintString(form->Dayvane1, D(2026, 12, 16), isEvent, hint);
  EXPECT_EQ(hint, "Today");
  EXPECT_TRUE(isEvent);
  SetToday(2026, 12, 1);
  // Emptied so that the "Today" of the previous call cannot be taken for this call's answer.
  hint.clear();
  form->Dayvane1GetDateHintString(form->Dayvane1, D(2026, 12, 1), isEvent, hint);
  EXPECT_EQ(hint, "First day\rof the month");
}

TEST_F(DemoFormTest, BoldDatesInThePicture) {
  SetToday(2026, 12, 10);
  auto form = CreateForm();
  TDayvane& dv = *form->Dayvane1;
  dv.HandleNeeded();
  std::vector<int> boldDays;
  // Stands between the calendar and the form's handler: it passes each question on, then notes the
  // day number when the answer is yes. The month is dropped, so equal days of two months appear as
  // duplicates.
  struct Spy {
    TForm1* form;
    std::vector<int>* bold;
    void Ask(TObject* s, TDateTime dt, bool& isEvent) {
      form->Dayvane1GetDateHint(s, dt, isEvent);
      Word y, m, d;
      DecodeDate(dt, y, m, d);
      if (isEvent)
        bold->push_back(d);
    }
  } spy{form.get(), &boldDays};
  // The spy takes the handler's place before the repaint, so the questions asked while painting go
  // through it.
  dv.SetOnGetDateHint(TGetDateEvent(&spy, &Spy::Ask));
  dv.Repaint();
  // December 2026 with Sunday first: 29 and 30 November lead, 1..9 January trail.
  std::sort(boldDays.begin(), boldDays.end());
  // The grid has 2 + 31 + 9 = 42 cells. The two 1s are 1 December and 1 January, 10 is today and
  // 15 the pay date. A cell asked about twice in one paint would add a further entry.
  EXPECT_EQ(boldDays, (std::vector<int>{1, 1, 10, 15}));
}

TEST_F(DemoFormTest, TheFormsFontReachesItsControlsButNotTheCalendar) {
  auto form = CreateForm();
  // Remembered rather than written as numbers, because the size depends on the font found on the
  // machine.
  const auto size = std::tuple(form->Dayvane1->Width(), form->Dayvane1->Height());
  form->Font()->SetHeight(-20);
  EXPECT_EQ(form->Label1->Font()->Height(), -20);
  EXPECT_EQ(form->Edit1->Font()->Height(), -20);
  EXPECT_TRUE(form->Label1->ParentFont());
  // The calendar draws with a font of its own; the form's does not resize it.
  EXPECT_EQ(std::tuple(form->Dayvane1->Width(), form->Dayvane1->Height()), size);
  EXPECT_EQ(form->Dayvane1->Font()->Height(), -11);
}

} // namespace demo_form_test
