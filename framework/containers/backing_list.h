// The untyped growable list of object references behind every CastList. Views share one backing
// list and see each other's changes at once.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/throw.h"

namespace vmf {

class BackingList final : public rt::Object {
  RT_CLASS("vmf.BackingList")

 public:
  BackingList() : items_(0) {}
  explicit BackingList(int32_t capacity);

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return items_.Length(); }
  // Raises the argument-out-of-range failure below Count.
  void SetCapacity(int32_t capacity);
  int32_t Version() const { return version_; }

  // Unchecked slot access for the typed views, which check their own indexes.
  const rt::Ref<rt::Object>& Slot(int32_t index) const { return items_.Data()[index]; }
  void SetSlot(int32_t index, rt::Ref<rt::Object> value) { items_.Data()[index] = std::move(value); }

  void Add(rt::Ref<rt::Object> value);
  void Insert(int32_t index, rt::Ref<rt::Object> value);  // index 0..Count
  void RemoveAt(int32_t index);                           // index 0..Count-1
  void Clear();
  // First index in [start, start+count) whose element equals `value` by its own test; -1 when none.
  int32_t IndexOf(const rt::Ref<rt::Object>& value, int32_t start, int32_t count) const;
  // Last index in (start-count, start] likewise.
  int32_t LastIndexOf(const rt::Ref<rt::Object>& value, int32_t start, int32_t count) const;

  rt::String ToString() const override;

 private:
  void Grow(int32_t min);

  rt::Array<rt::Ref<rt::Object>> items_;
  int32_t count_ = 0;
  int32_t version_ = 0;
};

// Lists that share a backing list: the equality of lists of any element type uses it.
class BackedList {
 public:
  virtual ~BackedList() = default;
  virtual const rt::Ref<BackingList>& Backing() const = 0;
};

}  // namespace vmf
