// Conversion of boxed results to a typed value: a reference type keeps null and raises the
// invalid-cast failure for another type; a value type is unboxed, failing on null or another type.
#pragma once

#include "runtime/object.h"

namespace vmf {

template <class T>
struct ResultAs {
  static T From(const rt::Ref<rt::Object>& o) { return rt::Unbox<T>(o); }
};
template <class U>
struct ResultAs<rt::Ref<U>> {
  static rt::Ref<U> From(const rt::Ref<rt::Object>& o) { return o.Cast<U>(); }
};

}  // namespace vmf
