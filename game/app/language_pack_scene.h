// Stand-in of the user language packs' scene until it lands: the title's indicator is a plain
// marker while a user pack is applied, with its button, and a touch on that button is consumed
// and logged.
#pragma once

#include <functional>

#include "framework/app/log.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_region.h"
#include "game/app/touch_button_layer.h"

namespace game {

class LanguagePackScene {
 public:
  static constexpr int32_t IndicatorType = 3, IndicatorId = 20160614;
  // Set while a user language pack is applied.
  static inline bool UserPackApplied = false;

  static void DrawIndicator(const rt::Ref<vmf::DrawContext>& g, const std::function<void()>& /*onChanged*/,
                            int32_t /*anchor*/) {
    if (!UserPackApplied) return;
    g->SetColorRgb(255, 255, 255);
    g->FillRect(222, 2, 16, 12);
    g->SetColorRgb(0, 0, 0);
    g->DrawRect(222, 2, 15, 11);
    TouchButtonLayer::Add(g, IndicatorType, 222, 2, 16, 12, IndicatorId);
  }

  // False (consumed) for the indicator's button; its release would open the packs' scene.
  static bool Open(const rt::Ref<rt::Object>& touchEvent) {
    const auto e = touchEvent.As<vmf::TouchRegionEvent>();
    if (!e || !e->Region || e->Region->Type != IndicatorType || e->Region->Id != IndicatorId) return true;
    if (e->Type == 1) vmf::Log::Print(rt::String("language packs: the indicator was released"));
    return false;
  }
};

}  // namespace game
