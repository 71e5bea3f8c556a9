// The walker's step towards its waypoint in 1/600 tile as a single call (walker_motion.h holds
// the step itself); the direction function; the ground height under a walker.
#include "game/state/game_main.h"
#include "game/walkers/screen_projection.h"
#include "game/walkers/walker_motion.h"
#include "runtime/intmath.h"

namespace game {

int32_t GameMain::DirectionAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t dx = rt::SubWrap(x2, x1), dy = rt::SubWrap(y2, y1);
  if (dx == 0 && dy == 0) return 0;
  const int32_t m = std::max(rt::AbsWrap(dx), rt::AbsWrap(dy));
  const int32_t r = rt::MulWrap(-15, dy) / m;
  const int32_t c = rt::MulWrap(15, dx) / m;
  const auto& T = ArcTanTable;
  if (r >= 0 && c >= 0) return (T[r][c] * 360 / 4096) % 360;
  if (r >= 0) return (T[r][-c] * -360 / 4096 + 180) % 360;
  if (c < 0) return (T[-r][-c] * 360 / 4096 + 180) % 360;
  return (T[-r][c] * -360 / 4096 + 360) % 360;
}

void GameMain::StepActor(int32_t i, int32_t b) { walker_motion::Step(CheckedWalkerPools{}, i, b); }

int32_t GameMain::GetEntityScreenY(int32_t i) { return GroundScreenY(ActorX[i], ActorY[i]); }

}  // namespace game
