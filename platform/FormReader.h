// The form reader: applies a stored form (FormTree.h has its format and its
// tree) to a root component through the published-property registry.
#pragma once

#include "Classes.h"
#include "FormTree.h"

#include <functional>
#include <string_view>

namespace vcl {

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
