// libFuzzer target: arbitrary bytes as a stored form of the real component classes
// (the demo's form, the calendar, the standard controls), loaded, given windows and
// painted on Qt's offscreen platform. Besides crashes, hangs and sanitizer reports
// it traps when the loader breaks a promise (see real_form_load.h).
#include "real_form_load.h"

#include "Dialogs.h"
#include "FormReader.h"
#include "Forms.h"
#include "udayvane.h"

#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's application object of the harness, as the tests' main makes one; it lives
  // until the process ends (libFuzzer ends it with exit(), amid the static destructors).
  static int argc = 1;
  static char name[] = "realforms_fuzz";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  RegisterDemoForm();
  // Invalid dates and painting errors end in message boxes: answered at once.
  vcl::SetMessageDlgHandler([](const std::string&, vcl::TMsgDlgType, const vcl::TMsgDlgButtons&,
                               std::int32_t) { return vcl::mrOk; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    LoadRealForm(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const vcl::EReadError&) {
  } catch (const std::logic_error& e) {
    std::fprintf(stderr, "broken promise: %s\n", e.what());
    __builtin_trap();
  }
  return 0;
}
