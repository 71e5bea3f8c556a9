// The desktop window host on SDL2. The left mouse button is finger 0, the wheel the two-finger
// pinch (see InputFeed), keys arrive by engine key code, and the window's close button sends the
// quit message. Frames are paced to the target frame rate the game sets; the repainted frame comes
// from the frame output's presenter, or the window shows a plain colour when there is none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/host_headless/script.h"

namespace engine {

struct WindowOptions {
  int32_t frames = 0;  // 0: until the window is closed or the application quits
  Script script;       // its screen size is the window's; its frame commands play as headless
  std::string dataPath;
  std::string persistentPath;
  std::string cachePath;
  std::function<void(const std::string& line)> progress;
};

class WindowHost {
 public:
  // Whether a window can be opened (a display server is reachable).
  static bool DisplayAvailable();
  // Runs until closed; false (with a message on standard error) when the window cannot be made.
  static bool Run(const WindowOptions& options);
  // SDL key code to engine key code; 0 for keys the engine has no code for.
  static int32_t EngineKeyCode(int32_t sdlKey);
};

}  // namespace engine
