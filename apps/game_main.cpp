// The game program: a window, or headless with --headless; without a display and without
// --headless it says so in one line and exits 1.
// The application core runs as the first scene's main behaviour.
//
// Exit codes: 0 a clean quit, 1 a failure the program reported (start-up, storage, screenshot,
// script), 2 a wrong command line, 128 + the signal's number after SIGTERM or SIGHUP (the run
// ended as a quit does: the frame finished, the quit reached the game, the log closed; like every
// quit it saves nothing, the game keeps its month-start and manual saves). Every failure prints
// one line naming what failed.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "apps/desktop_folders.h"
#include "apps/game_shell.h"
#include "apps/kit_gallery.h"
#include "apps/open_scenes.h"
#include "game/app/open_on_start.h"
#include "game/online_scenes/online_menu_scene.h"
#include "framework/draw/missing_art.h"
#include "game/app/boot_scene.h"
#include "game/app/main_behaviour.h"
#include "game/state/game_config.h"
#include "apps/touch_test.h"
#include "framework/app/config.h"
#include "framework/app/server_url_choice.h"
#include "framework/app/server_url_texts.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/instance_lock.h"
#include "engine/core/log_file.h"
#include "engine/core/run_log.h"
#include "engine/gfx/install_graphics.h"
#include "engine/host_headless/headless_host.h"
#include "engine/host_sdl/window_host.h"
#include "framework/base/worker_thread.h"
#include "runtime/error_log.h"
#include "runtime/exceptions.h"

#ifndef VMF_VERSION
#define VMF_VERSION "0"
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "vmf_game";
// The window's title: the game's name, as its title sign shows it.
constexpr const char* kGameName = "Town Works";
constexpr int kLogsKept = 5;
// The first window's picture, in pixels, before the window's whole scale: a portrait phone's
// shape, tall enough for the frame panel with its pad below the 240-pixel game area. A window of
// another shape gets a picture of its own shape, its shorter side at least 240.
constexpr int kPictureWidth = 240;
constexpr int kPictureHeight = 400;

constexpr const char* kUsage =
    "usage: vmf_game [OPTION]...\n"
    "Plays the game in a window, or headless (no window; for scripted runs and machines without a display).\n"
    "\n"
    "  --headless            run without a window\n"
    "  --frames N            end after N frames (headless default: after the script's last frame)\n"
    "  --script FILE         play the run script FILE (see the README)\n"
    "  --screenshot-dir DIR  write the script's screenshots below DIR\n"
    "  --scale N             show the picture at N times its size (window)\n"
    "  --fullscreen          start in full screen (window; Alt+Enter switches)\n"
    "  --data-dir DIR        keep saves, preferences, caches and logs under DIR\n"
    "  --lang ja|en          the game's language (default: the desktop's)\n"
    "  --server URL          use the game server at URL (http://127.0.0.1:PORT); without it the game\n"
    "                        stays offline\n"
    "  --online-login ID     with --open, the online service is signed in as the user ID (a number;\n"
    "                        developer runs against the test server)\n"
    "  --touch-test FILE     show the touch test scene instead of the game, its events written to FILE\n"
    "  --kit-gallery PAGE    show the drawing kit's pages from PAGE (0 the first) instead of the game;\n"
    "                        the arrow keys turn the pages\n"
    "  --developer           the developer's switches for the run: debug keys (keypad 4-6, the debug\n"
    "                        menu's key), the log, and F4 for the debug value scene\n"
    "  --debug               the debug build's switches (Config.DebugMode): the data-transfer screen's\n"
    "                        receive entry and counters, the test server's addresses\n"
    "  --open NAME[:MODE]    open the scene NAME (in MODE, default 0) above the title: scenes the game\n"
    "                        reaches only online or not at all, for scripted runs (a wrong name\n"
    "                        lists the names)\n"
    "  --check-art           log a marker line for every draw of a picture the data lacks, and count them\n"
    "  --verbose             log to standard error as well, and print progress lines\n"
    "  --help                show this help and exit\n"
    "  --version             show the version and exit\n";

struct Options {
  bool headless = false;
  bool fullScreen = false;
  bool verbose = false;
  bool developer = false;
  bool debug = false;
  bool checkArt = false;
  int frames = 0;
  int scale = 0;
  std::string script;
  std::string screenshotDir;
  std::string dataDir;
  std::string lang;
  std::string server;
  std::string touchTest;
  int kitGallery = -1;
  std::string open;
  int openMode = 0;
  std::string onlineLogin;
};

void Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// A failure the program reports: one line on standard error, exit 1.
// How long the end of a run waits for worker threads still running (the boot's loader when a run
// quits during the boot, a save on its way); the usual end has none and waits not at all.
constexpr int kWorkerGraceMs = 250;

// Ends the run with `code`. With a worker still running past the grace, the program leaves without
// destroying its statics, which that thread may still be reading.
int Settle(int code) {
  if (vmf::WorkerThread::WaitUntilNoneRunning(kWorkerGraceMs)) return code;
  engine::LogFile::Write("quit with " + std::to_string(vmf::WorkerThread::RunningCount()) +
                         " worker threads still running");
  engine::LogFile::Close();
  std::fflush(nullptr);
  std::_Exit(code);
}

int Failed(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", kProgram, what.c_str());
  engine::LogFile::Record("failed: " + what);
  return 1;
}

volatile sig_atomic_t g_stopSignal = 0;

// Only a flag and the quit request: the frame in progress and the quit message run as usual.
void OnStopSignal(int signal) {
  g_stopSignal = signal;
  engine::Application::Quit();
}

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

int UsageError(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n%s", kProgram, what.c_str(), kUsage);
  return 2;
}

bool WholeNumber(const std::string& text, int lo, int hi, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end || errno == ERANGE || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

std::string OpenNames() {
  std::string names;
  for (const std::string& name : game::OpenOnStart::Names()) names += (names.empty() ? "" : ", ") + name;
  return names.empty() ? "none" : names;
}

// NAME or NAME:MODE, NAME one registered.
bool ParseOpen(const std::string& text, Options& o) {
  const size_t colon = text.find(':');
  o.open = text.substr(0, colon);
  o.openMode = 0;
  if (colon != std::string::npos && !WholeNumber(text.substr(colon + 1), 0, INT_MAX, o.openMode)) return false;
  const auto names = game::OpenOnStart::Names();
  return std::find(names.begin(), names.end(), o.open) != names.end();
}

// -1: go on; otherwise the exit code.
int ParseCommandLine(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i], value;
    bool hasValue = false;
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.erase(eq);
      hasValue = true;
    }
    // Whether the option takes a value (it never "needs no value"), and whether it was given none.
    bool valued = false, missing = false;
    auto take = [&](std::string& out) {
      valued = true;
      if (!hasValue) {
        if (i + 1 >= argc) return !(missing = true);
        value = argv[++i];
      }
      out = value;
      return true;
    };
    auto flag = [&](bool& out) {
      out = true;
      return !hasValue;
    };
    std::string text;
    bool ok = true;
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("%s %s\n", kProgram, VMF_VERSION);
      return 0;
    } else if (arg == "--headless") {
      ok = flag(o.headless);
    } else if (arg == "--fullscreen") {
      ok = flag(o.fullScreen);
    } else if (arg == "--verbose") {
      ok = flag(o.verbose);
    } else if (arg == "--developer") {
      ok = flag(o.developer);
    } else if (arg == "--debug") {
      ok = flag(o.debug);
    } else if (arg == "--check-art") {
      ok = flag(o.checkArt);
    } else if (arg == "--frames") {
      ok = take(text) && WholeNumber(text, 1, INT_MAX, o.frames);
    } else if (arg == "--scale") {
      ok = take(text) && WholeNumber(text, 1, 16, o.scale);
    } else if (arg == "--script") {
      ok = take(o.script) && !o.script.empty();
    } else if (arg == "--screenshot-dir") {
      ok = take(o.screenshotDir) && !o.screenshotDir.empty();
    } else if (arg == "--data-dir") {
      ok = take(o.dataDir) && !o.dataDir.empty();
    } else if (arg == "--touch-test") {
      ok = take(o.touchTest) && !o.touchTest.empty();
    } else if (arg == "--kit-gallery") {
      ok = take(text) && WholeNumber(text, 0, vmf_apps::KitGallery::PageCount() - 1, o.kitGallery);
    } else if (arg == "--open") {
      ok = take(text) && ParseOpen(text, o);
    } else if (arg == "--lang") {
      ok = take(o.lang) && (o.lang == "ja" || o.lang == "en");
    } else if (arg == "--online-login") {
      ok = take(o.onlineLogin) && !o.onlineLogin.empty() &&
           o.onlineLogin.find_first_not_of("0123456789") == std::string::npos;
    } else if (arg == "--server") {
      ok = take(o.server) && (o.server.rfind("http://", 0) == 0 || o.server.rfind("https://", 0) == 0) &&
           o.server.size() > 8;
    } else {
      return UsageError("unknown option " + std::string(argv[i]));
    }
    if (!ok)
      return UsageError("option " + arg + " needs " +
                        (arg == "--frames"          ? "a whole number from 1"
                         : arg == "--scale"         ? "a whole number from 1 to 16"
                         : arg == "--lang"          ? "ja or en"
                         : arg == "--server"        ? "an http:// or https:// address"
                         : arg == "--online-login"  ? "a user number"
                         : arg == "--open"          ? "a scene's name, then :MODE if not 0 (" + OpenNames() + ")"
                         : arg == "--kit-gallery"   ? "a page from 0 to " + std::to_string(vmf_apps::KitGallery::PageCount() - 1)
                         : !valued                  ? "no value"
                         : missing                  ? "a value"
                                                    : "a value that is not empty"));
  }
  return -1;
}

// The shipped data: share/vmf beside the program's bin folder, as installed; the build tree stages
// it in the same place relative to the program.
std::string ShippedDataFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "share/vmf";
  return (self.parent_path().parent_path() / "share" / "vmf").string();
}

}  // namespace

static int Main(int argc, char** argv) {
  Options opt;
  vmf_apps::RegisterOpenScenes();
  if (int code = ParseCommandLine(argc, argv, opt); code >= 0) return code;

  const std::string shipped = ShippedDataFolder();
  std::error_code ec;
  if (!fs::is_directory(fs::path(shipped) / "settings", ec)) return Failed("cannot find the game's data in " + shipped);

  // A window needs a display; asked before any data folder is touched.
  if (!opt.headless && !engine::WindowHost::DisplayAvailable())
    return Failed("no display to open a window on (DISPLAY and WAYLAND_DISPLAY); give --headless to play without one");

  // The script first: a bad one fails before any data folder is touched.
  engine::Script script;
  if (!opt.script.empty()) {
    std::string text;
    try {
      const rt::ByteArray bytes = engine::Files::ReadNamedFile(opt.script);
      text.assign(bytes.begin(), bytes.end());
    } catch (const rt::Exception& e) {
      return Failed("cannot read the script " + opt.script + ": " + e.Message().ToUtf8());
    }
    try {
      script = engine::Script::Parse(text);
    } catch (const std::invalid_argument& e) {
      return Failed(opt.script + ": " + e.what());
    }
  }

  if (!opt.touchTest.empty()) {
    if (!vmf_apps::TouchTest::Open(opt.touchTest)) return Failed("cannot write the touch test's log " + opt.touchTest);
    // The markers of the touches, for as many frames.
    vmf::Config::TouchMarkers = 30;
  }

  if (!opt.server.empty()) {
    // The base address of the online services; the pool sends only while NetworkEnabled is set.
    std::string base = opt.server;
    while (!base.empty() && base.back() == '/') base.pop_back();
    const rt::String url = rt::String::FromUtf8(base);
    // Every built-in address moves to the given server, so no request goes anywhere else.
    vmf::server_url_choice::UseServer(url);
    const vmf::ServerUrlTexts& texts = vmf::ServerUrlTexts::Development();
    vmf::Config::ReportUrl = texts.reportTestBase + texts.reportPath;
    vmf::Config::OnlineBaseUrl = url;
    vmf::Config::WebBaseUrl = url;
    vmf::Config::EndpointUrlA = url;
    vmf::Config::EndpointUrlB = url;
    vmf::Config::EndpointUrlC = url;
    vmf::Config::EndpointUrlD = url;
    vmf::Config::NetworkEnabled = true;
  }

  CatchStopSignals();
  if (opt.kitGallery >= 0) vmf_apps::KitGallery::Open(opt.kitGallery);
  if (opt.checkArt) vmf::missing_art::SetEnabled(true);

  // Folders, then one instance per data folder, then the log, then the earlier builds' data.
  const bool ownFolder = !opt.dataDir.empty();
  vmf_apps::DesktopFolders folders;
  try {
    folders = ownFolder ? vmf_apps::DesktopFolders::Under(fs::absolute(opt.dataDir, ec).string())
                        : vmf_apps::DesktopFolders::Xdg("vmf");
  } catch (const rt::Exception& e) {
    return Failed(e.Message().ToUtf8() + ", or give --data-dir");
  }
  fs::create_directories(folders.data, ec);
  if (ec) return Failed("cannot create the data folder " + folders.data + ": " + ec.message());
  engine::InstanceLock lock;
  std::string error;
  if (!lock.Acquire((fs::path(folders.data) / "vmf.lock").string(), error)) return Failed(error);
  if (!engine::LogFile::Open(folders.state, "vmf", kLogsKept, error))
    std::fprintf(stderr, "%s: %s; logging to standard error\n", kProgram, error.c_str());
  engine::LogFile::SetEcho(opt.verbose);
  rt::SetErrorLogSink([](const rt::String& text) { engine::LogFile::Write(text.ToUtf8()); });
  // What writes killed part way left; the lock says no other instance of ours is writing here.
  const int stale = engine::Files::RemoveStaleTemporaries(folders.data, true) +
                    engine::Files::RemoveStaleTemporaries(folders.config, false);
  if (stale > 0) engine::LogFile::Write("files: removed " + std::to_string(stale) + " temporary files of unfinished writes");
  if (!ownFolder) {
    try {
      std::string note;
      vmf_apps::MoveEarlierData(folders, note);
      if (!note.empty()) engine::LogFile::Write("folders: " + note);
    } catch (const std::exception& e) {
      return Failed(std::string("cannot move the earlier data: ") + e.what());
    }
  }

  if (opt.frames > 0 && opt.frames < script.LastTick())
    std::fprintf(stderr, "%s: warning: --frames %d ends the run before the script's last frame (%d)\n", kProgram,
                 opt.frames, script.LastTick());
  if (!opt.lang.empty()) {
    setenv("LANGUAGE", opt.lang.c_str(), 1);
    engine::Application::Facts().systemLanguage = opt.lang == "ja" ? "Japanese" : "English";
  }

  // Progress and host lines on standard output: always headless, with --verbose in a window.
  const bool progress = opt.headless || opt.verbose;
  engine::RunLog::SetEcho(progress);
  const auto output = [progress](const std::string& line) {
    engine::LogFile::Record(line);
    if (progress) Print(line);
  };
  vmf_apps::GameShell::Output = output;
  game::MainBehaviour::Output = output;
  game::BootScene::Output = output;
  // A window shows the title once the packs are in; headless frames stay the same run to run.
  game::BootScene::LoadAhead = !opt.headless;
  // The touch test keeps its own small shell; otherwise the game's main behaviour runs.
  if (!opt.touchTest.empty() || opt.kitGallery >= 0)
    vmf_apps::GameShell::RegisterFirstScene();
  else
    game::MainBehaviour::RegisterFirstScene();
  if (opt.developer) game::MainBehaviour::EnableDeveloperRun();
  if (!opt.open.empty()) game::OpenOnStart::Request(opt.open, opt.openMode);
  game::OnlineMenuScene::DeveloperLogin = opt.onlineLogin;
  // The game's settings are copied over the framework's at start-up, so the switch is set there.
  if (opt.debug) game::GameConfig::DebugMode = true;
  engine::InstallGraphics();
  engine::LogFile::Write("folders: data " + folders.data + ", config " + folders.config + ", cache " + folders.cache);

  // What both hosts are told alike.
  const auto runOptions = [&](auto& o) {
    o.frames = opt.frames;
    o.script = script;
    o.screenshotDir = opt.screenshotDir;
    o.dataPath = shipped;
    o.persistentPath = folders.data;
    o.cachePath = folders.cache;
    o.configPath = folders.config;
  };
  std::string failure;
  if (!opt.headless) {
    engine::WindowOptions o;
    runOptions(o);
    o.pictureWidth = kPictureWidth;
    o.pictureHeight = kPictureHeight;
    o.scale = opt.scale;
    o.fullScreen = opt.fullScreen;
    o.rememberWindow = true;
    o.title = kGameName;
    if (progress) o.progress = Print;
    failure = engine::WindowHost::Run(o).failure;
  } else {
    engine::HeadlessOptions o;
    runOptions(o);
    o.progress = Print;
    failure = engine::HeadlessHost::Run(o).failure;
  }
  // A script's failure, or one the game showed and named (the crash or storage dialog): not a
  // clean quit.
  if (!failure.empty()) {
    const int code = Settle(Failed(failure));
    engine::LogFile::Close();
    return code;
  }
  if (opt.checkArt) Print("missing art: " + std::to_string(vmf::missing_art::Count()));
  if (const int signal = g_stopSignal) {
    engine::LogFile::Write(std::string("quit on ") + (signal == SIGTERM ? "SIGTERM" : "SIGHUP"));
    const int code = Settle(128 + signal);
    engine::LogFile::Close();
    return code;
  }
  engine::LogFile::Write("quit");
  const int code = Settle(0);
  engine::LogFile::Close();
  return code;
}

int main(int argc, char** argv) {
  // Whatever escapes is still one line and exit 1, never an abort.
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    return Failed(e.what());
  }
}
