// The prefetch batch's records and static state. The service's operations (StartPrefetch,
// TakePrefetched, EndPrefetch, PrefetchKey) work on it; tests look at it through PrefetchBatch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

// One request of the batch: its composed address, normalised key, body and kept reply.
class PrefetchRecord : public rt::Object {
  RT_CLASS("vmf.PrefetchRecord")

 public:
  PrefetchRecord(const rt::String& address, const rt::String& key, const rt::ByteArray& body)
      : address(address), key(key), body(body) {}
  // Equal addresses, and both bodies none or both with equal bytes.
  bool Matches(const rt::String& otherAddress, const rt::ByteArray& otherBody) const;

  rt::String address;
  rt::String key;
  rt::ByteArray body;
  rt::ByteArray reply;  // cleared when served
};

class PrefetchBatch {
 public:
  // The built-in pattern lines (key, TAB, pattern), compiled in from data/online/prefetch_patterns.tsv.
  static const std::vector<std::string>& BuiltInLines();

  // Copies of the state for tests.
  static std::vector<std::pair<int32_t, rt::String>> Patterns();
  static std::vector<rt::Ref<PrefetchRecord>> Prefetched();
  static std::vector<rt::Ref<PrefetchRecord>> Recorded();
  static std::vector<rt::String> LogLines();
  // Inactive, every list and the map empty.
  static void ResetForTests();
};

}  // namespace vmf
