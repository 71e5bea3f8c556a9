#include "apps/game_shell.h"

#include "apps/game_settings.h"
#include "engine/core/frame_driver.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/key_code.h"
#include "engine/core/screen.h"
#include "framework/app/config.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/scene.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"

namespace vmf_apps {

namespace {

// A scene that asks for nothing: the run's frames pass through the stack's loop. Until the game
// lands it shows the busy display.
class IdleScene : public vmf::Scene {
 public:
  explicit IdleScene(vmf::SceneStack* stack) : vmf::Scene(0), stack_(stack) {}
  void Draw(const rt::Ref<vmf::DrawContext>& g) override {
    stack_->DrawBusyIndicator(g, 160, static_cast<int32_t>(0xFF000000u), kBusyText);
  }
  static constexpr const char* kBusyText = "Loading...";

 private:
  vmf::SceneStack* stack_;
};

// The screen's one layer: the scenes are painted in its paint hook.
class SceneLayer : public vmf::TouchLayer {
 public:
  SceneLayer(vmf::SceneStack* stack, int32_t w, int32_t h) : TouchLayer(w, h), stack_(stack) {}
  void PreDraw(const rt::Ref<vmf::DrawContext>& g) override { stack_->DrawScenes(g); }

 private:
  vmf::SceneStack* stack_;
};

}  // namespace

GameShell::GameShell() : stack_(rt::New<vmf::SceneStack>()) { SetInstance(this); }

void GameShell::OnStart() {
  vmf::AppCore::OnStart();
  if (Output) Output(vmf::Config::OffDevice ? "settings: off device" : "settings: on device");
  SetLogicalSize(240, 280);
  touch_ = rt::New<vmf::TouchManager>();
  touch_->AddLayer(rt::New<SceneLayer>(stack_.Get(), engine::Screen::Width(), engine::Screen::Height()));
  vmf::DeviceScreen::get_Instance()->set_TouchManager(touch_);
  stack_->Push(rt::New<IdleScene>(stack_.Get()));
}

void GameShell::OnFrame() {
  namespace key = engine::KeyCode;
  if (entryOpen_) {
    // The desktop's keys as the device's: arrows, select and back.
    static constexpr struct {
      int32_t code, mask;
    } kKeys[] = {{key::LeftArrow, vmf::DeviceScreen::kKeyLeft},   {key::UpArrow, vmf::DeviceScreen::kKeyUp},
                 {key::RightArrow, vmf::DeviceScreen::kKeyRight}, {key::DownArrow, vmf::DeviceScreen::kKeyDown},
                 {key::Return, vmf::DeviceScreen::kKeySelect},    {key::Escape, vmf::GuiDialog::kKeyBack}};
    for (const auto& k : kKeys)
      if (engine::Input::GetKeyDown(k.code)) vmf::DeviceScreen::get_Instance()->TapKey(k.mask);
  }
  if (entryOpen_ && get_GuiDialog().get_Mode() == 0) {
    entryOpen_ = false;
    if (Output)
      Output("text entry: " + std::to_string(get_TextEntryState()) + " \"" + get_TextEntryTarget().ToUtf8() + "\"");
  }
  if (!entryOpen_ && engine::Input::GetKeyDown(key::F1 + 1)) {
    vmf::Config::InAppTextEntry = true;
    OpenTextEntry("Name", "", nullptr, "OK", "Cancel");
    entryOpen_ = true;
  }
  if (vmf::Config::DebugKeys && engine::Input::GetKeyDown(key::F1 + 2)) vmf::FrameProfiler::Cycle();
  stack_->Tick();
}

void GameShell::OnDraw() {
  ++draws_;
  stack_->Draw();
}

void GameShell::OnApplicationQuit() {
  vmf::AppCore::OnApplicationQuit();
  if (Output)
    Output("shutdown: " + std::to_string(get_FrameCount()) + " updates, " + std::to_string(draws_) + " repaints");
}

void GameShell::RegisterFirstScene() {
  GameSettings::Register();
  engine::FrameDriver::SetFirstScene([] {
    auto host = engine::GameObject::Create("GameHost");
    host->AddComponent<GameShell>();
  });
}

}  // namespace vmf_apps
