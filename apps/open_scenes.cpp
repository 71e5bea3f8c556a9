#include "apps/open_scenes.h"

#include "game/app/open_on_start.h"
#include "game/save/data_transfer_screen.h"

namespace vmf_apps {

// One line a scene: its name on the command line and how it is made for a mode.
void RegisterOpenScenes() {
  // The frame panel's hold on button 5 opens it only when a left soft key the title never shows
  // is up, and the boot opens it only after a failed start.
  game::OpenOnStart::Register("data-transfer", [](int32_t mode) -> rt::Ref<vmf::Scene> {
    return mode == 0 ? rt::New<game::DataTransferScreen>() : nullptr;
  });
}

}  // namespace vmf_apps
