#include "game/build/map_input_script.h"
#include "game/state/game_main.h"

namespace game {

void GameMain::HandleInput(GameMain& scene) {
  ++MapInputScript::Calls;
  if (MapInputScript::Step) MapInputScript::Step(scene);
}

// Touches arrive with the map input.
void GameMain::HandleTouch() {}

}  // namespace game
