// The demo program: one form with the calendar control.
#include "udayvane.h"

int main(int argc, char** argv) {
  RegisterDemoForm();
  vcl::Application()->Initialize(argc, argv); // Qt's own options: -platform, -style, -reverse
  vcl::Guarded([] {
    vcl::Application()->CreateForm(Form1);
    vcl::Application()->Run();
  });
  return 0;
}
