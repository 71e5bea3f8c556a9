// Connects the renderer to the engine's frames: the screen target follows the screen's size, the
// cameras render before the GUI passes, the GUI keeps its per-pass state, and the hosts show and
// save the screen target. Hosts' programs call it once at start-up.
#pragma once

namespace engine {

void InstallGraphics();

}  // namespace engine
