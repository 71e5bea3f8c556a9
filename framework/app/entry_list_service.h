// The application shell's entry-list service, a pass-through with no native effect: the start
// call and the entry count, and the three-operation listener the start-up sequence implements.
#pragma once

#include <atomic>
#include <cstdint>

namespace vmf {

class EntryListListener {
 public:
  virtual ~EntryListListener() = default;
  // The number of entries; -1 = the list could not be fetched.
  virtual void OnEntryCount(int32_t count) = 0;
  virtual void OnEntryAdded(int32_t /*index*/) {}
  virtual void OnEntriesDone() {}
};

class EntryListService {
 public:
  // Asks the platform to begin; no native effect here.
  static void Start() { ++StartCount; }
  // Counts above 0 build the list; others change nothing.
  static void SetCount(int32_t count) {
    if (count > 0) Count = count;
  }
  static inline std::atomic<int32_t> StartCount{0};
  static inline std::atomic<int32_t> Count{0};
};

}  // namespace vmf
