// The script of a run, headless or in a window: the one description of its format. One command
// per line; '#' starts a comment; blank lines are skipped. Words are separated by spaces or tabs.
//
// Settings, in effect from the start of the run wherever they stand:
//   screen W H [DPI]          device screen in pixels (default 1280 720, dpi 96)
//   logical W H               touch and wheel coordinates are in a W x H screen stretched over the
//                             device screen (default: device pixels)
//   answer CODE               the next native message box answers CODE (in order of the lines)
//   start MILLIS              the fake clock's start, milliseconds since 1970
//   pace MS                   headless: each frame lasts at least MS milliseconds of real time
//                             (0 to 1000; default 0), for runs beside real work such as a server,
//                             whose replies the fake clock would otherwise outrun
//   pointer mouse|touch       what down, move and up play: the mouse's left button (default;
//                             F is then 0, and the framework reads the point itself), or the
//                             fingers of a touch screen (read with the touch layer's finger
//                             offset, above where they touch)
// Frame commands, "N command ...", run at tick N (1 is the first), in the order of the lines:
//   N down F X Y [px]         finger F presses at X, Y (origin top left); "px": device pixels even
//   N move F X Y [px]         when a logical screen is set
//   N up F X Y [px]
//   N cancel F                touch only
//   N wheel STEPS X Y [px]    mouse wheel at X, Y; its pinch spreads a quarter of the screen's width
//                             (at most 500 pixels), each step two thirds of that
//   N button B down|up        mouse button 1 (right) or 2 (middle)
//   N key down|up|press CODE  engine key code; press is down at N and up at N+1
//   N char TEXT               types the characters of TEXT
//   N pause | N resume        the application pause message; paused ticks run no frame
//   N focus lost|gained
//   N resize W H              the device screen changes size
//   N screenshot PATH         after the frame's repaint; a relative PATH is below the screenshot
//                             folder the program was given (default: the working folder)
//   N drawlog PATH            the call-log lines of every drawing context during the frame's
//                             repaint, one a line, written to PATH after it (placed as screenshot),
//                             with the screen's "Bounds" lines of texts and the boxes they sit in
//   N quit                    after the frame: the quit message, then the run ends
// All but screenshot, drawlog and quit apply before the tick's frame.
//
// Numbers: N is 1 to 2147483647; sizes are 1 to 16384; finger indices and key codes 0 to 16384;
// mouse buttons 1 or 2; the dpi a whole number 1 to 10000; X, Y and STEPS decimal numbers a float
// holds (magnitude at most 3.4e38 and, unless zero, at least 1.2e-38). Anything else, an unknown
// command or a wrong count of arguments is an error naming the line, and the run does not start.
// Without a frame count from the program a headless run ends after the frame of the script's last
// frame command (the first frame when there is none), or earlier when the game quits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ScriptCommand {
  int32_t tick = 0;
  std::string verb;               // down, move, up, cancel, wheel, button, key, char, pause, ...
  std::vector<std::string> args;  // after the verb
  bool devicePixels = false;      // "px" given
  int32_t line = 0;
};

struct Script {
  int32_t screenWidth = 1280;
  int32_t screenHeight = 720;
  float dpi = 96.0f;
  bool screenGiven = false;  // a "screen" line was there (a window then opens at that size)
  int32_t logicalWidth = 0;  // 0: coordinates are device pixels
  int32_t logicalHeight = 0;
  int64_t startMillis = 1577836800000;  // 2020-01-01 00:00 UTC
  int32_t paceMillis = 0;
  bool touch = false;  // "pointer touch": down, move and up are fingers, not the mouse
  std::vector<int32_t> answers;
  std::vector<ScriptCommand> commands;  // in file order

  // Throws std::invalid_argument naming the line for a malformed script.
  static Script Parse(const std::string& text);
  // The tick of the last frame command; 0 when there is none.
  int32_t LastTick() const;
};

}  // namespace engine
