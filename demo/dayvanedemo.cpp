// The demo program: one form with the calendar control.
#include "udayvane.h"

int main() {
  RegisterDemoForm();
  vcl::Application()->Initialize();
  vcl::TWinControl::Guarded([] {
    vcl::Application()->CreateForm(Form1);
    vcl::Application()->Run();
  });
  return 0;
}
