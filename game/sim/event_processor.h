// What the event processor has served, for the run program and tests: the events by type, and
// observers called before a rule runs and after each served event (failed ones included) with its
// type, param and value.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace game {

struct EventProcessorRecord {
  static inline std::map<int32_t, int32_t> Served;
  static inline std::function<void()> OnServe;
  static inline std::function<void(int32_t type, int32_t param, int32_t value)> OnServed;
};

}  // namespace game
