// Stand-in until the input subsystem lands: only what the configuration needs.
#pragma once

#include <cstdint>

namespace vmf {

class InputRecorder {
 public:
  // 0 off, 1 recording, 2 playing back.
  static inline int32_t ActiveMode = 0;
  static int32_t GetMode() { return ActiveMode; }
};

}  // namespace vmf
