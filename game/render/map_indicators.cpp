// The indicator pass over the map sprites: labels, value changes and the item and money pop-ups
// above walkers and buildings.
#include "framework/draw/draw_context.h"
#include "game/state/game_main.h"

namespace game {

void GameMain::RenderIndicators(const rt::Ref<vmf::DrawContext>&, int32_t) {}

}  // namespace game
