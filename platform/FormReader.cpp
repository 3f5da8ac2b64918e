/*
 * Fills a root component, and creates the components below it, from the text of a form. LoadForm
 * parses the text into a tree of nodes, which TLoader walks depth first: an object's properties
 * come first, then its children, found or newly created. TConverter checks and converts a stored
 * value before the property's setter sees it. Loaded is called only after the whole tree has been
 * read, so components can then rely on the others being there. An exception during the walk makes
 * the loader remove what it created and then travels on to the caller.
 */
#include "FormReader.h"

#include "FormTokenizer.h"
#include "FormValues.h"

#include <any>
#include <unordered_set>
#include <utility>

namespace vcl {

namespace {

using form::AsciiLower;
using form::Fail;
using form::SameText;

const char* ValueKind(const TFormValue& v) {
  // Indexed by the variant's index, so the names must follow the order of its alternatives; the
  // assertion below checks only their number.
  static constexpr const char* Names[] = {"integer", "string", "identifier", "set",
                                          "float",   "list",   "collection", "binary data"};
  static_assert(std::size(Names) == std::variant_size_v<TFormValue::variant>);
  return Names[v.index()];
}

[[noreturn]] void WrongKind(const std::string& where, int line, const std::string& expected,
                            const TFormValue& v) {
  Fail(where, line, expected + " expected but " + ValueKind(v) + " found");
}

// Runs code of the component layer, reporting its errors at the given place.
template <typename F> void Call(const std::string& where, int line, F&& code) {
  // Only Exception is translated. Other types pass through unchanged, which ReadEvent needs in
  // order to see std::bad_any_cast.
  try {
    code();
  } catch (const Exception& e) {
    Fail(where, line, e.what());
  }
}

// ---- Values as the properties take them ----------------------------------

// A stored value converted for the property `p`; errors name `where` at `line`.
class TConverter {
public:
  TConverter(const TPropInfo& p, const TFormValue& v, const std::string& where, int line)
      : FProp(p), FValue(v), FWhere(where), FLine(line), FIdent(std::get_if<TIdent>(&v)) {}

  TPropValue Convert() const {
    switch (FProp.Kind) {
    case TTypeKind::Integer:
      return AsInteger();
    case TTypeKind::Boolean:
      return AsBoolean();
    case TTypeKind::String:
      if (const auto* s = std::get_if<std::string>(&FValue))
        return *s;
      WrongKind(FWhere, FLine, "string", FValue);
    case TTypeKind::Enumeration:
      return AsEnumeration();
    case TTypeKind::Set:
      return AsSet();
    case TTypeKind::Float:
      if (const auto* f = std::get_if<TFormFloat>(&FValue))
        return f->Value;
      // A number without a fraction may be stored as an integer, so 12 is taken as 12.0.
      if (const auto* i = std::get_if<std::int64_t>(&FValue))
        return double(*i);
      WrongKind(FWhere, FLine, "number", FValue);
    case TTypeKind::Strings:
      return AsStrings();
    case TTypeKind::Class:
    case TTypeKind::Method:
      // ReadProp deals with both kinds before it converts anything; the cases complete the switch.
      break;
    }
    Fail(FWhere, FLine, "property cannot be assigned");
  }

private:
  // An integer, or a named value of the property's type, within its range.
  TPropValue AsInteger() const {
    std::int64_t n = 0;
    if (const auto* i = std::get_if<std::int64_t>(&FValue)) {
      n = *i;
    } else if (FIdent) {
      // Without type information no name is known, so an identifier is refused.
      const auto named = FProp.Type ? FProp.Type->IdentToInt(FIdent->Name) : std::nullopt;
      if (!named)
        Fail(FWhere, FLine, FIdent->Name + " is not a valid " + FProp.TypeName + " value");
      n = *named;
    } else {
      WrongKind(FWhere, FLine, "integer", FValue);
    }
    // Names are checked here as well as plain numbers. With a range of 1 to 1000, a stored 0 fails
    // with "value 0 out of range (1..1000)".
    if (n < FProp.MinValue || n > FProp.MaxValue)
      Fail(FWhere, FLine,
           "value " + std::to_string(n) + " out of range (" + std::to_string(FProp.MinValue) +
               ".." + std::to_string(FProp.MaxValue) + ")");
    return n;
  }

  TPropValue AsBoolean() const {
    if (!FIdent)
      WrongKind(FWhere, FLine, "True or False", FValue);
    if (SameText(FIdent->Name, "True"))
      return true;
    if (SameText(FIdent->Name, "False"))
      return false;
    Fail(FWhere, FLine, FIdent->Name + " is not a valid Boolean value");
  }

  TPropValue AsEnumeration() const {
    if (!FIdent)
      WrongKind(FWhere, FLine, "identifier", FValue);
    if (!FProp.Type || !FProp.Type->IdentToInt(FIdent->Name))
      Fail(FWhere, FLine, FIdent->Name + " is not a valid " + FProp.TypeName + " value");
    // The lookup only proves that the name is known; the property is given the identifier, not its
    // number.
    return *FIdent;
  }

  TPropValue AsSet() const {
    const auto* members = std::get_if<TSetValue>(&FValue);
    if (!members)
      WrongKind(FWhere, FLine, "set", FValue);
    // One unknown member refuses the whole set. An empty set passes, even for a property without
    // type information.
    for (const std::string& member : *members)
      if (!FProp.Type || !FProp.Type->IdentToInt(member))
        Fail(FWhere, FLine, member + " is not a member of " + FProp.TypeName);
    return *members;
  }

  TPropValue AsStrings() const {
    const auto* list = std::get_if<TFormList>(&FValue);
    if (!list)
      WrongKind(FWhere, FLine, "list of strings", FValue);
    // Items keep their order, and an empty list gives no lines. A single item that is not a string
    // refuses the whole list.
    TStringsValue lines;
    for (const TFormValue& item : list->Items) {
      const auto* s = std::get_if<std::string>(&item);
      if (!s)
        Fail(FWhere, FLine,
             std::string("string expected in the list but ") + ValueKind(item) + " found");
      lines.Items.push_back(*s);
    }
    return lines;
  }

  // The converter only refers to its arguments, so it must not outlive them; ReadProp uses it
  // within one statement.
  const TPropInfo& FProp;
  const TFormValue& FValue;
  const std::string& FWhere;
  int FLine;
  // Null when the value is not an identifier.
  const TIdent* FIdent;
};

// ---- Loader --------------------------------------------------------------

class TLoader {
public:
  TLoader(TComponent& root, const TFormLoadHooks& hooks)
      : FRoot(root), FRootClass(root.ClassType()), FHooks(hooks) {}

  void Load(const TFormNode& tree) {
    // Checked before the try block, while the root is still untouched and there is nothing to
    // undo.
    if (!SameText(tree.ClassName, FRootClass.Name))
      Fail(tree.Name, tree.Line, "class " + tree.ClassName + " does not match " + FRootClass.Name);
    // Names already in use are reserved first, so that CreateChild refuses a second component of
    // the same name.
    for (int i = 0; i < FRoot.ComponentCount(); ++i)
      if (!FRoot.Components(i)->Name().empty())
        FNames.insert(AsciiLower(FRoot.Components(i)->Name()));
    try {
      FRoot.BeginLoading();
      Call(tree.Name, tree.Line, [&] { FRoot.SetName(tree.Name); });
      FLoaded.emplace_back(&FRoot, &tree);
      ReadObject(FRoot, tree, FRoot);
      // Runs in the order of reading, so an object gets Loaded before the objects nested in it. It
      // is still inside the try block: an error here also undoes the load.
      for (const auto& [component, node] : FLoaded)
        Call(node->Name, node->Line, [c = component] { c->Loaded(); });
    } catch (...) {
      Undo();
      throw;
    }
    // The load is complete by now, so an exception from this hook does not undo it.
    if (FHooks.AfterLoaded)
      FHooks.AfterLoaded(FRoot);
  }

private:
  // `context` holds the components that `inherited` objects name: the root,
  // or the frame of the nearest enclosing `inline` object.
  void ReadObject(TComponent& component, const TFormNode& node, TComponent& context) {
    for (const TFormPropEntry& prop : node.Props)
      ReadProp(component, node.Name + "." + prop.Name, prop);
    for (const TFormNode& child : node.Children) {
      // An inherited object that the context does not hold is created like a new one.
      TComponent* existing =
          child.Kind == TFormObjectKind::Inherited ? context.FindComponent(child.Name) : nullptr;
      if (existing)
        ReadInherited(*existing, child, context);
      else
        CreateChild(component, child, context);
    }
  }

  // An object the ancestor made: its stored properties go over the ones it has.
  void ReadInherited(TComponent& component, const TFormNode& node, TComponent& context) {
    if (!SameText(node.ClassName, component.ClassName()))
      Fail(node.Name, node.Line,
           "class " + node.ClassName + " does not match " + component.ClassName());
    component.BeginLoading();
    // Listed for Loaded but not in FCreated, since this load did not make it and Undo must not
    // delete it.
    FLoaded.emplace_back(&component, &node);
    ReadObject(component, node, context);
  }

  void CreateChild(TComponent& parent, const TFormNode& node, TComponent& context) {
    const std::string& where = node.Name;
    const TClassInfo* cls = FindClass(node.ClassName);
    if (!cls)
      Fail(where, node.Line, "class " + node.ClassName + " not found");
    if (!cls->Create)
      Fail(where, node.Line, "class " + cls->Name + " cannot be created");
    // Inserting and testing are one step, and come before the creation, so a duplicate name never
    // produces a component.
    if (!FNames.insert(AsciiLower(node.Name)).second)
      Fail(where, node.Line, "a component named " + node.Name + " already exists");

    TComponent* child = nullptr;
    // The root owns the component however deeply it is nested; `parent` only goes to the SetParent
    // hook.
    Call(where, node.Line, [&] { child = cls->Create(&FRoot); });
    if (!child)
      Fail(where, node.Line, "class " + cls->Name + " cannot be created");
    // Recorded before the next step that can fail, so Undo finds the component whatever goes wrong
    // later.
    FCreated.push_back(child);
    child->BeginLoading();
    Call(where, node.Line, [&] { child->SetName(node.Name); });
    FLoaded.emplace_back(child, &node);
    if (FHooks.SetParent)
      Call(where, node.Line, [&] { FHooks.SetParent(*child, parent); });
    SetField(*child, node);
    // Inside an inline Frame1, an inherited Button1 is looked up in Frame1 rather than in the
    // root. Other kinds of object pass their own context on.
    ReadObject(*child, node, node.Kind == TFormObjectKind::Inline ? *child : context);
  }

  // Stores a created component in the root's published field of its name, if any.
  void SetField(TComponent& child, const TFormNode& node) {
    const TFieldInfo* field = FRootClass.FindField(node.Name);
    if (!field)
      return;
    // Recorded before the attempt, so Undo clears the field even if Set fails.
    FFields.push_back(field);
    if (!field->Set(FRoot, &child))
      Fail(node.Name, node.Line,
           "field " + field->Name + " of " + FRootClass.Name + " cannot hold a " +
               child.ClassName());
  }

  void ReadProp(TComponent& component, const std::string& where, const TFormPropEntry& prop) {
    const int line = prop.Line;
    TObject* target = &component;
    const TClassInfo* cls = &component.ClassType();
    std::string_view path = prop.Name;
    // Each turn moves `target` and `cls` one object further. For Font.Name, the part Font leads to
    // the font object and the path shrinks to Name, which is then looked up in the font's class.
    for (std::size_t dot; (dot = path.find('.')) != path.npos; path.remove_prefix(dot + 1))
      target = SubObject(*target, cls, std::string(path.substr(0, dot)), where, line);
    const TPropInfo* p = cls->FindProp(std::string(path));
    if (!p)
      Fail(where, line, "property does not exist");
    if (p->Kind == TTypeKind::Class)
      Fail(where, line, "cannot assign a value to an object property");
    // An event's value names a method to bind, so it bypasses TConverter.
    if (p->Kind == TTypeKind::Method)
      return ReadEvent(*target, *p, where, prop);
    // Conversion comes before the read-only test, so an unsuitable value is the error reported
    // when both apply.
    const TPropValue value = TConverter(*p, prop.Value, where, line).Convert();
    if (!p->Set)
      Fail(where, line, "property is read-only");
    Call(where, line, [&] { p->Set(*target, value); });
  }

  // The object that `target`'s object property `part` holds (Font of Font.Name); `cls`
  // becomes its class.
  static TObject* SubObject(TObject& target, const TClassInfo*& cls, const std::string& part,
                            const std::string& where, int line) {
    const TPropInfo* p = cls->FindProp(part);
    if (!p)
      Fail(where, line, "property does not exist");
    if (p->Kind != TTypeKind::Class || !p->GetObject)
      Fail(where, line, part + " is not an object property");
    TPersistent* sub = nullptr;
    Call(where, line, [&] { sub = p->GetObject(target); });
    if (!sub)
      Fail(where, line, part + " is not assigned");
    // Taken from the object itself, not from the property's declaration, so properties of its
    // actual class are found.
    cls = &sub->ClassType();
    return sub;
  }

  void ReadEvent(TObject& target, const TPropInfo& p, const std::string& where,
                 const TFormPropEntry& prop) {
    const int line = prop.Line;
    const TIdent* name = std::get_if<TIdent>(&prop.Value);
    if (!name)
      Fail(where, line,
           std::string("method name expected but ") + ValueKind(prop.Value) + " found");
    // Handlers are methods of the root, whichever component's event they are bound to.
    const TMethodInfo* method = FRootClass.FindMethod(name->Name);
    if (!method)
      Fail(where, line, "method " + name->Name + " not found in " + FRootClass.Name);
    if (!p.SetEvent || !method->Bind)
      Fail(where, line, "property is read-only");
    // Carries the bound handler without its type being known here; a signature that does not fit
    // the event shows up as std::bad_any_cast in SetEvent.
    std::any bound;
    Call(where, line, [&] { bound = method->Bind(FRoot); });
    try {
      Call(where, line, [&] { p.SetEvent(target, bound); });
    } catch (const std::bad_any_cast&) {
      Fail(where, line, "method " + name->Name + " has the wrong signature for " + p.TypeName);
    }
  }

  // Frees what this load created, so the root holds no half-read components.
  void Undo() {
    // Fields are cleared first, so none is left pointing at a deleted component.
    for (const TFieldInfo* field : FFields)
      field->Set(FRoot, nullptr);
    // Newest first, so nested components go before the ones they were created under. Deleting one
    // may free others, hence the ownership test before each delete.
    for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it)
      if (OwnedByRoot(*it))
        delete *it;
  }

  // Whether `c` is still one of the root's components (and so still alive);
  // a recently created one sits near the end of the list.
  bool OwnedByRoot(const TComponent* c) const {
    // Compares addresses only and never looks into `c`, which may already be freed.
    for (int i = FRoot.ComponentCount() - 1; i >= 0; --i)
      if (FRoot.Components(i) == c)
        return true;
    return false;
  }

  TComponent& FRoot;
  const TClassInfo& FRootClass;
  const TFormLoadHooks& FHooks;
  std::vector<std::pair<TComponent*, const TFormNode*>> FLoaded; // root first, creation order
  std::vector<TComponent*> FCreated;
  std::vector<const TFieldInfo*> FFields;
  std::unordered_set<std::string> FNames; // lower-cased names of the root's components
};

} // namespace

TFormNode ParseForm(std::string_view text) {
  return form::TFormParser(text).ParseRoot();
}

void LoadForm(TComponent& root, std::string_view text, const TFormLoadHooks& hooks) {
  // The whole text is parsed before the root is touched, so a syntax error leaves it unchanged.
  // The tree must outlive the loader, which keeps pointers to its nodes.
  const TFormNode tree = ParseForm(text);
  TLoader(root, hooks).Load(tree);
}

} // namespace vcl
