// Stand-in of the title scene (scene id 1) until it lands: one button over the whole screen whose
// SELECT (the key or a tap) starts map 0 and switches to the map scene, so the map scene runs
// inside the frame.
#pragma once

#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "game/app/game_screen_base.h"
#include "game/app/screen_manager.h"
#include "game/state/game_main.h"

namespace game {

class MainScene : public GameScreenBase {
  RT_CLASS("game.MainScene")

 public:
  // The full-screen button: a type-4 region on the button layer. Until the touch button layer is
  // built the scene registers it and reads its click itself.
  static constexpr int32_t kButtonType = 4, kButtonId = 0x7A02;

  MainScene() : GameScreenBase(1) {}
  bool Start() override {
    GameScreenBase::Start();
    Started = false;
    return true;
  }
  bool Update() override {
    UpdateTick();
    if (Started) return true;
    bool select = Screen && Screen->IsKeyPressed(vmf::DeviceScreen::kKeySelect);
    if (ButtonLayer)
      for (const auto& e : ButtonLayer->FindEvents(kButtonType, 5))
        if (e->Region && e->Region->Id == kButtonId) select = true;
    if (select) StartMap();
    return true;
  }
  void Draw(const rt::Ref<vmf::DrawContext>& g) override {
    DrawTick(g);
    if (ButtonLayer)
      ButtonLayer->AddRegion(kButtonType, 0, 0, ButtonLayer->GetLayoutWidth(), ButtonLayer->GetLayoutHeight(),
                             kButtonId, nullptr);
  }
  bool OnFinish() override {
    GameScreenBase::OnFinish();
    return true;
  }
  // Map 0 with the game's images in place of the title's, then the map scene.
  void StartMap() {
    Started = true;
    GameMain::LoadMap(0);
    for (int32_t k = 0; k < 3; ++k) GameMain::SwapImage(k, k);
    GameMain::GameRunning = 1;
    ScreenManager::Instance()->SwitchTo(App->MapScreen, false);
  }
  bool Started = false;
};

}  // namespace game
