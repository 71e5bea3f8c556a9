// A value wrapping an int32 array with named element getters. Copies share the array; equality
// compares the array reference, never the contents.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/object.h"

namespace vmf {

struct IntTuple {
  rt::Array<int32_t> Values;

  IntTuple() = default;
  IntTuple(const rt::Array<int32_t>& values) : Values(values) {}  // NOLINT: arrays convert
  void Set(const rt::Array<int32_t>& values) { Values = values; }

  int32_t Item0() const { return Values[0]; }
  int32_t Item1() const { return Values[1]; }
  int32_t Item2() const { return Values[2]; }
  int32_t Item3() const { return Values[3]; }
  int32_t Item4() const { return Values[4]; }
  int32_t Item5() const { return Values[5]; }
  int32_t Item6() const { return Values[6]; }
  int32_t Item7() const { return Values[7]; }
  int32_t AltItem6() const { return Values[6]; }
  int32_t AltItem7() const { return Values[7]; }
  int32_t Item8() const { return Values[8]; }
  int32_t Item9() const { return Values[9]; }
  int32_t Item10() const { return Values[10]; }
  int32_t Item11() const { return Values[11]; }
  int32_t Item(int32_t index) const { return Values[index]; }
  void SetItem(int32_t index, int32_t value) const { Values[index] = value; }
  int32_t& operator[](int32_t index) const { return Values[index]; }

  bool IsNull() const { return Values.IsNull(); }
  explicit operator bool() const { return !Values.IsNull(); }
  bool operator!() const { return Values.IsNull(); }
  explicit operator rt::Array<int32_t>() const { return Values; }

  // A boxed tuple: the same array. A boxed array: that very array. Null: a tuple without array.
  bool Equals(const rt::Ref<rt::Object>& other) const;
  friend bool operator==(const IntTuple& a, const IntTuple& b) { return a.Values == b.Values; }
  friend bool operator!=(const IntTuple& a, const IntTuple& b) { return a.Values != b.Values; }
  friend bool operator==(const IntTuple& a, const rt::Array<int32_t>& b) { return a.Values == b; }
  friend bool operator==(const IntTuple& a, std::nullptr_t) { return a.Values.IsNull(); }
};

// Boxed tuples print their class name, as objects without a text form do.
inline rt::String BoxText(const IntTuple&) { return "vmf.IntTuple"; }

}  // namespace vmf

template <>
struct rt::TypeName<vmf::IntTuple> {
  static const char* Get() { return "vmf.IntTuple"; }
};
