/*
 * Unboxes the other object by its box type, tuple first and then plain array; anything else
 * compares unequal.
 */
#include "framework/app/int_tuple.h"

namespace vmf {

bool IntTuple::Equals(const rt::Ref<rt::Object>& other) const {
  if (!other) return Values.IsNull();
  if (auto* t = dynamic_cast<const rt::Box<IntTuple>*>(other.Get())) return t->value.Values == Values;
  if (auto* a = dynamic_cast<const rt::Box<rt::Array<int32_t>>*>(other.Get())) return a->value == Values;
  return false;
}

}  // namespace vmf
