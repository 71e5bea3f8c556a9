// Runs the engine without a display: a fake clock (headless_clock.h) that advances by the frame
// period each tick and by the host thread's sleeps (so runs are deterministic), input and
// application events from a script, screenshots through the frame output, URLs and message boxes
// written to the run log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/host_headless/script.h"

namespace engine {

struct HeadlessOptions {
  // Ticks to run unless the script or the application quits first; 0: until the script's last
  // frame command (at least one tick).
  int32_t frames = 0;
  Script script;
  std::string screenshotDir;   // relative screenshot paths are below it; empty: the working folder
  std::string dataPath;        // shipped data; resources come from its "resources" folder
  std::string persistentPath;  // empty: the XDG data folder of the product
  std::string cachePath;       // empty: the XDG cache folder of the product
  std::string configPath;      // preferences; empty: see Application::PreparePaths
  // Called after each tick whose simulated time crossed a whole second, and once at the end.
  std::function<void(const std::string& line)> progress;
};

struct HeadlessResult {
  int32_t ticks = 0;    // ticks run
  int32_t frames = 0;   // engine frames run (paused ticks run none)
  bool quit = false;    // ended by the script or the application
  std::string failure;  // what failed during the run (a screenshot); empty when nothing did
};

class HeadlessHost {
 public:
  // Prepares the application facts, preferences and resources, builds the first scene and runs.
  // The process clocks follow the fake clock during the run and are restored afterwards.
  static HeadlessResult Run(const HeadlessOptions& options);
};

}  // namespace engine
