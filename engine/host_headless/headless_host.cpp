#include "engine/host_headless/headless_host.h"

#include <map>

#include "engine/core/application.h"
#include "engine/core/frame_driver.h"
#include "engine/core/frame_output.h"
#include "engine/core/input_feed.h"
#include "engine/core/message_box.h"
#include "engine/core/run_log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/url_opener.h"
#include "runtime/clock.h"

namespace engine {

namespace {

float Num(const std::string& s) { return std::stof(s); }
int32_t Int(const std::string& s) { return std::stoi(s); }

struct Coordinates {
  const Script& script;
  // Script positions (logical or device, origin top left) to device pixels.
  void Map(const ScriptCommand& c, float& x, float& y) const {
    if (c.devicePixels || script.logicalWidth == 0) return;
    x = x * static_cast<float>(Screen::Width()) / static_cast<float>(script.logicalWidth);
    y = y * static_cast<float>(Screen::Height()) / static_cast<float>(script.logicalHeight);
  }
};

}  // namespace

HeadlessResult HeadlessHost::Run(const HeadlessOptions& o) {
  const Script& script = o.script;
  HeadlessResult result;
  Application::PreparePaths(o.dataPath, o.persistentPath, o.cachePath);
  Application::ClearQuitForTests();
  Screen::HostSetSize(script.screenWidth, script.screenHeight);
  Screen::HostSetDpi(script.dpi);
  MessageBox::ClearAnswers();
  for (int32_t a : script.answers) MessageBox::QueueAnswer(a);
  UrlOpener::SetHandler([](const std::string& url) {
    RunLog::Add("open url " + url);
    return true;
  });

  int64_t micros = script.startMillis * 1000;
  rt::Clock::SetSource([&micros] { return micros / 1000; });
  rt::Stopwatch::SetSource([&micros] { return micros; }, 1000000);

  std::multimap<int32_t, const ScriptCommand*> byTick;
  for (const auto& c : script.commands) byTick.emplace(c.tick, &c);
  Coordinates coords{script};
  InputFeed feed;
  feed.Reset();
  FrameDriver::LoadFirstScene();

  bool paused = false;
  std::vector<int32_t> releaseNext;  // keys pressed last tick
  int64_t lastSecond = 0;
  for (int32_t tick = 1; tick <= o.frames; ++tick) {
    micros += Time::FramePeriodMicros();
    for (int32_t code : releaseNext) feed.Key(code, false);
    releaseNext.clear();
    std::vector<const ScriptCommand*> after;
    auto range = byTick.equal_range(tick);
    for (auto it = range.first; it != range.second; ++it) {
      const ScriptCommand& c = *it->second;
      const auto& a = c.args;
      const std::string& v = c.verb;
      if (v == "screenshot" || v == "quit") {
        after.push_back(&c);
      } else if (v == "down" || v == "move" || v == "up") {
        float x = Num(a[1]), y = Num(a[2]);
        coords.Map(c, x, y);
        if (v == "down") feed.PointerDown(Int(a[0]), x, y);
        if (v == "move") feed.PointerMove(Int(a[0]), x, y);
        if (v == "up") feed.PointerUp(Int(a[0]), x, y);
      } else if (v == "cancel") {
        feed.PointerCancel(Int(a[0]));
      } else if (v == "wheel") {
        float x = Num(a[1]), y = Num(a[2]);
        coords.Map(c, x, y);
        feed.Wheel(Num(a[0]), x, y, micros / 1000);
      } else if (v == "button") {
        feed.MouseButton(Int(a[0]), a[1] == "down");
      } else if (v == "key") {
        int32_t code = Int(a[1]);
        feed.Key(code, a[0] != "up");
        if (a[0] == "press") releaseNext.push_back(code);
      } else if (v == "char") {
        rt::String text = rt::String::FromUtf8(a[0]);
        for (int32_t i = 0; i < text.Length(); ++i) feed.Character(text[i]);
      } else if (v == "pause" || v == "resume") {
        paused = v == "pause";
        FrameDriver::SendPause(paused);
      } else if (v == "focus") {
        FrameDriver::SendFocus(a[0] == "gained");
      } else if (v == "resize") {
        Screen::HostSetSize(Int(a[0]), Int(a[1]));
      }
    }
    // What the scripts asked of the screen takes effect before the frame, as on a display.
    Screen::Request req = Screen::HostTakeRequest();
    if (req.resize) Screen::HostSetSize(req.width, req.height);
    if (req.fullScreenChange) Screen::HostSetFullScreen(req.fullScreen);

    if (!paused) {
      FrameDriver::RunFrame(micros, feed);
      ++result.frames;
    }
    result.ticks = tick;
    bool quit = Application::QuitRequested();
    for (const ScriptCommand* c : after) {
      if (c->verb == "screenshot") FrameOutput::TakeScreenshot(c->args[0], tick);
      if (c->verb == "quit") quit = true;
    }
    int64_t elapsed = micros - script.startMillis * 1000;
    if (o.progress && elapsed / 1000000 > lastSecond) {
      lastSecond = elapsed / 1000000;
      o.progress("frame " + std::to_string(tick) + ", " + std::to_string(elapsed / 1000) + " ms");
    }
    if (quit) {
      result.quit = true;
      break;
    }
  }
  FrameDriver::SendQuit();
  FrameDriver::Shutdown();
  feed.Reset();
  UrlOpener::SetHandler(nullptr);
  rt::Clock::SetSource(nullptr);
  rt::Stopwatch::SetSource(nullptr);
  if (o.progress) o.progress("done: " + std::to_string(result.ticks) + " frames");
  return result;
}

}  // namespace engine
