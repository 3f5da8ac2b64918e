// Objects, components and the published-property registry.
#pragma once

#include "Events.h"
#include "SysUtils.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace vcl {

class TObject;
class TPersistent;
class TComponent;
struct TClassInfo;

// ---- Sets ----------------------------------------------------------------

// A set of the first `Count` members of the enumeration E (a font's styles, a
// control's options): bit n is the member of ordinal n.
template <class E, unsigned Count> class TSet {
  static_assert(Count > 0 && Count <= 32);

public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> members) {
    for (E m : members)
      FBits |= 1u << unsigned(m);
  }
  // From the bits of a stored value; bits beyond the members are dropped.
  constexpr explicit TSet(std::uint64_t bits) : FBits(unsigned(bits & Mask)) {}
  constexpr explicit operator std::uint64_t() const { return FBits; }
  constexpr bool Contains(E m) const { return (FBits & (1u << unsigned(m))) != 0; }
  friend constexpr bool operator==(TSet, TSet) = default;

private:
  static constexpr unsigned Mask = Count == 32 ? ~0u : (1u << Count) - 1;
  unsigned FBits = 0;
};

// ---- Property values -----------------------------------------------------

// An identifier as a stored form writes it: clBlack, bvRaised, True.
struct TIdent {
  std::string Name;
  friend bool operator==(const TIdent&, const TIdent&) = default;
};
// The members of a set, by name: [fsBold].
using TSetValue = std::vector<std::string>;
// The lines of a string-list property, as a stored form lists them: ('one' 'two').
struct TStringsValue {
  std::vector<std::string> Items;
  friend bool operator==(const TStringsValue&, const TStringsValue&) = default;
};
// A property value in the form that stored descriptions use.
using TPropValue =
    std::variant<std::int64_t, bool, std::string, TIdent, TSetValue, double, TStringsValue>;

enum class TTypeKind { Integer, Boolean, String, Enumeration, Set, Class, Method, Float, Strings };

// Names of an ordinal type: an enumeration's values, a set's members, or the
// named constants of an integer type (clBlack for TColor, crDefault for TCursor).
struct TTypeInfo {
  std::string Name;
  std::vector<std::pair<std::string, std::int64_t>> Idents;
  std::optional<std::int64_t> IdentToInt(const std::string& ident) const;
  std::optional<std::string> IntToIdent(std::int64_t value) const;
};

// One published property: its name, type and accessors.
struct TPropInfo {
  std::string Name;
  std::string TypeName;
  TTypeKind Kind = TTypeKind::Integer;
  const TTypeInfo* Type = nullptr;   // names for Enumeration, Set and named Integer values
  std::int64_t MinValue = INT64_MIN; // Integer: the values a stored form may hold
  std::int64_t MaxValue = INT64_MAX;
  std::function<TPropValue(TObject&)> Get;                 // all but Class and Method
  std::function<void(TObject&, const TPropValue&)> Set;    // all but Class and Method
  std::function<TPersistent*(TObject&)> GetObject;         // Class
  std::function<void(TObject&, const std::any&)> SetEvent; // Method: a TMethod<...>
  std::function<bool(TObject&, const std::any&)> EventIs;  // Method: holds that TMethod<...>
  std::function<bool(TObject&)> IsStored;                  // empty: always stored
  std::optional<TPropValue> Default;                       // a stored form leaves it out
};

// A published method of a form class, bound to an instance on demand.
struct TMethodInfo {
  std::string Name;
  std::function<std::any(TObject&)> Bind; // gives the TMethod<...> for that object
};

// A published field of a form class: the reader stores the component named so in it.
struct TFieldInfo {
  std::string Name;
  std::function<bool(TObject&, TComponent*)> Set; // false when the component's class does not fit
};

// What the registry knows about a class.
struct TClassInfo {
  std::string Name;
  const TClassInfo* Parent = nullptr;
  std::vector<TPropInfo> Props;                   // declared here, in declared order
  std::vector<TMethodInfo> Methods;               // published methods, in declared order
  std::vector<TFieldInfo> Fields;                 // published fields, in declared order
  std::function<TComponent*(TComponent*)> Create; // empty for abstract classes

  bool InheritsFrom(const TClassInfo& other) const;
  // Every published property, the ancestors' first.
  std::vector<const TPropInfo*> AllProps() const;
  const TPropInfo* FindProp(const std::string& name) const;
  const TMethodInfo* FindMethod(const std::string& name) const;
  const TFieldInfo* FindField(const std::string& name) const;
};

// The class registry that stored forms create components from.
void RegisterClass(const TClassInfo& info);
const TClassInfo* FindClass(const std::string& name);

// ---- Objects -------------------------------------------------------------

class TObject {
public:
  virtual ~TObject() = default;
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  static const TClassInfo& StaticClass();
  virtual const TClassInfo& ClassType() const { return StaticClass(); }
  std::string ClassName() const { return ClassType().Name; }
};

class TPersistent : public TObject {
public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
  // Copies the published properties of `source`; EConvertError when the classes differ.
  virtual void Assign(const TPersistent& source);
};

enum class TComponentStateFlag : unsigned { csLoading = 1, csDestroying = 2 };
class TComponentState {
public:
  bool Contains(TComponentStateFlag f) const { return (FBits & unsigned(f)) != 0; }
  void Include(TComponentStateFlag f) { FBits |= unsigned(f); }
  void Exclude(TComponentStateFlag f) { FBits &= ~unsigned(f); }

private:
  unsigned FBits = 0;
};
using enum TComponentStateFlag;

// A component owns the components created with it as owner and frees them with itself.
class TComponent : public TPersistent {
public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return int(FComponents.size()); }
  TComponent* Components(int index) const { return FComponents.at(std::size_t(index)); }
  TComponent* FindComponent(const std::string& name) const;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& name);
  Integer Tag() const { return FTag; }
  void SetTag(Integer tag) { FTag = tag; }

  const TComponentState& ComponentState() const { return FComponentState; }
  // Puts the component in its loading state; the form reader calls it before assigning.
  void BeginLoading() { FComponentState.Include(csLoading); }
  // Called after a stored form's properties have all been assigned; ends the loading state.
  virtual void Loaded();

protected:
  // Marks this component and everything it owns as being destroyed. Destructors call it
  // before they take anything apart, so that events stop reaching a half-destroyed tree.
  void Destroying();

private:
  friend class TComponentTracker;
  void InsertComponent(TComponent* child);
  void RemoveComponent(TComponent* child);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::string FName;
  Integer FTag = 0;
  TComponentState FComponentState;
  std::shared_ptr<const char> FLife = std::make_shared<const char>(0); // expires with the component
};

// Notices that a component was freed. An event handler may free the control that
// fires it (an owner closing its form, say); the control then must not touch itself:
//   TComponentTracker alive(this); FOnSomething(this); if (!alive) return;
class TComponentTracker {
public:
  explicit TComponentTracker(const TComponent* component) : FLife(component->FLife) {}
  explicit operator bool() const { return !FLife.expired(); }

private:
  std::weak_ptr<const char> FLife;
};

// ---- Registration helpers ------------------------------------------------

// Builds a TClassInfo: properties and methods in declared order.
template <class C> class TClassBuilder {
public:
  TClassBuilder(const std::string& name, const TClassInfo* parent) {
    FInfo.Name = name;
    FInfo.Parent = parent;
  }

  // Integer-like property (any integral type), optionally with named values.
  template <typename T>
  requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)TClassBuilder& Int(
      const std::string& name, const std::string& typeName, T (C::*get)() const, void (C::*set)(T),
      std::optional<std::int64_t> def = std::nullopt, const TTypeInfo* idents = nullptr) {
    TPropInfo p = Base(name, typeName, TTypeKind::Integer);
    p.Type = idents;
    p.MinValue = std::int64_t(std::numeric_limits<T>::min());
    p.MaxValue = std::int64_t(std::numeric_limits<T>::max());
    p.Get = [get](TObject& o) { return TPropValue(std::int64_t((Self(o).*get)())); };
    p.Set = [set](TObject& o, const TPropValue& v) {
      (Self(o).*set)(T(std::get<std::int64_t>(v)));
    };
    if (def)
      p.Default = TPropValue(*def);
    return Add(std::move(p));
  }

  TClassBuilder& Bool(const std::string& name, bool (C::*get)() const, void (C::*set)(bool),
                      std::optional<bool> def = std::nullopt) {
    TPropInfo p = Base(name, "Boolean", TTypeKind::Boolean);
    p.Get = [get](TObject& o) { return TPropValue((Self(o).*get)()); };
    p.Set = [set](TObject& o, const TPropValue& v) { (Self(o).*set)(std::get<bool>(v)); };
    if (def)
      p.Default = TPropValue(*def);
    return Add(std::move(p));
  }

  template <typename S, class G, class W> // S: std::string or a short string
  requires std::is_base_of_v<G, C> && std::is_base_of_v<W, C> TClassBuilder&
  Str(const std::string& name, const std::string& typeName, S (G::*get)() const,
      void (W::*set)(const std::string&)) {
    TPropInfo p = Base(name, typeName, TTypeKind::String);
    p.Get = [get](TObject& o) { return TPropValue(std::string((Self(o).*get)())); };
    p.Set = [set](TObject& o, const TPropValue& v) { (Self(o).*set)(std::get<std::string>(v)); };
    return Add(std::move(p));
  }

  // Floating-point property (float or double).
  template <typename T, class B = C>
  requires std::is_floating_point_v<T> && std::is_base_of_v<B, C> TClassBuilder&
  Float(const std::string& name, const std::string& typeName, T (B::*get)() const,
        void (B::*set)(T), std::optional<double> def = std::nullopt) {
    TPropInfo p = Base(name, typeName, TTypeKind::Float);
    p.Get = [get](TObject& o) { return TPropValue(double((Self(o).*get)())); };
    p.Set = [set](TObject& o, const TPropValue& v) { (Self(o).*set)(T(std::get<double>(v))); };
    if (def)
      p.Default = TPropValue(*def);
    return Add(std::move(p));
  }

  // String-list property: lines read and written as a whole.
  template <class B = C>
  requires std::is_base_of_v<B, C> TClassBuilder&
  Strings(const std::string& name, const std::string& typeName,
          std::vector<std::string> (B::*get)() const,
          void (B::*set)(const std::vector<std::string>&)) {
    TPropInfo p = Base(name, typeName, TTypeKind::Strings);
    p.Get = [get](TObject& o) { return TPropValue(TStringsValue{(Self(o).*get)()}); };
    p.Set = [set](TObject& o, const TPropValue& v) {
      (Self(o).*set)(std::get<TStringsValue>(v).Items);
    };
    return Add(std::move(p));
  }

  // String property reached through functions (indexed storage such as name tables).
  TClassBuilder& StrFn(const std::string& name, const std::string& typeName,
                       std::function<std::string(C&)> get,
                       std::function<void(C&, const std::string&)> set) {
    TPropInfo p = Base(name, typeName, TTypeKind::String);
    p.Get = [get](TObject& o) { return TPropValue(get(Self(o))); };
    p.Set = [set](TObject& o, const TPropValue& v) { set(Self(o), std::get<std::string>(v)); };
    return Add(std::move(p));
  }

  template <typename E, class B = C>
  requires std::is_enum_v<E> && std::is_base_of_v<B, C> TClassBuilder&
  Enum(const std::string& name, const TTypeInfo& type, E (B::*get)() const, void (B::*set)(E),
       std::type_identity_t<std::optional<E>> def = std::nullopt) {
    TPropInfo p = Base(name, type.Name, TTypeKind::Enumeration);
    p.Type = &type;
    p.Get = [get, &type](TObject& o) {
      return TPropValue(TIdent{type.IntToIdent(std::int64_t((Self(o).*get)())).value_or("")});
    };
    p.Set = [set, &type](TObject& o, const TPropValue& v) {
      (Self(o).*set)(E(*type.IdentToInt(std::get<TIdent>(v).Name)));
    };
    if (def)
      p.Default = TPropValue(TIdent{*type.IntToIdent(std::int64_t(*def))});
    return Add(std::move(p));
  }

  // Set property stored as a bit mask over the members of `type`.
  template <typename S, class B>
  requires std::is_base_of_v<B, C> TClassBuilder&
  Set(const std::string& name, const TTypeInfo& type, S (B::*get)() const, void (B::*set)(S)) {
    TPropInfo p = Base(name, type.Name, TTypeKind::Set);
    p.Type = &type;
    p.Get = [get, &type](TObject& o) {
      TSetValue members;
      const auto bits = std::uint64_t((Self(o).*get)());
      for (const auto& [ident, ord] : type.Idents)
        if (bits & (std::uint64_t(1) << ord))
          members.push_back(ident);
      return TPropValue(members);
    };
    p.Set = [set, &type](TObject& o, const TPropValue& v) {
      std::uint64_t bits = 0;
      for (const auto& ident : std::get<TSetValue>(v))
        bits |= std::uint64_t(1) << *type.IdentToInt(ident);
      (Self(o).*set)(S(bits));
    };
    return Add(std::move(p));
  }

  // A sub-object property; a stored form assigns its own properties (Font.Name).
  template <typename T, typename A, class B>
  requires std::is_base_of_v<B, C> TClassBuilder& Object(const std::string& name,
                                                         const std::string& typeName,
                                                         T* (B::*get)() const, void (B::*set)(A)) {
    TPropInfo p = Base(name, typeName, TTypeKind::Class);
    p.GetObject = [get](TObject& o) -> TPersistent* { return (Self(o).*get)(); };
    (void)set; // the writer exists for code; stored forms go to the sub-object itself
    return Add(std::move(p));
  }

  template <typename M, class B>
  requires std::is_base_of_v<B, C> TClassBuilder& Event(const std::string& name,
                                                        const std::string& typeName,
                                                        M (B::*get)() const, void (B::*set)(M)) {
    TPropInfo p = Base(name, typeName, TTypeKind::Method);
    p.SetEvent = [set](TObject& o, const std::any& m) { (Self(o).*set)(std::any_cast<M>(m)); };
    p.EventIs = [get](TObject& o, const std::any& m) {
      const M* method = std::any_cast<M>(&m);
      return method && (Self(o).*get)() == *method;
    };
    return Add(std::move(p));
  }

  // A published method; M is the TMethod type it is bound as.
  template <typename M, typename F> TClassBuilder& Method(const std::string& name, F member) {
    FInfo.Methods.push_back({name, [member](TObject& o) { return std::any(M(&Self(o), member)); }});
    return *this;
  }

  // A published field that holds a component of class T.
  template <typename T> TClassBuilder& Field(const std::string& name, T* C::*field) {
    FInfo.Fields.push_back({name, [field](TObject& o, TComponent* c) {
                              T* typed = dynamic_cast<T*>(c);
                              Self(o).*field = typed;
                              return typed != nullptr;
                            }});
    return *this;
  }

  // Narrows the range of the integer property just added to lo..hi (within its C++
  // type); a stored form with a value outside it fails to load.
  TClassBuilder& Range(std::int64_t lo, std::int64_t hi) {
    TPropInfo& p = FInfo.Props.back();
    p.MinValue = std::max(p.MinValue, lo);
    p.MaxValue = std::min(p.MaxValue, hi);
    return *this;
  }

  // Stored only while `stored` says so (Color while ParentColor is false).
  TClassBuilder& StoredIf(std::function<bool(C&)> stored) {
    FInfo.Props.back().IsStored = [stored](TObject& o) { return stored(Self(o)); };
    return *this;
  }

  TClassBuilder& Creatable() {
    FInfo.Create = [](TComponent* owner) -> TComponent* { return new C(owner); };
    return *this;
  }

  TClassInfo Build() { return std::move(FInfo); }

private:
  static C& Self(TObject& o) { return static_cast<C&>(o); }
  static TPropInfo Base(const std::string& name, const std::string& typeName, TTypeKind kind) {
    TPropInfo p;
    p.Name = name;
    p.TypeName = typeName;
    p.Kind = kind;
    return p;
  }
  TClassBuilder& Add(TPropInfo p) {
    FInfo.Props.push_back(std::move(p));
    return *this;
  }

  TClassInfo FInfo;
};

} // namespace vcl
