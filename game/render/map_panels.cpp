// The map screen's panels over the world picture: the bottom panel (message box, placement cost
// line, move panel, special view), the sliding information panel and the top bar.
#include "framework/draw/draw_context.h"
#include "game/state/game_main.h"

namespace game {

void GameMain::DrawPanels(const rt::Ref<vmf::DrawContext>&) {}

}  // namespace game
