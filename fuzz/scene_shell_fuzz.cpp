// Any text as a scene_shell_demo script runs within small limits, or ends with the error naming
// its line; one run after another in one process, as the runner puts back what a script changed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "apps/scene_shell/run_script.h"
#include "engine/gfx/raster.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The scenes' drawing logic runs; their pixels, slow under the sanitizers, are not set.
  engine::Rasterizer::SetDiscarding(true);
  shell::RunLimits limits;
  limits.frames = 8;
  limits.updates = 4096;
  limits.items = 64;
  limits.screenSide = 480;
  limits.waitMs = 20;
  std::string error;
  size_t lines = 0;
  if (!shell::RunScript(std::string(reinterpret_cast<const char*>(data), size), limits,
                        [&lines](const std::string&) { ++lines; }, error) &&
      error.rfind("line ", 0) != 0)
    std::abort();
  return 0;
}
