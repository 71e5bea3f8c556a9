// Plays the engine's audio sources. The window host's device pulls mixed frames from its own
// thread (Mix); the headless host's null device only moves the voices by the fake clock
// (Advance) and writes "audio start/stop/end <clip>" to the run log, so tests see what played.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/audio.h"

namespace engine {

struct Voice {
  enum State { kStopped, kPlaying, kPaused };
  std::shared_ptr<const ClipSamples> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  State state = kStopped;
  double position = 0.0;  // in clip frames
};

class AudioMixer {
 public:
  // The voice lives until the source drops it; the mixer holds it only while registered.
  static void Register(const std::shared_ptr<Voice>& voice);
  static void Unregister(const Voice* voice);

  // Guards every voice's fields.
  static std::mutex& Mutex();

  // Adds `frames` stereo frames at `rate` into `out` (interleaved left, right; not cleared here).
  static void Mix(float* out, int32_t frames, int32_t rate);
  // Moves every playing voice by `micros` without sound (the null device).
  static void Advance(int64_t micros);

  // "null" or the device's name; the hosts set it.
  static void SetDevice(const std::string& name, bool logEvents);
  static std::string Device();
  // Start, stop and end lines, written to the run log on the null device (lock held).
  static void Note(const char* what, const Voice& v);
  static float ListenerVolume();
  static void SetListenerVolume(float v);
  static int32_t PlayingCount();
  static void ResetForTests();
};

}  // namespace engine
