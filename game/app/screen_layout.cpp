#include "game/app/screen_layout.h"

#include "engine/core/screen.h"
#include "framework/input/device_screen.h"
#include "game/app/screen_manager.h"

namespace game {

namespace {

class SceneLayer : public vmf::TouchLayer {
 public:
  SceneLayer(int32_t w, int32_t h) : TouchLayer(w, h) {}
  void PreDraw(const rt::Ref<vmf::DrawContext>& g) override { ScreenManager::Instance()->DrawScenes(g); }
};

rt::Ref<ScreenLayout> g_layout;
rt::Ref<vmf::TouchLayer> g_layer;

}  // namespace

void ScreenLayout::Setup() {
  g_layout = rt::New<ScreenLayout>();
  g_layer = rt::New<SceneLayer>(engine::Screen::Width(), engine::Screen::Height());
  g_layout->AddLayer(g_layer);
  vmf::DeviceScreen::get_Instance()->set_TouchManager(g_layout);
}

rt::Ref<ScreenLayout> ScreenLayout::Instance() { return g_layout; }
rt::Ref<vmf::TouchLayer> ScreenLayout::ButtonLayer() { return g_layer; }

void ScreenLayout::ResetForTests() {
  g_layout = nullptr;
  g_layer = nullptr;
}

}  // namespace game
