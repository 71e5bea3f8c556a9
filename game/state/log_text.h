// Text parts joined and handed, with an id, to the usage log.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/array.h"
#include "runtime/string.h"

namespace game {

// Seam of the online services' usage log until it lands: entries are recorded in order.
struct UsageLog {
  struct Entry {
    int32_t id;
    rt::String name;
    rt::Array<rt::String> texts;
    int32_t flag;
  };
  static inline std::vector<Entry> Entries;
  static void Record(int32_t id, const rt::String& name, const rt::Array<rt::String>& texts, int32_t flag) {
    Entries.push_back({id, name, texts, flag});
  }
};

class LogText {
 public:
  // Joins the parts with PageBreakText between two; a null array raises the null failure.
  static void Send(int32_t id, const rt::String& name, const rt::Array<rt::String>& parts);
  static void SendDefault(int32_t id, const rt::Array<rt::String>& parts);
  static void EmptyHook() {}
};

}  // namespace game
