// Sounds: an engine audio clip with a name, a channel (0 music, 1 effects), a loop count (-1 loops
// for ever, 0 plays once) and a pitch. They play through the sound manager's sources; every
// engine call they make runs on the main thread, posted there and waited for.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/audio.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class SoundClip : public rt::Object {
  RT_CLASS("vmf.SoundClip")

 public:
  // 0 no clip, 2 its source plays, 3 not playing (no source, or the source stopped or ended).
  static constexpr int32_t kNoClip = 0, kPlaying = 2, kStopped = 3;

  SoundClip(rt::Ref<engine::AudioClip> clip, int32_t channel, int32_t loopCount);
  ~SoundClip() override;

  void SetName(const rt::String& name) { name_ = name; }
  rt::String GetName() const { return name_; }
  void SetChannel(int32_t channel) { channel_ = channel; }
  int32_t GetChannel() const { return channel_; }
  // Sets an owned source's loop at once (main thread).
  void SetLoopCount(int32_t count);
  int32_t GetLoopCount() const { return loopCount_; }
  void SetPitch(float pitch);
  float GetPitch() const { return pitch_; }
  rt::Ref<engine::AudioClip> GetClip() const { return clip_; }
  rt::Ref<engine::AudioSource> GetSource() const;

  // Volume 0..255.
  virtual void Play(int32_t volume, bool mute) = 0;
  virtual void ApplyVolume(int32_t volume, bool mute) = 0;
  virtual void Stop() = 0;
  // Unloads the clip; the sound leaves the live sounds.
  virtual void Dispose();
  virtual int32_t GetState();
  rt::String ToString() const override;

  // How many sounds are constructed and not yet disposed of.
  static int32_t LiveCount();

 protected:
  rt::String name_;
  rt::Ref<engine::AudioClip> clip_;
  int32_t channel_;
  int32_t loopCount_;
  float pitch_ = 1.0f;
};

// A clip loaded from the built-in resources by name.
class ResourceSoundClip final : public SoundClip {
  RT_CLASS("vmf.ResourceSoundClip")

 public:
  using SoundClip::SoundClip;
  // The name without its extension (cut at the first dot; a pack read from its folder puts a head
  // before it, which is dropped). On channel 1, played once. A missing or corrupt clip gives a
  // sound without a clip and one log line.
  static rt::Ref<ResourceSoundClip> LoadByName(const rt::String& name);
  // The same for WAV bytes read elsewhere (null bytes: no clip).
  static rt::Ref<ResourceSoundClip> FromWav(const rt::String& name, const rt::ByteArray& bytes);
  // The resource path LoadByName reads.
  static rt::String ResourcePath(const rt::String& name);

  void Play(int32_t volume, bool mute) override;
  void ApplyVolume(int32_t volume, bool mute) override;
  void Stop() override;
  void Dispose() override;
  int32_t GetState() override { return SoundClip::GetState(); }

 private:
  void PlayStep(int32_t volume, bool mute);
  void ApplyVolumeStep(int32_t volume, bool mute);
  void StopStep();
};

// Runs engine audio work on the main thread and waits for it; at once when already there.
void OnAudioThread(const std::function<void()>& work);

}  // namespace vmf
