// Frame time as the scripts read it, and the frame settings they write. The frame driver advances
// it once per frame from the host's clock, so a headless run on a fake clock is deterministic.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  static int32_t FrameCount();    // frames begun since start-up; 1 during the first frame
  static float TimeSinceStart();  // seconds from start-up to the current frame's start
  static float DeltaTime();       // seconds between the previous frame's start and this one's
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  // Frames per second the host paces to; -1 (the default) means the host's own default rate.
  static int32_t TargetFrameRate();
  static void SetTargetFrameRate(int32_t fps);
  static int32_t VSyncCount();
  static void SetVSyncCount(int32_t count);
  // The period the host paces to, in microseconds: from the target frame rate, 60 frames a second
  // when none is set.
  static int64_t FramePeriodMicros();

  // Driver side.
  static void BeginFrame(int64_t nowMicros);
  static void ResetForTests();
};

}  // namespace engine
