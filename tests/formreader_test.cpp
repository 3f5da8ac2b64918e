#include "FormReader.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vcl;
using namespace std::string_literals;

namespace {

using TNotifyEvent = TMethod<void(TObject*)>;
using TIndexEvent = TMethod<void(int)>;

// Every setter and Loaded() call notes itself here, with the component's name
// and whether the component was loading at the time.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
void Note(const TComponent& c, const std::string& what) {
  Log().push_back(c.Name() + "." + what +
                  (c.ComponentState().Contains(csLoading) ? "" : " !loading"));
}

enum class TRdAlign { alNone, alTop, alClient };
const TTypeInfo AlignType{"TRdAlign", {{"alNone", 0}, {"alTop", 1}, {"alClient", 2}}};
const TTypeInfo StyleType{"TRdStyles", {{"tsBold", 0}, {"tsItalic", 1}, {"tsUnderline", 2}}};
const TTypeInfo ColorType{"TRdColor", {{"tcBlack", 0}, {"tcRed", 0xFF}, {"tcDefault", -1}}};

class TRdNames : public TPersistent {
public:
  explicit TRdNames(TComponent& owner) : FOwner(owner) {}
  static const TClassInfo& StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TRdNames>("TRdNames", &TPersistent::StaticClass())
            .Str("Monday", "string", &TRdNames::Monday, &TRdNames::SetMonday)
            .Build();
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClass(); }
  std::string Monday() const { return FMonday; }
  void SetMonday(const std::string& v) {
    Note(FOwner, "Names.Monday");
    FMonday = v;
  }

private:
  TComponent& FOwner;
  std::string FMonday;
};

class TRdFont : public TPersistent {
public:
  explicit TRdFont(TComponent& owner) : FOwner(owner), FNames(owner) {}
  static const TClassInfo& StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TRdFont>("TRdFont", &TPersistent::StaticClass())
            .Str("Name", "TFontName", &TRdFont::Name, &TRdFont::SetName)
            .Int<Integer>("Color", "TRdColor", &TRdFont::Color, &TRdFont::SetColor, std::nullopt,
                          &ColorType)
            .Object("Names", "TRdNames", &TRdFont::Names, &TRdFont::SetNames)
            .Build();
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClass(); }
  std::string Name() const { return FName; }
  void SetName(const std::string& v) {
    Note(FOwner, "Font.Name");
    FName = v;
  }
  Integer Color() const { return FColor; }
  void SetColor(Integer v) {
    Note(FOwner, "Font.Color");
    FColor = v;
  }
  TRdNames* Names() const { return const_cast<TRdNames*>(&FNames); }
  void SetNames(TRdNames* v) { FNames.Assign(*v); }

private:
  TComponent& FOwner;
  std::string FName;
  Integer FColor = 0;
  TRdNames FNames;
};

class TRdChild : public TComponent {
public:
  explicit TRdChild(TComponent* owner) : TComponent(owner), FFont(*this) {}
  static const TClassInfo& StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TRdChild>("TRdChild", &TComponent::StaticClass())
            .Int<Integer>("Count", "Integer", &TRdChild::Count, &TRdChild::SetCount)
            .Int<SmallInt>("Small", "SmallInt", &TRdChild::Small, &TRdChild::SetSmall)
            .Int<Word>("Month", "Word", &TRdChild::Month, &TRdChild::SetMonth)
            .Bool("Visible", &TRdChild::Visible, &TRdChild::SetVisible)
            .Bool("FailLoaded", &TRdChild::FailLoaded, &TRdChild::SetFailLoaded)
            .Str("Caption", "string", &TRdChild::Caption, &TRdChild::SetCaption)
            .Enum("Align", AlignType, &TRdChild::Align, &TRdChild::SetAlign)
            .Set("Style", StyleType, &TRdChild::Style, &TRdChild::SetStyle)
            .Object("Font", "TRdFont", &TRdChild::Font, &TRdChild::SetFont)
            .Event("OnClick", "TNotifyEvent", &TRdChild::OnClick, &TRdChild::SetOnClick)
            .Creatable()
            .Build();
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClass(); }

  Integer Count() const { return FCount; }
  void SetCount(Integer v) {
    Note(*this, "Count");
    FCount = v;
  }
  SmallInt Small() const { return FSmall; }
  void SetSmall(SmallInt v) {
    Note(*this, "Small");
    FSmall = v;
  }
  Word Month() const { return FMonth; }
  void SetMonth(Word v) {
    if (v < 1 || v > 12)
      throw EConvertError("Invalid month " + std::to_string(v));
    FMonth = v;
  }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) {
    Note(*this, "Visible");
    FVisible = v;
  }
  bool FailLoaded() const { return FFailLoaded; }
  void SetFailLoaded(bool v) { FFailLoaded = v; }
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& v) {
    Note(*this, "Caption");
    FCaption = v;
  }
  TRdAlign Align() const { return FAlign; }
  void SetAlign(TRdAlign v) {
    Note(*this, "Align");
    FAlign = v;
  }
  unsigned Style() const { return FStyle; }
  void SetStyle(unsigned v) {
    Note(*this, "Style");
    FStyle = v;
  }
  TRdFont* Font() const { return const_cast<TRdFont*>(&FFont); }
  void SetFont(TRdFont* v) { FFont.Assign(*v); }
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent v) {
    Note(*this, "OnClick");
    FOnClick = v;
  }

  void Loaded() override {
    Note(*this, "Loaded");
    TComponent::Loaded();
    if (FFailLoaded)
      throw EConvertError("not ready");
  }

private:
  Integer FCount = 0;
  SmallInt FSmall = 0;
  Word FMonth = 1;
  bool FVisible = true;
  bool FFailLoaded = false;
  std::string FCaption;
  TRdAlign FAlign = TRdAlign::alNone;
  unsigned FStyle = 0;
  TRdFont FFont;
  TNotifyEvent FOnClick;
};

class TRdOther : public TComponent {
public:
  using TComponent::TComponent;
  static const TClassInfo& StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TRdOther>("TRdOther", &TComponent::StaticClass()).Creatable().Build();
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClass(); }
};

// Registered without a way to create it.
const TClassInfo& AbstractClass() {
  static const TClassInfo info =
      TClassBuilder<TComponent>("TRdAbstract", &TComponent::StaticClass()).Build();
  return info;
}

class TRdForm : public TComponent {
public:
  using TComponent::TComponent;
  static const TClassInfo& StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TRdForm>("TRdForm", &TComponent::StaticClass())
            .Str("Caption", "string", &TRdForm::Caption, &TRdForm::SetCaption)
            .Int<Integer>("Left", "Integer", &TRdForm::Left, &TRdForm::SetLeft)
            .Object("Font", "TRdFont", &TRdForm::Font, &TRdForm::SetFont)
            .Event("OnCreate", "TNotifyEvent", &TRdForm::OnCreate, &TRdForm::SetOnCreate)
            .Method<TNotifyEvent>("FormCreate", &TRdForm::FormCreate)
            .Method<TNotifyEvent>("ChildClick", &TRdForm::ChildClick)
            .Method<TIndexEvent>("IndexChanged", &TRdForm::IndexChanged)
            .Field("Child1", &TRdForm::Child1)
            .Field("Child2", &TRdForm::Child2)
            .Field("Other", &TRdForm::Other)
            .Build();
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClass(); }

  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& v) {
    Note(*this, "Caption");
    FCaption = v;
  }
  Integer Left() const { return FLeft; }
  void SetLeft(Integer v) {
    Note(*this, "Left");
    FLeft = v;
  }
  TRdFont* Font() const { return const_cast<TRdFont*>(&FFont); }
  void SetFont(TRdFont* v) { FFont.Assign(*v); }
  TNotifyEvent OnCreate() const { return FOnCreate; }
  void SetOnCreate(TNotifyEvent v) {
    Note(*this, "OnCreate");
    FOnCreate = v;
  }

  void FormCreate(TObject*) {}
  void ChildClick(TObject* sender) { ClickedBy = sender; }
  void IndexChanged(int) {}

  void Loaded() override {
    Note(*this, "Loaded");
    TComponent::Loaded();
  }

  TRdChild* Child1 = nullptr;
  TRdChild* Child2 = nullptr;
  TRdOther* Other = nullptr;
  TObject* ClickedBy = nullptr;

private:
  std::string FCaption;
  Integer FLeft = 0;
  TRdFont FFont{*this};
  TNotifyEvent FOnCreate;
};

const bool Registered = [] {
  RegisterClass(TRdChild::StaticClass());
  RegisterClass(TRdOther::StaticClass());
  RegisterClass(TRdForm::StaticClass());
  RegisterClass(AbstractClass());
  return true;
}();

std::string ReadError(TComponent& root, std::string_view text) {
  try {
    LoadForm(root, text);
  } catch (const EReadError& e) {
    return e.what();
  }
  return "(no error)";
}

} // namespace

TEST(FormReader, LoadsARepresentativeForm) {
  const std::string text = R"(object Form1: TRdForm
  Caption = 'Demo'
  Left = -300
  Font.Name = 'Sans'
  OnCreate = FormCreate
  object Child1: TRdChild
    Count = $1F
    Small = -32768
    Visible = False
    Caption = 'First day'#13#10'of the month' +
      ' it''s '#8364
    Align = alClient
    Style = [tsBold, tsUnderline]
    Font.Color = tcRed
    Font.Names.Monday = 'ma'
    OnClick = ChildClick
    object Child2: TRdChild
      Count = 2
      OnClick = childclick
    end
  end
  object Extra: TRdChild
    Style = []
  end
end
)";
  Log().clear();
  TRdForm form(nullptr);
  std::vector<std::pair<TComponent*, TComponent*>> parented;
  TFormLoadHooks hooks;
  hooks.SetParent = [&](TComponent& child, TComponent& parent) {
    parented.emplace_back(&child, &parent);
  };
  hooks.AfterLoaded = [&](TComponent& root) { Note(root, "AfterLoaded"); };
  LoadForm(form, text, hooks);

  const std::vector<std::string> expectedLog{
      "Form1.Caption",  "Form1.Left",        "Form1.Font.Name",
      "Form1.OnCreate", "Child1.Count",      "Child1.Small",
      "Child1.Visible", "Child1.Caption",    "Child1.Align",
      "Child1.Style",   "Child1.Font.Color", "Child1.Names.Monday",
      "Child1.OnClick", "Child2.Count",      "Child2.OnClick",
      "Extra.Style",    "Form1.Loaded",      "Child1.Loaded",
      "Child2.Loaded",  "Extra.Loaded",      "Form1.AfterLoaded !loading",
  };
  EXPECT_EQ(Log(), expectedLog);

  EXPECT_EQ(form.Name(), "Form1");
  EXPECT_EQ(form.Caption(), "Demo");
  EXPECT_EQ(form.Left(), -300);
  EXPECT_EQ(form.Font()->Name(), "Sans");
  EXPECT_TRUE(form.OnCreate() == TNotifyEvent(&form, &TRdForm::FormCreate));

  // Every object belongs to the form, in stored order, whatever it nests in.
  ASSERT_EQ(form.ComponentCount(), 3);
  auto* child1 = dynamic_cast<TRdChild*>(form.Components(0));
  auto* child2 = dynamic_cast<TRdChild*>(form.Components(1));
  auto* extra = dynamic_cast<TRdChild*>(form.Components(2));
  ASSERT_TRUE(child1 && child2 && extra);
  EXPECT_EQ(child1->Name(), "Child1");
  EXPECT_EQ(child2->Name(), "Child2");
  EXPECT_EQ(extra->Name(), "Extra");
  EXPECT_EQ(form.Child1, child1);
  EXPECT_EQ(form.Child2, child2);
  const std::vector<std::pair<TComponent*, TComponent*>> expectedParents{
      {child1, &form}, {child2, child1}, {extra, &form}};
  EXPECT_EQ(parented, expectedParents);

  EXPECT_EQ(child1->Count(), 31);
  EXPECT_EQ(child1->Small(), -32768);
  EXPECT_FALSE(child1->Visible());
  EXPECT_EQ(child1->Caption(), "First day\r\nof the month it's \xE2\x82\xAC");
  EXPECT_EQ(child1->Align(), TRdAlign::alClient);
  EXPECT_EQ(child1->Style(), 0b101u);
  EXPECT_EQ(child1->Font()->Color(), 0xFF);
  EXPECT_EQ(child1->Font()->Names()->Monday(), "ma");
  EXPECT_EQ(child2->Count(), 2);

  // Events are bound to the form's methods, not to the component that fires them.
  EXPECT_TRUE(child1->OnClick() == TNotifyEvent(&form, &TRdForm::ChildClick));
  EXPECT_TRUE(child2->OnClick() == TNotifyEvent(&form, &TRdForm::ChildClick));
  child2->OnClick()(child2);
  EXPECT_EQ(form.ClickedBy, child2);

  for (const TComponent* c : {static_cast<TComponent*>(&form), static_cast<TComponent*>(child1),
                              static_cast<TComponent*>(child2), static_cast<TComponent*>(extra)})
    EXPECT_FALSE(c->ComponentState().Contains(csLoading)) << c->Name();
}

TEST(FormReader, ParsesTheTreeWithLines) {
  // Keywords in any case, CRLF line ends and a byte order mark.
  const TFormNode root = ParseForm("\xEF\xBB\xBFOBJECT Form1: TRdForm\r\n"
                                   "  Left = 1\r\n"
                                   "  Object A: TRdChild\r\n"
                                   "    Font.Names.Monday = 'x'\r\n"
                                   "    object B: TRdChild End\r\n"
                                   "  END\r\n"
                                   "  object C: TRdOther\r\n"
                                   "  end\r\n"
                                   "end");
  EXPECT_EQ(root.Name, "Form1");
  EXPECT_EQ(root.ClassName, "TRdForm");
  EXPECT_EQ(root.Line, 1);
  ASSERT_EQ(root.Props.size(), 1u);
  EXPECT_EQ(root.Props[0].Line, 2);
  ASSERT_EQ(root.Children.size(), 2u);
  const TFormNode& a = root.Children[0];
  EXPECT_EQ(a.Name, "A");
  EXPECT_EQ(a.Line, 3);
  ASSERT_EQ(a.Props.size(), 1u);
  EXPECT_EQ(a.Props[0].Name, "Font.Names.Monday");
  EXPECT_EQ(a.Props[0].Line, 4);
  ASSERT_EQ(a.Children.size(), 1u);
  EXPECT_EQ(a.Children[0].Name, "B");
  EXPECT_EQ(a.Children[0].Line, 5);
  EXPECT_TRUE(a.Children[0].Props.empty());
  EXPECT_EQ(root.Children[1].ClassName, "TRdOther");
  EXPECT_EQ(root.Children[1].Line, 7);
}

TEST(FormReader, ParsesValues) {
  struct Case {
    std::string text;
    TFormValue value;
  } cases[] = {
      {"0", std::int64_t(0)},
      {"+17", std::int64_t(17)},
      {"-11", std::int64_t(-11)},
      {"$1f", std::int64_t(31)},
      {"-$10", std::int64_t(-16)},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"$7FFFFFFFFFFFFFFF", INT64_MAX},
      {"''", ""s},
      {"'it''s'", "it's"s},
      {"'True'", "True"s}, // a string, not the identifier
      {"True", TIdent{"True"}},
      {"DEFAULT_CHARSET", TIdent{"DEFAULT_CHARSET"}},
      {"#65#66", "AB"s},
      {"'a'#0'b'", "a\0b"s},
      {"#228#8364#128512", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"s},
      {"'one'+'two' +\n   'three'", "onetwothree"s},
      {"'\xFF\xFE raw'", "\xFF\xFE raw"s}, // bytes inside quotes pass through
      {"[]", TSetValue{}},
      {"[ fsBold ,fsItalic ]", TSetValue{"fsBold", "fsItalic"}},
  };
  for (const Case& c : cases) {
    const TFormNode root = ParseForm("object F: T\n  P = " + c.text + "\nend");
    ASSERT_EQ(root.Props.size(), 1u) << c.text;
    EXPECT_EQ(root.Props[0].Value, c.value) << c.text;
  }
}

TEST(FormReader, ReportsBadFormsWhereTheyFail) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      // The text itself.
      {"", "Error reading form (line 1): unexpected end of input"},
      {"object Form1: TRdForm\n  Left = 1\n", "Error reading Form1 (line 3): missing 'end'"},
      {"object Form1: TRdForm\n  Left =",
       "Error reading Form1.Left (line 2): unexpected end of input"},
      {"object Form1: TRdForm\nend\nend",
       "Error reading Form1 (line 3): text after the final 'end'"},
      {"inherited Form1: TRdForm\nend",
       "Error reading form (line 1): 'inherited' is not supported"},
      {"object Form1: TRdForm\n  INLINE A: TRdChild\n  end\nend",
       "Error reading Form1 (line 2): 'inline' is not supported"},
      {"object Form1 TRdForm\nend",
       "Error reading Form1 (line 1): ':' expected but 'TRdForm' found"},
      {"object Form1: TRdForm\n  Left 1\nend",
       "Error reading Form1.Left (line 2): '=' expected but number found"},
      {"object Form1: TRdForm\n  Caption = 'abc\n  Left = 1\nend",
       "Error reading Form1.Caption (line 2): unterminated string"},
      {"object Form1: TRdForm\n  Caption = 'a' + 1\nend",
       "Error reading Form1.Caption (line 2): string expected but number found"},
      {"object Form1: TRdForm\n  Caption = #\nend",
       "Error reading Form1.Caption (line 2): invalid character code"},
      {"object Form1: TRdForm\n  Caption = #1114112\nend",
       "Error reading Form1.Caption (line 2): invalid character code"},
      {"object Form1: TRdForm\n  Caption = #55296\nend",
       "Error reading Form1.Caption (line 2): invalid character code"},
      {"object Form1: TRdForm\n  Left = 9223372036854775808\nend",
       "Error reading Form1.Left (line 2): number too large"},
      {"object Form1: TRdForm\n  Left = -9223372036854775809\nend",
       "Error reading Form1.Left (line 2): number too large"},
      {"object Form1: TRdForm\n  Left = $10000000000000000\nend",
       "Error reading Form1.Left (line 2): number too large"},
      {"object Form1: TRdForm\n  Left = 1.5\nend",
       "Error reading Form1.Left (line 2): invalid number"},
      {"object Form1: TRdForm\n  Left = 12px\nend",
       "Error reading Form1.Left (line 2): invalid number"},
      {"object Form1: TRdForm\n  Left = $\nend",
       "Error reading Form1.Left (line 2): invalid number"},
      {"object Form1: TRdForm\n  Left = {1}\nend",
       "Error reading Form1.Left (line 2): property value expected but '{' found"},
      {"object Form1: TRdForm\n  Left = \0\nend"s,
       "Error reading Form1.Left (line 2): property value expected but character #0 found"},
      {"object Form1: TRdForm\n  \xC3\xA4 = 1\nend",
       "Error reading Form1 (line 2): 'end' expected but character #195 found"},
      {"object Form1: TRdForm\n  // note\nend",
       "Error reading Form1 (line 2): 'end' expected but '/' found"},
      {"object Form1: TRdForm\n  object A: TRdChild\n  end\n  Left = 1\nend",
       "Error reading Form1 (line 4): 'end' expected but 'Left' found"},
      {"object Form1: TRdForm\n  Font. = 1\nend",
       "Error reading Form1.Font (line 2): property name expected but '=' found"},
      {"object Form1: TRdForm\n  object A: TRdChild\n    Style = [tsBold tsItalic]\n  end\nend",
       "Error reading A.Style (line 3): ',' or ']' expected but 'tsItalic' found"},
      {"object Form1: TRdForm\n  object A: TRdChild\n    Style = [tsBold,]\n  end\nend",
       "Error reading A.Style (line 3): set member expected but ']' found"},

      // Classes and components.
      {"object Form1: TRdChild\nend",
       "Error reading Form1 (line 1): class TRdChild does not match TRdForm"},
      {"object Form1: TRdForm\n  object B: TNoSuch\n  end\nend",
       "Error reading B (line 2): class TNoSuch not found"},
      {"object Form1: TRdForm\n  object B: TRdAbstract\n  end\nend",
       "Error reading B (line 2): class TRdAbstract cannot be created"},
      {"object Form1: TRdForm\n  object Child1: TRdChild\n  end\n  object child1: TRdOther\n  "
       "end\nend",
       "Error reading child1 (line 4): a component named child1 already exists"},
      {"object Form1: TRdForm\n  object Other: TRdChild\n  end\nend",
       "Error reading Other (line 2): field Other of TRdForm cannot hold a TRdChild"},

      // Properties.
      {"object Form1: TRdForm\n  object Child1: TRdChild\n    Fnt.Name = 'x'\n  end\nend",
       "Error reading Child1.Fnt.Name (line 3): property does not exist"},
      {"object Form1: TRdForm\n  Font.Nme = 'x'\nend",
       "Error reading Form1.Font.Nme (line 2): property does not exist"},
      {"object Form1: TRdForm\n  Left.X = 1\nend",
       "Error reading Form1.Left.X (line 2): Left is not an object property"},
      {"object Form1: TRdForm\n  Font = 1\nend",
       "Error reading Form1.Font (line 2): cannot assign a value to an object property"},
      {"object Form1: TRdForm\n  Left = '1'\nend",
       "Error reading Form1.Left (line 2): integer expected but string found"},
      {"object Form1: TRdForm\n  Left = abc\nend",
       "Error reading Form1.Left (line 2): abc is not a valid Integer value"},
      {"object Form1: TRdForm\n  Font.Color = tcPurple\nend",
       "Error reading Form1.Font.Color (line 2): tcPurple is not a valid TRdColor value"},
      {"object Form1: TRdForm\n  Left = 2147483648\nend",
       "Error reading Form1.Left (line 2): value 2147483648 out of range "
       "(-2147483648..2147483647)"},
      {"object Form1: TRdForm\n  object A: TRdChild\n    Small = -32769\n  end\nend",
       "Error reading A.Small (line 3): value -32769 out of range (-32768..32767)"},
      {"object Form1: TRdForm\n  object A: TRdChild\n    Visible = 1\n  end\nend",
       "Error reading A.Visible (line 3): True or False expected but integer found"},
      {"object Form1: TRdForm\n  object A: TRdChild\n    Visible = Yes\n  end\nend",
       "Error reading A.Visible (line 3): Yes is not a valid Boolean value"},
      {"object Form1: TRdForm\n  Caption = Demo\nend",
       "Error reading Form1.Caption (line 2): string expected but identifier found"},
      {"object Form1: TRdForm\n  object A: TRdChild\n    Align = alLeft\n  end\nend",
       "Error reading A.Align (line 3): alLeft is not a valid TRdAlign value"},
      {"object Form1: TRdForm\n  object A: TRdChild\n    Align = [alTop]\n  end\nend",
       "Error reading A.Align (line 3): identifier expected but set found"},
      {"object Form1: TRdForm\n  object A: TRdChild\n    Style = [tsBold, tsStrike]\n  end\nend",
       "Error reading A.Style (line 3): tsStrike is not a member of TRdStyles"},
      {"object Form1: TRdForm\n  object A: TRdChild\n    Style = tsBold\n  end\nend",
       "Error reading A.Style (line 3): set expected but identifier found"},
      {"object Form1: TRdForm\n  object A: TRdChild\n    Month = 13\n  end\nend",
       "Error reading A.Month (line 3): Invalid month 13"},

      // Events.
      {"object Form1: TRdForm\n  OnCreate = FormCreated\nend",
       "Error reading Form1.OnCreate (line 2): method FormCreated not found in TRdForm"},
      {"object Form1: TRdForm\n  OnCreate = IndexChanged\nend",
       "Error reading Form1.OnCreate (line 2): method IndexChanged has the wrong signature for "
       "TNotifyEvent"},
      {"object Form1: TRdForm\n  object A: TRdChild\n    OnClick = 'ChildClick'\n  end\nend",
       "Error reading A.OnClick (line 3): method name expected but string found"},

      // Loaded() failing after everything was assigned.
      {"object Form1: TRdForm\n  object A: TRdChild\n  end\n  object B: TRdChild\n"
       "    FailLoaded = True\n  end\nend",
       "Error reading B (line 4): not ready"},
  };
  for (const Case& c : cases) {
    TRdForm form(nullptr);
    EXPECT_EQ(ReadError(form, c.text), c.error) << c.text;
    // Whatever the loader created is gone again.
    EXPECT_EQ(form.ComponentCount(), 0) << c.text;
    EXPECT_EQ(form.Child1, nullptr) << c.text;
    EXPECT_EQ(form.Other, nullptr) << c.text;
  }
}

TEST(FormReader, ErrorsKeepComponentsItDidNotCreate) {
  TRdForm form(nullptr);
  auto* keep = new TRdChild(&form);
  keep->SetName("Keep");
  EXPECT_EQ(ReadError(form, "object Form1: TRdForm\n  object Child1: TRdChild\n  end\n"
                            "  object KEEP: TRdChild\n  end\nend"),
            "Error reading KEEP (line 4): a component named KEEP already exists");
  ASSERT_EQ(form.ComponentCount(), 1);
  EXPECT_EQ(form.Components(0), keep);
  EXPECT_EQ(form.Child1, nullptr);
}

TEST(FormReader, NestingIsBounded) {
  const auto nested = [](int depth) {
    std::string text = "object Form1: TRdForm\n";
    for (int i = 2; i <= depth; ++i)
      text += "object C" + std::to_string(i) + ": TRdChild\n";
    for (int i = 0; i < depth; ++i)
      text += "end\n";
    return text;
  };
  TRdForm form(nullptr);
  LoadForm(form, nested(MaxFormDepth));
  EXPECT_EQ(form.ComponentCount(), MaxFormDepth - 1);

  TRdForm deeper(nullptr);
  EXPECT_EQ(ReadError(deeper, nested(MaxFormDepth + 1)),
            "Error reading C32 (line 33): objects nested too deeply");
  EXPECT_EQ(ReadError(deeper, nested(100000)),
            "Error reading C32 (line 33): objects nested too deeply");
}
