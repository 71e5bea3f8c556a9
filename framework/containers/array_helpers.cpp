#include "framework/containers/array_helpers.h"

namespace vmf {

// One stack per thread, so sorts on different threads never share ranges.
ArrayHelpers::RangeStack& ArrayHelpers::Stack() {
  thread_local RangeStack stack;
  return stack;
}

rt::Array<int32_t> ArrayHelpers::PushRange(int32_t first, int32_t last) {
  RangeStack& s = Stack();
  if (static_cast<size_t>(s.top) == s.entries.size()) s.entries.push_back(rt::Array<int32_t>(2));
  rt::Array<int32_t> entry = s.entries[static_cast<size_t>(s.top)];
  entry[0] = first;
  entry[1] = last;
  ++s.top;
  return entry;
}

}  // namespace vmf
