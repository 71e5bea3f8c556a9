#include "apps/open_scenes.h"

#include "game/app/open_on_start.h"

namespace vmf_apps {

// One line a scene: its name on the command line and how it is made for a mode.
void RegisterOpenScenes() {
}

}  // namespace vmf_apps
