/*
 * Drives module D from a single screen and shares touch and drawing with TransferWatch. Start runs
 * the module's Init before mode 1 stores its status and code. Update passes the module this scene,
 * and Draw layers the background, the module and then the button.
 */
#include "game/online_scenes/transfer_host_scene.h"

#include "framework/draw/draw_context.h"
#include "framework/input/touch_layer.h"
#include "game/app/screen_manager.h"
#include "game/online/online_hub.h"
#include "game/online/online_module_d.h"
#include "game/online_scenes/transfer_code_scene.h"

namespace game {

bool TransferHostScene::Start() {
  GameScreenBase::Start();
  const rt::Ref<OnlineModuleD> d = OnlineModuleD::Instance();
  d->Init();
  if (mode_ == 1) {
    d->SetStatus(0);
    d->SetCode(rt::String(kSampleCode));
  }
  return true;
}

bool TransferHostScene::Update() {
  UpdateTick();
  // The flag is set before the push, so later updates of this host don't open the page again. The
  // module's update is skipped on that one tick.
  if (mode_ == 2 && !opened_) {
    opened_ = true;
    ScreenManager::Instance()->Push(TransferCodeScene::Create());
    return true;
  }
  OnlineModuleD::Instance()->Update(Self().As<vmf::Scene>());
  return true;
}

void TransferHostScene::Draw(const rt::Ref<vmf::DrawContext>& g) {
  DrawTick(g);
  const int32_t w = ButtonLayer ? ButtonLayer->GetLayoutWidth() : 240, h = ButtonLayer ? ButtonLayer->GetLayoutHeight() : 240;
  g->FillRect(0, 0, static_cast<float>(w), static_cast<float>(h), vmf::DrawContext::PackRgb(96, 140, 92));
  OnlineModuleD::Instance()->Draw(g);
  TransferWatch::DrawButton(g, w - 40, 8);
}

bool TransferHostScene::OnTouchEvent(const rt::Ref<rt::Object>& touchEvent) {
  return TransferWatch::OnTouch(touchEvent);
}

}  // namespace game
