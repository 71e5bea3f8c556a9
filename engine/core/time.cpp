/*
 * Turns the host's microsecond clock into frame counts and seconds. BeginFrame updates them
 * together and the getters return what it stored, so the values stay the same throughout a frame.
 * Only the target rate and vsync count are atomic; the other fields have no protection between
 * threads.
 */
#include "engine/core/time.h"

#include <atomic>

namespace engine {

namespace {

struct State {
  int32_t frameCount = 0;
  int64_t startMicros = 0;
  int64_t frameMicros = 0;
  float time = 0.0f;
  float delta = 0.0f;
  float fixedDelta = 0.02f;
  std::atomic<int32_t> targetFrameRate{-1};  // written by scripts, read by the pacing host
  std::atomic<int32_t> vSync{0};
};

State& S() {
  static State s;
  return s;
}

}  // namespace

int32_t Time::FrameCount() { return S().frameCount; }
float Time::TimeSinceStart() { return S().time; }
float Time::DeltaTime() { return S().delta; }
float Time::FixedDeltaTime() { return S().fixedDelta; }
void Time::SetFixedDeltaTime(float seconds) { S().fixedDelta = seconds; }
int32_t Time::TargetFrameRate() { return S().targetFrameRate; }
void Time::SetTargetFrameRate(int32_t fps) { S().targetFrameRate = fps; }
int32_t Time::VSyncCount() { return S().vSync; }
void Time::SetVSyncCount(int32_t count) { S().vSync = count; }

// Whole microseconds, with the fraction dropped: 60 gives 16666 and 30 gives 33333.
int64_t Time::FramePeriodMicros() {
  int32_t fps = S().targetFrameRate;
  if (fps <= 0) fps = 60;
  return 1000000 / fps;
}

void Time::BeginFrame(int64_t nowMicros) {
  State& s = S();
  // The first frame sets both reference points to now, so its delta and time are 0. If the next
  // begins 16000 microseconds later, its delta is 0.016.
  if (s.frameCount == 0) {
    s.startMicros = nowMicros;
    s.frameMicros = nowMicros;
  }
  // Subtracted as integers and narrowed to float last, so a large clock value costs the delta no
  // precision.
  s.delta = static_cast<float>(static_cast<double>(nowMicros - s.frameMicros) / 1e6);
  s.time = static_cast<float>(static_cast<double>(nowMicros - s.startMicros) / 1e6);
  s.frameMicros = nowMicros;
  s.frameCount += 1;
}

void Time::ResetForTests() {
  State& s = S();
  s.frameCount = 0;
  s.startMicros = s.frameMicros = 0;
  s.time = s.delta = 0.0f;
  s.fixedDelta = 0.02f;
  s.targetFrameRate = -1;
  s.vSync = 0;
}

}  // namespace engine
