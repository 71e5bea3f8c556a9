// The step's sections record their names in Trace while a test traces the order the step calls
// them in.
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
