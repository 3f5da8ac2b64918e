/*
 * Checks ParseForm and LoadForm against form texts written out in the tests. Small test components
 * publish their properties, events, fields and methods through TClassBuilder, and many of their
 * setters note each call in one shared log. The parsing tests look only at the tree, while the
 * loading tests run a text into a TRdForm and compare the log, the resulting component state or
 * the exact error message. The log outlives a single test, so a test that compares it must clear
 * it first. The classes are registered during static initialization, after the type tables they
 * refer to.
 */
#include "FormReader.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vcl;
using namespace std::string_literals;

namespace formreader_test {

using TNotifyEvent = TMethod<void(TObject*)>;
using TIndexEvent = TMethod<void(int)>;

// Every setter and Loaded() call notes itself here, with the component's name
// and whether the component was loading at the time.
std::vector<std::string>& Log() {
  // One vector serves the whole test program and nothing empties it between tests. A leftover
  // entry from an earlier load would make a later comparison fail.
  static std::vector<std::string> log;
  return log;
}
// The component's name is read at the moment of the call, so an entry such as "Form1.Caption" also
// proves that the name was set before the first property. The suffix marks the unusual case: an
// expected entry without it asserts that csLoading was set at that time.
void Note(const TComponent& c, const std::string& what) {
  Log().push_back(c.Name() + "." + what +
                  (c.ComponentState().Contains(csLoading) ? "" : " !loading"));
}

// The order matters, because AlignType below repeats these values as plain numbers. A new or moved
// enumerator needs the same change there.
enum class TRdAlign { alNone, alTop, alClient };
// Gives the stored names their numbers, which must equal the enumerators of TRdAlign: alClient is
// 2 here and arrives in SetAlign as TRdAlign::alClient.
const TTypeInfo AlignType{"TRdAlign", {{"alNone", 0}, {"alTop", 1}, {"alClient", 2}}};
// The numbers of a set type are bit positions, not masks. [tsBold, tsUnderline] uses bits 0 and 2,
// so SetStyle receives 1 + 4 = 5.
const TTypeInfo StyleType{"TRdStyles", {{"tsBold", 0}, {"tsItalic", 1}, {"tsUnderline", 2}}};
// Names for values of an integer property, which need be neither consecutive nor positive. A
// stored tcRed gives 0xFF, and a name not in the table, such as tcPurple, is refused.
const TTypeInfo ColorType{"TRdColor", {{"tcBlack", 0}, {"tcRed", 0xFF}, {"tcDefault", -1}}};

// The innermost object of the dotted path Font.Names.Monday. It is no component and has no name or
// loading state of its own, so it logs through the component that contains it.
class TRdNames : public TPersistent {
public:
  explicit TRdNames(TComponent& owner) : FOwner(owner) {}
  static const TClassInfo& StaticClass() {
    // Built on the first call and kept for the life of the program, so the address of the class
    // info stays the same for every caller.
    static const TClassInfo info =
        TClassBuilder<TRdNames>("TRdNames", &TPersistent::StaticClass())
            .Str("Monday", "string", &TRdNames::Monday, &TRdNames::SetMonday)
            .Build();
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClass(); }
  std::string Monday() const { return FMonday; }
  void SetMonday(const std::string& v) {
    // The entry carries only the component's name and this object's part of the path. A stored
    // Font.Names.Monday in Child1 therefore shows up as "Child1.Names.Monday", without "Font.".
    Note(FOwner, "Names.Monday");
    FMonday = v;
  }

private:
  // Refers to the component that holds this object as a nested member, so it lives as long as the
  // reference is used.
  TComponent& FOwner;
  std::string FMonday;
};

// An object property with a simple value, a value that may be given by name, and a further object
// inside it. That makes it the middle step of a three-part property path.
class TRdFont : public TPersistent {
public:
  // Both this object and the nested one get the same component, so the setters at either depth
  // note themselves under that component's name.
  explicit TRdFont(TComponent& owner) : FOwner(owner), FNames(owner) {}
  static const TClassInfo& StaticClass() {
    // Color is an ordinary Integer property that is also given ColorType, which is what lets a
    // form store tcRed in place of a number. Names is published as an object, so a path can
    // continue through it.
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
  // The getter is const, but its caller needs to write to the nested object, hence the cast. It
  // hands out the member itself, so a value set through the pointer lands in this font and not in
  // a copy.
  TRdNames* Names() const { return const_cast<TRdNames*>(&FNames); }
  // Assigns into the existing member, so pointers obtained from Names() remain valid. The argument
  // is dereferenced and must not be null, and no log entry is made here.
  void SetNames(TRdNames* v) { FNames.Assign(*v); }

private:
  TComponent& FOwner;
  std::string FName;
  Integer FColor = 0;
  TRdNames FNames;
};

// The component that most cases load, with one property for each kind of value the reader has to
// convert. Two of its members can be made to throw from a form text: Month while it is being set,
// and FailLoaded later, in Loaded().
class TRdChild : public TComponent {
public:
  // The font only stores the reference to this component while the constructor is still running.
  // It uses it later, when one of its setters is called.
  explicit TRdChild(TComponent* owner) : TComponent(owner), FFont(*this) {}
  static const TClassInfo& StaticClass() {
    // The template argument of Int decides the accepted range: as a SmallInt, Small takes -32768
    // but refuses -32769 before the setter runs. Creatable() is what allows the reader to make
    // this component from an object entry in the text.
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
            .Float("Ratio", "Double", &TRdChild::Ratio, &TRdChild::SetRatio)
            .Strings("Lines", "TStrings", &TRdChild::Lines, &TRdChild::SetLines)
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
  // Has no effect until Loaded() runs, and leaves no entry in the log.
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
  double Ratio() const { return FRatio; }
  void SetRatio(double v) {
    Note(*this, "Ratio");
    FRatio = v;
  }
  std::vector<std::string> Lines() const { return FLines; }
  void SetLines(const std::vector<std::string>& v) {
    Note(*this, "Lines");
    FLines = v;
  }
  // Works like TRdFont::Names(): the caller gets the member itself, so Font.Color in a form text
  // changes this component's own font.
  TRdFont* Font() const { return const_cast<TRdFont*>(&FFont); }
  void SetFont(TRdFont* v) { FFont.Assign(*v); }
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent v) {
    Note(*this, "OnClick");
    FOnClick = v;
  }

  void Loaded() override {
    // Noted before the base class runs, so the entry shows the state in which the loader made the
    // call.
    Note(*this, "Loaded");
    TComponent::Loaded();
    // Thrown after the base class has finished and after all properties of the form are assigned.
    // This is how a test reaches a failure in the last phase of a load, when every component
    // already exists.
    if (FFailLoaded)
      throw EConvertError("not ready");
  }

private:
  Integer FCount = 0;
  SmallInt FSmall = 0;
  // Starts inside the range 1 to 12 that SetMonth enforces, so a component whose form stores no
  // month still holds a valid one.
  Word FMonth = 1;
  bool FVisible = true;
  bool FFailLoaded = false;
  std::string FCaption;
  TRdAlign FAlign = TRdAlign::alNone;
  unsigned FStyle = 0;
  double FRatio = 0;
  std::vector<std::string> FLines;
  TRdFont FFont;
  TNotifyEvent FOnClick;
};

// Adds no properties. It serves as the wrong class: its type is unrelated to TRdChild, so neither
// can stand where the other is required, as in the case of the field Other.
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

// A frame: its constructor makes the components its own form would.
class TRdFrame : public TComponent {
public:
  // Inner is owned by the frame and not by the form, so it does not count among the form's
  // components. It is named first because the two setters after it log under that name, and they
  // run outside loading, which gives both entries the " !loading" suffix.
  explicit TRdFrame(TComponent* owner) : TComponent(owner) {
    Inner = new TRdChild(this);
    Inner->SetName("Inner");
    Inner->SetCaption("from the frame");
    Inner->SetCount(7);
  }
  static const TClassInfo& StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TRdFrame>("TRdFrame", &TComponent::StaticClass()).Creatable().Build();
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClass(); }
  TRdChild* Inner;
};

// Registered without a way to create it.
const TClassInfo& AbstractClass() {
  // The class can be found by name, but Creatable() is left out. An object of this class therefore
  // fails with "cannot be created" and not with "not found".
  static const TClassInfo info =
      TClassBuilder<TComponent>("TRdAbstract", &TComponent::StaticClass()).Build();
  return info;
}

// The root object of the loaded texts. Its class info lets the loader bind event names to its
// methods and store created components in its fields.
class TRdForm : public TComponent {
public:
  using TComponent::TComponent;
  static const TClassInfo& StaticClass() {
    // Each published method is registered with its event type, so naming IndexChanged for OnCreate
    // can be refused as a wrong signature. The type of a field matters in the same way: Other
    // accepts a TRdOther, and a TRdChild of that name is an error.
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
  // Keeps the sender, so a test can tell the object the event is bound to, the form, from the
  // component that was passed as its source.
  void ChildClick(TObject* sender) { ClickedBy = sender; }
  void IndexChanged(int) {}

  void Loaded() override {
    Note(*this, "Loaded");
    TComponent::Loaded();
  }

  // These start as null and are filled by name when a load creates the matching component. After a
  // failed load they must be null again for components it made, or they would point to freed
  // objects.
  TRdChild* Child1 = nullptr;
  TRdChild* Child2 = nullptr;
  TRdOther* Other = nullptr;
  TObject* ClickedBy = nullptr;

private:
  std::string FCaption;
  Integer FLeft = 0;
  // Initialized here because the class inherits its constructors from TComponent and has none of
  // its own in which to pass the reference.
  TRdFont FFont{*this};
  TNotifyEvent FOnCreate;
};

// The lambda runs once during static initialization; its result only gives the constant a value.
// It must stay below AlignType, StyleType and ColorType, since objects of one source file are
// initialized from top to bottom and the class infos built here use those tables.
const bool Registered = [] {
  RegisterClass(TRdChild::StaticClass());
  RegisterClass(TRdOther::StaticClass());
  RegisterClass(TRdFrame::StaticClass());
  RegisterClass(TRdForm::StaticClass());
  RegisterClass(AbstractClass());
  return true;
}();

// Turns an expected failure into a string that can be compared. Only EReadError is caught, so
// another kind of exception leaves the function and fails the test. A load that succeeds returns a
// text no expected message matches.
std::string ReadError(TComponent& root, std::string_view text) {
  try {
    LoadForm(root, text);
  } catch (const EReadError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(FormReader, LoadsARepresentativeForm) {
  // Mixes the notations the reader must handle: $1F is 31, 2.5E-1 is 0.25, quoted pieces and
  // character codes join into one string, and 'it''s' holds a single quote. Child2 nests in Child1
  // to separate ownership from parenthood, and its handler is spelled in lower case to show that
  // method names ignore case.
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
    Ratio = 2.5E-1
    Lines = (
      'one'
      'two' +
        ' halves')
    Font.Color = tcRed
    Font.Names.Monday = 'ma'
    OnClick = ChildClick
    object Child2: TRdChild
      Count = 2
      Ratio = -3
      Lines = ()
      OnClick = childclick
    end
  end
  object Extra: TRdChild
    Style = []
  end
end
)";
  // Entries from tests that ran earlier in the same process would otherwise come first in the
  // comparison.
  Log().clear();
  TRdForm form(nullptr);
  std::vector<std::pair<TComponent*, TComponent*>> parented;
  TFormLoadHooks hooks;
  // Records each pair in the order of the calls, so both the parent and the sequence can be
  // checked.
  hooks.SetParent = [&](TComponent& child, TComponent& parent) {
    parented.emplace_back(&child, &parent);
  };
  hooks.AfterLoaded = [&](TComponent& root) { Note(root, "AfterLoaded"); };
  LoadForm(form, text, hooks);

  // Fixes the order of a load: properties in the order of the text, each object before the ones
  // nested in it, then Loaded() for all, starting with the root, and last the AfterLoaded hook.
  // Only the hook's entry has the suffix, so csLoading lasts through Loaded() and is gone by then.
  // Empty values such as [] and () still reach their setters.
  const std::vector<std::string> expectedLog{
      "Form1.Caption",
      "Form1.Left",
      "Form1.Font.Name",
      "Form1.OnCreate",
      "Child1.Count",
      "Child1.Small",
      "Child1.Visible",
      "Child1.Caption",
      "Child1.Align",
      "Child1.Style",
      "Child1.Ratio",
      "Child1.Lines",
      "Child1.Font.Color",
      "Child1.Names.Monday",
      "Child1.OnClick",
      "Child2.Count",
      "Child2.Ratio",
      "Child2.Lines",
      "Child2.OnClick",
      "Extra.Style",
      "Form1.Loaded",
      "Child1.Loaded",
      "Child2.Loaded",
      "Extra.Loaded",
      "Form1.AfterLoaded !loading",
  };
  EXPECT_EQ(Log(), expectedLog);

  EXPECT_EQ(form.Name(), "Form1");
  EXPECT_EQ(form.Caption(), "Demo");
  EXPECT_EQ(form.Left(), -300);
  EXPECT_EQ(form.Font()->Name(), "Sans");
  // Equality of two events covers the bound object as well as the method, so this also proves that
  // the handler belongs to this very form.
  EXPECT_TRUE(form.OnCreate() == TNotifyEvent(&form, &TRdForm::FormCreate));

  // Every object belongs to the form, in stored order, whatever it nests in.
  ASSERT_EQ(form.ComponentCount(), 3);
  auto* child1 = dynamic_cast<TRdChild*>(form.Components(0));
  auto* child2 = dynamic_cast<TRdChild*>(form.Components(1));
  auto* extra = dynamic_cast<TRdChild*>(form.Components(2));
  // The lines below dereference these pointers, so the test must stop here if one has another
  // class.
  ASSERT_TRUE(child1 && child2 && extra);
  EXPECT_EQ(child1->Name(), "Child1");
  EXPECT_EQ(child2->Name(), "Child2");
  EXPECT_EQ(extra->Name(), "Extra");
  EXPECT_EQ(form.Child1, child1);
  EXPECT_EQ(form.Child2, child2);
  // Child2 has Child1 as its parent although the form owns it: nesting in the text decides the
  // parent but not the owner.
  const std::vector<std::pair<TComponent*, TComponent*>> expectedParents{
      {child1, &form}, {child2, child1}, {extra, &form}};
  EXPECT_EQ(parented, expectedParents);

  EXPECT_EQ(child1->Count(), 31);
  EXPECT_EQ(child1->Small(), -32768);
  EXPECT_FALSE(child1->Visible());
  // Character code 8364 is U+20AC, the euro sign, stored as the three UTF-8 bytes E2 82 AC. The
  // two strings joined by + keep just the space written inside the second one.
  EXPECT_EQ(child1->Caption(), "First day\r\nof the month it's \xE2\x82\xAC");
  EXPECT_EQ(child1->Align(), TRdAlign::alClient);
  EXPECT_EQ(child1->Style(), 0b101u);
  EXPECT_EQ(child1->Ratio(), 0.25);
  // The + joins the strings around it even inside a list, so three quoted pieces give two lines.
  EXPECT_EQ(child1->Lines(), (std::vector<std::string>{"one", "two halves"}));
  // The text holds the integer -3, which a floating point property accepts and converts.
  EXPECT_EQ(child2->Ratio(), -3.0);
  EXPECT_EQ(child1->Font()->Color(), 0xFF);
  EXPECT_EQ(child1->Font()->Names()->Monday(), "ma");
  EXPECT_EQ(child2->Count(), 2);

  // Events are bound to the form's methods, not to the component that fires them.
  EXPECT_TRUE(child1->OnClick() == TNotifyEvent(&form, &TRdForm::ChildClick));
  EXPECT_TRUE(child2->OnClick() == TNotifyEvent(&form, &TRdForm::ChildClick));
  // Fires the event as a component would, passing itself. The call must arrive in the form with
  // Child2 as the sender.
  child2->OnClick()(child2);
  EXPECT_EQ(form.ClickedBy, child2);

  for (const TComponent* c : {static_cast<TComponent*>(&form), static_cast<TComponent*>(child1),
                              static_cast<TComponent*>(child2), static_cast<TComponent*>(extra)})
    EXPECT_FALSE(c->ComponentState().Contains(csLoading)) << c->Name();
}

// Uses only ParseForm, so no component is created. A CRLF pair must count as one line end, or the
// line numbers below would be doubled.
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
                                   "  Inherited D: TRdChild [8]\r\n"
                                   "    Panels = <\r\n"
                                   "      ITEM\r\n"
                                   "        Width = 1\r\n"
                                   "      end\r\n"
                                   "      item[$2] end>\r\n"
                                   "    Glyph = {\r\n"
                                   "      00\r\n"
                                   "      FF}\r\n"
                                   "    Lines = (\r\n"
                                   "      'a')\r\n"
                                   "  end\r\n"
                                   "  inline E: TRdFrame[0]\r\n"
                                   "  end\r\n"
                                   "end");
  EXPECT_EQ(root.Name, "Form1");
  EXPECT_EQ(root.ClassName, "TRdForm");
  EXPECT_EQ(root.Kind, TFormObjectKind::Object);
  EXPECT_EQ(root.Line, 1);
  // A wrong count ends the test here, before the indexing below could read past the end of the
  // vector.
  ASSERT_EQ(root.Props.size(), 1u);
  EXPECT_EQ(root.Props[0].Line, 2);
  ASSERT_EQ(root.Children.size(), 4u);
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
  // An object without brackets has no index at all, which differs from the index 0 that E carries
  // further down.
  EXPECT_FALSE(root.Children[1].Index);

  const TFormNode& d = root.Children[2];
  EXPECT_EQ(d.Kind, TFormObjectKind::Inherited);
  EXPECT_EQ(d.Index, 8);
  ASSERT_EQ(d.Props.size(), 3u);
  // std::get throws if the value is not a collection, so a wrong kind of value fails the test as
  // well.
  const auto& panels = std::get<TFormCollection>(d.Props[0].Value);
  ASSERT_EQ(panels.Items.size(), 2u);
  EXPECT_EQ(panels.Items[0].Line, 11);
  EXPECT_EQ(panels.Items[0].Props[0].Line, 12);
  EXPECT_EQ(panels.Items[1].Line, 14);
  // The index comes from item[$2], so hexadecimal works here too. It is separate from the item's
  // position in the vector, which is 1.
  EXPECT_EQ(panels.Items[1].Index, 2);
  EXPECT_EQ(d.Props[1].Line, 15);
  EXPECT_EQ(d.Props[1].Value, TFormValue(TFormBinary{{0x00, 0xFF}}));
  EXPECT_EQ(d.Props[2].Line, 18); // the lines of a binary value are counted
  EXPECT_EQ(root.Children[3].Kind, TFormObjectKind::Inline);
  EXPECT_EQ(root.Children[3].Index, 0);
  EXPECT_EQ(root.Children[3].Line, 21);
}

// Reads each text as the value of one property and compares the kind as well as the content. The
// widest integers are included on purpose: -9223372036854775808 must be accepted although its
// digits without the sign exceed INT64_MAX.
TEST(FormReader, ParsesValues) {
  struct Case {
    std::string text;
    // The kind is part of the comparison, so integers are written as std::int64_t and strings with
    // the s suffix. The suffix also keeps the zero character in 'a'#0'b', which a plain literal
    // would cut off.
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
      // Character codes in hex, and beyond 255 as UTF-8.
      {"#$41#$e4#$20AC#$1F600", "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"s},
      {"'a' + #$10FFFF", "a\xF4\x8F\xBF\xBF"s},
      // Floats, with a type letter or without.
      {"1.5", TFormFloat{1.5, 0}},
      {"-2.5E-3", TFormFloat{-0.0025, 0}},
      {"+1e3", TFormFloat{1000, 0}},
      {"1.000000000000000000", TFormFloat{1, 0}},
      {"0.1s", TFormFloat{0.1, 's'}},
      {"12.25C", TFormFloat{12.25, 'C'}},
      {"45000d", TFormFloat{45000, 'd'}},
      // Identifiers that name a component elsewhere.
      {"dmData.ilButtons", TIdent{"dmData.ilButtons"}},
      {"a . b.c", TIdent{"a.b.c"}},
      // Lists hold values of any kind, separated by white space only.
      {"()", TFormList{}},
      {"( 390 -210 $10)", TFormList{{std::int64_t(390), std::int64_t(-210), std::int64_t(16)}}},
      {"(\n 'first'\n 'sec' +\n  'ond'\n)", TFormList{{"first"s, "second"s}}},
      {"(a [b] (1) 2.5 {0A} <>)",
       TFormList{{TIdent{"a"}, TSetValue{"b"}, TFormList{{std::int64_t(1)}}, TFormFloat{2.5, 0},
                  TFormBinary{{0x0A}}, TFormCollection{}}}},
      // Collections: items with properties, an order index, collections inside.
      {"<>", TFormCollection{}},
      {"<item end>", TFormCollection{{TFormItem{}}}},
      {"< item [3] Width = 10 Font.Name = 'x' end item [-1] Sub = <item end> end >",
       TFormCollection{{TFormItem{3, {{"Width", std::int64_t(10), 0}, {"Font.Name", "x"s, 0}}, 0},
                        TFormItem{-1, {{"Sub", TFormCollection{{TFormItem{}}}, 0}}, 0}}}},
      // Binary data, in any case and spacing.
      {"{}", TFormBinary{}},
      {"{ 0aFf\n  10 }", TFormBinary{{0x0A, 0xFF, 0x10}}},
  };
  for (const Case& c : cases) {
    // Puts the value into a minimal form. Its class and property are not registered in this file
    // and need not be, because parsing checks only the notation.
    const TFormNode root = ParseForm("object F: T\n  P = " + c.text + "\nend");
    ASSERT_EQ(root.Props.size(), 1u) << c.text;
    EXPECT_EQ(root.Props[0].Value, c.value) << c.text;
  }
}

// Pins down the complete message for each kind of failure. The path starts at the innermost
// object, so a bad Style in A is "A.Style" and not "Form1.A.Style", while collection items add a
// position counted from 0, as in P[1].Width.
TEST(FormReader, ReportsBadFormsWhereTheyFail) {
  struct Case {
    // A std::string, because one case contains a zero character that would end a C string early.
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
      {"inherited 12", "Error reading form (line 1): component name expected but number found"},
      {"object Form1: TRdForm [x]\nend",
       "Error reading Form1 (line 1): object index expected but 'x' found"},
      {"object Form1: TRdForm [1\nend",
       "Error reading Form1 (line 2): ']' expected but 'end' found"},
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
      {"object Form1: TRdForm\n  Left = 12px\nend",
       "Error reading Form1.Left (line 2): invalid number"},
      {"object Form1: TRdForm\n  Left = $\nend",
       "Error reading Form1.Left (line 2): invalid number"},
      {"object Form1: TRdForm\n  Left = $1.5\nend",
       "Error reading Form1.Left (line 2): invalid number"},
      {"object Form1: TRdForm\n  Left = 1.\nend",
       "Error reading Form1.Left (line 2): invalid number"},
      {"object Form1: TRdForm\n  Left = 1e+\nend",
       "Error reading Form1.Left (line 2): invalid number"},
      {"object Form1: TRdForm\n  Left = 1.5x\nend",
       "Error reading Form1.Left (line 2): invalid number"},
      {"object Form1: TRdForm\n  Left = 1.5.2\nend",
       "Error reading Form1.Left (line 2): invalid number"},
      {"object Form1: TRdForm\n  Left = 1e400\nend",
       "Error reading Form1.Left (line 2): number out of range"},
      {"object Form1: TRdForm\n  Caption = #$\nend",
       "Error reading Form1.Caption (line 2): invalid character code"},
      {"object Form1: TRdForm\n  Caption = #$110000\nend",
       "Error reading Form1.Caption (line 2): invalid character code"},
      {"object Form1: TRdForm\n  Left = {1}\nend",
       "Error reading Form1.Left (line 2): odd number of digits in binary data"},
      {"object Form1: TRdForm\n  Left = {\n  00\n  0G}\nend",
       "Error reading Form1.Left (line 4): invalid binary data"},
      {"object Form1: TRdForm\n  Left = {00", "Error reading Form1.Left (line 2): missing '}'"},
      {"object Form1: TRdForm\n  Left = (1\n  2", "Error reading Form1.Left (line 3): missing ')'"},
      {"object Form1: TRdForm\n  Left = (1 = 2)\nend",
       "Error reading Form1.Left (line 2): property value expected but '=' found"},
      {"object Form1: TRdForm\n  P = < Width = 1 >\nend",
       "Error reading Form1.P (line 2): 'item' or '>' expected but 'Width' found"},
      {"object Form1: TRdForm\n  P = <item [x] end>\nend",
       "Error reading Form1.P (line 2): item index expected but 'x' found"},
      {"object Form1: TRdForm\n  P = <item end item\n    Width 1\n  end>\nend",
       "Error reading Form1.P[1].Width (line 3): '=' expected but number found"},
      {"object Form1: TRdForm\n  P = <item\n    Q = <item X = ] end>\n  end>\nend",
       "Error reading Form1.P[0].Q[0].X (line 3): property value expected but ']' found"},
      {"object Form1: TRdForm\n  P = <item\n",
       "Error reading Form1.P[0] (line 3): unexpected end of input"},
      {"object Form1: TRdForm\n  P = <item end\nend",
       "Error reading Form1.P (line 3): 'item' or '>' expected but 'end' found"},
      // A dotted value names the property it stands in.
      {"object Form1: TRdForm\n  Images = dmData.1\nend",
       "Error reading Form1.Images (line 2): identifier expected but number found"},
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
      {"inherited Form1: TRdChild\nend",
       "Error reading Form1 (line 1): class TRdChild does not match TRdForm"},
      {"inherited Form1: TRdForm\n  inherited B: TNoSuch\n  end\nend",
       "Error reading B (line 2): class TNoSuch not found"},
      {"object Form1: TRdForm\n  inline F: TRdFrame\n    inherited Inner: TRdOther\n    end\n"
       "  end\nend",
       "Error reading Inner (line 3): class TRdOther does not match TRdChild"},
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
      {"object Form1: TRdForm\n  Left = 1.5\nend",
       "Error reading Form1.Left (line 2): integer expected but float found"},
      {"object Form1: TRdForm\n  Left = (1)\nend",
       "Error reading Form1.Left (line 2): integer expected but list found"},
      {"object Form1: TRdForm\n  Caption = {00}\nend",
       "Error reading Form1.Caption (line 2): string expected but binary data found"},
      {"object Form1: TRdForm\n  Caption = <>\nend",
       "Error reading Form1.Caption (line 2): string expected but collection found"},
      {"object Form1: TRdForm\n  Font = <item end>\nend",
       "Error reading Form1.Font (line 2): cannot assign a value to an object property"},
      {"object Form1: TRdForm\n  Left = Other.Left\nend",
       "Error reading Form1.Left (line 2): Other.Left is not a valid Integer value"},
      {"object Form1: TRdForm\n  object A: TRdChild\n    Ratio = 'x'\n  end\nend",
       "Error reading A.Ratio (line 3): number expected but string found"},
      {"object Form1: TRdForm\n  object A: TRdChild\n    Lines = 'x'\n  end\nend",
       "Error reading A.Lines (line 3): list of strings expected but string found"},
      {"object Form1: TRdForm\n  object A: TRdChild\n    Lines = ('x' 1)\n  end\nend",
       "Error reading A.Lines (line 3): string expected in the list but integer found"},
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
      {"object Form1: TRdForm\n  object A: TRdChild\n    Align = Types.alTop\n  end\nend",
       "Error reading A.Align (line 3): Types.alTop is not a valid TRdAlign value"},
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
    // A new form for each case, so components or fields left over from one failure cannot
    // influence the next.
    TRdForm form(nullptr);
    EXPECT_EQ(ReadError(form, c.text), c.error) << c.text;
    // Whatever the loader created is gone again.
    EXPECT_EQ(form.ComponentCount(), 0) << c.text;
    // In the duplicate name case Child1 has already been created when the second object fails. Its
    // field must be cleared along with the component, or it would be left dangling.
    EXPECT_EQ(form.Child1, nullptr) << c.text;
    EXPECT_EQ(form.Other, nullptr) << c.text;
  }
}

// A failed load may free only what it made itself. The form already owns a component here, and the
// loaded text clashes with it after creating another one.
TEST(FormReader, ErrorsKeepComponentsItDidNotCreate) {
  TRdForm form(nullptr);
  // Owned by the form, which frees it, so the test does not delete it.
  auto* keep = new TRdChild(&form);
  keep->SetName("Keep");
  // Child1 is made first and must disappear again. KEEP then clashes with Keep, since component
  // names are compared without regard to case, and the message uses the spelling of the text.
  EXPECT_EQ(ReadError(form, "object Form1: TRdForm\n  object Child1: TRdChild\n  end\n"
                            "  object KEEP: TRdChild\n  end\nend"),
            "Error reading KEEP (line 4): a component named KEEP already exists");
  ASSERT_EQ(form.ComponentCount(), 1);
  EXPECT_EQ(form.Components(0), keep);
  EXPECT_EQ(form.Child1, nullptr);
}

// Checks the limit exactly at its edge and far beyond it, for nested objects and for nested
// values. The huge depths show that reading stops at the limit and does not recurse on until the
// stack runs out.
TEST(FormReader, NestingIsBounded) {
  const auto nested = [](int depth) {
    std::string text = "object Form1: TRdForm\n";
    // The root counts as level 1, so the loop starts at 2 and the number in each name is both its
    // level and its line in the text.
    for (int i = 2; i <= depth; ++i)
      text += "object C" + std::to_string(i) + ": TRdChild\n";
    for (int i = 0; i < depth; ++i)
      text += "end\n";
    return text;
  };
  TRdForm form(nullptr);
  LoadForm(form, nested(MaxFormDepth));
  // The root does not own itself, so it is missing from the count.
  EXPECT_EQ(form.ComponentCount(), MaxFormDepth - 1);

  TRdForm deeper(nullptr);
  EXPECT_EQ(ReadError(deeper, nested(MaxFormDepth + 1)),
            "Error reading C32 (line 33): objects nested too deeply");
  // The same message as for one level too many: the remaining levels of the text make no
  // difference.
  EXPECT_EQ(ReadError(deeper, nested(100000)),
            "Error reading C32 (line 33): objects nested too deeply");

  // Lists and collections inside one value, in any mix.
  const auto value = [](int depth) {
    std::string text = "object Form1: TRdForm\n  P = ";
    for (int i = 0; i < depth; ++i)
      text += i % 2 ? "(" : "<item Q = ";
    // Closes in reverse order with the same test on i, so each bracket matches the one that was
    // opened at that depth.
    for (int i = depth - 1; i >= 0; --i)
      text += i % 2 ? ")" : " end>";
    return text + "\nend";
  };
  // Parsed and not loaded, because TRdForm has no property P and a load would fail for that
  // reason.
  EXPECT_NO_THROW(ParseForm(value(MaxFormDepth)));
  const std::string error = ReadError(deeper, value(MaxFormDepth + 1));
  // Each collection adds an index to the path and a list adds nothing, which is why the path runs
  // from Q[0] straight on to the next Q. Only the start is compared, as its full length depends on
  // the limit.
  EXPECT_TRUE(error.starts_with("Error reading Form1.P[0].Q[0].Q")) << error;
  EXPECT_TRUE(error.ends_with(" (line 2): values nested too deeply")) << error;
  EXPECT_EQ(ReadError(deeper, value(100000)), error);
}

// Loads two texts over one form, as a descendant's form is applied after its ancestor's. An
// inherited entry must find the existing component and change only the properties it stores.
TEST(FormReader, InheritedObjectsOverrideWhatTheAncestorMade) {
  Log().clear();
  TRdForm form(nullptr);
  // The ancestor's form first, then the descendant's over it.
  LoadForm(form, "object Form1: TRdForm\n"
                 "  Caption = 'Base'\n"
                 "  Left = 5\n"
                 "  object Child1: TRdChild\n"
                 "    Count = 1\n"
                 "    Caption = 'kept'\n"
                 "  end\n"
                 "end\n");
  // Kept to show after the second load that the component is still the same object.
  TRdChild* const child1 = form.Child1;
  ASSERT_NE(child1, nullptr);
  std::vector<std::string> parented;
  TFormLoadHooks hooks;
  hooks.SetParent = [&](TComponent& child, TComponent&) { parented.push_back(child.Name()); };
  // Drops the entries of the first load, so that the comparison below covers the second one alone.
  Log().clear();
  LoadForm(form,
           "inherited Form1: TRdForm\n"
           "  Caption = 'Derived'\n"
           "  inherited Child1: TRdChild [0]\n"
           "    Count = 2\n"
           "    object Child2: TRdChild\n"
           "    end\n"
           "  end\n"
           "  inline Frame1: TRdFrame\n"
           "    inherited Inner: TRdChild\n"
           "      Caption = 'over the frame'\n"
           "    end\n"
           "    inherited Fresh: TRdChild\n" // not in the frame: made like an object
           "    end\n"
           "  end\n"
           "end\n",
           hooks);
  EXPECT_EQ(form.Caption(), "Derived");
  // The second text does not mention Left, so the value from the first load stays.
  EXPECT_EQ(form.Left(), 5);
  EXPECT_EQ(form.Child1, child1); // the same component, not a new one
  EXPECT_EQ(child1->Count(), 2);
  EXPECT_EQ(child1->Caption(), "kept");
  ASSERT_NE(form.Child2, nullptr);
  auto* frame = dynamic_cast<TRdFrame*>(form.FindComponent("Frame1"));
  ASSERT_NE(frame, nullptr);
  // The caption from the form text replaces the one set by the frame's constructor, while the
  // count of 7, which the text leaves out, remains.
  EXPECT_EQ(frame->Inner->Caption(), "over the frame");
  EXPECT_EQ(frame->Inner->Count(), 7);
  EXPECT_NE(form.FindComponent("Fresh"), nullptr);
  // Inner is absent from this count because the frame owns it, whereas Fresh belongs to the form
  // although it is nested in the frame's entry.
  EXPECT_EQ(form.ComponentCount(), 4); // Child1, Child2, Frame1, Fresh
  // Only the components this load made were handed to the hook.
  EXPECT_EQ(parented, (std::vector<std::string>{"Child2", "Frame1", "Fresh"}));
  // The first two Inner entries come from the frame's constructor, before Inner is part of the
  // load; the third is the stored override. Components that were merely found are also put into
  // the loading state and get Loaded() again. Frame1 is missing because its class notes nothing.
  const std::vector<std::string> expectedLog{
      "Form1.Caption",        "Child1.Count",  "Inner.Caption !loading", // the frame's
      "Inner.Count !loading", "Inner.Caption", "Form1.Loaded",           // own work
      "Child1.Loaded",        "Child2.Loaded", "Inner.Loaded",           "Fresh.Loaded"};
  EXPECT_EQ(Log(), expectedLog);

  // A failing load frees what it made and leaves what it found.
  EXPECT_EQ(ReadError(form, "inherited Form1: TRdForm\n"
                            "  inherited Child1: TRdChild\n"
                            "    Count = 3\n"
                            "  end\n"
                            "  object Child3: TRdChild\n"
                            "    Count = x\n"
                            "  end\n"
                            "end\n"),
            "Error reading Child3.Count (line 6): x is not a valid Integer value");
  // The field still points to the component from the first load, since the failed one did not
  // create it.
  EXPECT_EQ(form.Child1, child1);
  // Only created components are undone, not assigned values: Count was set to 3 before Child3
  // failed, and it keeps that value.
  EXPECT_EQ(child1->Count(), 3);
  EXPECT_EQ(form.ComponentCount(), 4);
}

} // namespace formreader_test
