// libFuzzer target: arbitrary bytes through the form parser and the loader.
// Besides crashes and sanitizer reports it traps when a failed load leaves
// components or field pointers behind, or a successful one leaves a component
// in its loading state.
#include "FormReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace vcl;

namespace {

using TNotifyEvent = TMethod<void(TObject*)>;
using TIndexEvent = TMethod<void(int)>;

// Deliberately small value types: the ordinals are contiguous here, while the set and colour
// tables below hold a gap and a negative value.
enum class TFzAlign { alNone, alTop, alClient };
const TTypeInfo AlignType{"TFzAlign", {{"alNone", 0}, {"alTop", 1}, {"alClient", 2}}};
// The ordinals jump from 1 to 63, the highest bit number of the std::uint64_t that holds a style,
// so the edge of the range has a name and the numbers between have none.
const TTypeInfo StyleType{"TFzStyles", {{"fsBold", 0}, {"fsItalic", 1}, {"fsUnderline", 63}}};
const TTypeInfo ColorType{"TColor", {{"clBlack", 0}, {"clRed", 0xFF}, {"clNone", -1}}};

// Held by value inside both the child and the form, which makes its properties reachable only
// through an owner's Font. Unlike TFzChild, it is not marked Creatable.
class TFzFont : public TPersistent {
public:
  static const TClassInfo& StaticClass() {
    static const TClassInfo info = TClassBuilder<TFzFont>("TFzFont", &TPersistent::StaticClass())
                                       .Str("Name", "TFontName", &TFzFont::Name, &TFzFont::SetName)
                                       .Int<Integer>("Color", "TColor", &TFzFont::Color,
                                                     &TFzFont::SetColor, std::nullopt, &ColorType)
                                       .Set("Style", StyleType, &TFzFont::Style, &TFzFont::SetStyle)
                                       .Build();
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClass(); }
  std::string Name() const { return FName; }
  void SetName(const std::string& v) { FName = v; }
  Integer Color() const { return FColor; }
  void SetColor(Integer v) { FColor = v; }
  std::uint64_t Style() const { return FStyle; }
  void SetStyle(std::uint64_t v) { FStyle = v; }

private:
  std::string FName;
  Integer FColor = 0;
  std::uint64_t FStyle = 0;
};

class TFzChild : public TComponent {
public:
  using TComponent::TComponent;
  static const TClassInfo& StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TFzChild>("TFzChild", &TComponent::StaticClass())
            .Int<SmallInt>("Left", "SmallInt", &TFzChild::Left, &TFzChild::SetLeft)
            .Int<Word>("Month", "Word", &TFzChild::Month, &TFzChild::SetMonth)
            .Bool("Visible", &TFzChild::Visible, &TFzChild::SetVisible)
            .Str("Caption", "TCaption", &TFzChild::Caption, &TFzChild::SetCaption)
            .Enum("Align", AlignType, &TFzChild::Align, &TFzChild::SetAlign)
            .Object("Font", "TFzFont", &TFzChild::Font, &TFzChild::SetFont)
            .Event("OnClick", "TNotifyEvent", &TFzChild::OnClick, &TFzChild::SetOnClick)
            .Creatable()
            .Build();
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClass(); }

  SmallInt Left() const { return FLeft; }
  void SetLeft(SmallInt v) { FLeft = v; }
  Word Month() const { return FMonth; }
  // The one setter here that refuses a value: 0 and 13 throw and leave FMonth as it was, 1 and 12
  // are stored. The entry point catches only EReadError, so an EConvertError that the loader let
  // through would end the run as a crash.
  void SetMonth(Word v) {
    if (v < 1 || v > 12)
      throw EConvertError("Invalid month");
    FMonth = v;
  }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { FVisible = v; }
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& v) { FCaption = v; }
  TFzAlign Align() const { return FAlign; }
  void SetAlign(TFzAlign v) { FAlign = v; }
  // Gives out the address of the member itself, so changes made through the pointer land in this
  // child. The child keeps ownership; the cast is needed because the getter is const.
  TFzFont* Font() const { return const_cast<TFzFont*>(&FFont); }
  // Passes the contents on to Assign instead of keeping the pointer, so v must not be null and
  // FFont stays the same object.
  void SetFont(TFzFont* v) { FFont.Assign(*v); }
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent v) { FOnClick = v; }

private:
  SmallInt FLeft = 0;
  // Starts at 1 because 0 lies outside the range SetMonth accepts.
  Word FMonth = 1;
  bool FVisible = true;
  std::string FCaption;
  TFzAlign FAlign = TFzAlign::alNone;
  TFzFont FFont;
  TNotifyEvent FOnClick;
};

class TFzForm : public TComponent {
public:
  using TComponent::TComponent;
  static const TClassInfo& StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TFzForm>("TFzForm", &TComponent::StaticClass())
            .Int<Integer>("Width", "Integer", &TFzForm::Width, &TFzForm::SetWidth)
            .Object("Font", "TFzFont", &TFzForm::Font, &TFzForm::SetFont)
            .Event("OnCreate", "TNotifyEvent", &TFzForm::OnCreate, &TFzForm::SetOnCreate)
            .Method<TNotifyEvent>("FormCreate", &TFzForm::FormCreate)
            .Method<TIndexEvent>("IndexChanged", &TFzForm::IndexChanged)
            .Field("Child1", &TFzForm::Child1)
            .Field("Child2", &TFzForm::Child2)
            .Build();
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClass(); }

  Integer Width() const { return FWidth; }
  void SetWidth(Integer v) { FWidth = v; }
  TFzFont* Font() const { return const_cast<TFzFont*>(&FFont); }
  void SetFont(TFzFont* v) { FFont.Assign(*v); }
  TNotifyEvent OnCreate() const { return FOnCreate; }
  void SetOnCreate(TNotifyEvent v) { FOnCreate = v; }
  void FormCreate(TObject*) {}
  // Takes an int where FormCreate takes a TObject*, so form text that names it for OnClick or
  // OnCreate offers a handler of the wrong signature.
  void IndexChanged(int) {}

  // Both start null, so a non-null value after a refused load can only have come from that load.
  TFzChild* Child1 = nullptr;
  TFzChild* Child2 = nullptr;

private:
  Integer FWidth = 0;
  TFzFont FFont;
  TNotifyEvent FOnCreate;
};

// Runs during static initialisation, before the first input. It must stay below the type tables:
// objects in one source file are initialised in order of definition, and the StaticClass calls use
// those tables.
const bool Registered = [] {
  RegisterClass(TFzChild::StaticClass());
  RegisterClass(TFzForm::StaticClass());
  return true;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    (void)ParseForm(text);
  } catch (const EReadError&) {
  }

  // A new root for each input, so no component or field pointer carries over to the next one.
  TFzForm form(nullptr);
  int parented = 0;
  TFormLoadHooks hooks;
  // Counts the calls without attaching anything; the total is compared with the component count
  // after a successful load.
  hooks.SetParent = [&](TComponent&, TComponent&) { ++parented; };
  try {
    // Gets the raw text, not the tree parsed above, and runs even if that parse was refused, so
    // both entry points see every input.
    LoadForm(form, text, hooks);
  } catch (const EReadError&) {
    if (form.ComponentCount() != 0 || form.Child1 || form.Child2)
      __builtin_trap();
    return 0;
  }
  // Each component the form owns should have been given a parent exactly once: two loaded children
  // need parented == 2, and 1 or 3 traps.
  if (parented != form.ComponentCount() || form.ComponentState().Contains(csLoading))
    __builtin_trap();
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (form.Components(i)->ComponentState().Contains(csLoading))
      __builtin_trap();
  return 0;
}
