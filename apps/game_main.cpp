// The game program: a window when a display is available, headless with --headless or without one.
// The application core runs as the first scene's main behaviour.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "apps/game_shell.h"
#include "engine/core/files.h"
#include "engine/core/run_log.h"
#include "engine/gfx/install_graphics.h"
#include "engine/host_headless/headless_host.h"
#include "engine/host_sdl/window_host.h"

#ifndef VMF_DATA_DIR
#define VMF_DATA_DIR "data"
#endif

namespace {

int Usage(const char* self) {
  std::fprintf(stderr, "usage: %s [--headless] [--frames N] [--script FILE]\n", self);
  return 2;
}

void Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  int frames = -1;
  std::string scriptPath;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      char* end = nullptr;
      long n = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || n < 1 || n > 100000000) return Usage(argv[0]);
      frames = static_cast<int>(n);
    } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
      scriptPath = argv[++i];
    } else {
      return Usage(argv[0]);
    }
  }

  engine::Script script;
  if (!scriptPath.empty()) {
    std::string text;
    try {
      const rt::ByteArray bytes = engine::Files::ReadNamedFile(scriptPath);
      text.assign(bytes.begin(), bytes.end());
    } catch (const rt::Exception& e) {
      std::fprintf(stderr, "cannot read script %s: %s\n", scriptPath.c_str(), e.Message().ToUtf8().c_str());
      return 2;
    }
    try {
      script = engine::Script::Parse(text);
    } catch (const std::invalid_argument& e) {
      std::fprintf(stderr, "%s: %s\n", scriptPath.c_str(), e.what());
      return 2;
    }
  }
  engine::RunLog::SetEcho(true);
  vmf_apps::GameShell::Output = Print;
  vmf_apps::GameShell::RegisterFirstScene();
  engine::InstallGraphics();

  if (!headless && !engine::WindowHost::DisplayAvailable()) {
    Print("no display: running headless");
    headless = true;
  }
  if (!headless) {
    engine::WindowOptions o;
    o.frames = frames > 0 ? frames : 0;
    o.script = script;
    o.dataPath = VMF_DATA_DIR;
    o.progress = Print;
    return engine::WindowHost::Run(o) ? 0 : 1;
  }
  engine::HeadlessOptions o;
  o.frames = frames > 0 ? frames : 120;
  o.script = script;
  o.dataPath = VMF_DATA_DIR;
  o.progress = Print;
  engine::HeadlessHost::Run(o);
  return 0;
}
