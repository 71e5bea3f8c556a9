// The walker sprite's frames: the facing quadrants and every frame number the step, the waits,
// the screen-space flight and the kind-86 rule compute (walk-cycle offsets 0 to 2). The walker
// sprite set must hold each of them; data/uses.tsv lists the same ranges.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// The facing quadrant 0 to 3 of a heading in degrees, for frames drawn in map space.
inline int32_t WalkerFacing(int32_t heading) { return ((495 - heading) % 360) / 90; }
// The same for frames of the screen-space flight.
inline int32_t WalkerScreenFacing(int32_t heading) { return ((450 - heading) % 360) / 90; }

struct FrameRange {
  int32_t first, last;
  const char* use;
};

inline constexpr std::array<FrameRange, 10> WalkerFrameRanges = {{
    {0, 11, "on foot: walking and standing by facing (standing and party waits 0, 3, 6, 9)"},
    {16, 19, "inside a kind-86 building, by facing"},
    {100, 111, "transport 14"},
    {121, 131, "transport 1"},
    {140, 158, "transports 4 to 7"},
    {162, 175, "transport 8, two frames by facing (also in flight)"},
    {214, 217, "transports 2 and 3"},
    {221, 231, "transport 9, two frames by facing (also in flight)"},
    {244, 247, "transport 12"},
    {260, 271, "transport 13"},
}};

inline bool IsWalkerFrame(int32_t frame) {
  for (const FrameRange& r : WalkerFrameRanges)
    if (frame >= r.first && frame <= r.last) return true;
  return false;
}

}  // namespace game
