// A typed array list that grows by a fixed step (2 unless set), keeping small lists tight.
// Element access checks the index against the storage only, as callers keep indexes below Count.
#pragma once

#include <cstdint>

#include "framework/base/system_calls.h"
#include "framework/containers/element_equality.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace vmf {

template <class T>
class GrowableArray : public rt::Object {
  RT_CLASS("vmf.GrowableArray")

 public:
  GrowableArray() = default;
  explicit GrowableArray(int32_t capacity) {
    if (capacity > 0) {
      items_ = rt::Array<T>(capacity);
      capacity_ = capacity;
    }
  }
  GrowableArray(int32_t capacity, int32_t step) : GrowableArray(capacity) { step_ = step; }

  int32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  int32_t Capacity() const { return capacity_; }

  const T& ElementAt(int32_t index) const { return items_[index]; }
  const T& First() const { return items_[0]; }
  const T& Last() const { return items_[count_ - 1]; }
  void SetAt(const T& value, int32_t index) { items_[index] = value; }

  void Add(const T& value) {
    GrowForOneMore();
    items_[count_] = value;
    ++count_;
  }
  void AddElement(const T& value) { Add(value); }
  void InsertAt(const T& value, int32_t index) {
    if (index < 0 || index > count_) rt::ThrowArgumentOutOfRange("index");
    GrowForOneMore();
    for (int32_t i = count_ - 1; i >= index; --i) items_[i + 1] = items_[i];
    items_[index] = value;
    ++count_;
  }

  // Equality by the value's own test (or the very same object).
  bool Contains(const T& value) const { return IndexOf(value) >= 0; }
  int32_t IndexOf(const T& value) const { return IndexOfFrom(value, 0); }
  int32_t IndexOfFrom(const T& value, int32_t start) const {
    for (int32_t i = start; i < count_; ++i)
      if (Matches(value, items_[i])) return i;
    return -1;
  }
  int32_t LastIndexOf(const T& value) const { return LastIndexOfFrom(value, count_ - 1); }
  int32_t LastIndexOfFrom(const T& value, int32_t start) const {
    for (int32_t i = start; i >= 0; --i)
      if (Matches(value, items_[i])) return i;
    return -1;
  }
  // Only the very same object.
  bool ContainsSame(const T& value) const { return IndexOfSame(value) >= 0; }
  int32_t IndexOfSame(const T& value) const { return IndexOfSameFrom(value, 0); }
  int32_t IndexOfSameFrom(const T& value, int32_t start) const {
    for (int32_t i = start; i < count_; ++i)
      if (SameElement(value, items_[i])) return i;
    return -1;
  }
  int32_t LastIndexOfSame(const T& value) const { return LastIndexOfSameFrom(value, count_ - 1); }
  int32_t LastIndexOfSameFrom(const T& value, int32_t start) const {
    for (int32_t i = start; i >= 0; --i)
      if (SameElement(value, items_[i])) return i;
    return -1;
  }

  bool Remove(const T& value) { return RemoveFound(IndexOf(value)); }
  bool RemoveElement(const T& value) { return Remove(value); }
  bool RemoveSame(const T& value) { return RemoveFound(IndexOfSame(value)); }
  // An index between Count and the capacity passes the storage check and removes nothing.
  void RemoveAt(int32_t index) {
    (void)items_[index];
    if (index >= count_) return;
    for (int32_t i = index; i < count_ - 1; ++i) items_[i] = items_[i + 1];
    --count_;
    items_[count_] = T();  // drops the reference the vacated slot held
  }
  void RemoveElementAt(int32_t index) { RemoveAt(index); }
  void Clear() { count_ = 0; }
  void RemoveAllElements() { Clear(); }
  void Release() {
    if (!items_.IsNull()) items_.Fill(T());
    items_ = nullptr;
    count_ = capacity_ = 0;
  }
  void SetSize(int32_t n) {
    if (n > capacity_) {
      Reallocate(n, count_);
    } else if (n >= count_) {
      for (int32_t i = count_; i < n; ++i) items_[i] = T();
    } else {
      Reallocate(n, n);
    }
    count_ = n;
  }
  void TrimToSize() {
    if (count_ == capacity_) return;
    if (count_ == 0) {
      items_ = nullptr;
      capacity_ = 0;
      return;
    }
    Reallocate(count_, count_);
  }
  void EnsureCapacity(int32_t) {}

  // A target shorter than Count takes the fitting elements, then raises the index failure.
  void CopyInto(const rt::Array<T>& target) const {
    for (int32_t i = 0; i < count_; ++i) target[i] = items_[i];
  }

  // The elements below Count in order; changes during the walk are not detected.
  class Enumerator {
   public:
    explicit Enumerator(const GrowableArray* a) : a_(a) {}
    bool MoveNext() {
      if (state_ == -1) return false;
      if (state_ == 1) ++position_;
      if (position_ < a_->count_) {
        current_ = a_->items_[position_];
        state_ = 1;
        return true;
      }
      state_ = -1;
      return false;
    }
    const T& Current() const { return current_; }
    [[noreturn]] void Reset() { throw rt::NotSupportedException(); }
    void Dispose() {}

   private:
    const GrowableArray* a_;
    int32_t state_ = 0;
    int32_t position_ = 0;
    T current_{};
  };
  Enumerator Enumerate() const { return Enumerator(this); }
  const T* begin() const { return items_.IsNull() ? nullptr : items_.Data(); }
  const T* end() const { return items_.IsNull() ? nullptr : items_.Data() + count_; }

  rt::String ToString() const override { return GetClassName() + ":" + rt::ToText(capacity_); }

 private:
  static bool Matches(const T& value, const T& element) {
    return SameElement(value, element) || EqualsByTest(value, element);
  }
  bool RemoveFound(int32_t index) {
    if (index < 0) return false;
    RemoveAt(index);
    return true;
  }
  void GrowForOneMore() {
    if (count_ + 1 <= capacity_) return;
    rt::Array<T> grown(capacity_ + step_);
    if (!items_.IsNull()) SystemCalls::ArrayCopy(items_, 0, grown, 0, capacity_);
    items_ = grown;
    capacity_ = grown.Length();
  }
  void Reallocate(int32_t size, int32_t keep) {
    rt::Array<T> next(size);  // a negative size raises the overflow failure of array creation
    if (!items_.IsNull() && keep > 0) SystemCalls::ArrayCopy(items_, 0, next, 0, keep);
    items_ = next;
    capacity_ = size;
  }

  int32_t step_ = 2;
  int32_t count_ = 0;
  rt::Array<T> items_;
  int32_t capacity_ = 0;
};

// Buffers of objects used across the framework and the game.
template <class T>
using ObjectBuffer = GrowableArray<rt::Ref<T>>;

}  // namespace vmf
