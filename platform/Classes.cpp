/*
 * Looks up published members and registered classes by name, and keeps the tree in which
 * components own one another. Names are compared without regard to case, and member searches climb
 * the Parent chain from the class itself. A component links itself into its owner's list on
 * construction and unlinks itself on destruction, so deleting an owner takes its whole subtree
 * along. Copying an object runs over the same property tables, through their Get and Set
 * accessors.
 */
#include "Classes.h"

#include <algorithm>
#include <map>

namespace vcl {

namespace {

// Built on first use, so a registration made during static initialization finds the map ready
// whatever the order of the source files.
std::map<std::string, const TClassInfo*>& Registry() {
  static std::map<std::string, const TClassInfo*> classes;
  return classes;
}

// The four-iterator std::equal makes texts of different lengths unequal. The casts matter because
// tolower is undefined for negative char values.
bool SameText(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

} // namespace

std::optional<std::int64_t> TTypeInfo::IdentToInt(const std::string& ident) const {
  for (const auto& [name, value] : Idents)
    if (SameText(name, ident))
      return value;
  return std::nullopt;
}

// When several names share a value, the first one listed is returned.
std::optional<std::string> TTypeInfo::IntToIdent(std::int64_t value) const {
  for (const auto& [name, v] : Idents)
    if (v == value)
      return name;
  return std::nullopt;
}

// A class inherits from itself. Identity is the address of the TClassInfo, not its name.
bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c; c = c->Parent)
    if (c == &other)
      return true;
  return false;
}

std::vector<const TPropInfo*> TClassInfo::AllProps() const {
  std::vector<const TPropInfo*> props =
      Parent ? Parent->AllProps() : std::vector<const TPropInfo*>{};
  for (const TPropInfo& p : Props)
    props.push_back(&p);
  return props;
}

// The nearest class wins, so a redeclared property hides its ancestor's here, while AllProps lists
// both.
const TPropInfo* TClassInfo::FindProp(const std::string& name) const {
  for (const TClassInfo* c = this; c; c = c->Parent)
    for (const TPropInfo& p : c->Props)
      if (SameText(p.Name, name))
        return &p;
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(const std::string& name) const {
  for (const TClassInfo* c = this; c; c = c->Parent)
    for (const TMethodInfo& m : c->Methods)
      if (SameText(m.Name, name))
        return &m;
  return nullptr;
}

const TFieldInfo* TClassInfo::FindField(const std::string& name) const {
  for (const TClassInfo* c = this; c; c = c->Parent)
    for (const TFieldInfo& f : c->Fields)
      if (SameText(f.Name, name))
        return &f;
  return nullptr;
}

// Only the address is kept, so info must outlive its use through the registry. The same spelling
// registered again replaces the earlier entry.
void RegisterClass(const TClassInfo& info) {
  Registry()[info.Name] = &info;
}

const TClassInfo* FindClass(const std::string& name) {
  for (const auto& [key, info] : Registry())
    if (SameText(key, name))
      return info;
  return nullptr;
}

// ---- TObject, TPersistent ------------------------------------------------

const TClassInfo& TObject::StaticClass() {
  static const TClassInfo info{"TObject", nullptr, {}, {}, {}, {}};
  return info;
}

const TClassInfo& TPersistent::StaticClass() {
  static const TClassInfo info{"TPersistent", &TObject::StaticClass(), {}, {}, {}, {}};
  return info;
}

void TPersistent::Assign(const TPersistent& source) {
  const TClassInfo& cls = ClassType();
  if (&source.ClassType() != &cls)
    throw EConvertError("Cannot assign a " + source.ClassName() + " to a " + ClassName());
  // Get takes a non-const object, hence the cast. Sub-object and event properties have neither Get
  // nor Set and are skipped below.
  auto& from = const_cast<TPersistent&>(source);
  for (const TPropInfo* p : cls.AllProps())
    if (p->Get && p->Set)
      p->Set(*this, p->Get(from));
}

// ---- TComponent ----------------------------------------------------------

const TClassInfo& TComponent::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TComponent>("TComponent", &TPersistent::StaticClass())
          .Str("Name", "TComponentName", &TComponent::Name, &TComponent::SetName)
          .StoredIf([](TComponent&) { return false; })
          .Int<Integer>("Tag", "Integer", &TComponent::Tag, &TComponent::SetTag, 0)
          .Build();
  return info;
}

TComponent::TComponent(TComponent* owner) : FOwner(owner) {
  if (owner)
    owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Marks the whole subtree before the first delete, so every owned component already shows
  // csDestroying when its siblings start to go.
  Destroying();
  // Owned components go last-created first, each unlinking itself.
  while (!FComponents.empty())
    delete FComponents.back();
  if (FOwner)
    FOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
  // Stops a child's own destructor from walking a subtree its owner has already marked.
  if (FComponentState.Contains(csDestroying))
    return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents)
    c->Destroying();
}

// Searches direct children only; an empty name finds nothing, even though unnamed components have
// one.
TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* c : FComponents)
    if (!name.empty() && SameText(c->Name(), name))
      return c;
  return nullptr;
}

void TComponent::SetName(const std::string& name) {
  FName = name;
}

void TComponent::Loaded() {
  FComponentState.Exclude(csLoading);
}

void TComponent::InsertComponent(TComponent* child) {
  FComponents.push_back(child);
}

void TComponent::RemoveComponent(TComponent* child) {
  // Components usually go newest first: search from the back.
  const auto it = std::find(FComponents.rbegin(), FComponents.rend(), child);
  // A reverse iterator's base() is one element further on. In A, B, C, finding B gives a base() at
  // C, so next(it).base() is B itself.
  if (it != FComponents.rend())
    FComponents.erase(std::next(it).base());
  child->FOwner = nullptr;
}

} // namespace vcl
