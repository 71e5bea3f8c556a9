#include "apps/game_shell.h"

#include "apps/touch_test.h"
#include "engine/core/frame_driver.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "framework/input/device_screen.h"
#include "framework/media/pixel_image.h"
#include "framework/media/resource_loader.h"
#include "game/state/game_config.h"

namespace vmf_apps {

GameShell::GameShell() : stack_(rt::New<vmf::SceneStack>()) { SetInstance(this); }

void GameShell::OnStart() {
  vmf::AppCore::OnStart();
  SetLogicalSize(240, 280);
  touch_ = rt::New<vmf::TouchManager>();
  const int32_t w = engine::Screen::Width(), h = engine::Screen::Height();
  touch_->AddLayer(TouchTest::MakeLayer(stack_.Get(), w, h));
  vmf::DeviceScreen::get_Instance()->set_TouchManager(touch_);
  stack_->Push(TouchTest::MakeScene());
}

void GameShell::OnFrame() { stack_->Tick(); }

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
  game::GameConfig::Register();
  vmf::ResourceLoader::Register();
  vmf::PixelImage::InstallHooks();
  engine::FrameDriver::SetFirstScene([] {
    auto host = engine::GameObject::Create("GameHost");
    host->AddComponent<GameShell>();
  });
}

}  // namespace vmf_apps
