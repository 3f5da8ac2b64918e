// The form writer: a form tree as text, and a component as the designer
// stores it.
//
// WriteForm lays a tree out the way ParseForm reads it back to an equal tree:
// two spaces of indent per level, one property a line, list items and
// collection items on lines of their own, binary data as lines of 64 hex
// digits, strings with quotes doubled and control characters and characters
// beyond ASCII as #nn codes (bytes that are not UTF-8 stay inside the quotes).
//
// StoreForm builds the tree of a component: its published properties in
// declared order (the ancestors' first), leaving out those whose stored rule
// says no and those that hold their default. A property without a declared
// default is left out only when it is an empty string, an empty list or a zero
// float; integers, Booleans, enumerations and sets are always written. An
// integer with a named value is written by name (clBlack). Sub-objects are
// written property by property (Font.Name). An event is written as the name of
// the root's published method it is bound to, and left out when it is bound to
// none. Then the named components the root owns, in the order it holds them,
// each nested in the component that hooks.Parent names.
#pragma once

#include "FormTree.h"

#include <functional>
#include <string>

namespace vcl {

// The text of a form tree.
std::string WriteForm(const TFormNode& tree);

struct TFormWriteHooks {
  // The component whose object `child` is written in. Empty, or giving null or
  // a component that is not written: the root.
  std::function<TComponent*(TComponent& child)> Parent;
};

// The tree the designer stores for `root`.
TFormNode StoreForm(TComponent& root, const TFormWriteHooks& hooks = {});

// WriteForm(StoreForm(root, hooks)).
std::string WriteComponent(TComponent& root, const TFormWriteHooks& hooks = {});

} // namespace vcl
