// The ranges of the integer properties: stored forms outside them are refused with
// the reader's error, and the setters clamp what code writes into them.
#include "dayvane_support.h"

#include "ExtCtrls.h"
#include "FormReader.h"
#include "udayvane.h"
#include "udayvane_dfm.h"

#include <QFont>
#include <QImage>

#include <algorithm>
#include <climits>
#include <string>
#include <tuple>

using namespace vcl;

namespace ranges_test {

// Checks number limits on two paths that treat a bad value differently: a stored form with one
// fails to load with an exact message, while a setter given one keeps the nearest allowed value.
// The loading tests build form text and pass it through ReadError, which turns the reader's
// exception into a string to compare; the demo form's test goes through the registered resource
// instead. That registration is shared between tests, so it is put back after each. The last test
// compares pictures, to show that oversized frames draw no differently from ones that fill the
// control.
class RangesTest : public DayvaneTest {
protected:
  static void SetUpTestSuite() { RegisterDemoForm(); }
  // Runs after a failed assertion too, so a test that registers other text for TForm1 cannot pass
  // it on to the next one.
  void TearDown() override {
    RegisterDemoForm(); // the demo's own stored form again
    DayvaneTest::TearDown();
  }

  // Loads `text` into a bare form as the application does: every control on its parent.
  static void Load(TForm& form, const std::string& text) { LoadForm(form, text, FormLoadHooks()); }
  // The reader's message for `text`, or "" when it loads.
  static std::string ReadError(TForm& form, const std::string& text) {
    // Only EReadError becomes text; any other exception leaves the function and fails the test.
    try {
      Load(form, text);
    } catch (const EReadError& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(RangesTest, StoredValuesOutsideTheRangesAreRefused) {
  struct Case {
    const char* component; // a class to put one of in the form, or "" for the form itself
    // One whole line of stored text, name and value, pasted into the form as it stands.
    const char* prop;
    // The full message. A property of the form is reported under Form1, one of a component under
    // the component's name alone.
    const char* error;
  } cases[] = {
      {"", "Left = -32769",
       "Error reading Form1.Left (line 2): value -32769 out of range (-32768..32767)"},
      {"", "Top = 32768",
       "Error reading Form1.Top (line 2): value 32768 out of range (-32768..32767)"},
      {"", "Width = 16385",
       "Error reading Form1.Width (line 2): value 16385 out of range (0..16384)"},
      // A most negative height once reached std::abs in the font's conversion.
      {"", "Font.Height = -2147483648",
       "Error reading Form1.Font.Height (line 2): value -2147483648 out of range (-1000..1000)"},
      {"", "Font.Size = 751",
       "Error reading Form1.Font.Size (line 2): value 751 out of range (-750..750)"},
      {"TDayvane", "BevelWidth = 0",
       "Error reading C.BevelWidth (line 3): value 0 out of range (1..1000)"},
      // Thousands of lines per frame made every repaint take seconds.
      {"TDayvane", "BevelWidth = 5000",
       "Error reading C.BevelWidth (line 3): value 5000 out of range (1..1000)"},
      {"TDayvane", "BorderWidth = 5000",
       "Error reading C.BorderWidth (line 3): value 5000 out of range (0..1000)"},
      {"TDayvane", "BorderWidth = -1",
       "Error reading C.BorderWidth (line 3): value -1 out of range (0..1000)"},
      {"TDayvane", "Font.Height = 1001",
       "Error reading C.Font.Height (line 3): value 1001 out of range (-1000..1000)"},
      {"TDayvane", "Height = $7FFFFFFF",
       "Error reading C.Height (line 3): value 2147483647 out of range (0..16384)"},
      {"TButton", "Width = -1", "Error reading C.Width (line 3): value -1 out of range (0..16384)"},
      {"TEdit", "Height = 100000",
       "Error reading C.Height (line 3): value 100000 out of range (0..16384)"},
      {"TLabel", "Left = 2147483647",
       "Error reading C.Left (line 3): value 2147483647 out of range (-32768..32767)"},
      {"TCheckBox", "Top = -32769",
       "Error reading C.Top (line 3): value -32769 out of range (-32768..32767)"},
      {"TDayvane", "Font.Size = -1000",
       "Error reading C.Font.Size (line 3): value -1000 out of range (-750..750)"},
  };
  for (const Case& c : cases) {
    const std::string text = *c.component
                                 ? "object Form1: TForm\n  object C: " + std::string(c.component) +
                                       "\n    " + c.prop + "\n  end\nend"
                                 : "object Form1: TForm\n  " + std::string(c.prop) + "\nend";
    TForm form(nullptr);
    EXPECT_EQ(ReadError(form, text), c.error) << text;
    // A refused load must not leave the component it had begun to read in the form.
    EXPECT_EQ(form.ComponentCount(), 0) << text;
  }
}

TEST_F(RangesTest, ValuesAtTheEndsOfTheRangesLoad) {
  TForm form(nullptr);
  // Must stop the test on failure: the lines below dereference what FindComponent returns, so both
  // controls have to exist.
  ASSERT_EQ(ReadError(form, "object Form1: TForm\n"
                            "  Left = -32768\n"
                            "  Top = 32767\n"
                            "  Width = 16384\n"
                            "  Height = 0\n"
                            "  Font.Size = 750\n"
                            "  object Dayvane1: TDayvane\n"
                            "    BevelWidth = 1000\n"
                            "    BorderWidth = 1000\n"
                            "    Font.Size = -750\n"
                            "  end\n"
                            "  object Edit1: TEdit\n"
                            "    Left = 32767\n"
                            "    Top = -32768\n"
                            "    Width = 0\n"
                            "    Height = 16384\n"
                            "  end\n"
                            "end"),
            "");
  EXPECT_EQ(std::tuple(form.Left(), form.Top(), form.Width(), form.Height()),
            std::tuple(-32768, 32767, 16384, 0));
  // A size turns into a height of the opposite sign, 4/3 as large: size 750 gives -1000, and the
  // calendar's -750 below gives 1000. The ends of the two ranges therefore meet.
  EXPECT_EQ(form.Font()->Height(), -1000);
  auto& dv = dynamic_cast<TDayvane&>(*form.FindComponent("Dayvane1"));
  EXPECT_EQ(std::tuple(dv.BevelWidth(), dv.BorderWidth(), dv.Font()->Height()),
            std::tuple(1000, 1000, 1000));
  auto& edit = dynamic_cast<TEdit&>(*form.FindComponent("Edit1"));
  EXPECT_EQ(std::tuple(edit.Left(), edit.Top(), edit.Width(), edit.Height()),
            std::tuple(32767, -32768, 0, 16384));
}

TEST_F(RangesTest, TheDemoFormWithAValueOutOfRangeFailsToLoad) {
  std::string text = UdayvaneDfm;
  const std::string after = "    TabOrder = 0\n"; // the calendar's
  const auto at = text.find(after);
  ASSERT_NE(at, std::string::npos);
  // Placed directly after a property line of the calendar, the new line is read as another of its
  // properties, hence Dayvane1 in the expected message.
  text.insert(at + after.size(), "    BorderWidth = 5000\n");
  const int line = int(std::count(text.begin(), text.begin() + long(at + after.size()), '\n')) + 1;
  RegisterFormResource("TForm1", text);
  try {
    // The constructor loads the text registered for the class, so the error has to come from here
    // and the next line is reached only if none did.
    TForm1 form(nullptr);
    ADD_FAILURE() << "the form loaded";
  } catch (const EReadError& e) {
    EXPECT_EQ(std::string(e.what()), "Error reading Dayvane1.BorderWidth (line " +
                                         std::to_string(line) +
                                         "): value 5000 out of range (0..1000)");
  }
}

TEST_F(RangesTest, SettersClampWhatCodeWrites) {
  TFont font;
  const struct {
    // A height of 0 marks a case for SetSize, so 0 itself cannot be tested as a height here.
    Integer height, size; // written one at a time (size when height is 0)
    Integer expected;
  } fonts[] = {
      {INT_MIN, 0, -1000}, {INT_MAX, 0, 1000},  {-1001, 0, -1000},
      {0, INT_MIN, 1000},  {0, INT_MAX, -1000}, {0, 751, -1000},
  };
  for (const auto& f : fonts) {
    if (f.height)
      font.SetHeight(f.height);
    else
      font.SetSize(f.size);
    EXPECT_EQ(font.Height(), f.expected) << f.height << " " << f.size;
    // The sign of the height does not reach Qt: -1000 and 1000 both give 1000 pixels.
    EXPECT_EQ(font.QtFont().pixelSize(), 1000);
  }

  TCustomPanel panel(nullptr);
  // Left, top, width, height. The second call sends each one to its opposite end, so the two calls
  // together cover both limits of all four.
  panel.SetBounds(INT_MIN, INT_MAX, INT_MAX, INT_MIN);
  EXPECT_EQ(std::tuple(panel.Left(), panel.Top(), panel.Width(), panel.Height()),
            std::tuple(-32768, 32767, 16384, 0));
  panel.SetBounds(INT_MAX, INT_MIN, -1, 16385);
  EXPECT_EQ(std::tuple(panel.Left(), panel.Top(), panel.Width(), panel.Height()),
            std::tuple(32767, -32768, 0, 16384));
  const struct {
    // The same number goes to both setters, whose lower limits differ: 0 becomes 1 as a bevel
    // width but stays 0 as a border width.
    Integer written, bevel, border;
  } frames[] = {{INT_MIN, 1, 0}, {-1, 1, 0}, {0, 1, 0}, {1001, 1000, 1000}, {INT_MAX, 1000, 1000}};
  for (const auto& f : frames) {
    panel.SetBevelWidth(f.written);
    panel.SetBorderWidth(f.written);
    EXPECT_EQ(std::tuple(panel.BevelWidth(), panel.BorderWidth()), std::tuple(f.bevel, f.border))
        << f.written;
  }
}

// Frames stop in the middle of the control: a wider one would only draw over itself.
TEST_F(RangesTest, FramesWiderThanTheControlDrawAsOneThatFillsIt) {
  const auto picture = [](int bevel, int border) {
    TCustomPanel panel(nullptr);
    panel.SetBounds(0, 0, 40, 30);
    panel.SetBevelOuter(bvRaised);
    panel.SetBevelInner(bvLowered);
    panel.SetBevelWidth(bevel);
    panel.SetBorderWidth(border);
    panel.HandleNeeded();
    panel.Repaint();
    // A deep copy, since the panel is destroyed when the lambda returns.
    return panel.Image().copy();
  };
  // The outer bevel alone takes all the height, 15 lines from the top and 15 from the bottom,
  // leaving no room for the inner one. Column 20 below lies clear of the side frames, so it meets
  // only top and bottom lines.
  const QImage filled = picture(15, 0); // 15 lines reach the middle of 30 pixels
  EXPECT_EQ(filled.pixel(0, 0), ColorToQRgb(clBtnHighlight));
  EXPECT_EQ(filled.pixel(39, 29), ColorToQRgb(clBtnShadow));
  EXPECT_EQ(filled.pixel(20, 14), ColorToQRgb(clBtnHighlight)); // the last top line
  EXPECT_EQ(filled.pixel(20, 15), ColorToQRgb(clBtnShadow));    // the last bottom line
  EXPECT_TRUE(picture(1000, 1000) == filled);
  // 16 is the first width past the middle, where top and bottom lines would begin to cross.
  EXPECT_TRUE(picture(16, 1000) == filled);

  // The calendar's frames too: its picture with the widest frames is that of frames
  // that just fill it.
  const auto calendar = [](int bevel, int border) {
    TDayvane dv(nullptr);
    dv.SetBevelWidth(bevel);
    dv.SetBorderWidth(border);
    dv.HandleNeeded();
    dv.Repaint();
    return dv.Image().copy();
  };
  // Drawn first because its height gives the width to compare with: a height of 150 would give 76,
  // one more than half. QImage's comparison covers the size too, so both calendars must also come
  // out equally large.
  const QImage small = calendar(1000, 1000);
  EXPECT_TRUE(small == calendar(small.height() / 2 + 1, 0));
}

} // namespace ranges_test
