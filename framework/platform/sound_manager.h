// Stand-in of the platform's sound manager: two channels (0 music, 1 effects), each with a volume
// 0..255 and a mute switch, that play sound clips at their channel's volume. The clips it played
// follow later volume changes.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/platform/sound_clip.h"
#include "runtime/object.h"

namespace vmf {

class SoundManager : public rt::Object {
  RT_CLASS("vmf.SoundManager")

 public:
  static constexpr int32_t kChannels = 2;

  // Created on first use.
  static rt::Ref<SoundManager> Instance();
  // Whether the instance exists yet (without making it).
  static bool Exists();
  static void ResetForTests();

  // Volume 0..255 (clamped); a channel outside the two is ignored.
  void SetVolume(int32_t channel, int32_t volume);
  int32_t GetVolume(int32_t channel) const;
  void SetMute(int32_t channel, bool mute);
  bool IsMuted(int32_t channel) const;
  // Hands the channels' volumes to every clip it played.
  void ApplySettings();
  // Plays the clip from its start on its channel; a sample plays once whatever its loop count.
  void Play(const rt::Ref<SoundClip>& clip, bool sample = false);

 private:
  float Level(int32_t channel) const;
  int32_t volume_[kChannels] = {255, 255};
  bool mute_[kChannels] = {false, false};
  std::vector<rt::Ref<SoundClip>> played_;
};

}  // namespace vmf
