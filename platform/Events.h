// Method closures: an object and one of its member functions, like a method
// pointer. Two closures are equal when they name the same object and member,
// so a handler that somebody installed can be recognised and unlinked.
#pragma once

#include <cstring>
#include <type_traits>

namespace vcl {

class TObject;

template <typename Sig> class TMethod;

template <typename... Args> class TMethod<void(Args...)> {
public:
  TMethod() = default;
  TMethod(std::nullptr_t) {} // NOLINT: "no handler"

  template <class C> TMethod(C* object, void (C::*member)(Args...)) : FObject(object) {
    using Member = void (C::*)(Args...);
    static_assert(sizeof(Member) <= sizeof(FCode), "member pointer too large");
    std::memcpy(FCode, &member, sizeof(Member));
    FCall = [](void* obj, const unsigned char* code, Args... args) {
      Member m;
      std::memcpy(&m, code, sizeof(Member));
      (static_cast<C*>(obj)->*m)(static_cast<Args>(args)...);
    };
  }

  explicit operator bool() const { return FCall != nullptr; }
  void operator()(Args... args) const { FCall(FObject, FCode, static_cast<Args>(args)...); }
  void* Object() const { return FObject; }

  friend bool operator==(const TMethod& a, const TMethod& b) {
    return a.FObject == b.FObject && a.FCall == b.FCall &&
           std::memcmp(a.FCode, b.FCode, sizeof(FCode)) == 0;
  }

private:
  void* FObject = nullptr;
  void (*FCall)(void*, const unsigned char*, Args...) = nullptr;
  alignas(void*) unsigned char FCode[2 * sizeof(void*)] = {};
};

} // namespace vcl
