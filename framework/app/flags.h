// Bit tests and operations on flag values of 32 and 64 bits and on flag enumerations.
#pragma once

#include <cstdint>
#include <type_traits>

namespace vmf {

class Flags {
 public:
  static bool Has(int32_t a, int32_t b) { return (a & b) != 0; }
  static int32_t Clear(int32_t a, int32_t b) { return a & ~b; }
  static int32_t Or(int32_t a, int32_t b) { return a | b; }
  static bool Has(int64_t a, int64_t b) { return (a & b) != 0; }
  static int64_t Clear(int64_t a, int64_t b) { return a & ~b; }
  static int64_t Or(int64_t a, int64_t b) { return a | b; }

  template <class E>
  requires std::is_enum_v<E>
  static E Or(E a, E b) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));
  }
  template <class E>
  requires std::is_enum_v<E>
  static E Clear(E a, E b) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) & ~static_cast<U>(b));
  }

  // Every bit of b is set in a.
  template <class T>
  static bool HasAll(T a, T b) {
    if constexpr (std::is_enum_v<T>) {
      using U = std::underlying_type_t<T>;
      return (static_cast<U>(a) & static_cast<U>(b)) == static_cast<U>(b);
    } else {
      return (a & b) == b;
    }
  }
};

}  // namespace vmf
