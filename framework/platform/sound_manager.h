// The process's sound manager: a pool of engine audio sources on one host object and two channels
// (0 music, 1 effects), each with a volume 0..255, a mute flag and an enable factor (music is
// switched off while another application plays audio). Looping sounds that play are registered
// and follow later channel changes; one-shot effects keep the volume they started with. A music
// interlude silences the music while one sound plays and brings it back a second after it ended.
//
// No lock: the pool, the lists and the singleton are used on the main thread; calls from other
// threads post their work there and wait.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/core/audio.h"
#include "framework/platform/sound_clip.h"
#include "runtime/object.h"

namespace vmf {

struct SoundSlot {
  rt::Ref<engine::AudioSource> source;
  rt::Ref<SoundClip> sound;  // null: the slot is free
};

class SoundManager : public rt::Object {
  RT_CLASS("vmf.SoundManager")

 public:
  static constexpr int32_t kChannels = 2;
  static constexpr int32_t kDefaultPoolSize = 4;
  static constexpr const char* kHostName = "SoundHost";
  // Milliseconds between the end of an interlude sound and the music's return.
  static constexpr int64_t kInterludeWaitMs = 1000;

  SoundManager();

  // Made on first use (on the main thread).
  static rt::Ref<SoundManager> Instance();
  // Whether the instance exists, without making it.
  static bool Exists();
  // Disposes of the instance there is and makes a new one.
  static rt::Ref<SoundManager> Reset();
  // Stops every registered sound; the instance is gone until the next Instance.
  void Dispose();

  // A channel outside 0..1 raises the index failure.
  void SetVolume(int32_t channel, int32_t volume);
  int32_t GetVolume(int32_t channel) const;
  void SetMute(int32_t channel, bool mute);
  bool GetMute(int32_t channel) const;
  // Sets both channels' volumes and mutes again with their stored values.
  void ApplySettings();
  // Plays on the sound's channel at its volume × factor, with its mute.
  void Play(const rt::Ref<SoundClip>& sound);
  void Stop(const rt::Ref<SoundClip>& sound);
  void StopAll();

  // Main thread only.
  rt::Ref<engine::AudioSource> GetSource(const SoundClip* sound) const;
  void Register(const rt::Ref<SoundClip>& sound);
  void Unregister(const SoundClip* sound);
  void ReleaseSlot(int32_t index);
  void ReleaseSound(const SoundClip* sound);
  void AssignSlot(int32_t index, const rt::Ref<SoundClip>& sound);
  // Slots past the new count are released and their sources destroyed; a negative count raises
  // the argument failure and leaves the pool alone.
  void SetPoolSize(int32_t count);
  int32_t GetPoolSize() const { return static_cast<int32_t>(pool_.size()); }
  const std::vector<SoundSlot>& GetPool() const { return pool_; }
  const std::vector<rt::Ref<SoundClip>>& GetRegistered() const { return registered_; }

  void SetChannelEnabled(int32_t channel, int32_t on);
  void CheckOtherAudio();
  bool IsOtherAudioPlaying();
  void RequestReinit() { reinit_.store(true); }
  void ReinitIfRequested();

  void PlayInterlude(const rt::Ref<SoundClip>& sound);
  void EndInterlude();
  // Once per frame.
  void UpdateInterlude();
  int32_t GetInterludeState() const { return interludeState_; }
  int32_t GetSavedMusicVolume() const { return savedMusicVolume_; }

 private:
  static int32_t Channel(int32_t channel);
  int32_t Level(int32_t channel) const;
  void AddSlots(int32_t from, int32_t to);
  void StepInterlude();

  std::atomic<int32_t> volume_[kChannels] = {127, 127};
  std::atomic<bool> mute_[kChannels] = {false, false};
  std::vector<rt::Ref<SoundClip>> registered_;
  std::vector<SoundSlot> pool_;
  std::atomic<bool> reinit_{false};
  bool otherAudio_ = false;
  std::atomic<int32_t> factor_[kChannels] = {1, 1};
  int32_t interludeState_ = 0;
  rt::Ref<SoundClip> interludeSound_;
  int64_t interludeStamp_ = 0;
  int32_t savedMusicVolume_ = -1;
  bool interludeBusy_ = false;
};

}  // namespace vmf
