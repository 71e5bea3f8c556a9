// Stand-in until the language subsystem lands: only what the configuration needs.
#pragma once

#include <cstdint>

namespace vmf {

class Language {
 public:
  // Index imposed by a language pack; -1 = none.
  static inline int32_t ForcedIndex = -1;
  static int32_t GetIndex() { return ForcedIndex != -1 ? ForcedIndex : 0; }
  static bool IsPrimary() { return GetIndex() == 0; }
  static bool IsPrimaryBuild() { return IsPrimary(); }
};

}  // namespace vmf
