// Managed arrays: fixed length, zero-initialised, shared by reference (copies alias one store),
// nullable, and every element access is bounds-checked with the index failure as an exception.
// Jagged arrays are arrays of arrays: Array<Array<int32_t>>.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <initializer_list>
#include <memory>
#include <vector>

#include "runtime/throw.h"

namespace rt {

template <class T>
class Array {
 public:
  using value_type = T;

  Array() = default;  // null
  Array(std::nullptr_t) {}
  explicit Array(int32_t length) : p_(Make(length)) {}
  Array(std::initializer_list<T> items) : p_(Make(CheckedLength(items.size()))) {
    std::copy(items.begin(), items.end(), p_->data.get());
  }
  static Array New(int32_t length) { return Array(length); }
  static Array FromVector(const std::vector<T>& v) {
    Array a(CheckedLength(v.size()));
    std::copy(v.begin(), v.end(), a.p_->data.get());
    return a;
  }
  template <class It>
  static Array FromRange(It first, It last) {
    Array a(CheckedLength(std::distance(first, last)));
    std::copy(first, last, a.p_->data.get());
    return a;
  }

  bool IsNull() const { return !p_; }
  int32_t Length() const {
    if (!p_) ThrowNullReference();
    return p_->length;
  }
  T& operator[](int32_t index) const {
    if (!p_) ThrowNullReference();
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(p_->length)) ThrowIndexOutOfRange();
    return p_->data[index];
  }
  T& At(int32_t index) const { return (*this)[index]; }

  // Raw access for bulk operations; callers check their own ranges (see CheckRange).
  T* Data() const {
    if (!p_) ThrowNullReference();
    return p_->data.get();
  }
  // Raises the argument failures of a managed copy when [offset, offset+count) leaves the array.
  void CheckRange(int32_t offset, int32_t count) const {
    if (!p_) ThrowNullReference();
    if (offset < 0) ThrowArgumentOutOfRange("offset");
    if (count < 0) ThrowArgumentOutOfRange("count");
    if (static_cast<int64_t>(offset) + count > p_->length) ThrowArgument("offset and count exceed the array");
  }

  T* begin() const { return p_ ? p_->data.get() : nullptr; }
  T* end() const { return p_ ? p_->data.get() + p_->length : nullptr; }
  std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

  Array Clone() const {
    if (!p_) ThrowNullReference();
    Array c(p_->length);
    std::copy(begin(), end(), c.p_->data.get());
    return c;
  }
  void Fill(const T& v) const { std::fill(begin(), end(), v); }

  // Reference identity, as managed arrays compare.
  friend bool operator==(const Array& a, const Array& b) { return a.p_ == b.p_; }
  friend bool operator!=(const Array& a, const Array& b) { return a.p_ != b.p_; }
  friend bool operator==(const Array& a, std::nullptr_t) { return !a.p_; }
  friend bool operator!=(const Array& a, std::nullptr_t) { return a.p_ != nullptr; }

 private:
  struct Store {
    int32_t length;
    std::unique_ptr<T[]> data;
  };
  static std::shared_ptr<Store> Make(int32_t length) {
    if (length < 0) ThrowOverflow("Arithmetic operation resulted in an overflow.");
    auto s = std::make_shared<Store>();
    s->length = length;
    s->data.reset(new T[static_cast<size_t>(length > 0 ? length : 1)]());
    return s;
  }
  std::shared_ptr<Store> p_;

 public:
  // A length from a wider count; 2 GiB and more (or a negative distance) raise the overflow
  // failure a managed array of that size raises, never wrap to a small or negative length.
  template <class N>
  static int32_t CheckedLength(N count) {
    if constexpr (std::is_signed_v<N>) {
      if (count < 0 || static_cast<std::make_unsigned_t<N>>(count) > static_cast<uint64_t>(INT32_MAX))
        ThrowOverflow("Array dimensions exceeded supported range.");
    } else {
      if (static_cast<uint64_t>(count) > static_cast<uint64_t>(INT32_MAX))
        ThrowOverflow("Array dimensions exceeded supported range.");
    }
    return static_cast<int32_t>(count);
  }
};

using ByteArray = Array<uint8_t>;

}  // namespace rt
