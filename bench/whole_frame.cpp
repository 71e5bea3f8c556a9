// The whole frame of the map screen as the game draws it: the game program on map 5 (a new game
// from the title by keys, the start notice and the first news closed) at 720 x 840, its scale-3
// screen, with the shipped packs, every building and walker, the panels and the indicators. A
// frame's processor time is the difference between two runs of the same script, one that stops
// once the map is up and one that goes on for kFrames frames more, divided by kFrames (the
// simulation's updates included). The headless run draws; the window run (on a reachable display,
// SDL_VIDEODRIVER as set) draws and presents, so their difference is presenting's cost. For that
// difference both sides play no sound (a sound device's thread mixes by the wall clock) and the
// headless run sleeps out each frame's period as the window does, since a frame after a sleep
// finds the caches cold and draws slower than one straight after another. Beside it, the
// present's own copy of a frame into a window's pixels, in process.
// Goals: the whole frame under 2 ms; presenting under 1 ms of processor time at scale 3.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/host_sdl/frame_blit.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 720, kHeight = 840;
// The frame by which the map is up and its first messages closed, and the frames measured after.
constexpr int kSettle = 460, kFrames = 300;
// The map screen's frame period (20 frames a second), which the window keeps by sleeping.
constexpr int kPeriodMs = 50;

// Map 5 from the title (five steps down the map list), its notices closed by SELECT.
constexpr const char* kScript =
    "screen 720 840\nlogical 240 280\n"
    "90 key press 13\n95 key press 13\n100 key press 13\n102 key press 274\n104 key press 274\n"
    "106 key press 274\n108 key press 274\n110 key press 274\n114 key press 13\n119 key press 13\n"
    "132 key press 13\n136 key press 274\n138 key press 13\n142 key press 273\n144 key press 13\n"
    "162 key press 13\n168 key press 13\n250 key press 13\n290 key press 13\n330 key press 13\n"
    "400 key press 13\n410 key press 303\n";

// How a run shows its frames: headless as fast as it can, headless sleeping out each frame's
// period, or in a window.
enum class Host { Headless, PacedHeadless, Window };

const char* Name(Host host) { return host == Host::Headless ? "headless" : host == Host::Window ? "window" : "paced"; }

// One run of the game to `frames` frames, started, in a home folder of its own.
struct Run {
  Host host;
  pid_t pid = -1;
  fs::path home, out;

  Run(const fs::path& dir, int frames, Host h) : host(h), home(dir / Name(h)), out(dir / (std::string(Name(h)) + ".txt")) {
    fs::remove_all(home);
    pid = ::fork();
    if (pid != 0) return;
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(host == Host::Window ? ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : devnull, 1);
    ::dup2(devnull, 2);
    // No SDL driver is called "none": the window host falls back to its null device, the one the
    // headless host always plays on.
    ::setenv("SDL_AUDIODRIVER", "none", 1);
    const std::string count = std::to_string(frames),
                      script = (dir / (host == Host::PacedHeadless ? "paced.txt" : "run.txt")).string(),
                      homeDir = home.string();
    std::vector<const char*> args = {VMF_GAME_PATH, "--frames", count.c_str(), "--script", script.c_str(),
                                     "--data-dir", homeDir.c_str()};
    // Verbose, the window prints its progress and echoes its log as the headless run does.
    if (host == Host::Window)
      args.insert(args.end(), {"--scale", "3", "--verbose"});
    else
      args.push_back("--headless");
    args.push_back(nullptr);
    ::execv(VMF_GAME_PATH, const_cast<char* const*>(args.data()));
    ::_exit(127);
  }

  // The processor seconds (user and system) of the run; a window run also gives the seconds its
  // presents took of them, as it measured them (`presenting`).
  double Finish(bool& ok, double* presenting = nullptr) const {
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (presenting) {
      *presenting = -1;
      std::ifstream lines(out);
      for (std::string line; std::getline(lines, line);)
        if (line.rfind("present: ", 0) == 0) *presenting = std::stod(line.substr(9)) / 1e6;
      ok = ok && *presenting >= 0;
    }
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }
};

fs::path Folder() {
  const fs::path dir = fs::temp_directory_path() / ("vmf_bench_frame_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "run.txt") << kScript;
  std::ofstream(dir / "paced.txt") << kScript << "pace " << kPeriodMs << "\n";
  return dir;
}

// Processor milliseconds of one frame on the host.
double FrameMs(const fs::path& dir, Host host, bool& ok) {
  const double settled = Run(dir, kSettle, host).Finish(ok);
  return (Run(dir, kSettle + kFrames, host).Finish(ok) - settled) * 1000.0 / kFrames;
}

// Processor milliseconds of one frame in the window and of one in the paced headless run, the two
// run side by side so that both meet the same load of the machine, and of the window's present
// as the host measures it.
void WindowBesidePacedMs(const fs::path& dir, bool& ok, double& windowMs, double& headlessMs, double& presentMs) {
  double seconds[2][2], present[2];
  for (int i = 0; i < 2; ++i) {
    const int frames = i == 0 ? kSettle : kSettle + kFrames;
    const Run window(dir, frames, Host::Window), headless(dir, frames, Host::PacedHeadless);
    seconds[i][0] = window.Finish(ok, &present[i]);
    seconds[i][1] = headless.Finish(ok);
  }
  windowMs = (seconds[1][0] - seconds[0][0]) * 1000.0 / kFrames;
  headlessMs = (seconds[1][1] - seconds[0][1]) * 1000.0 / kFrames;
  presentMs = (present[1] - present[0]) * 1000.0 / kFrames;
}

void BM_WholeFrame(benchmark::State& state) {
  const fs::path dir = Folder();
  bool ok = true;
  double sum = 0;
  for (auto _ : state) {
    const double ms = FrameMs(dir, Host::Headless, ok);
    sum += ms;
    state.SetIterationTime(ms / 1000.0);
  }
  fs::remove_all(dir);
  if (!ok) state.SkipWithError("vmf_game failed");
  state.counters["frame_ms"] = sum / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The window host's frame beside the paced headless one of the same run; present_ms is the
// difference, host_present_ms the host's own count of its presents' processor time.
void BM_WindowFrame(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display (run under Xvfb: DISPLAY=:N SDL_VIDEODRIVER=x11)");
    for (auto _ : state) {
    }
    return;
  }
  const fs::path dir = Folder();
  bool ok = true;
  double window = 0, headless = 0, inWindow = 0;
  for (auto _ : state) {
    double w = 0, h = 0, p = 0;
    WindowBesidePacedMs(dir, ok, w, h, p);
    window += w;
    headless += h;
    inWindow += p;
    state.SetIterationTime(w / 1000.0);
  }
  fs::remove_all(dir);
  if (!ok) state.SkipWithError("vmf_game failed");
  const auto n = static_cast<double>(state.iterations());
  state.counters["window_frame_ms"] = window / n;
  state.counters["headless_frame_ms"] = headless / n;
  state.counters["present_ms"] = (window - headless) / n;
  state.counters["host_present_ms"] = inWindow / n;
}
BENCHMARK(BM_WindowFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The present's copy of a 720 x 840 frame (kept bottom-up, as the screen target holds it) into a
// window of the X server's layout, one to one, and the same frame shown at twice its size.
void BM_PresentCopy(benchmark::State& state) {
  const int32_t scale = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> frame(size_t(kWidth) * kHeight * 4);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7);
  engine::FrameImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.stride = -kWidth * 4;
  image.rgba = frame.data() + size_t(kHeight - 1) * kWidth * 4;
  const int32_t w = kWidth * scale, h = kHeight * scale;
  std::vector<uint8_t> window(size_t(w) * size_t(h) * 4);
  for (auto _ : state) {
    engine::BlitFrame(image, window.data(), w * 4, engine::WindowPixels::Argb, engine::PixelPlace{0, 0, w, h});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PresentCopy)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
