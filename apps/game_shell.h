// The developer pages' program shell (vmf_game --touch-test LOG, --kit-gallery PAGE): the
// application core with a scene stack of the page's scene, painted through the screen's drawing
// context. F2 opens the game's name entry over it (the answer keeps 14 characters): Enter in the
// field confirms, Escape cancels, Tab and the arrows move between the field and the buttons, and
// Enter on a button presses it. F3 cycles the frame profiler, whose table is drawn over the scene.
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
  // F2's text entry asks for a name; a key of the built-in translation pairs.
  static constexpr const char* kEntryTitle = "名前を入力してください";

  rt::Ref<vmf::SceneStack> stack_;
  rt::Ref<vmf::TouchManager> touch_;
  int32_t draws_ = 0;
  bool entryOpen_ = false;
};

}  // namespace vmf_apps
