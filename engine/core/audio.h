// Engine audio as scripts use it: clips (PCM WAV, 8 or 16 bits, mono or stereo, any rate), sources
// on game objects that play a clip with volume, pitch and loop, and the listener's overall volume.
// Sources are touched on the main thread; the mixer (audio_mixer.h) plays them on whatever thread
// the host's device runs, so every playback state a source reads is the mixer's, under its lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace engine {

// Decoded samples, shared by the clip and every voice playing it.
struct ClipSamples {
  std::string name;
  int32_t channels = 1;
  int32_t frequency = 0;
  std::vector<float> data;  // interleaved, -1..1
  int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(data.size()) / channels : 0; }
};

class AudioClip : public Object {
  RT_CLASS("AudioClip")

 public:
  // Decodes a RIFF WAVE file. Anything but 8- or 16-bit PCM with one or two channels, or a file
  // cut short, raises the format failure naming the clip.
  static rt::Ref<AudioClip> FromWav(const rt::String& name, const rt::Array<uint8_t>& bytes);

  int32_t channels() const { return samples_->channels; }
  int32_t frequency() const { return samples_->frequency; }
  int32_t samples() const { return static_cast<int32_t>(samples_->Frames()); }
  float length() const;
  std::shared_ptr<const ClipSamples> Samples() const { return samples_; }

 private:
  explicit AudioClip(std::shared_ptr<const ClipSamples> s) : samples_(std::move(s)) {}
  std::shared_ptr<const ClipSamples> samples_;
};

struct Voice;

class AudioSource : public Component {
  RT_CLASS("AudioSource")

 public:
  AudioSource();
  ~AudioSource() override;

  rt::Ref<AudioClip> clip() const { return clip_; }
  // A new clip stops what was playing.
  void set_clip(const rt::Ref<AudioClip>& clip);
  float volume() const;
  void set_volume(float v);  // clamped to 0..1
  float pitch() const;
  void set_pitch(float p);  // speed factor; 0 holds the position
  bool loop() const;
  void set_loop(bool on);
  bool playOnAwake = true;  // kept for scripts; sources made from code start only on Play

  // Seconds into the clip; setting it moves the position (clamped to the clip).
  float time() const;
  void set_time(float seconds);
  bool isPlaying() const;

  void Play();  // from the start (a paused source restarts too)
  void Pause();
  void UnPause();
  void Stop();

 protected:
  void DestroyNow() override;

 private:
  rt::Ref<AudioClip> clip_;
  std::shared_ptr<Voice> voice_;
};

class AudioListener {
 public:
  // Overall volume 0..1 applied after every source's own.
  static float volume();
  static void set_volume(float v);
};

}  // namespace engine
