#include "apps/open_scenes.h"

#include "game/app/open_on_start.h"
#include "game/online_scenes/transfer_host_scene.h"

namespace vmf_apps {

// One line a scene: its name on the command line and how it is made for a mode.
void RegisterOpenScenes() {
  game::OpenOnStart::Register("transfer", [](int32_t mode) -> rt::Ref<vmf::Scene> {
    return mode >= 0 && mode <= 2 ? rt::New<game::TransferHostScene>(mode) : nullptr;
  });
}

}  // namespace vmf_apps
