// The usage log's queue: records wait here until a flush hands them to the sender. The sender
// arrives with the online services; until then a flush only counts.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class UsageLog {
 public:
  struct Entry {
    int32_t Kind;
    rt::String Event;
    rt::Array<rt::String> Values;
  };
  static inline bool Enabled = true;
  // Queues one record while the log is enabled.
  static void Record(int32_t kind, const rt::String& event, const rt::Array<rt::String>& values);
  static void Flush();
  static std::vector<Entry> Queued();
  static int32_t FlushCount();
  static void ResetForTests();

 private:
  static std::mutex& Mutex();
  static inline std::vector<Entry> queue_;
  static inline int32_t flushes_ = 0;
};

}  // namespace vmf
