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
#include <new>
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
    std::copy(items.begin(), items.end(), Elements(p_.get()));
  }
  static Array New(int32_t length) { return Array(length); }
  static Array FromVector(const std::vector<T>& v) {
    Array a(CheckedLength(v.size()));
    std::copy(v.begin(), v.end(), Elements(a.p_.get()));
    return a;
  }
  template <class It>
  static Array FromRange(It first, It last) {
    Array a(CheckedLength(std::distance(first, last)));
    std::copy(first, last, Elements(a.p_.get()));
    return a;
  }

  bool IsNull() const { return !p_; }
  // Whether this is the one reference to its store (false for null): a store no one else can
  // reach may be reused in place where a new array would otherwise be made.
  bool IsSoleReference() const { return p_ && p_.use_count() == 1; }
  int32_t Length() const {
    if (!p_) ThrowNullReference();
    return p_->length;
  }
  T& operator[](int32_t index) const {
    if (!p_) ThrowNullReference();
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(p_->length)) ThrowIndexOutOfRange();
    return Elements(p_.get())[index];
  }
  T& At(int32_t index) const { return (*this)[index]; }

  // Raw access for bulk operations; callers check their own ranges (see CheckRange).
  T* Data() const {
    if (!p_) ThrowNullReference();
    return Elements(p_.get());
  }
  // The store as bytes: its length (an int32_t) first, the elements from ElementOffset() on; null
  // for a null array. For a scan that reads a short row's length and elements in one load.
  const void* StoreBytes() const { return p_.get(); }
  static constexpr size_t ElementOffset() { return kOffset; }
  // Raises the argument failures of a managed copy when [offset, offset+count) leaves the array.
  void CheckRange(int32_t offset, int32_t count) const {
    if (!p_) ThrowNullReference();
    if (offset < 0) ThrowArgumentOutOfRange("offset");
    if (count < 0) ThrowArgumentOutOfRange("count");
    if (static_cast<int64_t>(offset) + count > p_->length) ThrowArgument("offset and count exceed the array");
  }

  T* begin() const { return p_ ? Elements(p_.get()) : nullptr; }
  T* end() const { return p_ ? Elements(p_.get()) + p_->length : nullptr; }
  std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

  Array Clone() const {
    if (!p_) ThrowNullReference();
    Array c(p_->length);
    std::copy(begin(), end(), Elements(c.p_.get()));
    return c;
  }
  void Fill(const T& v) const { std::fill(begin(), end(), v); }

  // Sets rows[0..count) to new zeroed arrays of the given length, as count separate Array(length)
  // would, but from one allocation: a grid of thousands of rows costs two allocations, not two a
  // row. Each row is its own array (own identity and length); the block goes when its last row does.
  static void MakeRows(Array* rows, int32_t count, int32_t length) {
    static_assert(std::is_trivially_destructible_v<T>, "rows of one block are never destroyed one by one");
    if (count <= 0) return;
    if (length < 0) ThrowOverflow("Arithmetic operation resulted in an overflow.");
    const size_t n = Slots(length);
    if (n > (SIZE_MAX - kOffset - kAlign) / sizeof(T)) throw std::bad_alloc();
    const size_t stride = (kOffset + n * sizeof(T) + kAlign - 1) / kAlign * kAlign;
    if (static_cast<size_t>(count) > SIZE_MAX / stride) throw std::bad_alloc();
    void* raw = ::operator new(stride * static_cast<size_t>(count), std::align_val_t(kAlign));
    // A failed control block releases raw through the deleter itself.
    const std::shared_ptr<void> block(raw, [](void* b) { ::operator delete(b, std::align_val_t(kAlign)); });
    char* at = static_cast<char*>(raw);
    for (int32_t i = 0; i < count; ++i, at += stride) {
      Store* s = ::new (at) Store{length};
      std::uninitialized_value_construct_n(Elements(s), n);
      rows[i].p_ = std::shared_ptr<Store>(block, s);
    }
  }

  // The bytes of rows[0..count) when they lie back to back, each its length (int32_t) followed at
  // once by its elements, as rows of one MakeRows block do when no padding falls between them;
  // null, bytes 0, when some row is null or lies elsewhere. A reader of many small rows can take
  // them in one piece.
  static const uint8_t* RowBytes(const Array* rows, int32_t count, size_t& bytes) {
    bytes = 0;
    if constexpr (kOffset != sizeof(Store) || sizeof(Store) != sizeof(int32_t)) {
      return nullptr;
    } else {
      if (count <= 0 || !rows[0].p_) return nullptr;
      const char* const first = reinterpret_cast<const char*>(rows[0].p_.get());
      // next is never null, so a null row fails the match; an empty row still holds one element
      // slot, so no row begins where its bytes end.
      const char* next = first;
      for (int32_t i = 0; i < count; ++i) {
        const Store* const s = rows[i].p_.get();
        if (reinterpret_cast<const char*>(s) != next) return nullptr;
        next += kOffset + static_cast<size_t>(s->length) * sizeof(T);
      }
      bytes = static_cast<size_t>(next - first);
      return reinterpret_cast<const uint8_t*>(first);
    }
  }

  // Reference identity, as managed arrays compare.
  friend bool operator==(const Array& a, const Array& b) { return a.p_ == b.p_; }
  friend bool operator!=(const Array& a, const Array& b) { return a.p_ != b.p_; }
  friend bool operator==(const Array& a, std::nullptr_t) { return !a.p_; }
  friend bool operator!=(const Array& a, std::nullptr_t) { return a.p_ != nullptr; }

 private:
  // The elements sit in the store's own allocation, right after its length: an access reads the
  // length and the element from one place, with no second pointer to follow.
  struct Store {
    int32_t length;
  };
  static constexpr size_t kAlign = alignof(T) > alignof(Store) ? alignof(T) : alignof(Store);
  static constexpr size_t kOffset = (sizeof(Store) + alignof(T) - 1) / alignof(T) * alignof(T);
  static T* Elements(Store* s) { return std::launder(reinterpret_cast<T*>(reinterpret_cast<char*>(s) + kOffset)); }
  static size_t Slots(int32_t length) { return static_cast<size_t>(length > 0 ? length : 1); }
  struct Release {
    void operator()(Store* s) const {
      std::destroy_n(Elements(s), Slots(s->length));
      s->~Store();
      ::operator delete(static_cast<void*>(s), std::align_val_t(kAlign));
    }
  };
  static std::shared_ptr<Store> Make(int32_t length) {
    if (length < 0) ThrowOverflow("Arithmetic operation resulted in an overflow.");
    const size_t n = Slots(length);
    if (n > (SIZE_MAX - kOffset) / sizeof(T)) throw std::bad_alloc();
    void* raw = ::operator new(kOffset + n * sizeof(T), std::align_val_t(kAlign));
    Store* s = ::new (raw) Store{length};
    try {
      std::uninitialized_value_construct_n(Elements(s), n);
    } catch (...) {
      ::operator delete(raw, std::align_val_t(kAlign));
      throw;
    }
    // A failed control block is released through Release by the constructor itself.
    return std::shared_ptr<Store>(s, Release{});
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
