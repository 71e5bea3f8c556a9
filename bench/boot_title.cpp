// The game's start to the first frame of the title, headless on a fresh data folder, with every
// pack loaded by the boot loader: the whole program run (wall time, and its peak resident memory
// as a counter); the same start in a window, to the boot scene's line that it switches to the
// title (needs DISPLAY); each shipped archive's load alone, so the slowest step shows, and all of
// them in the loader's order, the start's floor. The closing lines give the ratios.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <string>

#include "bench/ratio_reporter.h"
#include "engine/core/resources.h"
#include "framework/app/config.h"
#include "framework/media/resource_loader.h"
#include "framework/storage/scramble_key_file.h"
#include "framework/storage/xor_scrambler.h"
#include "game/app/boot_scene.h"

namespace {

namespace fs = std::filesystem;

// The frame on which the title is first drawn: the loader takes one step an update.
constexpr int kTitleFrame = 16;

void BM_StartToTitle(benchmark::State& state) {
  const fs::path home = fs::temp_directory_path() / ("vmf_bench_boot_" + std::to_string(::getpid()));
  long peakKb = 0;
  for (auto _ : state) {
    fs::remove_all(home);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
      const int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      ::setenv("SDL_AUDIODRIVER", "none", 1);
      const std::string frames = std::to_string(kTitleFrame);
      ::execl(VMF_GAME_PATH, VMF_GAME_PATH, "--headless", "--frames", frames.c_str(), "--data-dir", home.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("vmf_game failed");
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  fs::remove_all(home);
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_StartToTitle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The window's start to the boot scene's "boot: to the title" line (its progress lines are
// printed with --verbose), in wall time; the program is stopped there.
void BM_StartToTitleWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SetLabel("skipped: no display (run under Xvfb: DISPLAY=:N SDL_VIDEODRIVER=x11)");
    for (auto _ : state) state.SetIterationTime(0);
    return;
  }
  const fs::path home = fs::temp_directory_path() / ("vmf_bench_boot_window_" + std::to_string(::getpid()));
  bool ok = true;
  for (auto _ : state) {
    fs::remove_all(home);
    int ends[2];
    if (::pipe(ends) != 0) {
      ok = false;
      break;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ends[0]);
      const int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(ends[1], 1);
      ::dup2(devnull, 2);
      ::setenv("SDL_AUDIODRIVER", "none", 1);
      ::execl(VMF_GAME_PATH, VMF_GAME_PATH, "--verbose", "--data-dir", home.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ends[1]);
    std::string seen;
    bool titled = false;
    char buffer[4096];
    for (ssize_t n; !titled && (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
      seen.append(buffer, static_cast<size_t>(n));
      titled = seen.find("boot: to the title") != std::string::npos;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    ::kill(child, SIGTERM);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ok = ok && titled;
  }
  fs::remove_all(home);
  if (!ok) state.SkipWithError("vmf_game did not reach the title");
}
BENCHMARK(BM_StartToTitleWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void PrepareLoads() {
  engine::Resources::SetFolder(VMF_BUILT_RESOURCES_DIR);
  vmf::ResourceLoader::ResetForTests();
  vmf::Config::LogEnabled = false;
  vmf::XorScrambler::SetKey(
      vmf::ScrambleKeyFile::Read(std::string(VMF_SOURCE_DIR) + "/data/" + vmf::ScrambleKeyFile::kSaveKeyFile));
}

void LoadOnce(const char* archive) {
  auto pack = std::string(archive) == game::BootScene::kSoundArchive ? game::BootScene::LoadSoundPack()
                                                                     : game::BootScene::LoadShippedPack(archive);
  benchmark::DoNotOptimize(pack);
  pack->Unload();
}

constexpr const char* kArchives[] = {"title.vpk",  "glyph.vpk",  "pack03.vpk", "pack04.vpk", "pack05.vpk",
                                     "pack06.vpk", "pack07.vpk", "pack08.vpk", "pack09.vpk", "pack10.vpk",
                                     "pack11.vpk", "pack12.vpk", "pack13.vpk", "sound.vpk"};

void BM_LoadArchive(benchmark::State& state, const char* archive) {
  PrepareLoads();
  for (auto _ : state) LoadOnce(archive);
}

void BM_LoadAllArchives(benchmark::State& state) {
  PrepareLoads();
  for (auto _ : state)
    for (const char* archive : kArchives) LoadOnce(archive);
}
BENCHMARK(BM_LoadAllArchives)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadArchive, title, "title.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadArchive, glyph, "glyph.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadArchive, pack03, "pack03.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadArchive, pack04, "pack04.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadArchive, pack05, "pack05.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadArchive, pack06, "pack06.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadArchive, pack07, "pack07.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadArchive, pack08, "pack08.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadArchive, pack09, "pack09.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadArchive, pack10, "pack10.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadArchive, pack11, "pack11.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadArchive, pack12, "pack12.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadArchive, pack13, "pack13.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadArchive, sound, "sound.vpk")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"StartToTitle / LoadAllArchives", "BM_StartToTitle/iterations:5/manual_time", "BM_LoadAllArchives"},
       {"StartToTitleWindow / StartToTitle", "BM_StartToTitleWindow/iterations:3/manual_time",
        "BM_StartToTitle/iterations:5/manual_time"}});
}
