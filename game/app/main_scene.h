// Stand-in of the title scene (scene id 1) until it lands: one button over the whole screen whose
// SELECT (the key or a tap) starts map 0 and switches to the map scene, so the map scene runs
// inside the frame.
#pragma once

#include "framework/app/log.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "game/app/game_screen_base.h"
#include "game/app/screen_manager.h"
#include "game/app/tap_area.h"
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
    const bool tapped = Button.Take();
    if (tapped || (Screen && Screen->IsKeyPressed(vmf::DeviceScreen::kKeySelect))) StartMap();
    return true;
  }
  void Draw(const rt::Ref<vmf::DrawContext>& g) override {
    DrawTick(g);
    g->SetColor(static_cast<int32_t>(0xFF000000u));
    if (ButtonLayer)
      g->FillRect(0, 0, static_cast<float>(ButtonLayer->GetLayoutWidth()), static_cast<float>(ButtonLayer->GetLayoutHeight()));
    Button.Register(ButtonLayer);
  }
  bool OnFinish() override {
    GameScreenBase::OnFinish();
    return true;
  }
  // Map 0 with the game's images in place of the title's, then the map scene.
  void StartMap() {
    Started = true;
    vmf::Log::Print(rt::String("title: map 0 started"));
    GameMain::LoadMap(0);
    for (int32_t k = 0; k < 3; ++k) GameMain::SwapImage(k, k);
    GameMain::GameRunning = 1;
    ScreenManager::Instance()->SwitchTo(App->MapScreen, false);
  }
  bool Started = false;
  TapArea Button{kButtonType, kButtonId};
};

}  // namespace game
