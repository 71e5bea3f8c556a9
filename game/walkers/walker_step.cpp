// The walker's step towards its waypoint in 1/600 tile as a single call (walker_motion.h holds
// the step itself); the direction function; the ground height under a walker.
#include "game/state/game_main.h"
#include "game/walkers/screen_projection.h"
#include "game/walkers/walker_motion.h"
#include "runtime/intmath.h"

namespace game {

int32_t GameMain::DirectionAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return walker_motion::AngleOver(ArcTanTable, x1, y1, x2, y2);
}

void GameMain::StepActor(int32_t i, int32_t b) { walker_motion::Step(CheckedWalkerPools{}, i, b); }

int32_t GameMain::GetEntityScreenY(int32_t i) { return GroundScreenY(ActorX[i], ActorY[i]); }

}  // namespace game
