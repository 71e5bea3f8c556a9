// Any bytes read as a WAV clip give a clip or a format failure; a clip holds whole frames of one
// or two channels at a rate it accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/audio.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rt::Ref<engine::AudioClip> clip;
  try {
    clip = engine::AudioClip::FromWav("fuzz", rt::ByteArray::FromRange(data, data + size));
  } catch (const rt::FormatException&) {
    return 0;
  }
  if (clip->channels() < 1 || clip->channels() > 2 || clip->frequency() < 1000) std::abort();
  if (clip->Samples()->data.size() != static_cast<size_t>(clip->samples()) * static_cast<size_t>(clip->channels()))
    std::abort();
  if (!(clip->length() >= 0.0f)) std::abort();
  return 0;
}
