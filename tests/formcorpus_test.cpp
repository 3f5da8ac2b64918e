// Every stored form of the fuzz corpus through the real classes: each one loads or
// is refused with the reader's error, and nothing else escapes (under the sanitizer
// build: no report either). Inputs the fuzzer once crashed on stay in the corpus.
#include "dayvane_support.h"

#include "FormReader.h"
#include "real_form_load.h"
#include "udayvane.h"
#include "udayvane_dfm.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace vcl;

namespace formcorpus_test {

class FormCorpusTest : public DayvaneTest {
protected:
  static void SetUpTestSuite() { RegisterDemoForm(); }
  void TearDown() override {
    RegisterDemoForm(); // the demo's own stored form again
    DayvaneTest::TearDown();
  }
};

// The files of every corpus directory under tests/fuzz, in a stable order.
std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& dir : std::filesystem::directory_iterator(DV_FUZZ_DIR))
    if (dir.is_directory() && dir.path().filename().string().starts_with("corpus"))
      for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        if (entry.is_regular_file())
          files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(FormCorpusTest, EveryFormLoadsOrIsRefused) {
  const auto files = CorpusFiles();
  int loaded = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    try {
      LoadRealForm(ReadFile(file));
      ++loaded;
    } catch (const EReadError&) {
    } catch (const std::exception& e) {
      ADD_FAILURE() << "escaped: " << e.what();
    }
  }
  // The demo's own form is among the seeds, and so are broken ones.
  EXPECT_GT(loaded, 0);
  EXPECT_LT(loaded, int(files.size()));
}

// The demo's handlers use every component of its form; a stored form without one of
// them once reached FormCreate and the handlers with an empty field.
TEST_F(FormCorpusTest, TheDemoFormNeedsAllItsComponents) {
  for (const char* name : {"Dayvane1", "Edit1", "Label1", "Button1", "CheckBox1"}) {
    std::string text = UdayvaneDfm;
    const auto begin = text.find(std::string("  object ") + name + ":");
    ASSERT_NE(begin, std::string::npos) << name;
    const auto end = text.find("\n  end\n", begin) + 7;
    text.erase(begin, end - begin);
    RegisterFormResource("TForm1", text);
    try {
      TForm1 form(nullptr);
      ADD_FAILURE() << "loaded without " << name;
    } catch (const EReadError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Error reading Form1 (line 1): component " + std::string(name) + " missing");
    }
  }
  EXPECT_TRUE(Messages.empty());
}

} // namespace formcorpus_test
