// The demo's main form: a calendar, a date box, a month-select switch and "Ok".
#pragma once

#include "Dayvane.h"
#include "Forms.h"
#include "StdCtrls.h"

class TForm1 : public vcl::TForm {
public:
  explicit TForm1(vcl::TComponent* owner);
  static const vcl::TClassInfo& StaticClass();
  const vcl::TClassInfo& ClassType() const override { return StaticClass(); }

  // Published fields, set by the stored form.
  TDayvane* Dayvane1 = nullptr;
  vcl::TEdit* Edit1 = nullptr;
  vcl::TLabel* Label1 = nullptr;
  vcl::TButton* Button1 = nullptr;
  vcl::TCheckBox* CheckBox1 = nullptr;

  // Published methods, bound by the stored form.
  void Button1Click(vcl::TObject* Sender);
  void Dayvane1DaySelect(vcl::TObject* Sender);
  void Dayvane1DateChange(vcl::TObject* Sender, vcl::TDateTime origDate, vcl::TDateTime newDate);
  void Dayvane1GetDateHint(vcl::TObject* Sender, vcl::TDateTime dt, bool& isEvent);
  void Dayvane1GetDateHintString(vcl::TObject* Sender, vcl::TDateTime dt, bool& isEvent,
                                 std::string& EventHint);
  void FormCreate(vcl::TObject* Sender);
  void CheckBox1Click(vcl::TObject* Sender);

protected:
  // Refuses a stored form that lacks one of the components the handlers use.
  void Loaded() override;

private:
  void ShowSelectedDate();
};

extern TForm1* Form1;

// Registers TForm1, its components' classes and its stored form with the layer.
void RegisterDemoForm();
