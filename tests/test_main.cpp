// Every test runs inside one QApplication on the offscreen platform, except the
// tests of the program's own ending (ctest sets DAYVANE_TEST_OWN_APP for them),
// which make and end Qt's application object through the layer.
#include <QApplication>
#include <gtest/gtest.h>

#include <optional>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  std::optional<QApplication> app;
  if (!qEnvironmentVariableIsSet("DAYVANE_TEST_OWN_APP"))
    app.emplace(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
