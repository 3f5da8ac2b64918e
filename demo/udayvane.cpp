/*
 * Ties the names in the stored form to TForm1's fields and handlers through a class table.
 * RegisterDemoForm gives the layer that form and its component classes, so it has to run before
 * the form is created. FormCreate then moves the calendar to the current date, and the event
 * handlers copy the selected date to Edit1 and supply the day hints.
 */
#include "udayvane.h"

#include "FormReader.h"
#include "udayvane_dfm.h"

#include <string>
#include <utility>

using namespace vcl;

TForm1* Form1 = nullptr;

namespace {

// Today at midnight. (The date-hint handler asks once per cell in every paint.)
TDateTime Today() {
  return Date();
}

bool IsReleaseDate(TDateTime dt) {
  // Worked out once, on the first call. The test below is exact equality, so a dt with a time of
  // day would not match.
  static const TDateTime release = EncodeDate(1999, 2, 21);
  return dt == release;
}

Word DayOfMonth(TDateTime dt) {
  Word y, m, d;
  DecodeDate(dt, y, m, d);
  return d;
}

} // namespace

const TClassInfo& TForm1::StaticClass() {
  using F = TForm1;
  // Built once, on the first call. The strings are the link to the stored form, so a member
  // renamed here must be renamed there too.
  static const TClassInfo info =
      TClassBuilder<F>("TForm1", &TForm::StaticClass())
          .Field("Dayvane1", &F::Dayvane1)
          .Field("Edit1", &F::Edit1)
          .Field("Label1", &F::Label1)
          .Field("Button1", &F::Button1)
          .Field("CheckBox1", &F::CheckBox1)
          .Method<TNotifyEvent>("Button1Click", &F::Button1Click)
          .Method<TNotifyEvent>("Dayvane1DaySelect", &F::Dayvane1DaySelect)
          .Method<TDateChangeEvent>("Dayvane1DateChange", &F::Dayvane1DateChange)
          .Method<TGetDateEvent>("Dayvane1GetDateHint", &F::Dayvane1GetDateHint)
          .Method<TGetDateEventHint>("Dayvane1GetDateHintString", &F::Dayvane1GetDateHintString)
          .Method<TNotifyEvent>("FormCreate", &F::FormCreate)
          .Method<TNotifyEvent>("CheckBox1Click", &F::CheckBox1Click)
          .Build();
  return info;
}

void RegisterDemoForm() {
  RegisterClass(TDayvane::StaticClass());
  RegisterClass(TLabel::StaticClass());
  RegisterClass(TEdit::StaticClass());
  RegisterClass(TButton::StaticClass());
  RegisterClass(TCheckBox::StaticClass());
  RegisterFormResource("TForm1", UdayvaneDfm);
}

TForm1::TForm1(TComponent* owner) : TForm(owner) {
  // Called here and not left to TForm's constructor: during that, virtual calls do not reach
  // TForm1's overrides, and the fields' nullptr initializers, which run after it, would wipe
  // pointers already set.
  InitForm();
}

void TForm1::Loaded() {
  TForm::Loaded();
  const std::pair<const char*, const TComponent*> fields[] = {{"Dayvane1", Dayvane1},
                                                              {"Edit1", Edit1},
                                                              {"Label1", Label1},
                                                              {"Button1", Button1},
                                                              {"CheckBox1", CheckBox1}};
  // Throws at the first null field, so the handlers can use these pointers without testing them.
  for (const auto& [name, component] : fields)
    if (!component)
      throw EReadError(std::string("component ") + name + " missing");
}

void TForm1::Button1Click(TObject*) {
  Close();
}

void TForm1::Dayvane1DaySelect(TObject*) {
  ShowSelectedDate();
}

// Both date arguments are ignored: the text is read from the calendar itself, as for a day
// selection.
void TForm1::Dayvane1DateChange(TObject*, TDateTime, TDateTime) {
  ShowSelectedDate();
}

void TForm1::ShowSelectedDate() {
  // Day first and without zero padding: 21 February 1999 gives 21/2/1999.
  Edit1->SetText(IntToStr(Dayvane1->Day()) + "/" + IntToStr(Dayvane1->Month()) + "/" +
                 IntToStr(Dayvane1->Year()));
}

void TForm1::Dayvane1GetDateHint(TObject*, TDateTime dt, bool& isEvent) {
  const Word day = DayOfMonth(dt);
  isEvent = day == 1 || day == 15 || IsReleaseDate(dt) || dt == Today();
}

void TForm1::Dayvane1GetDateHintString(TObject*, TDateTime dt, bool& isEvent,
                                       std::string& EventHint) {
  isEvent = IsReleaseDate(dt) || dt == Today();
  // Later matches overwrite earlier ones: when today is the 1st, the hint is the first-day text
  // and not "Today".
  if (dt == Today())
    EventHint = "Today";
  const Word day = DayOfMonth(dt);
  if (day == 1) {
    isEvent = true;
    EventHint = "First day\rof the month";
  }
  if (day == 15)
    EventHint = "Pay date";
  if (IsReleaseDate(dt))
    EventHint = "Dayvane v1.1\rrelease";
}

void TForm1::FormCreate(TObject*) {
  Word year, month, day;
  DecodeDate(Now(), year, month, day);
  // Each write is checked together with the two parts written before it: the stored
  // date is the 11th, which every month has, so year, month, day in this order never
  // passes through a date that does not exist (29 February, 31 April).
  Dayvane1->SetYear(year);
  Dayvane1->SetMonth(month);
  Dayvane1->SetDay(day);
}

void TForm1::CheckBox1Click(TObject*) {
  Dayvane1->SetMonthSelect(CheckBox1->Checked());
}
