// A sound pack of silent clips for runs without the shipped sounds (the simulation program and
// tests): one short clip per sound number, each as long as the mixer keeps it playing.
#pragma once

#include <cstdint>

#include "framework/media/sprite_pack.h"

namespace game {

// Clips 0 to count - 1, each `millis` of 8-bit mono silence, named "silent N".
rt::Ref<vmf::SpritePack> SilentSoundPack(int32_t count = 16, int32_t millis = 50);

}  // namespace game
