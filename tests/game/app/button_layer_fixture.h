// Scripted touches over the touch button layer: a recording scene on the game's scene stack paints
// the buttons of each case; what reaches it (values written through its setting interface and key
// events on the device screen) is logged with the frame's tick.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/app/scene.h"
#include "framework/input/device_screen.h"
#include "game/app/item_pool.h"
#include "game/app/screen_manager.h"
#include "game/app/touch_button_layer.h"
#include "tests/framework/input/touch_run_fixture.h"

namespace game_test {

inline std::string Hex(int32_t v) {
  std::ostringstream s;
  s << "0x" << std::hex << static_cast<uint32_t>(v);
  return s.str();
}

// Logs the device screen's key events as "tap M", "press M" (a new press), "hold M" (no new press)
// and "release M".
class KeyLog : public vmf::TouchManager {
 public:
  explicit KeyLog(std::vector<std::string>* log, const int32_t* tick) : log_(log), tick_(tick) {}
  void OnKeyPressed(int32_t mask) override {
    auto k = vmf::DeviceScreen::get_Instance()->get_ActiveKeyState();
    if ((k->Raw & mask) == 0) {
      tapping_ = mask;
      Add("tap " + Hex(mask));
    } else {
      Add(((k->Suppressed & mask) != 0 ? "hold " : "press ") + Hex(mask));
    }
    vmf::TouchManager::OnKeyPressed(mask);
  }
  void OnKeyReleased(int32_t mask) override {
    if (tapping_ == mask) {
      tapping_ = 0;
    } else {
      Add("release " + Hex(mask));
    }
    vmf::TouchManager::OnKeyReleased(mask);
  }
  void Add(const std::string& s) { log_->push_back(std::to_string(*tick_) + " " + s); }

 private:
  std::vector<std::string>* log_;
  const int32_t* tick_;
  int32_t tapping_ = 0;
};

// A scene that paints through a function and keeps its values by group.
class RecScene : public vmf::Scene {
 public:
  RecScene(int32_t id, std::vector<std::string>* log, const int32_t* tick) : Scene(id), log_(log), tick_(tick) {}
  void Draw(const rt::Ref<vmf::DrawContext>& g) override {
    if (paint) paint(g);
  }
  int32_t GetSetting(int32_t id) override { return values[id >> 16]; }
  void SetSetting(int32_t id, int32_t value) override {
    values[id >> 16] = value;
    log_->push_back(std::to_string(*tick_) + " set " + std::to_string(id >> 16) + "=" + std::to_string(value));
  }
  std::function<void(const rt::Ref<vmf::DrawContext>&)> paint;
  std::map<int32_t, int32_t> values;

 private:
  std::vector<std::string>* log_;
  const int32_t* tick_;
};

class ButtonLayerRun : public vmf::testing_input::TouchRunTest {
 protected:
  void SetUp() override {
    TouchRunTest::SetUp();
    Fresh();
  }
  void TearDown() override {
    game::TouchButtonLayer::ResetForTests();
    game::ItemPool::ResetForTests();
    game::ScreenManager::ResetInstance();
    TouchRunTest::TearDown();
  }

  // A new stack, layer and log with one recording scene on top.
  void Fresh() {
    feed.Reset();
    feed.BeginFrame(now, 300, 0.02f);
    now += 1000;
    log.clear();
    tick = 0;
    player.reset();
    beforeTrack = nullptr;
    game::TouchButtonLayer::ResetForTests();
    game::ItemPool::ResetForTests();
    game::ScreenManager::ResetInstance();
    vmf::DeviceScreen::ResetInstance();
    screen = vmf::DeviceScreen::get_Instance();
    touch = rt::New<KeyLog>(&log, &tick);
    screen->set_TouchManager(touch);
    layer = game::TouchButtonLayer::Instance();
    layer->set_Scale(100);
    layer->SetSize(240, 300);
    layer->FingerOffsetBase = 0;
    touch->AddLayer(layer);
    scene = Push(1);
  }

  rt::Ref<RecScene> Push(int32_t id) {
    auto s = rt::New<RecScene>(id, &log, &tick);
    game::ScreenManager::Instance()->Push(s);
    s->set_State(vmf::Scene::kUpdated);
    return s;
  }

  // Runs the script with the scene painting `paint` each frame.
  std::vector<std::string> RunWith(const std::string& script,
                                   std::function<void(const rt::Ref<vmf::DrawContext>&)> paint, int32_t extra = 1) {
    scene->paint = std::move(paint);
    return Run(script, extra);
  }

  static std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
  }

  rt::Ref<game::TouchButtonLayer> layer;
  rt::Ref<RecScene> scene;
};

}  // namespace game_test
