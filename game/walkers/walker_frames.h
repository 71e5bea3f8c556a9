// The walker sprite's frames: the facing quadrants and every frame number the step, the waits,
// the screen-space flight, getting on and off transports and the visits compute (walk-cycle
// offsets 0 to 2). The walker sprite set must hold each of them; data/uses.tsv lists the same
// ranges.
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

inline constexpr std::array<FrameRange, 16> WalkerFrameRanges = {{
    {0, 11, "on foot: walking and standing by facing (standing and party waits 0, 3, 6, 9; 3 inside a kind-117 building)"},
    {16, 19, "inside a kind-86 building, by facing (17 on its first ticks)"},
    {24, 27, "the second figure standing on a swaying transport (10 and 11), by facing"},
    {91, 94, "inside a kind-86 building, four steps"},
    {100, 111, "transport 14"},
    {120, 131, "transport 1 (120 to 129 getting on and off)"},
    {140, 158, "transports 4 to 7"},
    {160, 175, "transport 8, two frames by facing (also in flight; 160 to 163 getting on and off)"},
    {190, 193, "transport 11, by facing"},
    {200, 203, "transport 10, by facing"},
    {210, 217, "transports 2 and 3 (210 to 213 getting on and off)"},
    {220, 231, "transport 9, two frames by facing (also in flight; 220 getting on and off)"},
    {240, 247, "transport 12 (240 to 243 getting on and off)"},
    {250, 257, "inside a kind-102 building, staged"},
    {260, 271, "transport 13"},
    {280, 285, "the kind-116 ride: still and two lifted frames, three per GameMain.ProgressField35 (0 or 1)"},
}};

inline bool IsWalkerFrame(int32_t frame) {
  for (const FrameRange& r : WalkerFrameRanges)
    if (frame >= r.first && frame <= r.last) return true;
  return false;
}

}  // namespace game
