#include "apps/open_scenes.h"

#include "framework/app/scene.h"
#include "framework/platform/platform_bridge.h"
#include "game/app/open_on_start.h"
#include "game/online_scenes/online_menu_scene.h"
#include "game/save/data_transfer_screen.h"

namespace vmf_apps {

namespace {

// The native start-up logo over the title: the game itself never shows it (only the framework's
// start-up sequence does, on one platform), so runs see it here. Finishes when the logo closed.
class StartUpLogoScene : public vmf::Scene {
  RT_CLASS("vmf_apps.StartUpLogoScene")

 public:
  static constexpr int32_t kId = 980;
  StartUpLogoScene() : Scene(kId) {}
  bool Start() override {
    vmf::PlatformBridge::ShowSplash();
    return true;
  }
  bool Update() override {
    if (vmf::PlatformBridge::IsSplashClosed()) set_State(kFinishing);
    return true;
  }
  bool IsTransparent() override { return true; }
};

}  // namespace

// One line a scene: its name on the command line and how it is made for a mode.
void RegisterOpenScenes() {
  game::OpenOnStart::Register("start-up-logo", [](int32_t mode) -> rt::Ref<vmf::Scene> {
    return mode == 0 ? rt::New<StartUpLogoScene>() : nullptr;
  });
  game::OpenOnStart::Register("online-menu", [](int32_t mode) { return game::OnlineMenuScene::CreateForOpen(mode); });
  // The frame panel's hold on button 5 opens it only when a left soft key the title never shows
  // is up, and the boot opens it only after a failed start.
  game::OpenOnStart::Register("data-transfer", [](int32_t mode) -> rt::Ref<vmf::Scene> {
    return mode == 0 ? rt::New<game::DataTransferScreen>() : nullptr;
  });
}

}  // namespace vmf_apps
