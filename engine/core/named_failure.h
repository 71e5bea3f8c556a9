// A failure the program names to the player's shell: recorded while the run goes on (the game
// still shows its own window), then reported by the host when the run ends, which makes the
// program say it in one line and exit 1. The first one recorded is kept, up to its first line
// break. The boot's error, the crash dialog and the storage dialog end the game this way.
#pragma once

#include <string>

namespace engine {

void ReportNamedFailure(const std::string& what);
// The failure recorded, once; empty when there is none.
std::string TakeNamedFailure();

}  // namespace engine
