// The scenes `vmf_game --open NAME[:MODE]` can open above the title.
#pragma once

namespace vmf_apps {

void RegisterOpenScenes();

}  // namespace vmf_apps
