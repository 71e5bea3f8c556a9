// The touch test's program shell: the application core with a scene stack of the touch test scene
// on one layer, painted through the screen's drawing context (vmf_game --touch-test LOG).
#pragma once

#include <functional>
#include <string>

#include "framework/app/app_core.h"
#include "framework/app/scene_stack.h"
#include "framework/input/touch_manager.h"

namespace vmf_apps {

class GameShell : public vmf::AppCore {
  RT_CLASS("game.GameShell")

 public:
  GameShell();
  vmf::SceneStack* GetSceneStack() override { return stack_.Get(); }
  void OnStart() override;
  void OnFrame() override;
  void OnDraw() override;
  void OnApplicationQuit() override;

  // Where the shutdown line goes.
  static inline std::function<void(const std::string&)> Output;

  // Registers the game's settings class and builds the host object with the shell as the
  // engine's first scene.
  static void RegisterFirstScene();

 private:
  rt::Ref<vmf::SceneStack> stack_;
  rt::Ref<vmf::TouchManager> touch_;
  int32_t draws_ = 0;
};

}  // namespace vmf_apps
