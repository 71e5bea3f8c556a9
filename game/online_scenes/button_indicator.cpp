/*
 * Draws a button's sprite and registers the touch region for the same type and id, so the pressed
 * look follows the region this button itself adds. It must be called on each frame in which the
 * button should react.
 */
#include "game/online_scenes/button_indicator.h"

#include "framework/draw/draw_context.h"
#include "framework/draw/matrix3.h"
#include "framework/media/sprite_set.h"
#include "framework/media/system_images.h"
#include "game/app/touch_button_layer.h"
#include "runtime/scope_exit.h"

namespace game {

void ButtonIndicator::Draw(const rt::Ref<vmf::DrawContext>& g, int32_t systemSet, int32_t x, int32_t y,
                           int32_t type, int32_t id) {
  g->PushTranslate(0, 0);
  // Undoes the translation on the early return for a missing sprite set too.
  rt::OnExit restore([&] { g->PopTranslate(); });
  const rt::Ref<TouchButtonLayer> layer = TouchButtonLayer::Instance();
  const bool pressed = layer && layer->IsDown(type, id);
  const rt::Ref<vmf::SpriteSet> set = vmf::SystemImages::GetSprite(systemSet);
  if (!set) return;
  const vmf::SpriteKeyRecord* parts = set->GetFrameParts(0);
  const int32_t w = parts ? (*parts)[4] : 0, h = parts ? (*parts)[5] : 0;
  const int32_t ox = parts ? (*parts)[6] : 0, oy = parts ? (*parts)[7] : 0;
  if (pressed) {
    g->PushColor(1, 255, 255, 255, 128);
    g->PushMatrix(vmf::Matrix3::SharedScale(1.1f, 1.1f));
  }
  g->PushMatrix(vmf::Matrix3::SharedScale(0.5f, 0.5f));
  set->DrawFrame(g, 0, -1, static_cast<float>(x), static_cast<float>(y));
  g->PopMatrix();
  if (pressed) {
    g->PopMatrix();
    g->PopColor();
  }
  // The region ignores the 1.1 enlargement. With x 100, offset -40 and width 80 it starts at 80
  // and is 40 wide.
  TouchButtonLayer::Add(g, type, x + ox / 2, y + oy / 2, w / 2, h / 2, id);
}

}  // namespace game
