// The game program's main behaviour until the game's own lands: the application core with a
// scene stack of one idle scene, painted through the screen's drawing context (the scene shows the
// busy display while the game is not there), so a run goes through every frame, repaint and quit
// step. F2 opens the in-game text-entry dialog: Enter in the field confirms, Escape cancels, Tab
// and the arrows move between the field and the buttons, and Enter on a button presses it. F3
// cycles the frame profiler, whose table is drawn over the scene. The game's common pack loads on
// a worker meanwhile (game_pack_load.h); its line goes to the log.
#pragma once

#include <functional>
#include <string>

#include "apps/game_pack_load.h"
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
  GamePackLoad packLoad_;
  int32_t draws_ = 0;
  bool entryOpen_ = false;
};

}  // namespace vmf_apps
