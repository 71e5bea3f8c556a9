// The step's sections record their names in Trace while a test traces the order the step calls
// them in, and hand them to Count while a tool counts them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct PendingSections {
  static inline std::vector<std::string>* Trace = nullptr;
  // Told every name while set: for a tool that counts sections without keeping their names.
  static inline void (*Count)(const char* name) = nullptr;
  static void Note(const char* name) {
    if (Trace) Trace->push_back(name);
    if (Count) Count(name);
  }
};

}  // namespace game
