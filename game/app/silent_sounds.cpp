/*
 * Builds one silent WAV in memory and hands it to each sound number's clip, then turns the music
 * numbers into endless loops on channel 0 while the rest stay on channel 1.
 */
#include "game/app/silent_sounds.h"

#include <string>

#include "game/app/app_manager.h"

namespace game {

namespace {

void PutLe(rt::ByteArray& b, int32_t at, uint32_t v, int32_t bytes) {
  for (int32_t i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

rt::ByteArray SilentWav(int32_t millis) {
  constexpr int32_t kRate = 8000;
  const int32_t samples = kRate * millis / 1000;
  rt::ByteArray b(44 + samples);
  const char* riff = "RIFF____WAVEfmt ";
  for (int32_t i = 0; i < 16; ++i) b[i] = static_cast<uint8_t>(riff[i]);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples. At 50 ms there
  // are 400 samples, so 436.
  PutLe(b, 4, static_cast<uint32_t>(36 + samples), 4);
  PutLe(b, 16, 16, 4);
  PutLe(b, 20, 1, 2);  // PCM
  PutLe(b, 22, 1, 2);  // mono
  PutLe(b, 24, kRate, 4);
  PutLe(b, 28, kRate, 4);
  PutLe(b, 32, 1, 2);
  PutLe(b, 34, 8, 2);
  const char* data = "data";
  for (int32_t i = 0; i < 4; ++i) b[36 + i] = static_cast<uint8_t>(data[i]);
  PutLe(b, 40, static_cast<uint32_t>(samples), 4);
  // Unsigned 8-bit PCM rests at 128; zeros would be full negative swing.
  for (int32_t i = 0; i < samples; ++i) b[44 + i] = 128;
  return b;
}

}  // namespace

rt::Ref<vmf::SpritePack> SilentSoundPack(int32_t count, int32_t millis) {
  const rt::ByteArray wav = SilentWav(millis);
  rt::Array<rt::Ref<vmf::SoundClip>> clips(count);
  for (int32_t i = 0; i < count; ++i) {
    clips[i] = vmf::ResourceSoundClip::FromWav(rt::String(("silent " + std::to_string(i)).c_str()), wav);
    clips[i]->SetChannel(1);
  }
  // Music numbers at or above count have no clip and are skipped.
  for (int32_t n : AppManager::MusicClips())
    if (n < count) {
      clips[n]->SetLoopCount(-1);
      clips[n]->SetChannel(0);
    }
  auto pack = rt::New<vmf::SpritePack>();
  pack->set_Resources(clips);
  return pack;
}

}  // namespace game
