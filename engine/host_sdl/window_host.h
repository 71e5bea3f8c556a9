// The desktop window host on SDL2. The mouse is a mouse (the framework reads its point as it is),
// a touch screen's fingers are fingers, the wheel the two-finger pinch (see InputFeed), keys
// arrive by engine key code (Escape is the phone's back key), and the window's close button asks
// the application (Application::CloseRequested) before it ends the run. Alt+Enter switches full screen; F11 is the game's third soft key. Frames are
// paced to the target frame rate the game sets; the repainted frame comes from the frame output's
// presenter, or the window shows a plain colour when there is none; while the window still shows
// the last frame, only what changed in it is written and handed to the display. Its progress ends with the
// processor time its presents took ("present: N us ...") and the frames it ran.
//
// With a picture size set, the engine's screen is the window's shape in whole multiples of a scale
// (the one asked for, or the largest at which the shorter side holds the picture's shorter side),
// shown centred and unsmoothed, so pixel art stays sharp whatever the window's size; the first
// window is the picture's shape at the largest scale that fits the display. A landscape window thus gets a landscape screen, a portrait one a
// portrait screen, each laid out by the game for its shape.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/input_feed.h"
#include "engine/host_headless/script.h"

namespace engine {

struct WindowOptions {
  int32_t frames = 0;  // 0: until the window is closed or the application quits
  Script script;       // its screen size, when given, is the window's; its frame commands play as headless
  std::string screenshotDir;
  std::string dataPath;
  std::string persistentPath;
  std::string cachePath;
  std::string configPath;
  int32_t pictureWidth = 0;  // 0: the engine's screen is the window's whole drawing area
  int32_t pictureHeight = 0;
  int32_t scale = 0;        // 0: the largest whole scale that fits
  bool fullScreen = false;  // start in full screen
  // Keep the window's size, position and full screen in the preferences and start from them.
  bool rememberWindow = false;
  std::string title;  // the window's title; empty: the product's name
  std::function<void(const std::string& line)> progress;
};

struct WindowResult {
  int32_t ticks = 0;
  std::string failure;  // why the window could not run or what failed in it; empty when nothing did
};

class WindowHost {
 public:
  // Whether a window can be opened (a display server is reachable).
  static bool DisplayAvailable();
  static WindowResult Run(const WindowOptions& options);
  // SDL key code to engine key code; 0 for keys the engine has no code for.
  static int32_t EngineKeyCode(int32_t sdlKey);
  // One frame's SDL key events (sym, modifiers, down, repeat) into the feed. The two Shift keys are
  // the two soft keys: when both go down in one frame (a tool typing the right Shift presses the
  // left one with it), only the last pressed counts, and the other's release is dropped too.
  struct KeyEvent {
    int32_t sym = 0;
    int32_t modifiers = 0;
    bool down = false;
    bool repeat = false;
  };
  class KeyBatch {
   public:
    void Add(const KeyEvent& e) { events_.push_back(e); }
    void FeedTo(InputFeed& feed);

   private:
    std::vector<KeyEvent> events_;
    bool dropped_[2] = {false, false};  // left, right Shift: its press was dropped, so is its release
  };
  // Whether the key with those SDL modifiers is the window's own full-screen switch, which no
  // game sees.
  static bool IsFullScreenKey(int32_t sdlKey, int32_t sdlModifiers);
  // The largest whole scale (at least 1) at which a picture fits into an area.
  static int32_t FitScale(int32_t pictureW, int32_t pictureH, int32_t areaW, int32_t areaH);
  // The engine's screen for a drawing area: the area cut down to whole multiples of a scale, the
  // one asked for (above 0) or the largest that keeps the screen's shorter side at least the
  // picture's shorter side times the scale.
  static void ScreenForArea(int32_t pictureW, int32_t pictureH, int32_t scale, int32_t areaW, int32_t areaH,
                            int32_t& screenW, int32_t& screenH);
};

}  // namespace engine
