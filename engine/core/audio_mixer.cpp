/*
 * Keeps the registered voices and mixes the playing ones into a stereo buffer, or just moves them
 * along in time when no sound is wanted. Mix and Advance both go through Step, which loops or ends
 * a voice, so the two must not cover the same span of time or positions move twice. One mutex
 * guards the mixer's settings and the fields of every registered voice.
 */
#include "engine/core/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/run_log.h"

namespace engine {

namespace {

struct MixerState {
  std::mutex mu;
  std::vector<std::shared_ptr<Voice>> voices;
  float listener = 1.0f;
  std::string device = "null";
  bool logEvents = true;
};
// Never destroyed: sources held by other statics unregister from it while the program exits.
MixerState& M() {
  static MixerState* m = new MixerState;
  return *m;
}

// Moves a playing voice by `step` frames; false once a voice without loop has run off its end.
bool Step(Voice& v, double step) {
  const double frames = static_cast<double>(v.clip ? v.clip->Frames() : 0);
  // With 100 frames, position 90 and step 250, a looping voice reaches 340 and wraps to 40. The
  // remainder is needed because one step can span several clip lengths.
  v.position += step;
  if (v.position < frames) return true;
  if (v.loop && frames > 0) {
    v.position = std::fmod(v.position, frames);
    return true;
  }
  v.position = 0.0;
  v.state = Voice::kStopped;
  AudioMixer::Note("end", v);
  return false;
}

}  // namespace

std::mutex& AudioMixer::Mutex() { return M().mu; }

void AudioMixer::Register(const std::shared_ptr<Voice>& voice) {
  std::lock_guard<std::mutex> lock(M().mu);
  M().voices.push_back(voice);
}

void AudioMixer::Unregister(const Voice* voice) {
  std::lock_guard<std::mutex> lock(M().mu);
  auto& vs = M().voices;
  // Matches by address and does nothing when the voice is absent, so repeated calls are harmless.
  vs.erase(std::remove_if(vs.begin(), vs.end(), [voice](const auto& v) { return v.get() == voice; }), vs.end());
}

// Adds to the buffer rather than overwriting it, so the caller supplies 2 * frames floats already
// holding silence or other sound. The sum is not limited to -1..1.
void AudioMixer::Mix(float* out, int32_t frames, int32_t rate) {
  std::lock_guard<std::mutex> lock(M().mu);
  if (rate <= 0) return;
  for (const auto& vp : M().voices) {
    Voice& v = *vp;
    if (v.state != Voice::kPlaying || !v.clip || v.clip->Frames() == 0) continue;
    const ClipSamples& c = *v.clip;
    const int64_t n = c.Frames();
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device steps by 0.5.
    const double step = static_cast<double>(c.frequency) * std::max(0.0f, v.pitch) / rate;
    const float gain = v.volume * M().listener;
    for (int32_t i = 0; i < frames && v.state == Voice::kPlaying; ++i) {
      // Linear interpolation between the two frames around the position.
      const int64_t a = static_cast<int64_t>(v.position);
      // Past the last frame a loop blends into frame 0, while a single play holds the last frame,
      // keeping the index in range.
      const int64_t b = a + 1 < n ? a + 1 : (v.loop ? 0 : a);
      const float t = static_cast<float>(v.position - static_cast<double>(a));
      for (int ch = 0; ch < 2; ++ch) {
        const int32_t src = c.channels == 1 ? 0 : ch;
        const float s0 = c.data[static_cast<size_t>(a * c.channels + src)];
        const float s1 = c.data[static_cast<size_t>(b * c.channels + src)];
        out[2 * i + ch] += (s0 + (s1 - s0) * t) * gain;
      }
      // The result can be ignored because an ended voice is no longer kPlaying, which stops the
      // inner loop.
      Step(v, step);
    }
  }
}

void AudioMixer::Advance(int64_t micros) {
  std::lock_guard<std::mutex> lock(M().mu);
  if (micros <= 0) return;
  for (const auto& vp : M().voices) {
    Voice& v = *vp;
    if (v.state != Voice::kPlaying || !v.clip) continue;
    // Half a second, 500000 micros, of a 22050 Hz clip at pitch 1 moves it 11025 frames.
    Step(v, static_cast<double>(micros) * v.clip->frequency * std::max(0.0f, v.pitch) / 1e6);
  }
}

void AudioMixer::SetDevice(const std::string& name, bool logEvents) {
  std::lock_guard<std::mutex> lock(M().mu);
  M().device = name;
  M().logEvents = logEvents;
}

std::string AudioMixer::Device() {
  std::lock_guard<std::mutex> lock(M().mu);
  return M().device;
}

// The caller must already hold the mutex; locking here would deadlock, since Step calls this from
// inside Mix and Advance.
void AudioMixer::Note(const char* what, const Voice& v) {
  if (!M().logEvents) return;
  RunLog::Add(std::string("audio ") + what + " " + (v.clip ? v.clip->name : std::string("(no clip)")));
}

float AudioMixer::ListenerVolume() {
  std::lock_guard<std::mutex> lock(M().mu);
  return M().listener;
}

void AudioMixer::SetListenerVolume(float v) {
  std::lock_guard<std::mutex> lock(M().mu);
  M().listener = std::clamp(v, 0.0f, 1.0f);
}

int32_t AudioMixer::PlayingCount() {
  std::lock_guard<std::mutex> lock(M().mu);
  int32_t n = 0;
  for (const auto& v : M().voices) n += v->state == Voice::kPlaying ? 1 : 0;
  return n;
}

void AudioMixer::ResetForTests() {
  std::lock_guard<std::mutex> lock(M().mu);
  // Voices stay registered, as their sources still exist, and no stop events are logged.
  for (const auto& v : M().voices) v->state = Voice::kStopped;
  M().listener = 1.0f;
  M().device = "null";
  M().logEvents = true;
}

}  // namespace engine
