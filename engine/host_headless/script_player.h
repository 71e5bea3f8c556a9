// Plays a run script's frame commands into a host: input into the feed, application messages to
// the behaviours, screen changes, and after the frame the screenshots and the quit. Both hosts use
// it, so a script means the same in a window as headless.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/input_feed.h"
#include "engine/host_headless/script.h"

namespace engine {

class ScriptPlayer {
 public:
  // Relative screenshot paths are taken below `screenshotDir` (empty: the working folder).
  explicit ScriptPlayer(const Script& script, std::string screenshotDir = std::string());
  // Applies the tick's commands that come before its frame; `paused` follows pause and resume.
  void BeforeFrame(int32_t tick, int64_t nowMillis, InputFeed& feed, bool& paused);
  // Takes the tick's screenshots; true when the script ends the run here or a screenshot failed.
  bool AfterFrame(int32_t tick);
  // What went wrong while playing (a screenshot that could not be written); empty when nothing did.
  const std::string& Failure() const { return failure_; }

 private:
  // A relative output path below the screenshot folder (created when needed).
  std::filesystem::path OutputPath(const std::string& given) const;
  const Script& script_;
  std::multimap<int32_t, const ScriptCommand*> byTick_;
  std::vector<int32_t> releaseNext_;
  std::string screenshotDir_;
  std::string failure_;
};

}  // namespace engine
