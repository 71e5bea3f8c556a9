// The whole frame of the map screen as the game draws it: the game program on map 5 (a new game
// from the title by keys, the start notice and the first news closed) at 720 x 840, its scale-3
// screen, with the shipped packs, every building and walker, the panels and the indicators. A
// frame's processor time is read from outside the run at its progress lines, from frame kSettle,
// when the map is up, to the last (the simulation's updates included), so that the start-up stays
// out of it.
// Presenting's cost: a window run (on a reachable display, SDL_VIDEODRIVER as set) beside a
// headless one of the same script, both at once so that both meet the same load, each read from
// outside at its progress lines from frame kSettle on; the window draws and presents, the headless
// run only draws, so their difference is presenting's cost. Both play no sound (a sound device's
// thread mixes by the wall clock), and the headless run sleeps out each frame's period as the
// window does, since a frame after a sleep finds the caches cold and draws slower than one
// straight after another. The window's game reads the wall clock, the headless one a fake clock,
// so what the window draws, and present_ms with it, wanders from run to run; beside it stands the
// window host's own count of its presents' processor time (host_present_ms), which does not. Last,
// the present's copy of a frame into a window's pixels, in process, at each whole scale, beside a
// plain copy of the window's bytes, and the present of a run of the game's own consecutive frames
// (the map's, a drag across it among them; written by a headless run of the same script into the
// build tree) through their changes, as the window host presents them; the closing lines give the
// ratios.
// Goals: the whole frame under 2 ms; presenting under 1 ms of processor time at scale 3, and the
// game's frames under 1 ms at scale 4.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/gfx/image_codec.h"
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

// In the forked child: the game to `frames` frames as `host` shows them, in a home folder of its
// own, standard output to `out`.
[[noreturn]] void ExecGame(const fs::path& dir, int frames, Host host, int out) {
  const fs::path home = dir / Name(host);
  fs::remove_all(home);
  const int devnull = ::open("/dev/null", O_WRONLY);
  ::dup2(out < 0 ? devnull : out, 1);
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

fs::path Folder() {
  const fs::path dir = fs::temp_directory_path() / ("vmf_bench_frame_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "run.txt") << kScript;
  std::ofstream(dir / "paced.txt") << kScript << "pace " << kPeriodMs << "\n";
  return dir;
}

// The processor seconds (user and system) a running process has used so far.
double ProcessSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  double user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {  // the state is field 3, utime 14, stime 15
    if (i == 14) user = std::stod(field);
    if (i == 15) system = std::stod(field);
  }
  return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A run read from outside while it plays: its processor time at its first progress line from
// frame kSettle on and at its last one, so the start-up, which varies with the machine's load far
// more than a frame does, stays out of the figure.
struct WatchedRun {
  pid_t pid = -1;
  int fd = -1;
  std::string pending;
  int firstFrame = -1, lastFrame = -1;
  double firstSeconds = 0, lastSeconds = 0, presentSeconds = -1;

  WatchedRun(const fs::path& dir, Host host) {
    int ends[2];
    if (::pipe(ends) != 0) return;
    pid = ::fork();
    if (pid < 0) {
      ::close(ends[0]);
      ::close(ends[1]);
      return;
    }
    if (pid == 0) {
      ::close(ends[0]);
      ExecGame(dir, kSettle + kFrames, host, ends[1]);
    }
    ::close(ends[1]);
    fd = ends[0];
  }

  // Reads what the run printed; false once it has closed its output.
  bool Read() {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const std::string line = pending.substr(0, end);
      if (line.rfind("present: ", 0) == 0) presentSeconds = std::stod(line.substr(9)) / 1e6;
      if (line.rfind("frame ", 0) != 0) continue;
      const int frame = std::stoi(line.substr(6));
      if (frame < kSettle) continue;
      const double seconds = ProcessSeconds(pid);
      if (firstFrame < 0) {
        firstFrame = frame;
        firstSeconds = seconds;
      } else {
        lastFrame = frame;
        lastSeconds = seconds;
      }
    }
    return true;
  }

  // Processor milliseconds of a frame between the two lines.
  double FrameMs(bool& ok) {
    if (pid < 0) {  // no pipe or no child
      ok = false;
      return 0;
    }
    ::close(fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0 && lastFrame > firstFrame;
    return lastFrame > firstFrame ? (lastSeconds - firstSeconds) * 1000.0 / (lastFrame - firstFrame) : 0;
  }
};

// Processor milliseconds of one frame in the window and of one in the paced headless run, the two
// run side by side so that both meet the same load of the machine, and of the window's present
// as the host measures it over its whole run.
void WindowBesidePacedMs(const fs::path& dir, bool& ok, double& windowMs, double& headlessMs, double& presentMs) {
  WatchedRun runs[2] = {WatchedRun(dir, Host::Window), WatchedRun(dir, Host::PacedHeadless)};
  bool open[2] = {runs[0].fd >= 0, runs[1].fd >= 0};
  while (open[0] || open[1]) {
    pollfd fds[2] = {{runs[0].fd, POLLIN, 0}, {runs[1].fd, POLLIN, 0}};
    for (int i = 0; i < 2; ++i)
      if (!open[i]) fds[i].fd = -1;
    if (::poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i)
      if (fds[i].revents != 0) open[i] = runs[i].Read();
  }
  windowMs = runs[0].FrameMs(ok);
  headlessMs = runs[1].FrameMs(ok);
  ok = ok && runs[0].presentSeconds >= 0;
  presentMs = runs[0].presentSeconds * 1000.0 / (kSettle + kFrames);
}

void BM_WholeFrame(benchmark::State& state) {
  const fs::path dir = Folder();
  bool ok = true;
  double sum = 0;
  for (auto _ : state) {
    WatchedRun run(dir, Host::Headless);
    while (run.fd >= 0 && run.Read()) {
    }
    const double ms = run.FrameMs(ok);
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
    // A run without a display (CI's smoke run) skips the case; it has not failed.
    state.SetLabel("skipped: no display (run under Xvfb: DISPLAY=:N SDL_VIDEODRIVER=x11)");
    for (auto _ : state) state.SetIterationTime(0);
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
// window of the X server's layout (or of the frame's own, 1), one to one and at whole scales.
void BM_PresentCopy(benchmark::State& state) {
  const int32_t scale = static_cast<int32_t>(state.range(0));
  const engine::WindowPixels layout = state.range(1) ? engine::WindowPixels::Rgba : engine::WindowPixels::Argb;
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
    engine::BlitFrame(image, window.data(), w * 4, layout, engine::PixelPlace{0, 0, w, h});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PresentCopy)->ArgsProduct({{1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMicrosecond);

// A plain copy of as many bytes as the window at that scale holds: the floor of any present.
void BM_WindowMemcpy(benchmark::State& state) {
  const int32_t scale = static_cast<int32_t>(state.range(0));
  const size_t bytes = size_t(kWidth) * kHeight * 4 * size_t(scale) * size_t(scale);
  std::vector<uint8_t> from(bytes, 7), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WindowMemcpy)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

// The frames the present's run shows: kShots consecutive ones of the map from frame kSettle on,
// a drag across the map among them (logical points of the 240 x 280 screen).
constexpr int kShots = 100;
constexpr int kDragStart = kSettle + 40, kDragFrames = 10;

// The game's frames of the script, bottom-up as the screen target holds them, written once per
// program by a headless run into the build tree; empty when the run failed.
const std::vector<std::vector<uint8_t>>& GameFrames() {
  static const std::vector<std::vector<uint8_t>> frames = []() -> std::vector<std::vector<uint8_t>> {
    std::vector<std::vector<uint8_t>> out;
    const fs::path dir = fs::path(VMF_BENCH_OUT_DIR) / "present_frames";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream script(dir / "run.txt");
    script << kScript << kDragStart << " down 0 160 150\n";
    for (int i = 1; i <= kDragFrames; ++i)
      script << kDragStart + i << " move 0 " << 160 - 6 * i << " " << 150 - 3 * i << "\n";
    script << kDragStart + kDragFrames + 1 << " up 0 100 120\n";
    for (int i = 0; i < kShots; ++i) script << kSettle + i << " screenshot " << i << ".png\n";
    script.close();
    const std::string scriptPath = (dir / "run.txt").string(), shots = dir.string(), home = (dir / "home").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      const char* args[] = {VMF_GAME_PATH, "--headless", "--script", scriptPath.c_str(), "--screenshot-dir",
                            shots.c_str(), "--data-dir", home.c_str(), nullptr};
      ::execv(VMF_GAME_PATH, const_cast<char* const*>(args));
      ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return out;
    for (int i = 0; i < kShots; ++i) {
      std::ifstream in(dir / (std::to_string(i) + ".png"), std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const engine::RgbaImage image = engine::DecodePng(bytes);
      if (image.width != kWidth || image.height != kHeight) return {};
      std::vector<uint8_t>& frame = out.emplace_back(image.pixels.size());
      for (int y = 0; y < kHeight; ++y)
        std::memcpy(frame.data() + size_t(kHeight - 1 - y) * kWidth * 4, image.pixels.data() + size_t(y) * kWidth * 4,
                    size_t(kWidth) * 4);
    }
    return out;
  }();
  return frames;
}

// The game's consecutive frames presented as the window host presents them at a whole scale: the
// first in whole, then each through its changes from the one before (forth through the run and
// back, so every step is between neighbours), at scale 1 against the window's own pixels. A step
// is one frame: the mean per frame; changed is the share of the frame's pixels rewritten.
void BM_PresentFrames(benchmark::State& state) {
  const auto& frames = GameFrames();
  if (frames.size() < 2) {
    state.SkipWithError("vmf_game wrote no frames");
    return;
  }
  const int32_t scale = static_cast<int32_t>(state.range(0));
  auto image = [&frames](size_t i) {
    engine::FrameImage f;
    f.width = kWidth;
    f.height = kHeight;
    f.stride = -kWidth * 4;
    f.rgba = frames[i].data() + size_t(kHeight - 1) * kWidth * 4;
    return f;
  };
  const int32_t w = kWidth * scale, h = kHeight * scale;
  const engine::PixelPlace place{0, 0, w, h};
  std::vector<uint8_t> window(size_t(w) * size_t(h) * 4);
  engine::FrameChanges changes;
  // At scale 1 the window's pixels are what the next frame is compared with, as in the host.
  auto present = [&](const engine::FrameImage& f) -> const std::vector<engine::PixelPlace>& {
    if (scale == 1) return changes.FindInWindow(f, window.data(), w * 4, engine::WindowPixels::Argb, place);
    const std::vector<engine::PixelPlace>& parts = changes.Find(f);
    engine::BlitFrameParts(f, parts, window.data(), w * 4, engine::WindowPixels::Argb, place);
    return parts;
  };
  engine::BlitFrame(image(0), window.data(), w * 4, engine::WindowPixels::Argb, place);
  if (scale > 1) changes.Find(image(0));
  int at = 0, step = 1;
  double pixels = 0;
  for (auto _ : state) {
    if (at + step < 0 || at + step >= static_cast<int>(frames.size())) step = -step;  // turn at either end
    at += step;
    const std::vector<engine::PixelPlace>& parts = present(image(static_cast<size_t>(at)));
    benchmark::ClobberMemory();
    for (const engine::PixelPlace& p : parts) pixels += double(p.w) * p.h;
  }
  state.counters["changed"] = pixels / (double(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_PresentFrames)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<bench::RatioLine> lines;
  for (int scale = 1; scale <= 4; ++scale)
    for (int own = 0; own <= 1; ++own)
      lines.push_back({"present at scale " + std::to_string(scale) + (own ? " (frame's layout)" : " (X's layout)") +
                           " / memcpy",
                       "BM_PresentCopy/" + std::to_string(scale) + "/" + std::to_string(own),
                       "BM_WindowMemcpy/" + std::to_string(scale)});
  for (int scale = 1; scale <= 4; ++scale)
    lines.push_back({"the game's frames through their changes at scale " + std::to_string(scale) + " / memcpy",
                     "BM_PresentFrames/" + std::to_string(scale), "BM_WindowMemcpy/" + std::to_string(scale)});
  return bench::RunWithRatios(argc, argv, lines);
}
