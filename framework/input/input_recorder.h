// Stand-in until the input subsystem lands: the recorder's mode and its scene activations.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class Scene;

class InputRecorder {
 public:
  // 0 off, 1 recording, 2 playing back.
  static inline int32_t ActiveMode = 0;
  static int32_t GetMode() { return ActiveMode; }
  static bool HasPlaybackPackage() { return false; }
  // Records a scene activation while recording.
  static void RecordScene(const rt::Ref<Scene>& scene);
  // Class names of the recorded activations.
  static inline std::vector<rt::String> RecordedScenes;
};

}  // namespace vmf
