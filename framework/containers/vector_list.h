// A list typed by its element type with the element-vector vocabulary of CastList. Unlike
// CastList, First and Last fail on an empty list.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "framework/containers/element_equality.h"
#include "runtime/throw.h"

namespace vmf {

template <class T>
class VectorList {
 public:
  VectorList() = default;
  explicit VectorList(int32_t capacity) {
    if (capacity < 0) rt::ThrowArgumentOutOfRange("capacity");
    items_.reserve(static_cast<size_t>(capacity));
  }
  VectorList(int32_t capacity, int32_t /*step*/) : VectorList(capacity) {}
  VectorList(std::initializer_list<T> items) : items_(items) {}
  template <class It>
  VectorList(It first, It last) : items_(first, last) {}

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  const T& ElementAt(int32_t index) const { return items_[Checked(index, Count())]; }
  const T& Get(int32_t index) const { return ElementAt(index); }
  const T& First() const { return ElementAt(0); }
  const T& Last() const { return ElementAt(Count() - 1); }
  void AddElement(const T& value) { items_.push_back(value); }
  void InsertAt(const T& value, int32_t index) { items_.insert(items_.begin() + Checked(index, Count() + 1), value); }
  void SetAt(const T& value, int32_t index) { items_[Checked(index, Count())] = value; }
  void SetElementAt(const T& value, int32_t index) { SetAt(value, index); }
  bool Remove(const T& value) {
    for (size_t i = 0; i < items_.size(); ++i)
      if (EqualsByTest(items_[i], value)) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    return false;
  }
  void RemoveAt(int32_t index) { items_.erase(items_.begin() + Checked(index, Count())); }
  void RemoveElementAt(int32_t index) { RemoveAt(index); }
  void Clear() { items_.clear(); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  static std::ptrdiff_t Checked(int32_t index, int32_t limit) {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(limit)) rt::ThrowArgumentOutOfRange("index");
    return index;
  }
  std::vector<T> items_;
};

}  // namespace vmf
