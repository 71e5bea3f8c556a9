// The game program. Until the engine hosts land it runs a headless frame loop on a fake clock.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/runtime.h"

int main(int argc, char** argv) {
  int frames = 120;
  int fps = 60;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--fps") == 0 && i + 1 < argc) fps = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--headless") == 0) {
    } else {
      std::fprintf(stderr, "usage: %s [--headless] [--frames N] [--fps N]\n", argv[0]);
      return 2;
    }
  }
  if (fps < 1) fps = 1;
  int64_t now = 0;
  rt::Clock::SetSource([&now] { return now; });
  for (int f = 1; f <= frames; ++f) {
    now += 1000 / fps;
    if (f % fps == 0) std::printf("frame %d, %lld ms\n", f, static_cast<long long>(rt::Clock::NowMillis()));
  }
  std::printf("done: %d frames\n", frames);
  return 0;
}
