// The score of a match from its four values and the player's four results.
#include "game/state/game_main.h"
#include "runtime/intmath.h"

namespace game {

int32_t GameMain::ComputeTotalScore() {
  int32_t score = 0;
  for (int32_t j = 0; j < 4; ++j) {
    const int32_t v = ProgressField37[j];
    const int32_t r = ProgressField38[j];
    // The first 50 result points count half the value each, every further point a third; the
    // two divisions are made separately.
    const int32_t part = r < 50 ? rt::MulWrap(r, v) / 2
                                : rt::MulWrap(v, rt::SubWrap(r, 50)) / 3 + rt::MulWrap(v, 50) / 2;
    score = rt::AddWrap(score, part);
  }
  return score;
}

}  // namespace game
