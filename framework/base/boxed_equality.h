// Equality shared by the boxed values: a box equals a box of the same type holding an equal
// value (primitive ==, so NaN never matches), or itself.
#pragma once

#include "runtime/object.h"

namespace vmf {

template <class Boxed, class V>
bool BoxedSameValue(const Boxed* self, const rt::Ref<rt::Object>& other, V value) {
  if (!other) return false;
  if (auto* b = dynamic_cast<const Boxed*>(other.Get())) return b->Value() == value;
  return other.Get() == self;
}

}  // namespace vmf
