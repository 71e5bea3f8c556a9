// Shared, nullable objects. Ref<T> is a shared pointer whose member access raises the null-access
// failure instead of crashing; WeakRef<T> is for back-links where the object graph has cycles.
// Object is the root of every class that untyped lists hold, with a run-time class name.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "runtime/array.h"
#include "runtime/string.h"
#include "runtime/throw.h"

namespace rt {

class Object;

template <class T>
class Ref {
 public:
  using element_type = T;

  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(std::shared_ptr<T> p) : p_(std::move(p)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : p_(o.Shared()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(std::shared_ptr<U> p) : p_(std::move(p)) {}

  T* operator->() const {
    if (!p_) ThrowNullReference();
    return p_.get();
  }
  T& operator*() const {
    if (!p_) ThrowNullReference();
    return *p_;
  }
  T* Get() const { return p_.get(); }
  const std::shared_ptr<T>& Shared() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool IsNull() const { return !p_; }
  void Reset() { p_.reset(); }

  // Null for a null reference or an object of another type.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(std::dynamic_pointer_cast<U>(p_));
  }
  template <class U>
  bool Is() const {
    return p_ && dynamic_cast<U*>(p_.get()) != nullptr;
  }
  // A managed cast: null stays null, an object of another type raises the invalid-cast failure.
  template <class U>
  Ref<U> Cast() const;

  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) {
    return a.Get() == b.Get();
  }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.p_; }

 private:
  std::shared_ptr<T> p_;
};

template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(const Ref<T>& r) : w_(r.Shared()) {}
  Ref<T> Lock() const { return Ref<T>(w_.lock()); }
  bool Expired() const { return w_.expired(); }

 private:
  std::weak_ptr<T> w_;
};

template <class T, class... A>
Ref<T> New(A&&... args) {
  return Ref<T>(std::make_shared<T>(std::forward<A>(args)...));
}

// The root of the class hierarchy that untyped containers and boxing use.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  // Run-time class name, e.g. "Int32" or "vmf.SceneStack". Classes declare theirs with RT_CLASS.
  virtual String GetClassName() const { return "Object"; }
  virtual String ToString() const { return GetClassName(); }
  virtual bool Equals(const Ref<Object>& other) const { return other.Get() == this; }
  virtual int32_t GetHashCode() const {
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(this) >> 4);
  }
  Ref<Object> Self() { return Ref<Object>(shared_from_this()); }
};

#define RT_CLASS(name)                                                     \
 public:                                                                   \
  static ::rt::String StaticClassName() { return name; }                  \
  ::rt::String GetClassName() const override { return StaticClassName(); } \
                                                                           \
 private:

[[noreturn]] void ThrowInvalidCastTo(const Object* from, const std::type_info& to);

template <class T>
template <class U>
Ref<U> Ref<T>::Cast() const {
  if (!p_) return Ref<U>();
  auto r = std::dynamic_pointer_cast<U>(p_);
  if (!r) {
    if constexpr (std::is_base_of_v<Object, T>)
      ThrowInvalidCastTo(p_.get(), typeid(U));
    else
      ThrowInvalidCast(typeid(T).name(), typeid(U).name());
  }
  return Ref<U>(r);
}

// Managed names of boxable value types.
template <class T>
struct TypeName;
#define RT_TYPE_NAME(T, text) \
  template <>                 \
  struct TypeName<T> {        \
    static const char* Get() { return text; } \
  };
RT_TYPE_NAME(bool, "Boolean")
RT_TYPE_NAME(char16_t, "Char")
RT_TYPE_NAME(int8_t, "SByte")
RT_TYPE_NAME(uint8_t, "Byte")
RT_TYPE_NAME(int16_t, "Int16")
RT_TYPE_NAME(uint16_t, "UInt16")
RT_TYPE_NAME(int32_t, "Int32")
RT_TYPE_NAME(uint32_t, "UInt32")
RT_TYPE_NAME(int64_t, "Int64")
RT_TYPE_NAME(uint64_t, "UInt64")
RT_TYPE_NAME(float, "Single")
RT_TYPE_NAME(double, "Double")
RT_TYPE_NAME(String, "String")
template <class E>
struct TypeName<Array<E>> {
  static const char* Get() { return "Array"; }
};

String BoxText(bool v);
String BoxText(char16_t v);
String BoxText(int64_t v);
String BoxText(uint64_t v);
String BoxText(float v);
String BoxText(double v);
inline String BoxText(const String& v) { return v; }
template <class T>
  requires std::is_integral_v<T>
String BoxText(T v) {
  if constexpr (std::is_signed_v<T>)
    return BoxText(static_cast<int64_t>(v));
  else
    return BoxText(static_cast<uint64_t>(v));
}
template <class E>
String BoxText(const Array<E>&) {
  return "Array";
}

// A boxed value: a new object per boxing, equal to another box of the same type and value.
template <class T>
class Box final : public Object {
 public:
  explicit Box(T v) : value(std::move(v)) {}
  String GetClassName() const override { return TypeName<T>::Get(); }
  String ToString() const override { return BoxText(value); }
  bool Equals(const Ref<Object>& other) const override {
    auto* b = dynamic_cast<const Box<T>*>(other.Get());
    return b && b->value == value;
  }
  int32_t GetHashCode() const override {
    if constexpr (std::is_same_v<T, String>)
      return static_cast<int32_t>(value.Hash());
    else if constexpr (std::is_arithmetic_v<T>)
      return static_cast<int32_t>(std::hash<T>{}(value));
    else
      return Object::GetHashCode();
  }
  T value;
};

template <class T>
Ref<Object> BoxValue(T v) {
  return Ref<Object>(std::make_shared<Box<T>>(std::move(v)));
}
inline Ref<Object> BoxValue(const char* v) { return BoxValue(String(v)); }

// Unboxing: null raises null access, another type raises the invalid cast.
template <class T>
T Unbox(const Ref<Object>& o) {
  if (!o) ThrowNullReference();
  auto* b = dynamic_cast<const Box<T>*>(o.Get());
  if (!b) ThrowInvalidCastTo(o.Get(), typeid(Box<T>));
  return b->value;
}
template <class T>
bool IsBoxed(const Ref<Object>& o) {
  return dynamic_cast<const Box<T>*>(o.Get()) != nullptr;
}

// Text of any object as the runtime prints it; null gives the empty text.
inline String ToStringOf(const Ref<Object>& o) { return o ? o->ToString() : String::Empty(); }
// Managed static Equals: both null, or a non-null receiver's Equals.
inline bool ObjectEquals(const Ref<Object>& a, const Ref<Object>& b) {
  if (a.Get() == b.Get()) return true;
  if (!a || !b) return false;
  return a->Equals(b);
}

}  // namespace rt
