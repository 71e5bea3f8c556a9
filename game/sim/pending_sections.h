// Stand-ins of the step's sections that later parts of the game build. Each records its name in
// Trace while a test traces them; the stand-in event processor frees one queued event per call,
// counting it by type in FreedEvents, so the queue never clogs.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game {

struct PendingSections {
  static inline std::vector<std::string>* Trace = nullptr;
  static inline std::map<int32_t, int32_t> FreedEvents;
  static void Note(const char* name) {
    if (Trace) Trace->push_back(name);
  }
};

}  // namespace game
