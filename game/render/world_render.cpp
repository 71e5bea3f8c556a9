// Stand-ins of the world rendering until it lands: the redraw request, the effective character
// parameter, the road-neighbour test and the walker's value and icon; the renderers and the
// surface size callback draw nothing.
#include "game/state/game_main.h"

namespace game {

void GameMain::RequestRedraw() { RedrawRequested = true; }

int32_t GameMain::TileIs(int32_t row, int32_t col, int32_t kind, int32_t value) {
  return (TileGrid[row][col] == kind && ObjectGrid[row][col] / 20 * 20 == value / 20 * 20) ? 1 : 0;
}

int32_t GameMain::GetCharacterParam(int32_t row, int32_t param) {
  int32_t v = CharacterBaseParams[row][param] + ParamGlobalBonus[param];
  const int32_t actor = CharacterActor[row];
  if (actor >= 0 && ActorBonusRow[actor] >= 0) v += ParamBonusValues[ActorBonusRow[actor]][param];
  if (SelectedTableJRow >= 0 && TableJId[SelectedTableJRow] == 8) v = v * 115 / 100;
  return v > 100 ? 100 : v;
}

void GameMain::RenderTerrain(GameMain&, const rt::Ref<vmf::DrawContext>&) {}

void GameMain::RenderWorld(GameMain&, const rt::Ref<vmf::DrawContext>&) {}

void GameMain::WorldSurfaceSize(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  x = 0;
  y = 0;
  width = ScreenWidth;
  height = ScreenHeight;
}

}  // namespace game

namespace game {

int32_t GameMain::GetActorValue(int32_t walker) { return CharacterValue[ActorCharacter[walker]]; }

int32_t GameMain::GetActorIcon(int32_t walker) { return CharacterIcon[ActorCharacter[walker]]; }

}  // namespace game
