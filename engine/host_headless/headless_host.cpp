/*
 * Plays one scripted run from set-up to shutdown on simulated time. Each tick moves the clock
 * first, then the audio, the script's early commands, the screen requests, the engine frame and
 * the script's late commands, so a frame sees the time and input of its own tick. The result
 * collects tick and frame counts and the first failure found.
 */
#include "engine/host_headless/headless_host.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/audio_mixer.h"
#include "engine/core/behaviour.h"
#include "engine/core/frame_driver.h"
#include "engine/core/input_feed.h"
#include "engine/core/message_box.h"
#include "engine/core/named_failure.h"
#include "engine/core/run_log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/url_opener.h"
#include "engine/host_headless/headless_clock.h"
#include "engine/host_headless/script_player.h"

namespace engine {

HeadlessResult HeadlessHost::Run(const HeadlessOptions& o) {
  const Script& script = o.script;
  HeadlessResult result;
  Application::PreparePaths(o.dataPath, o.persistentPath, o.cachePath, o.configPath);
  Application::ClearQuitForTests();
  Screen::HostSetSize(script.screenWidth, script.screenHeight);
  Screen::HostSetDpi(script.dpi);
  // Answers left from an earlier run would otherwise come before this script's.
  MessageBox::ClearAnswers();
  for (int32_t a : script.answers) MessageBox::QueueAnswer(a);
  UrlOpener::SetHandler([](const std::string& url) {
    RunLog::Add("open url " + url);
    return true;
  });

  // Made before the scene loads, so start-up already reads simulated time. It is destroyed on
  // return, after the shutdown below, and its destructor then removes the clock sources.
  HeadlessClock clock(script.startMillis);
  AudioMixer::SetDevice("null", true);
  int64_t audioMicros = clock.Micros();

  InputFeed feed;
  feed.Reset();
  ScriptPlayer player(script, o.screenshotDir);
  Behaviour::TakeAwakeFailure();  // only the first scene's own count
  FrameDriver::LoadFirstScene();
  if (std::string awake = Behaviour::TakeAwakeFailure(); !awake.empty()) result.failure = "start-up failed: " + awake;
  // A start-up that failed runs no frame: the run ends at once as a failure.
  const int32_t lastTick = !result.failure.empty() ? 0 : o.frames > 0 ? o.frames : std::max(script.LastTick(), 1);

  bool paused = false;
  int64_t lastSecond = 0;
  for (int32_t tick = 1; tick <= lastTick; ++tick) {
    const auto frameEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(script.paceMillis);
    // The rate is asked again each tick, so a change by the game takes effect on the next one.
    clock.Tick(Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60);
    // The null device plays by the fake clock, sleeps of the host thread included.
    AudioMixer::Advance(clock.Micros() - audioMicros);
    audioMicros = clock.Micros();
    player.BeforeFrame(tick, clock.Micros() / 1000, feed, paused);
    // What the scripts asked of the screen takes effect before the frame, as on a display.
    Screen::Request req = Screen::HostTakeRequest();
    if (req.resize) Screen::HostSetSize(req.width, req.height);
    if (req.fullScreenChange) Screen::HostSetFullScreen(req.fullScreen);

    // A paused tick still moves the clock and the audio and plays its late commands; it just
    // leaves result.frames alone.
    if (!paused) {
      FrameDriver::RunFrame(clock.Micros(), feed);
      ++result.frames;
    }
    result.ticks = tick;
    // AfterFrame stands first because || stops at a true left side: the tick's late commands play
    // even when the application has already asked to quit.
    bool quit = player.AfterFrame(tick) || Application::QuitRequested();
    int64_t elapsed = clock.Micros() - script.startMillis * 1000;
    // A tick that jumps from 1.9 to 4.2 seconds reports once and sets lastSecond to 4.
    if (o.progress && elapsed / 1000000 > lastSecond) {
      lastSecond = elapsed / 1000000;
      o.progress("frame " + std::to_string(tick) + ", " + std::to_string(elapsed / 1000) + " ms");
    }
    if (quit) {
      result.quit = true;
      break;
    }
    if (script.paceMillis > 0) std::this_thread::sleep_until(frameEnd);
  }
  if (result.failure.empty()) result.failure = player.Failure();
  if (std::string named = TakeNamedFailure(); !named.empty() && result.failure.empty()) result.failure = named;
  FrameDriver::SendQuit();
  FrameDriver::Shutdown();
  feed.Reset();
  UrlOpener::SetHandler(nullptr);
  if (o.progress) o.progress("done: " + std::to_string(result.ticks) + " frames");
  return result;
}

}  // namespace engine
