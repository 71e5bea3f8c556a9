// What the window host tells views of the platform laid over its window: the window's native id
// (an X11 window, 0 when there is none: a headless run, another display system), where the game's
// picture sits in the window's pixels, and one step it runs at the start of every frame (a
// toolkit's events, so a view over the window needs no thread of its own) and once more, told so,
// before the window goes. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

struct WindowPlace {
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowPlace&) const = default;
};

class HostWindow {
 public:
  static uint64_t X11Window();
  // The picture's place in the window's pixels; empty while no window shows it.
  static WindowPlace Picture();
  using FrameStep = std::function<void(bool windowClosing)>;
  // The step the host runs every frame; null removes it.
  static void SetFrameStep(FrameStep step);

  // Host side.
  static void HostSetX11Window(uint64_t id);
  static void HostSetPicture(WindowPlace place);
  static void HostRunFrameStep(bool windowClosing);
  static void ResetForTests();
};

}  // namespace engine
