// A walker's composite value from its base value: the bonus of its count, the lift of the first
// table-J row when that row is chosen, and the cap. GetCompositeValue and the walker step share it.
#pragma once

#include <cstdint>

#include "game/state/game_main.h"

namespace game {

inline int32_t CompositeValueOf(int32_t v, int32_t count) {
  const int32_t x = count;
  const int32_t bonus = x < 1 ? 0 : x == 1 ? 2 : x <= 4 ? x + 1 : x <= 10 ? 6 : 8;
  if (v >= 1) v += bonus;
  if (GameMain::SelectedTableJRow >= 0 && GameMain::TableJId[GameMain::SelectedTableJRow] == 0) v += 10;
  return v > 999 ? 999 : v;
}

}  // namespace game
