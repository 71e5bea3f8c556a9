// The two element comparisons of the containers: the same object, and equality by an object's own
// test (identity unless its class defines another). Plain values compare with ==.
#pragma once

#include <type_traits>

#include "runtime/object.h"

namespace vmf {

template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<rt::Ref<U>> : std::true_type {};

template <class T>
bool SameElement(const T& a, const T& b) {
  if constexpr (IsRef<T>::value)
    return a.Get() == b.Get();
  else
    return a == b;
}

// `tester`'s own equality with `other`: null equals only null.
template <class T>
bool EqualsByTest(const T& tester, const T& other) {
  if constexpr (IsRef<T>::value) {
    if (!tester) return !other;
    if constexpr (std::is_base_of_v<rt::Object, typename T::element_type>)
      return tester->Equals(rt::Ref<rt::Object>(other));
    else
      return tester.Get() == other.Get();
  } else {
    return tester == other;
  }
}

}  // namespace vmf
