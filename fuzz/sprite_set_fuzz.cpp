// Any bytes read as a sprite set give a set or a failure; a loaded set answers every frame's keys,
// boxes and regions without failing.
#include <cstddef>
#include <cstdint>

#include "framework/media/sprite_set.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rt::Ref<vmf::SpriteSet> set;
  try {
    set = rt::New<vmf::SpriteSet>(rt::ByteArray::FromRange(data, data + size));
  } catch (const rt::Exception&) {
    return 0;
  }
  const int32_t frames = set->GetFrameCount() < 64 ? set->GetFrameCount() : 64;
  set->CreateCache(2);
  for (int32_t f = 0; f < frames; ++f) {
    for (int32_t id : {f, f + 10000}) {
      set->GetFrameLayers(id);
      set->GetFrameBox(id);
      set->GetFrameRectangle(id);
      set->IsBlankFrame(id);
    }
    set->GetRegions(f, 2, 1);
  }
  set->GetUnionRect();
  return 0;
}
