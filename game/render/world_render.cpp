// Stand-ins of the world rendering until it lands: the redraw request, the world's content
// callback (draws nothing) and the surface size callback.
#include "game/state/game_main.h"

namespace game {

void GameMain::RequestRedraw() { RedrawRequested = true; }

void GameMain::RenderWorld(GameMain&, const rt::Ref<vmf::DrawContext>&) {}

void GameMain::WorldSurfaceSize(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  x = 0;
  y = 0;
  width = ScreenWidth;
  height = ScreenHeight;
}

}  // namespace game
