// The camera-centre limits shared by the fling of the map input and the touch gestures.
#pragma once

namespace game {

// x within 90 - 30 x cols and 30 x rows - 32; y at most the map's bottom, then at least 0 (so a
// map too small for both ends at 0).
void ClampCameraCentre();

}  // namespace game
