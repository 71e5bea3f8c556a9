#include "apps/game_shell.h"

#include "engine/core/frame_driver.h"
#include "engine/core/game_object.h"
#include "framework/app/scene.h"

namespace vmf_apps {

namespace {

// A scene that asks for nothing: the run's frames pass through the stack's loop.
class IdleScene : public vmf::Scene {
 public:
  IdleScene() : vmf::Scene(0) {}
};

}  // namespace

GameShell::GameShell() : stack_(rt::New<vmf::SceneStack>()) { SetInstance(this); }

void GameShell::OnStart() {
  vmf::AppCore::OnStart();
  SetLogicalSize(240, 280);
  stack_->Push(rt::New<IdleScene>());
}

void GameShell::OnFrame() { stack_->Tick(); }

void GameShell::OnDraw() { ++draws_; }

void GameShell::OnApplicationQuit() {
  vmf::AppCore::OnApplicationQuit();
  if (Output)
    Output("shutdown: " + std::to_string(get_FrameCount()) + " updates, " + std::to_string(draws_) + " repaints");
}

void GameShell::RegisterFirstScene() {
  engine::FrameDriver::SetFirstScene([] {
    auto host = engine::GameObject::Create("GameHost");
    host->AddComponent<GameShell>();
  });
}

}  // namespace vmf_apps
