// A main thread with a core, a device screen with one framework touch layer, a stack and a
// recording drawing context; the clock is fake and sleeping advances it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/scene_stack.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_manager.h"
#include "framework/input/touch_region.h"
#include "runtime/clock.h"

namespace vmf {

// The framework's scene-drawing layer: the paint draws the scenes from its first hook.
class SceneTouchLayer : public TouchLayer {
  RT_CLASS("test.SceneTouchLayer")

 public:
  SceneTouchLayer(int32_t w, int32_t h) : TouchLayer(w, h) {}
  void PreDraw(const rt::Ref<DrawContext>& g) override {
    if (auto* s = SceneStack::get_Current()) s->DrawScenes(g);
  }
};

class FrameworkSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Clock::SetSource([this] { return now.load(); });
    rt::SetSleepHook([this](int32_t ms) { now += ms > 0 ? ms : 0; });
    engine::Screen::HostSetSize(360, 240);  // scale 100 %: the layout is 360 x 240
    core = rt::New<AppCore>();
    for (const Config::Field& f : Config::Fields()) saved_.emplace_back(&f, f.get());
    Config::LogEnabled = false;
    core->Awake();
    AppCore::SetInstance(core);
    core->OnApplicationFocus(true);
    DeviceScreen::ResetInstance();
    screen = DeviceScreen::get_Instance();
    touch = rt::New<TouchManager>();
    layer = rt::New<SceneTouchLayer>(360, 240);
    touch->AddLayer(layer);
    screen->set_TouchManager(touch);
    TouchManager::set_CurrentLayer(layer);
    stack = std::make_unique<SceneStack>();
    g = rt::New<DrawContext>(360, 240);
    g->Recorder = [this](const std::string& line) { drawn.push_back(line); };
    DeviceScreen::set_SharedContext(g);
  }
  void TearDown() override {
    stack.reset();
    TouchManager::set_CurrentLayer(nullptr);
    AppCore::SetInstance(nullptr);
    DeviceScreen::ResetInstance();
    rt::Clock::SetSource(nullptr);
    rt::SetSleepHook(nullptr);
    engine::Screen::ResetForTests();
    for (auto& [field, value] : saved_) field->set(value);
  }

  // One tick with the given keys pressed for it, then the paint.
  void Tick(int32_t keys = 0) {
    screen->get_OwnKeyState()->Pending |= keys;  // down for this tick's poll, as a tap
    core->DrainTasks();
    stack->Tick();
    if (keys != 0) ReleaseKeys();
    screen->CommitSoftKeys();
    Paint();
  }
  // A frame with no key held, so the next tick's keys are fresh presses.
  void ReleaseKeys() {
    auto k = screen->get_OwnKeyState();
    k->Held = 0;
    k->History[static_cast<size_t>(k->HistoryIndex)] = 0;
    k->HistoryIndex = (k->HistoryIndex + 1) % KeyState::kHistoryLength;
  }
  // The paint: regions are registered anew.
  void Paint() {
    drawn.clear();
    stack->Draw();
  }
  void Touch(int32_t regionIndex, int32_t code) {
    auto record = rt::New<TouchRegionEvent>();
    record->Type = code;
    record->Region = layer->get_Regions().at(static_cast<size_t>(regionIndex));
    layer->OfferTouch(record);
  }
  bool Drew(const std::string& part) const {
    for (const auto& line : drawn)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::string Region(size_t i) const {
    const auto& r = layer->get_Regions().at(i);
    return std::to_string(r->Type) + " " + std::to_string(r->X) + "," + std::to_string(r->Y) + " " +
           std::to_string(r->Width) + "x" + std::to_string(r->Height) + " " + std::to_string(r->Id);
  }

  std::atomic<int64_t> now{1000000};  // the fake clock; workers sleep on it too
  rt::Ref<AppCore> core;
  rt::Ref<DeviceScreen> screen;
  rt::Ref<TouchManager> touch;
  rt::Ref<TouchLayer> layer;
  std::unique_ptr<SceneStack> stack;
  rt::Ref<DrawContext> g;
  std::vector<std::string> drawn;
  std::vector<std::pair<const Config::Field*, rt::Ref<rt::Object>>> saved_;
};

}  // namespace vmf
