// Stand-ins of the world rendering until it lands: the redraw request; the renderers and the
// surface size callback draw nothing.
#include "game/state/game_main.h"

namespace game {

void GameMain::RequestRedraw() { RedrawRequested = true; }

void GameMain::RenderTerrain(GameMain&, const rt::Ref<vmf::DrawContext>&) {}

void GameMain::RenderWorld(GameMain&, const rt::Ref<vmf::DrawContext>&) {}

void GameMain::WorldSurfaceSize(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  x = 0;
  y = 0;
  width = ScreenWidth;
  height = ScreenHeight;
}

}  // namespace game
