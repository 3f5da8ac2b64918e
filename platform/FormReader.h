// The form reader: parses the text form format and applies it to a root
// component through the published-property registry.
//
//   object Form1: TForm1
//     Left = 300
//     Caption = 'Demo'#13'second line'
//     Font.Style = [fsBold]
//     OnCreate = FormCreate
//     object Dayvane1: TDayvane
//       ShowWeeks = False
//     end
//   end
//
// An object lists its properties first, then its nested objects. It starts
// with `object`, `inherited` (a component the ancestor form already made) or
// `inline` (a frame), and may end its header with a position: `TLabel [8]`.
// Keywords are case-insensitive. Values are:
//   integers   12, -3, $1F                       std::int64_t
//   floats     1.5, -2.5E-3, 1.25s (s, c, d: single, currency, date)   TFormFloat
//   strings    'it''s'#13#10'x' + 'y', #$20AC     std::string, UTF-8 (codes
//              above 127 become UTF-8; bytes inside quotes pass unchanged)
//   identifiers  True, clBlack, dmData.ilButtons  TIdent (dots kept in Name)
//   sets       [fsBold, fsItalic]                 TSetValue
//   lists      ( 'first' 'second' ), (390 210)    TFormList: values of any kind
//   collections  < item Width = 100 end item [3] end >   TFormCollection
//   binary data  { 0A1B2C ... } over many lines   TFormBinary
// ParseForm keeps every one of them; LoadForm applies those the registry
// takes (see there); WriteForm (FormWriter.h) writes any tree back as text.
#pragma once

#include "Classes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vcl {

// A stored form that cannot be read. The message names the place:
// "Error reading Dayvane1.Font.Name (line 12): property does not exist".
class EReadError : public Exception {
public:
  using Exception::Exception;
};

// Tree equality compares content only: names, values, kinds and positions,
// not the lines the text had them on.
struct TFormValue;
struct TFormPropEntry;

// ( v1 v2 ... ): values separated by white space.
struct TFormList {
  std::vector<TFormValue> Items;
  friend bool operator==(const TFormList&, const TFormList&);
};

// One `item ... end` of a collection, with its order index when written `item [n]`.
struct TFormItem {
  std::optional<std::int64_t> Index;
  std::vector<TFormPropEntry> Props;
  int Line = 0; // of the `item` keyword
  friend bool operator==(const TFormItem&, const TFormItem&);
};

// < item ... end item ... end >
struct TFormCollection {
  std::vector<TFormItem> Items;
  friend bool operator==(const TFormCollection&, const TFormCollection&) = default;
};

// { hex }: the bytes, whatever they encode.
struct TFormBinary {
  std::vector<std::uint8_t> Bytes;
  friend bool operator==(const TFormBinary&, const TFormBinary&) = default;
};

// A number with a fraction or an exponent; Suffix is the type letter that
// followed it ('s', 'c' or 'd', as written) or 0.
struct TFormFloat {
  double Value = 0;
  char Suffix = 0;
  friend bool operator==(const TFormFloat&, const TFormFloat&) = default;
};

// A property value as the text stores it; strings and identifiers stay apart.
struct TFormValue : std::variant<std::int64_t, std::string, TIdent, TSetValue, TFormFloat,
                                 TFormList, TFormCollection, TFormBinary> {
  using variant::variant;
};

struct TFormPropEntry {
  std::string Name; // may be dotted: Font.Name
  TFormValue Value;
  int Line = 0; // of the property's name
  friend bool operator==(const TFormPropEntry& a, const TFormPropEntry& b) {
    return a.Name == b.Name && a.Value == b.Value;
  }
};

inline bool operator==(const TFormList& a, const TFormList& b) {
  return a.Items == b.Items;
}
inline bool operator==(const TFormItem& a, const TFormItem& b) {
  return a.Index == b.Index && a.Props == b.Props;
}

enum class TFormObjectKind { Object, Inherited, Inline };

struct TFormNode {
  std::string Name, ClassName;
  TFormObjectKind Kind = TFormObjectKind::Object;
  std::optional<std::int64_t> Index; // the position written after the class: [8]
  int Line = 0;                      // of the `object` keyword
  std::vector<TFormPropEntry> Props;
  std::vector<TFormNode> Children;
  friend bool operator==(const TFormNode& a, const TFormNode& b) {
    return a.Name == b.Name && a.ClassName == b.ClassName && a.Kind == b.Kind &&
           a.Index == b.Index && a.Props == b.Props && a.Children == b.Children;
  }
};

// Objects nest at most this deep, the root counting as the first level; lists
// and collections within one property value nest at most this deep as well.
inline constexpr int MaxFormDepth = 32;

// Parses a whole form; EReadError on any fault of the text.
TFormNode ParseForm(std::string_view text);

struct TFormLoadHooks {
  // Called for every nested object right after it is created and named, with
  // the component of the enclosing object (the root for top-level ones).
  std::function<void(TComponent& child, TComponent& parent)> SetParent;
  // Called once everything is loaded, after the Loaded() calls.
  std::function<void(TComponent& root)> AfterLoaded;
};

// Reads a stored form into `root`, whose class must be the one the text names
// (whether the root is written `object` or `inherited`).
//
// Every nested `object` or `inline` object is created with the root as its
// owner, named, handed to hooks.SetParent and stored in the root's published
// field of that name, if any. An `inherited` object names a component that
// exists already (made by the ancestor's form, or by the frame an enclosing
// `inline` object created): its stored properties are assigned over the ones
// it has. When no such component exists it is created like an `object`.
// Each component enters its loading state before its properties are assigned
// in stored order; events name published methods of the root. Once the whole
// tree is assigned, Loaded() runs on the root first, then on the nested
// components in stored order; then hooks.AfterLoaded.
//
// What properties take: an integer property integers and its type's named
// values; a Boolean True or False; a string property strings; an enumeration
// and a set their identifiers; a float property floats and integers; a
// string-list property a list of strings. Anything else (a collection, binary
// data, a dotted identifier where no named value fits) is refused with the
// kind of value found, as are unknown classes and properties. The object
// index and a float's type letter are not applied.
//
// On error (EReadError) the components this call created are freed again and
// the root's fields that it set for them are cleared; the root and the
// `inherited` components keep the properties assigned so far, and stay in
// their loading state. Errors raised by
// hooks.AfterLoaded pass through unchanged and undo nothing.
void LoadForm(TComponent& root, std::string_view text, const TFormLoadHooks& hooks = {});

} // namespace vcl
