// Getting on and off a transport: the height curve of the hop transports, and the scripts the
// periodic walker update runs by the transport's id while the walker's timer runs.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// The sprite's lift in pixels for timer values 10 to 19 of a hop (transports 13 and 14): a jump
// arc that lands at 0, as the last value stays on the sprite after the hop. Authored here until
// the game's data build generates its constant tables.
inline constexpr std::array<int32_t, 10> HeightCurveTable = {3, 6, 8, 9, 10, 9, 8, 6, 3, 0};

// One update of the boarding script of transport id g at timer value t; true when the script has
// finished (the hand-over follows). Ids without a script (0 and unknown ids) never finish.
bool RunBoardingScript(int32_t g, int32_t actor, int32_t t);

enum class AlightingStep { NoScript, GoesOn, Ended };
// One update of the alighting script of the ridden transport's id g at timer value t.
AlightingStep RunAlightingScript(int32_t g, int32_t actor, int32_t t);

}  // namespace game
