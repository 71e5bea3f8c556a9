// Screen metrics as both hosts report them: size in device pixels, dpi, orientation, the safe area
// (no insets on the desktop) and full-screen state. Requests (resolution, full screen) are applied
// by the host at the start of the next frame, as a real display would.
#pragma once

#include <cstdint>

#include "engine/gfx/rect.h"

namespace engine {

enum class ScreenOrientation : int32_t {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

class Screen {
 public:
  static int32_t Width();
  static int32_t Height();
  static float Dpi();
  // Landscape left when wider than high, else portrait; a fixed requested orientation wins.
  static ScreenOrientation Orientation();
  static void SetOrientation(ScreenOrientation o);
  static bool AutorotateToPortrait();
  static void SetAutorotateToPortrait(bool on);
  static Rect SafeArea();
  static bool FullScreen();
  static void SetFullScreen(bool on);
  static void SetResolution(int32_t width, int32_t height, bool fullScreen);
  // Seconds before the display dims; -1 never, -2 the system setting.
  static int32_t SleepTimeout();
  static void SetSleepTimeout(int32_t seconds);

  // Host side.
  struct Request {
    bool resize = false;
    int32_t width = 0;
    int32_t height = 0;
    bool fullScreenChange = false;
    bool fullScreen = false;
  };
  static void HostSetSize(int32_t width, int32_t height);
  static void HostSetDpi(float dpi);
  static void HostSetFullScreen(bool on);
  // Takes (and clears) what the scripts asked for since the last call.
  static Request HostTakeRequest();
  static void ResetForTests();
};

}  // namespace engine
