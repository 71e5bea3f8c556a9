#include "apps/open_scenes.h"

#include "game/app/language_pack_scene.h"
#include "game/app/open_on_start.h"

namespace vmf_apps {

// One line a scene: its name on the command line and how it is made for a mode.
void RegisterOpenScenes() {
  game::OpenOnStart::Register("language-packs", [](int32_t mode) -> rt::Ref<vmf::Scene> {
    if (mode < 0 || mode > 2) return nullptr;
    auto scene = rt::New<game::LanguagePackScene>();
    scene->Mode = mode;
    return scene;
  });
}

}  // namespace vmf_apps
