// Fully allocated arrays of arrays from a list of level lengths: JaggedArrays::Create<rt::Array<
// rt::Array<int32_t>>>({3, 4}) gives 3 arrays of 4 zeros; levels beyond the lengths stay null.
#pragma once

#include <cstdint>
#include <type_traits>

#include "runtime/array.h"
#include "runtime/throw.h"

namespace vmf {

template <class T>
struct IsRtArray : std::false_type {};
template <class E>
struct IsRtArray<rt::Array<E>> : std::true_type {};

class JaggedArrays {
 public:
  // Null for an empty lengths array; a null one raises null access, a negative length the
  // argument-out-of-range failure.
  template <class A>
  static A Create(const rt::Array<int32_t>& lengths) {
    static_assert(IsRtArray<A>::value, "Create builds arrays");
    if (lengths.Length() == 0) return A();
    return CreateLevel<A>(lengths, 0);
  }

  template <class A>
  static A CreateLevel(const rt::Array<int32_t>& lengths, int32_t depth) {
    if (lengths[depth] < 0) rt::ThrowArgumentOutOfRange("length");
    A a(lengths[depth]);
    if (depth + 1 == lengths.Length()) return a;
    using Inner = typename A::value_type;
    if constexpr (IsRtArray<Inner>::value) {
      using Leaf = typename Inner::value_type;
      // The last level of numbers: all its rows from one block.
      if constexpr (std::is_arithmetic_v<Leaf>) {
        if (depth + 2 == lengths.Length()) {
          if (a.Length() > 0 && lengths[depth + 1] < 0) rt::ThrowArgumentOutOfRange("length");
          Inner::MakeRows(a.Data(), a.Length(), lengths[depth + 1]);
          return a;
        }
      }
      for (int32_t i = 0; i < a.Length(); ++i) a[i] = CreateLevel<Inner>(lengths, depth + 1);
    }
    return a;
  }
};

}  // namespace vmf
