/*
 * Plays a script around each frame: input, pause, focus and resize go in before it, output files
 * and the quit decision come after. The constructor indexes the commands by tick and both halves
 * look up the same index, so a host calls BeforeFrame, runs the frame, then calls AfterFrame with
 * the same tick. A draw log spans both halves: recording starts in the first and is written out in
 * the second. The first write failure is kept in failure_ and ends the run.
 */
#include "engine/host_headless/script_player.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "engine/core/frame_driver.h"
#include "engine/core/frame_output.h"
#include "engine/core/screen.h"
#include "runtime/string.h"

namespace engine {

namespace {
// The parser has checked every number, so these conversions cannot fail.
float Num(const std::string& s) { return std::strtof(s.c_str(), nullptr); }
int32_t Int(const std::string& s) { return static_cast<int32_t>(std::strtol(s.c_str(), nullptr, 10)); }
// Where a failure came from; a command a program built itself has no script line to name.
std::string Where(const ScriptCommand& c) { return c.line > 0 ? "script line " + std::to_string(c.line) + ": " : std::string(); }
}  // namespace

ScriptPlayer::ScriptPlayer(const Script& script, std::string screenshotDir)
    : script_(script), screenshotDir_(std::move(screenshotDir)) {
  // Only pointers into script.commands are stored, so the script must outlive the player and its
  // list must stay unchanged. A multimap keeps equal keys in insertion order, so one tick's
  // commands run in script order.
  for (const auto& c : script.commands) byTick_.emplace(c.tick, &c);
}

void ScriptPlayer::BeforeFrame(int32_t tick, int64_t nowMillis, InputFeed& feed, bool& paused) {
  // Keys from the previous call's "press" go up before this tick's commands, so the frame in
  // between saw them held.
  for (int32_t code : releaseNext_) feed.Key(code, false);
  releaseNext_.clear();
  // Script positions (logical or device, origin top left) to device pixels.
  auto map = [this](const ScriptCommand& c, float& x, float& y) {
    // A logical width of 0 means no scaling, which also keeps the division below from dividing by
    // zero. With a logical width of 320 on a screen 960 wide, x = 100 becomes 100 * 960 / 320 =
    // 300.
    if (c.devicePixels || script_.logicalWidth == 0) return;
    x = x * static_cast<float>(Screen::Width()) / static_cast<float>(script_.logicalWidth);
    y = y * static_cast<float>(Screen::Height()) / static_cast<float>(script_.logicalHeight);
  };
  auto range = byTick_.equal_range(tick);
  for (auto it = range.first; it != range.second; ++it) {
    const ScriptCommand& c = *it->second;
    const auto& a = c.args;
    const std::string& v = c.verb;
    if (v == "down" || v == "move" || v == "up") {
      float x = Num(a[1]), y = Num(a[2]);
      map(c, x, y);
      if (v == "down") feed.PointerDown(Int(a[0]), x, y, !script_.touch);
      if (v == "move") feed.PointerMove(Int(a[0]), x, y);
      if (v == "up") feed.PointerUp(Int(a[0]), x, y);
    } else if (v == "cancel") {
      feed.PointerCancel(Int(a[0]));
    } else if (v == "wheel") {
      float x = Num(a[1]), y = Num(a[2]);
      map(c, x, y);
      // Headless screens are phone-sized: the desktop's 500-pixel pinch would put finger 1 past the
      // right edge.
      feed.SetPinchSpreadForWidth(Screen::Width());
      feed.Wheel(Num(a[0]), x, y, nowMillis);
    } else if (v == "button") {
      feed.MouseButton(Int(a[0]), a[1] == "down");
    } else if (v == "key") {
      int32_t code = Int(a[1]);
      feed.Key(code, a[0] != "up");
      if (a[0] == "press") releaseNext_.push_back(code);
    } else if (v == "char") {
      rt::String text = rt::String::FromUtf8(a[0]);
      for (int32_t i = 0; i < text.Length(); ++i) feed.Character(text[i]);
    } else if (v == "pause" || v == "resume") {
      paused = v == "pause";
      FrameDriver::SendPause(paused);
    } else if (v == "focus") {
      FrameDriver::SendFocus(a[0] == "gained");
    } else if (v == "drawlog") {
      FrameOutput::DrawLog.clear();
      FrameOutput::CaptureDrawLog = true;
    } else if (v == "resize") {
      Screen::SetResolution(Int(a[0]), Int(a[1]), Screen::FullScreen());
    }
  }
}

std::filesystem::path ScriptPlayer::OutputPath(const std::string& given) const {
  std::filesystem::path path(given);
  if (!screenshotDir_.empty() && path.is_relative()) {
    std::error_code ec;
    // An error here is not reported; it surfaces when the caller fails to write its file.
    std::filesystem::create_directories(screenshotDir_, ec);
    path = std::filesystem::path(screenshotDir_) / path;
  }
  return path;
}

bool ScriptPlayer::AfterFrame(int32_t tick) {
  bool quit = false;
  auto range = byTick_.equal_range(tick);
  for (auto it = range.first; it != range.second; ++it) {
    const ScriptCommand& c = *it->second;
    if (c.verb == "drawlog") {
      FrameOutput::CaptureDrawLog = false;
      const std::filesystem::path path = OutputPath(c.args[0]);
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      for (const std::string& l : FrameOutput::DrawLog) out << l << '\n';
      FrameOutput::DrawLog.clear();
      // A stream that failed to open or write stays failed, so this one test after the flush
      // covers both.
      if (!out.flush() && failure_.empty()) {
        failure_ = Where(c) + "cannot write the draw log " + path.string();
        quit = true;
      }
    }
    if (c.verb == "screenshot") {
      const std::filesystem::path path = OutputPath(c.args[0]);
      if (!FrameOutput::TakeScreenshot(path.string(), tick) && failure_.empty()) {
        failure_ = Where(c) + "cannot write the screenshot " + path.string();
        quit = true;
      }
    }
    // The loop goes on after a quit, so later commands of the same tick still write their files.
    if (c.verb == "quit") quit = true;
  }
  return quit;
}

}  // namespace engine
