// The tree of a stored form, as the form reader parses it and the writer writes
// it, and the reader's error.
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

} // namespace vcl
