// The camera helpers shared by the map input and the touch gestures.
#pragma once

#include <cstdint>

namespace game {

// x within 90 - 30 x cols and 30 x rows - 32; y at most the map's bottom, then at least 0 (so a
// map too small for both ends at 0).
void ClampCameraCentre();

// Starts the camera's pan from (fromX, fromY) to the sprite's lifted centre and hands the map to
// the pan: no cursor, no menu.
void StartPanToSprite(int32_t sprite, int32_t fromX, int32_t fromY);

}  // namespace game
