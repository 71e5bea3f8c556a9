// A scripted pointer run over touch layers: the script's commands go into the engine's input feed
// frame by frame (fingers, or the mouse when `mouse` is set), the device screen tracks the touches, the touch manager dispatches and the layers
// paint their regions again; every delivered event is logged with its tick.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/input_feed.h"
#include "engine/core/screen.h"
#include "engine/host_headless/script.h"
#include "engine/host_headless/script_player.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_manager.h"
#include "runtime/clock.h"

namespace vmf::testing_input {

inline std::string Describe(const TouchRegionEvent& e) {
  static const char* const names[] = {"Press", "Release", "Enter",  "Leave", "Move",       "Click", "PressEnd",
                                      "Drag",  "Step",    "Cell",   "Cancel", "PinchStart", "Pinch", "Over"};
  std::string s = e.Type >= 0 && e.Type <= 13 ? names[e.Type] : std::to_string(e.Type);
  if (e.Region) s += " " + std::to_string(e.Region->Type) + ":" + std::to_string(e.Region->Id);
  if (e.Type != 10) s += " @" + std::to_string(e.X) + "," + std::to_string(e.Y);
  if (e.Type >= 7 && e.Type <= 9) s += " d" + std::to_string(e.DX) + "," + std::to_string(e.DY);
  if (e.Type == 12) s += " v" + std::to_string(e.Value);
  return s;
}

class LogLayer : public TouchLayer {
  RT_CLASS("test.LogLayer")

 public:
  LogLayer(std::string name, int32_t w, int32_t h, std::vector<std::string>* log)
      : TouchLayer(w, h), name_(std::move(name)), log_(log) {
    FingerOffsetBase = 0;
    MultiTouch = 1;
  }
  void OnPaint(const rt::Ref<DrawContext>& /*dc*/) override {
    if (paint) paint(*this);
  }
  void OnRegionEvent(const rt::Ref<TouchRegionEvent>& e) override {
    log_->push_back(Prefix() + Describe(*e));
    if (onEvent) onEvent(*e);
  }
  std::string Prefix() const;

  std::function<void(LogLayer&)> paint;
  std::function<void(const TouchRegionEvent&)> onEvent;
  int32_t* tick = nullptr;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

inline std::string LogLayer::Prefix() const {
  return (tick ? std::to_string(*tick) + " " : std::string()) + (name_.empty() ? "" : name_ + " ");
}

class TouchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Config::Field& f : Config::Fields()) saved_.emplace_back(&f, f.get());
    Config::LogEnabled = false;
    Config::DebugMode = false;
    engine::Screen::HostSetSize(400, 300);
    engine::Input::SetMultiTouchEnabled(true);
    feed.Reset();
    rt::Clock::SetSource([this] { return now; });
    core = rt::New<AppCore>();
    core->Awake();
    AppCore::SetInstance(core);
    core->SetFrameCountForTests(20);
    DeviceScreen::ResetInstance();
    screen = DeviceScreen::get_Instance();
    touch = rt::New<TouchManager>();
    screen->set_TouchManager(touch);
    g = rt::New<DrawContext>(400, 300);
  }
  void TearDown() override {
    feed.Reset();
    feed.BeginFrame(now, 300, 0.02f);
    AppCore::SetInstance(nullptr);
    DeviceScreen::ResetInstance();
    rt::Clock::SetSource(nullptr);
    engine::Screen::ResetForTests();
    for (auto& [field, value] : saved_) field->set(value);
  }

  // A fresh manager, log and feed for the next case.
  void Restart() {
    feed.Reset();
    feed.BeginFrame(now, 300, 0.02f);
    now += 1000;
    touch = rt::New<TouchManager>();
    screen->set_TouchManager(touch);
    DeviceScreen::ResetInstance();
    screen = DeviceScreen::get_Instance();
    screen->set_TouchManager(touch);
    log.clear();
    tick = 0;
    player.reset();
    beforeTrack = nullptr;
  }

  rt::Ref<LogLayer> AddLayer(const std::string& name, std::function<void(LogLayer&)> paint, int32_t w = 400,
                             int32_t h = 300) {
    auto layer = rt::New<LogLayer>(name, w, h, &log);
    layer->paint = std::move(paint);
    layer->tick = &tick;
    touch->AddLayer(layer);
    return layer;
  }

  void Paint() {
    touch->ClearAll();
    touch->PreDraw(g);
    touch->PaintLayers(g);
    touch->PostDraw(g);
  }

  // One frame: the tick's script commands, the feed's frame, touch tracking, dispatch, paint.
  void Frame() {
    ++tick;
    bool paused = false;
    if (player) player->BeforeFrame(tick, now, feed, paused);
    feed.BeginFrame(now, engine::Screen::Height(), 0.02f);
    if (beforeTrack) beforeTrack(tick);
    if (engine::Input::TouchCount() > 0) screen->TrackTouches();
    touch->DispatchFrame();
    Paint();
    now += 20;
  }

  // Plays the script to its last frame command plus `extra` frames; the log of the run.
  std::vector<std::string> Run(const std::string& text, int32_t extra = 1) {
    script = engine::Script::Parse(mouse ? text : "pointer touch\n" + text);
    player = std::make_unique<engine::ScriptPlayer>(script);
    Paint();
    const int32_t last = script.LastTick() + extra;
    while (tick < last) Frame();
    return log;
  }

  int64_t now = 1000000;
  int32_t tick = 0;
  engine::InputFeed feed;
  engine::Script script;
  std::unique_ptr<engine::ScriptPlayer> player;
  std::function<void(int32_t)> beforeTrack;
  // Scripts play the mouse (finger 0 marked as the mouse); otherwise they play fingers.
  bool mouse = false;
  rt::Ref<AppCore> core;
  rt::Ref<DeviceScreen> screen;
  rt::Ref<TouchManager> touch;
  rt::Ref<DrawContext> g;
  std::vector<std::string> log;

 private:
  std::vector<std::pair<const Config::Field*, rt::Ref<rt::Object>>> saved_;
};

}  // namespace vmf::testing_input
