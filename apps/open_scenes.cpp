#include "apps/open_scenes.h"

#include "game/app/open_on_start.h"
#include "game/online_scenes/online_menu_scene.h"

namespace vmf_apps {

// One line a scene: its name on the command line and how it is made for a mode.
void RegisterOpenScenes() {
  game::OpenOnStart::Register("online-menu", [](int32_t mode) { return game::OnlineMenuScene::CreateForOpen(mode); });
}

}  // namespace vmf_apps
