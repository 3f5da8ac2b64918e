// A window with a calendar, made in code; a click on a day prints the date.
#include "Dayvane.h"
#include "Forms.h"

#include <iostream>

class TMainForm : public vcl::TForm {
public:
  explicit TMainForm(vcl::TComponent* owner) : TForm(owner) {
    SetCaption("Pick a day");
    SetBounds(100, 100, 190, 175);
    Calendar = new TDayvane(this); // the form owns it
    Calendar->SetParent(this);
    Calendar->SetLeft(8);
    Calendar->SetTop(8);
    Calendar->SetShowWeeks(true);       // week numbers on the left
    Calendar->SetStartDay(1);           // weeks begin on Monday
    Calendar->Font()->SetName("Arial"); // the font sets the size
    // Home and End, Ctrl+Page Up and Down (a year), the mouse wheel (a month a notch).
    Calendar->SetOptions({dvoHomeEnd, dvoYearKeys, dvoWheel});
    // Only this year and the next can be picked; the other days are greyed out.
    vcl::Word year, month, day;
    vcl::DecodeDate(vcl::Now(), year, month, day);
    Calendar->SetMinDate(vcl::EncodeDate(year, 1, 1));
    Calendar->SetMaxDate(vcl::EncodeDate(vcl::Word(year + 1), 12, 31));
    Calendar->SetOnDaySelect({this, &TMainForm::CalendarDaySelect});
    Calendar->SetOnDateChange({this, &TMainForm::CalendarDateChange});
  }

private:
  void CalendarDaySelect(vcl::TObject*) {
    std::cout << "picked " << Calendar->Day() << "/" << Calendar->Month() << "/" << Calendar->Year()
              << std::endl;
  }
  void CalendarDateChange(vcl::TObject*, vcl::TDateTime, vcl::TDateTime) {
    std::cout << "moved to " << Calendar->Day() << "/" << Calendar->Month() << "/"
              << Calendar->Year() << std::endl;
  }
  TDayvane* Calendar;
};

int main() {
  vcl::Application()->Initialize();
  TMainForm* form;
  vcl::Application()->CreateForm(form);
  vcl::Application()->Run(); // until the window closes
}
