// scene_shell_demo's script runner, shared by the program and its fuzz target: runs a whole
// script text, command by command as each line is read (see shell.h for the commands).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace shell {

// What one script may ask for, so that any text runs in bounded time and memory. A script that
// asks for more ends with the error naming its line.
struct RunLimits {
  int32_t frames = 100000;      // ticks of the whole run (`tick`, `press`)
  int32_t updates = 10000000;   // scene updates of the whole run (update rates multiply them)
  int32_t items = 10000;        // entries of a choice list, leaderboard or achievement list
  int32_t screenSide = 16384;   // pixels of either screen side
  int32_t waitMs = 10000;       // real time one wait for the worker may take (also caps its sleeps)
};

// Runs `text`; every output line goes to `out` (without its newline). False with `error` set
// ("line N: ...") when a line is bad or the run fails. The global state the script changes is
// put back when it ends, so runs can follow one another in one process.
bool RunScript(const std::string& text, const RunLimits& limits, const std::function<void(const std::string&)>& out,
               std::string& error);

}  // namespace shell
