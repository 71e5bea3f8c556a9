// Shared behaviour of the small value records: an empty record stands for no value. It equals
// null, prints as the null text and cannot be written. Records name their components through
// Components() (declared order) and their text through ValueText().
#pragma once

#include <cstddef>
#include <tuple>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class StreamOutput;
class InputStreamBase;

// The text of a missing object, which an empty record prints.
rt::String RecordNullText();

template <class D>
class RecordOps {
 public:
  // Absent: equal when this is empty. The same record type: both empty, or neither empty and
  // every component equal (embedded flags are not compared). Anything else: not equal.
  bool Equals(const rt::Ref<rt::Object>& other) const {
    if (!other) return Self().IsEmpty;
    if (auto* box = dynamic_cast<const rt::Box<D>*>(other.Get())) return Equals(box->value);
    return false;
  }
  bool Equals(std::nullptr_t) const { return Self().IsEmpty; }
  bool Equals(const D& other) const {
    if (Self().IsEmpty || other.IsEmpty) return Self().IsEmpty && other.IsEmpty;
    return Self().Components() == other.Components();
  }

  friend bool operator==(const D& a, const D& b) { return a.Equals(b); }
  friend bool operator!=(const D& a, const D& b) { return !a.Equals(b); }
  friend bool operator==(const D& a, std::nullptr_t) { return a.IsEmpty; }
  friend bool operator!=(const D& a, std::nullptr_t) { return !a.IsEmpty; }
  friend bool operator==(const D& a, const rt::Ref<rt::Object>& b) { return a.Equals(b); }
  friend bool operator!=(const D& a, const rt::Ref<rt::Object>& b) { return !a.Equals(b); }

  explicit operator bool() const { return !Self().IsEmpty; }
  bool operator!() const { return Self().IsEmpty; }

  rt::String ToString() const { return Self().IsEmpty ? RecordNullText() : Self().ValueText(); }
  friend rt::String BoxText(const D& v) { return v.ToString(); }

 private:
  const D& Self() const { return static_cast<const D&>(*this); }
};

}  // namespace vmf

// Managed class name of a record, so that records box like the runtime's own values.
#define VMF_RECORD_NAME(T, name)              \
  template <>                                 \
  struct rt::TypeName<T> {                    \
    static const char* Get() { return name; } \
  };
