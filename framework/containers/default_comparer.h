// The natural order of list elements: numbers, texts, boxed numbers and texts, and objects that
// implement Comparable. Absent references order first.
#pragma once

#include <cstdint>
#include <type_traits>

#include "framework/containers/element_equality.h"
#include "runtime/delegate.h"
#include "runtime/exceptions.h"
#include "runtime/object.h"

namespace vmf {

// Comparisons return a signed 64-bit number: negative, 0 or positive.
template <class T>
using Callback2 = rt::Delegate<int64_t(T, T)>;
template <class T, class K>
using MatchPredicate = rt::Delegate<bool(T, K)>;
// Exchanges two positions in place of the sorter.
using IntPairCallback = rt::Delegate<void(int32_t, int32_t)>;

// Objects with a natural order.
class Comparable {
 public:
  virtual ~Comparable() = default;
  virtual int32_t CompareTo(const rt::Ref<rt::Object>& other) const = 0;
};

namespace comparer_detail {
// Numbers compare by value with NaN before every other number and equal to itself; texts ordinally.
template <class V>
int64_t NaturalCompare(const V& x, const V& y) {
  if constexpr (std::is_same_v<V, rt::String>) {
    return rt::String::CompareOrdinal(x, y);
  } else {
    if constexpr (std::is_floating_point_v<V>) {
      if (x != x) return y != y ? 0 : -1;
      if (y != y) return 1;
    }
    return x < y ? -1 : (x > y ? 1 : 0);
  }
}

template <class V>
bool CompareBoxed(const rt::Ref<rt::Object>& a, const rt::Ref<rt::Object>& b, int64_t& out) {
  if (!rt::IsBoxed<V>(a)) return false;
  if (!rt::IsBoxed<V>(b)) rt::ThrowInvalidCast("Object", "the type of the first element");
  out = NaturalCompare(rt::Unbox<V>(a), rt::Unbox<V>(b));
  return true;
}
}  // namespace comparer_detail

template <class T>
class DefaultComparer {
 public:
  static const DefaultComparer& Instance() {
    static const DefaultComparer instance;
    return instance;
  }

  // Absent first: 0 when second is absent too, else -1; absent second: 1.
  int64_t Compare(const T& first, const T& second) const {
    if constexpr (IsRef<T>::value || std::is_same_v<T, rt::String>) {
      if (first.IsNull()) return second.IsNull() ? 0 : -1;
      if (second.IsNull()) return 1;
    }
    return CompareNonNull(first, second);
  }

  int64_t CompareNonNull(const T& first, const T& second) const {
    if constexpr (std::is_arithmetic_v<T>) {
      return comparer_detail::NaturalCompare(first, second);
    } else if constexpr (std::is_same_v<T, rt::String>) {
      first.Length();  // null access for an absent first
      return comparer_detail::NaturalCompare(first, second);
    } else if constexpr (IsRef<T>::value) {
      const rt::Ref<rt::Object> a = Untyped(first), b = Untyped(second);
      if (!a) rt::ThrowNullReference();
      if (auto* c = dynamic_cast<const Comparable*>(a.Get())) return c->CompareTo(b);
      int64_t r = 0;
      using namespace comparer_detail;
      if (CompareBoxed<int32_t>(a, b, r) || CompareBoxed<int64_t>(a, b, r) || CompareBoxed<double>(a, b, r) ||
          CompareBoxed<float>(a, b, r) || CompareBoxed<int16_t>(a, b, r) || CompareBoxed<uint8_t>(a, b, r) ||
          CompareBoxed<rt::String>(a, b, r))
        return r;
      rt::ThrowInvalidCast("Object", "Comparable");
    } else {
      rt::ThrowInvalidCast("value", "Comparable");
    }
  }

  // Whether an element has a natural order (decided on the first element of a list).
  static bool HasNaturalOrder(const T& element) {
    if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, rt::String>) {
      return true;
    } else if constexpr (IsRef<T>::value) {
      const rt::Ref<rt::Object> o = Untyped(element);
      return o && (dynamic_cast<const Comparable*>(o.Get()) || rt::IsBoxed<int32_t>(o) || rt::IsBoxed<int64_t>(o) ||
                   rt::IsBoxed<double>(o) || rt::IsBoxed<float>(o) || rt::IsBoxed<int16_t>(o) ||
                   rt::IsBoxed<uint8_t>(o) || rt::IsBoxed<rt::String>(o));
    } else {
      return false;
    }
  }

 private:
  template <class R>
  static rt::Ref<rt::Object> Untyped(const R& r) {
    return rt::Ref<rt::Object>(std::dynamic_pointer_cast<rt::Object>(r.Shared()));
  }
};

}  // namespace vmf
