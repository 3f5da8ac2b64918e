// The form writer: trees written back as text that reads as the same tree,
// components written as the designer stores them, and the demo's form going
// through load, write and load unchanged.
#include "FormWriter.h"

#include "dayvane_support.h"
#include "udayvane.h"
#include "udayvane_dfm.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vcl;
using namespace std::string_literals;

namespace formwriter_test {

// ---- Text ----------------------------------------------------------------

// The tree survives writing and reading, and writing is settled: the text of
// the re-read tree is the text itself.
void ExpectRoundTrip(const std::string& text, const std::string& label) {
  // The input text is not compared with the written one, since it may be laid out differently.
  // What has to match are the two trees, and the writer's output with itself.
  const TFormNode tree = ParseForm(text);
  const std::string written = WriteForm(tree);
  TFormNode again;
  // The tree is declared outside the macro because a variable declared inside it would not be
  // visible to the checks below. On a throw only this helper returns, so the caller goes on to its
  // next sample.
  ASSERT_NO_THROW(again = ParseForm(written)) << label << "\n" << written;
  EXPECT_EQ(again, tree) << label << "\n" << written;
  EXPECT_EQ(WriteForm(again), written) << label;
}

TEST(FormWriter, SampleFormsRoundTrip) {
  int samples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(READER_SAMPLES_DIR)) {
    // The file name serves as label, since a directory iterator gives its entries in no specified
    // order and a failure could not be told by its position.
    ExpectRoundTrip(ReadFile(entry.path()), entry.path().filename().string());
    ++samples;
  }
  EXPECT_GE(samples, 5); // the folder is there and holds the samples

  // Values at their edges, each in a form of its own.
  const std::string values[] = {
      "-9223372036854775808",
      "$7FFFFFFFFFFFFFFF",
      "1E300",
      "-0.0",
      "5e-324",
      "0.1c",
      "3D",
      "''",
      "'a'#0'b'#127#9",
      "'''quoted'''",
      "#$10FFFF#$7F#$80",
      "'\xFF\xC3 bytes that are no UTF-8 \xE2\x82'",
      "'\xC3\xA4'#228",
      "Module.Part.Item",
      "(())",
      "(<item end> {00})",
      "<item [-1] A = <item end> end>",
      "{}",
  };
  // Each value becomes the only property of a small form. The escapes such as #0 are still plain
  // characters at this point, so no entry contains a real NUL that would cut the string short. The
  // integers are the two ends of the signed 64-bit range, and 5e-324 is the smallest positive
  // double.
  for (const std::string& v : values)
    ExpectRoundTrip("object F: T\n  P = " + v + "\nend\n", v);
}

TEST(FormWriter, LaysTheTextOut) {
  TFormNode tree;
  tree.Kind = TFormObjectKind::Inherited;
  tree.Name = "Form1";
  tree.ClassName = "TForm1";
  // Forty bytes need more than one line: the writer puts 32 on the first, as 64 hex digits, and 8
  // on the second. Values wrap at 256, so the byte at index 37, 259, comes out as 03.
  std::vector<std::uint8_t> bytes(40);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = std::uint8_t(i * 7);
  TFormCollection panels;
  // An item without an index is written as a bare item, one with an index as item [2]. The second
  // has no properties either, so its end follows at once.
  panels.Items.push_back({std::nullopt, {{"Width", std::int64_t(100), 0}}, 0});
  panels.Items.push_back({std::int64_t(2), {}, 0});
  // The caption's UTF-8 is decoded to code points: C3 A9 becomes #233 and the four-byte character
  // #128512, while quotes are doubled and CR LF becomes #13#10. The hint's 100 letters are split
  // after 63, with a plus sign joining the remaining 37. A float's second field is the suffix
  // letter, and 0 means none.
  tree.Props = {
      {"Caption", "Caf\xC3\xA9 'n'\r\n\xE2\x82\xAC\xF0\x9F\x98\x80"s, 0},
      {"Hint", std::string(100, 'a'), 0},
      {"Ratio", TFormFloat{1.0, 0}, 0},
      {"Price", TFormFloat{-0.25, 'c'}, 0},
      {"Images", TIdent{"Data.Images"}, 0},
      {"Style", TSetValue{"fsBold", "fsItalic"}, 0},
      {"Lines.Strings", TFormList{{"one"s, TFormList{}, std::int64_t(-3)}}, 0},
      {"Panels", panels, 0},
      {"Empty", TFormCollection{}, 0},
      {"Glyph.Data", TFormBinary{bytes}, 0},
  };
  TFormNode frame;
  frame.Kind = TFormObjectKind::Inline;
  frame.Name = "Frame1";
  frame.ClassName = "TFrame1";
  frame.Index = 3;
  // Children are written after all the properties, and the child's index follows its class name in
  // brackets.
  tree.Children.push_back(frame);

  EXPECT_EQ(WriteForm(tree),
            "inherited Form1: TForm1\n"
            "  Caption = 'Caf'#233' ''n'''#13#10#8364#128512\n"
            "  Hint = '" +
                std::string(63, 'a') + "' +\n" + "    '" + std::string(37, 'a') +
                "'\n"
                "  Ratio = 1.0\n"
                "  Price = -0.25c\n"
                "  Images = Data.Images\n"
                "  Style = [fsBold, fsItalic]\n"
                "  Lines.Strings = (\n"
                "    'one'\n"
                "    ()\n"
                "    -3)\n"
                "  Panels = <\n"
                "    item\n"
                "      Width = 100\n"
                "    end\n"
                "    item [2]\n"
                "    end>\n"
                "  Empty = <>\n"
                "  Glyph.Data = {\n"
                "    00070E151C232A31383F464D545B626970777E858C939AA1A8AFB6BDC4CBD2D9\n"
                "    E0E7EEF5FC030A11}\n"
                "  inline Frame1: TFrame1 [3]\n"
                "  end\n"
                "end\n");
  // Nothing a double cannot be read back as.
  tree.Props = {{"Ratio", TFormFloat{std::numeric_limits<double>::infinity(), 0}, 0}};
  // Infinity has no notation in the text form, so the writer has to refuse it rather than write
  // something that cannot be read back.
  EXPECT_THROW(WriteForm(tree), EConvertError);
}

// ---- Components ----------------------------------------------------------

using TNotifyEvent = TMethod<void(TObject*)>;

enum class TWrKind { wkPlain, wkFancy };
// The numbers must equal those of the enum above, since names and values are matched through this
// table.
const TTypeInfo KindType{"TWrKind", {{"wkPlain", 0}, {"wkFancy", 1}}};
// Just -1 and 0 have names. Another value, such as the 7 given to a pen below, is written as a
// plain number.
const TTypeInfo ShadeType{"TWrShade", {{"shNone", -1}, {"shBlack", 0}}};
// Here the numbers are bit positions in the property's mask: 0b11 has bits 0 and 1 set and is
// written as [woWrap, woTrim].
const TTypeInfo OptionsType{"TWrOptions", {{"woWrap", 0}, {"woTrim", 1}}};

// A part without a name of its own: the box holds it as a member, and its properties are written
// on the box with a dotted name, as in Pen.Ratio. Width and Ratio are left out at their defaults,
// while Shade declares none and is written each time.
class TWrPen : public TPersistent {
public:
  static const TClassInfo& StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TWrPen>("TWrPen", &TPersistent::StaticClass())
            .Int<Integer>("Width", "Integer", &TWrPen::Width, &TWrPen::SetWidth, 1)
            .Int<Integer>("Shade", "TWrShade", &TWrPen::Shade, &TWrPen::SetShade, std::nullopt,
                          &ShadeType)
            .Float("Ratio", "Double", &TWrPen::Ratio, &TWrPen::SetRatio, 0.5)
            .Build();
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClass(); }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer v) { FWidth = v; }
  Integer Shade() const { return FShade; }
  void SetShade(Integer v) { FShade = v; }
  double Ratio() const { return FRatio; }
  void SetRatio(double v) { FRatio = v; }

private:
  // The starting values have to agree with the defaults declared in StaticClass. A value equal to
  // its default is not written, so a loaded object has it only if it was constructed with it. With
  // FWidth starting at 2, a stored width of 1 would come back as 2.
  Integer FWidth = 1;
  Integer FShade = -1;
  double FRatio = 0.5;
};

class TWrBox : public TComponent {
public:
  using TComponent::TComponent;
  static const TClassInfo& StaticClass() {
    using B = TWrBox;
    // The order of the calls is the order in the written text. Count, Kind, Enabled and AutoSize
    // are left out at their declared defaults; Shade, Options and Size have none, so even shNone,
    // [] and 0 are written. Label, Scale and Lines are left out when empty or zero. StoredIf
    // applies to the property just before it, so Size is written only while AutoSize is off.
    static const TClassInfo info =
        TClassBuilder<B>("TWrBox", &TComponent::StaticClass())
            .Int<Integer>("Count", "Integer", &B::Count, &B::SetCount, 0)
            .Int<Integer>("Shade", "TWrShade", &B::Shade, &B::SetShade, std::nullopt, &ShadeType)
            .Enum("Kind", KindType, &B::Kind, &B::SetKind, TWrKind::wkPlain)
            .Set("Options", OptionsType, &B::Options, &B::SetOptions)
            .Str("Label", "string", &B::Label, &B::SetLabel)
            .Bool("Enabled", &B::Enabled, &B::SetEnabled, true)
            .Float("Scale", "Single", &B::Scale, &B::SetScale)
            .Strings("Lines", "TStrings", &B::Lines, &B::SetLines)
            .Bool("AutoSize", &B::AutoSize, &B::SetAutoSize, false)
            .Int<Integer>("Size", "Integer", &B::Size, &B::SetSize)
            .StoredIf([](B& b) { return !b.AutoSize(); })
            .Object("Pen", "TWrPen", &B::Pen, &B::SetPen)
            .Event("OnChange", "TNotifyEvent", &B::OnChange, &B::SetOnChange)
            .Creatable()
            .Build();
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClass(); }

  Integer Count() const { return FCount; }
  void SetCount(Integer v) { FCount = v; }
  Integer Shade() const { return FShade; }
  void SetShade(Integer v) { FShade = v; }
  TWrKind Kind() const { return FKind; }
  void SetKind(TWrKind v) { FKind = v; }
  unsigned Options() const { return FOptions; }
  void SetOptions(unsigned v) { FOptions = v; }
  std::string Label() const { return FLabel; }
  void SetLabel(const std::string& v) { FLabel = v; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v) { FEnabled = v; }
  float Scale() const { return FScale; }
  void SetScale(float v) { FScale = v; }
  std::vector<std::string> Lines() const { return FLines; }
  void SetLines(const std::vector<std::string>& v) { FLines = v; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v) { FAutoSize = v; }
  Integer Size() const { return FSize; }
  void SetSize(Integer v) { FSize = v; }
  // The getter is const but hands out a pen the caller may change, hence the cast. The box keeps
  // ownership, so the pointer is good only as long as the box.
  TWrPen* Pen() const { return const_cast<TWrPen*>(&FPen); }
  void SetPen(TWrPen* v) { FPen.Assign(*v); }
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent v) { FOnChange = v; }

  // This is separate from ownership: the form owns every box, and a null here places the box
  // directly in the form. The pointer owns nothing.
  TWrBox* Container = nullptr; // what the writer nests this box in

private:
  Integer FCount = 0;
  Integer FShade = -1;
  TWrKind FKind = TWrKind::wkPlain;
  unsigned FOptions = 0;
  std::string FLabel;
  bool FEnabled = true;
  float FScale = 0;
  std::vector<std::string> FLines;
  bool FAutoSize = false;
  Integer FSize = 0;
  TWrPen FPen;
  TNotifyEvent FOnChange;
};

// The handlers published under Method give events their names in the text: an event is stored as
// the name of the form's method it points to. Their bodies are empty because only their identity
// matters.
class TWrForm : public TComponent {
public:
  using TComponent::TComponent;
  static const TClassInfo& StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TWrForm>("TWrForm", &TComponent::StaticClass())
            .Str("Caption", "string", &TWrForm::Caption, &TWrForm::SetCaption)
            .Method<TNotifyEvent>("BoxChange", &TWrForm::BoxChange)
            .Method<TNotifyEvent>("OtherChange", &TWrForm::OtherChange)
            .Build();
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClass(); }
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& v) { FCaption = v; }
  void BoxChange(TObject*) {}
  void OtherChange(TObject*) {}

private:
  std::string FCaption;
};

// This runs before main, so the class is known by name when a form text mentions TWrBox. The type
// tables are defined earlier in the same file and are therefore constructed by the time
// StaticClass() uses them. TWrForm is not registered, as the tests construct it themselves.
const bool Registered = [] {
  RegisterClass(TWrBox::StaticClass());
  return true;
}();

TFormWriteHooks BoxNesting() {
  TFormWriteHooks hooks;
  // Null stands for no parent box, and the writer then puts the component directly under the form.
  hooks.Parent = [](TComponent& c) -> TComponent* {
    auto* box = dynamic_cast<TWrBox*>(&c);
    return box ? box->Container : nullptr;
  };
  return hooks;
}

TEST(FormWriter, StoresAComponentAsTheDesignerDoes) {
  TWrForm form(nullptr);
  form.SetName("Form1");
  form.SetCaption("Boxes");

  // Same class as the form but another instance. An event bound to it has no name within the form
  // being written, so Plain gets no OnChange line although OtherChange is a published method.
  TWrForm stranger(nullptr);
  auto* plain = new TWrBox(&form); // every property at its default
  plain->SetName("Plain");
  plain->SetOnChange(TNotifyEvent(&stranger, &TWrForm::OtherChange)); // not the form's method
  // A component without a name is not stored at all; the count of 1, which is not the default,
  // shows that the whole box is missing and not just its values.
  auto* unnamed = new TWrBox(&form);
  unnamed->SetCount(1);
  auto* outer = new TWrBox(&form);
  outer->SetName("Outer");
  outer->SetCount(5);
  outer->SetShade(0); // named
  outer->SetKind(TWrKind::wkFancy);
  outer->SetOptions(0b11);
  outer->SetLabel("It's");
  outer->SetEnabled(false);
  outer->SetScale(3);
  outer->SetLines({"one", "", "three"});
  outer->SetSize(40);
  outer->Pen()->SetShade(7); // unnamed
  outer->Pen()->SetRatio(0.25f);
  outer->SetOnChange(TNotifyEvent(&form, &TWrForm::BoxChange));
  auto* inner = new TWrBox(&form);
  inner->SetName("Inner");
  inner->Container = outer;
  inner->SetAutoSize(true); // Size is not stored then
  inner->SetSize(99);
  auto* last = new TWrBox(&form);
  last->SetName("Last");
  // Created last but nested in Plain, so it appears in the text before Outer: the nesting decides
  // the place, not just the order of creation.
  last->Container = plain;
  last->SetOnChange(TNotifyEvent(&form, &TWrForm::OtherChange));

  const std::string text = WriteComponent(form, BoxNesting());
  EXPECT_EQ(text, "object Form1: TWrForm\n"
                  "  Caption = 'Boxes'\n"
                  "  object Plain: TWrBox\n"
                  "    Shade = shNone\n"
                  "    Options = []\n"
                  "    Size = 0\n"
                  "    Pen.Shade = shNone\n"
                  "    object Last: TWrBox\n"
                  "      Shade = shNone\n"
                  "      Options = []\n"
                  "      Size = 0\n"
                  "      Pen.Shade = shNone\n"
                  "      OnChange = OtherChange\n"
                  "    end\n"
                  "  end\n"
                  "  object Outer: TWrBox\n"
                  "    Count = 5\n"
                  "    Shade = shBlack\n"
                  "    Kind = wkFancy\n"
                  "    Options = [woWrap, woTrim]\n"
                  "    Label = 'It''s'\n"
                  "    Enabled = False\n"
                  "    Scale = 3.0\n"
                  "    Lines = (\n"
                  "      'one'\n"
                  "      ''\n"
                  "      'three')\n"
                  "    Size = 40\n"
                  "    Pen.Shade = 7\n"
                  "    Pen.Ratio = 0.25\n"
                  "    OnChange = BoxChange\n"
                  "    object Inner: TWrBox\n"
                  "      Shade = shNone\n"
                  "      Options = []\n"
                  "      AutoSize = True\n"
                  "      Pen.Shade = shNone\n"
                  "    end\n"
                  "  end\n"
                  "end\n");

  // What it wrote loads back into the same components, properties and events.
  TWrForm copy(nullptr);
  TFormLoadHooks load;
  // The counterpart of BoxNesting for loading. When the parent is the form, the cast gives null,
  // which is just what Container holds for a box placed directly in the form.
  load.SetParent = [](TComponent& child, TComponent& parent) {
    if (auto* box = dynamic_cast<TWrBox*>(&child))
      box->Container = dynamic_cast<TWrBox*>(&parent);
  };
  LoadForm(copy, text, load);
  EXPECT_EQ(WriteComponent(copy, BoxNesting()), text);
  auto* outerCopy = dynamic_cast<TWrBox*>(copy.FindComponent("Outer"));
  ASSERT_NE(outerCopy, nullptr);
  EXPECT_EQ(outerCopy->Lines(), outer->Lines());
  EXPECT_EQ(outerCopy->Scale(), 3.0f);
  // The loaded event must point to the copy. The text holds only the method's name, so it is bound
  // to the form being loaded and not to the one that was written.
  EXPECT_TRUE(outerCopy->OnChange() == TNotifyEvent(&copy, &TWrForm::BoxChange));
}

TEST(FormWriter, ParentsThatNameEachOtherStillGetWritten) {
  TWrForm form(nullptr);
  form.SetName("Form1");
  auto* a = new TWrBox(&form);
  auto* b = new TWrBox(&form);
  a->SetName("A");
  b->SetName("B");
  // Neither box can be reached from the form by following parents, so a writer that only descends
  // from the form would lose both. Each must appear exactly once: A, created first, at the top, B
  // inside it, and nothing inside B.
  a->Container = b;
  b->Container = a;
  const TFormNode tree = StoreForm(form, BoxNesting());
  ASSERT_EQ(tree.Children.size(), 1u);
  EXPECT_EQ(tree.Children[0].Name, "A");
  ASSERT_EQ(tree.Children[0].Children.size(), 1u);
  EXPECT_EQ(tree.Children[0].Children[0].Name, "B");
  EXPECT_TRUE(tree.Children[0].Children[0].Children.empty());
}

// ---- The demo's form -----------------------------------------------------

class DemoFormWriteTest : public DayvaneTest {
protected:
  static void SetUpTestSuite() { RegisterDemoForm(); }
  void TearDown() override {
    // The test below registers its own text for TForm1. The original resource is put back so that
    // forms created by later tests do not load that text.
    RegisterFormResource("TForm1", UdayvaneDfm);
    DayvaneTest::TearDown();
  }
};

TFormWriteHooks ControlNesting() {
  TFormWriteHooks hooks;
  // Controls are nested by their actual Parent(). Components that are not controls have none, so
  // they are written directly under the form.
  hooks.Parent = [](TComponent& c) -> TComponent* {
    auto* control = dynamic_cast<TControl*>(&c);
    return control ? control->Parent() : nullptr;
  };
  return hooks;
}

// The text of a published value, for comparing two components property by property.
std::string ValueText(const TPropValue& value) {
  TFormPropEntry entry;
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        // The branches are chosen at compile time because the two variants differ: a bool, a
        // double or a string list has to be wrapped in the type the form tree uses, while the
        // other types can be assigned as they are. So true becomes the identifier True.
        if constexpr (std::is_same_v<V, bool>)
          entry.Value = TIdent{v ? "True" : "False"};
        else if constexpr (std::is_same_v<V, double>)
          entry.Value = TFormFloat{v, 0};
        else if constexpr (std::is_same_v<V, TStringsValue>)
          entry.Value = TFormList{{v.Items.begin(), v.Items.end()}};
        else
          entry.Value = v;
      },
      value);
  // The node's name and class are the same for each value, and the property's name stays empty.
  // Two results therefore differ only if the values do; the text is meant for comparing, not for
  // loading.
  TFormNode node{"X", "T", TFormObjectKind::Object, std::nullopt, 0, {entry}, {}};
  return WriteForm(node);
}

// Every published property of the form and its components, stored or not,
// with the components' places, read through the registry.
std::vector<std::string> Snapshot(TForm1& form) {
  std::vector<std::string> out;
  // A lambda cannot call itself by name, so it is passed in as self. The return type is spelled
  // out because it could not be deduced while the body already makes that call.
  const auto props = [&](auto&& self, TObject& object, const std::string& prefix) -> void {
    for (const TPropInfo* p : object.ClassType().AllProps()) {
      if (p->Kind == TTypeKind::Class) {
        // The prefix grows with each level, giving lines such as Form1.Font.Color. The object is
        // dereferenced unchecked, so a published object property must not be null here.
        self(self, *p->GetObject(object), prefix + p->Name + ".");
      } else if (p->Kind == TTypeKind::Method) {
        const TMethodInfo* handler = nullptr;
        // Two forms bind their events to different objects, so the events cannot be compared
        // directly. Each published method is bound to this form and compared with the event, and
        // the name of the match goes into the line. An event that matches none reads (none).
        for (const TMethodInfo& m : form.ClassType().Methods)
          if (p->EventIs(object, m.Bind(form)))
            handler = &m;
        std::string line = prefix + p->Name + " = ";
        line += handler ? handler->Name : "(none)";
        out.push_back(line);
      } else {
        out.push_back(prefix + p->Name + " = " + ValueText(p->Get(object)));
      }
    }
  };
  props(props, form, form.Name() + ".");
  for (int i = 0; i < form.ComponentCount(); ++i) {
    TComponent& c = *form.Components(i);
    const auto* control = dynamic_cast<TControl*>(&c);
    // The parent's name is part of the line, so a control that was loaded into the wrong place
    // shows up even if all its properties agree.
    out.push_back(c.Name() + ": " + c.ClassName() + " in " +
                  (control && control->Parent() ? control->Parent()->Name() : "(none)"));
    props(props, c, c.Name() + ".");
  }
  return out;
}

TEST_F(DemoFormWriteTest, LoadWriteLoadKeepsEveryProperty) {
  // The date is fixed before either form is built, so a property that follows the current day
  // cannot differ between them.
  SetToday(2026, 12, 15);
  const auto first = std::make_unique<TForm1>(nullptr);
  const std::string text = WriteComponent(*first, ControlNesting());
  // The form's own stored values come out as the designer writes them.
  for (const char* line : {"object Form1: TForm1\n", "\n  Font.Charset = DEFAULT_CHARSET\n",
                           "\n    Font.Color = clWindowText\n", "\n  OnCreate = FormCreate\n",
                           "\n  object Dayvane1: TDayvane\n", "\n    OnClick = CheckBox1Click\n",
                           "\n    Caption = 'Selected date :'\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

  // The constructor of TForm1 loads whatever is registered under that name, so this has to come
  // before the second form is made. That form is then built from the written text alone.
  RegisterFormResource("TForm1", text);
  const auto second = std::make_unique<TForm1>(nullptr);
  // The snapshot also covers values the text leaves out as defaults, which comparing the texts
  // could not show to be equal. Writing the second form again then checks the stored part, order
  // and layout included.
  EXPECT_EQ(Snapshot(*second), Snapshot(*first));
  EXPECT_EQ(WriteComponent(*second, ControlNesting()), text);
  EXPECT_EQ(second->Dayvane1->Parent(), second.get());
  EXPECT_TRUE(Messages.empty());
}

} // namespace formwriter_test
