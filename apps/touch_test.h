// The game program's touch test (--touch-test LOG): one layer with two buttons and a pinch pad
// that light while pressed, drawn with the region overlay and the touch markers, and a scene with
// the soft keys "Back" and "Next". Every gesture event and every key that reaches the scene is
// written to the log, one line each, prefixed with the update frame.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "framework/app/scene_stack.h"
#include "framework/input/touch_layer.h"

namespace vmf_apps {

class TouchTest {
 public:
  // Opens the log; false when it cannot be written.
  static bool Open(const std::string& path);
  static bool IsOn() { return log_ != nullptr; }
  static void Write(const std::string& line);
  // The layer and the scene of the run.
  static rt::Ref<vmf::TouchLayer> MakeLayer(vmf::SceneStack* stack, int32_t width, int32_t height);
  static rt::Ref<vmf::Scene> MakeScene();

 private:
  static inline std::unique_ptr<std::ofstream> log_;
};

}  // namespace vmf_apps
