// The picture cards' common run: a behaviour painting through the real screen context in the
// headless host or a window, a screenshot at a fixed tick, and the comparison with a reference.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vmf {
class DrawContext;
}
namespace engine {
struct Script;
}

namespace probe {

struct CardOptions {
  const char* name = "card";
  int32_t width = 240, height = 200;
  std::function<void(vmf::DrawContext&)> paint;
  std::function<void()> afterPaint;  // runs after each frame's paint
  // Labels in the installed fonts rather than the fixed-advance test font (pictures for people).
  bool installedFonts = false;
};

// Parses [--headless] --out FILE.png [--golden REF.png] [--log FILE --golden-log REF] (the log
// options when log is given); false on a usage error.
struct CardArgs {
  bool headless = false;
  std::string out, golden, log, goldenLog;
};
bool ParseCardArgs(const std::vector<std::string>& args, bool withLog, CardArgs& into);

// Runs the card; 0 on success, 1 on failure (no display, a host failure).
int RunCard(const CardOptions& options, const CardArgs& args);

// Runs a first scene for `frames` frames under `script`, headless or in a window; false on a host
// failure or when no display is there (said on stderr).
bool RunScene(bool headless, int32_t frames, const engine::Script& script, const std::function<void()>& firstScene);

// True when the files are the same (VMF_UPDATE_GOLDEN=1 copies out over the reference instead).
bool SamePicture(const char* name, const std::string& out, const std::string& golden);
bool SameText(const char* name, const std::string& out, const std::string& golden);

}  // namespace probe
