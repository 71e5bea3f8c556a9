#include "framework/containers/backing_list.h"

#include <algorithm>

#include "runtime/number.h"

namespace vmf {

namespace {

bool Matches(const rt::Ref<rt::Object>& element, const rt::Ref<rt::Object>& value) {
  if (!value) return !element;
  return element && element->Equals(value);
}

}  // namespace

BackingList::BackingList(int32_t capacity) {
  if (capacity < 0) rt::ThrowArgumentOutOfRange("capacity");
  items_ = rt::Array<rt::Ref<rt::Object>>(capacity);
}

void BackingList::SetCapacity(int32_t capacity) {
  if (capacity < count_) rt::ThrowArgumentOutOfRange("capacity");
  if (capacity == items_.Length()) return;
  rt::Array<rt::Ref<rt::Object>> grown(capacity);
  std::copy(items_.begin(), items_.begin() + count_, grown.begin());
  items_ = grown;
}

void BackingList::Grow(int32_t min) {
  const int64_t doubled = static_cast<int64_t>(items_.Length()) * 2;
  SetCapacity(static_cast<int32_t>(std::min<int64_t>(INT32_MAX, std::max<int64_t>({doubled, 4, min}))));
}

void BackingList::Add(rt::Ref<rt::Object> value) {
  if (count_ == items_.Length()) Grow(count_ + 1);
  items_.Data()[count_++] = std::move(value);
  ++version_;
}

void BackingList::Insert(int32_t index, rt::Ref<rt::Object> value) {
  if (static_cast<uint32_t>(index) > static_cast<uint32_t>(count_)) rt::ThrowArgumentOutOfRange("index");
  if (count_ == items_.Length()) Grow(count_ + 1);
  rt::Ref<rt::Object>* d = items_.Data();
  std::move_backward(d + index, d + count_, d + count_ + 1);
  d[index] = std::move(value);
  ++count_;
  ++version_;
}

void BackingList::RemoveAt(int32_t index) {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(count_)) rt::ThrowArgumentOutOfRange("index");
  rt::Ref<rt::Object>* d = items_.Data();
  std::move(d + index + 1, d + count_, d + index);
  d[--count_] = nullptr;
  ++version_;
}

void BackingList::Clear() {
  items_.Fill(nullptr);
  count_ = 0;
  ++version_;
}

int32_t BackingList::IndexOf(const rt::Ref<rt::Object>& value, int32_t start, int32_t count) const {
  for (int32_t i = start; i < start + count; ++i)
    if (Matches(items_.Data()[i], value)) return i;
  return -1;
}

int32_t BackingList::LastIndexOf(const rt::Ref<rt::Object>& value, int32_t start, int32_t count) const {
  for (int32_t i = start; i > start - count; --i)
    if (Matches(items_.Data()[i], value)) return i;
  return -1;
}

rt::String BackingList::ToString() const { return "List[Count=" + rt::ToText(count_) + "]"; }

}  // namespace vmf
