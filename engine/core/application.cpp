/*
 * Holds process-wide state for the running program: its facts, a quit flag, the close handler and
 * the first failure waiting to be collected. PreparePaths turns the host's folder arguments into
 * stored paths, filling empty ones from the environment through XdgFolder, then gives the
 * preferences and resources their locations. It reads the product name from the facts, so a host
 * that changes the name must do so first.
 */
#include "engine/core/application.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "engine/core/named_failure.h"
#include "engine/core/player_prefs.h"
#include "engine/core/resources.h"
#include "engine/core/url_opener.h"
#include "runtime/exceptions.h"

namespace engine {

namespace {
std::atomic<bool> g_quit{false};
std::mutex g_failureMu;
std::string g_failure;

std::string XdgFolder(const char* var, const char* fallback, const std::string& product) {
  const char* v = std::getenv(var);
  std::string base;
  // The variable counts only when it holds an absolute path; a relative one is treated as unset.
  // With product "vmf", XDG_DATA_HOME=/srv/d gives /srv/d/vmf, while HOME=/home/u alone gives
  // /home/u/.local/share/vmf.
  if (v && *v == '/') {
    base = v;
  } else {
    // Without a home there is no private place: a shared one such as /tmp would let anyone on
    // the machine plant or read the saves and preferences.
    const char* home = std::getenv("HOME");
    if (!home || !*home)
      throw rt::IOException(rt::String::FromUtf8(
          std::string("cannot choose the folders: HOME is not set, nor is ") + var +
          "; set HOME (or XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_STATE_HOME)"));
    base = std::string(home) + "/" + fallback;
  }
  return base + "/" + product;
}
}  // namespace

ApplicationFacts& Application::Facts() {
  static ApplicationFacts facts;
  return facts;
}

void Application::Quit() { g_quit = true; }
bool Application::OpenURL(const rt::String& url) { return UrlOpener::Open(url); }
bool Application::QuitRequested() { return g_quit; }
void Application::ClearQuitForTests() { g_quit = false; }

void ReportNamedFailure(const std::string& what) {
  std::lock_guard<std::mutex> hold(g_failureMu);
  // The first failure holds the slot until TakeNamedFailure empties it; reports arriving meanwhile
  // are dropped. Just the text before the first newline is kept.
  if (g_failure.empty()) g_failure = what.substr(0, what.find('\n'));
}

std::string TakeNamedFailure() {
  std::lock_guard<std::mutex> hold(g_failureMu);
  std::string out;
  // Swapping with an empty string reads and clears under one lock, so a failure is handed out
  // once.
  out.swap(g_failure);
  return out;
}

namespace {
std::function<bool()>& CloseHandler() {
  static std::function<bool()> handler;
  return handler;
}
}  // namespace

void Application::SetCloseHandler(std::function<bool()> handler) { CloseHandler() = std::move(handler); }
bool Application::CloseRequested() { return !CloseHandler() || CloseHandler()(); }

void Application::PreparePaths(const std::string& dataPath, const std::string& persistentPath,
                               const std::string& cachePath, const std::string& configPath) {
  ApplicationFacts& f = Facts();
  std::string product = f.productName.ToUtf8();
  f.dataPath = rt::String::FromUtf8(dataPath);
  f.persistentDataPath = rt::String::FromUtf8(persistentPath.empty() ? DefaultPersistentPath(product) : persistentPath);
  f.temporaryCachePath = rt::String::FromUtf8(cachePath.empty() ? DefaultCachePath(product) : cachePath);
  // Saves belong with the durable data, never in a cache a cleaner may empty.
  f.durableDataPath = f.persistentDataPath;
  // A given persistentPath keeps the preferences beside the saves. With cachePath given too, no
  // default is computed, so HOME need not be set.
  const std::string config = !configPath.empty()       ? configPath
                             : !persistentPath.empty() ? persistentPath
                                                       : DefaultConfigPath(product);
  PlayerPrefs::SetFilePath(config + "/" + kPrefsFileName);
  Resources::SetFolder(dataPath.empty() ? std::string() : dataPath + "/resources");
}

std::string Application::DefaultPersistentPath(const std::string& product) {
  return XdgFolder("XDG_DATA_HOME", ".local/share", product);
}
std::string Application::DefaultCachePath(const std::string& product) {
  return XdgFolder("XDG_CACHE_HOME", ".cache", product);
}
std::string Application::DefaultConfigPath(const std::string& product) {
  return XdgFolder("XDG_CONFIG_HOME", ".config", product);
}
std::string Application::DefaultStatePath(const std::string& product) {
  return XdgFolder("XDG_STATE_HOME", ".local/state", product);
}

}  // namespace engine
