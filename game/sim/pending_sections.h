// Stand-ins of the step's sections that later parts of the game build. Each records its name in
// Trace while a test traces them (the event processor, the statistics pass and the season note
// themselves too).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct PendingSections {
  static inline std::vector<std::string>* Trace = nullptr;
  static void Note(const char* name) {
    if (Trace) Trace->push_back(name);
  }
};

}  // namespace game
