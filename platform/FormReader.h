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
// An object lists its properties first, then its nested objects. Values are
// integers (decimal with an optional sign, or $hex), strings (quoted fragments
// with '' for a quote and #nn character codes, joined without spaces or with
// '+'), identifiers and sets of identifiers. Keywords are case-insensitive;
// only `object` is supported (`inherited` and `inline` are refused).
#pragma once

#include "Classes.h"

#include <cstdint>
#include <functional>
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

// A property value as the text stores it; strings and identifiers stay apart.
using TFormValue = std::variant<std::int64_t, std::string, TIdent, TSetValue>;

struct TFormPropEntry {
  std::string Name; // may be dotted: Font.Name
  TFormValue Value;
  int Line = 0; // of the property's name
};

struct TFormNode {
  std::string Name, ClassName;
  int Line = 0; // of the `object` keyword
  std::vector<TFormPropEntry> Props;
  std::vector<TFormNode> Children;
};

// Objects nest at most this deep, the root counting as the first level.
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

// Reads a stored form into `root`, whose class must be the one the text names.
//
// Every nested object is created with the root as its owner, named, handed to
// hooks.SetParent and stored in the root's published field of that name, if
// any. Each component enters its loading state before its properties are
// assigned in stored order; events name published methods of the root. Once
// the whole tree is assigned, Loaded() runs on the root first, then on the
// nested components in the order they were created; then hooks.AfterLoaded.
//
// On error (EReadError) the components this call created are freed again and
// the root's fields that it set are cleared; the root keeps its name and the
// properties assigned so far, and stays in its loading state. Errors raised by
// hooks.AfterLoaded pass through unchanged and undo nothing.
void LoadForm(TComponent& root, std::string_view text, const TFormLoadHooks& hooks = {});

} // namespace vcl
