/*
 * Checks a URL and hands it to the installed handler or, without one, to a child process running
 * xdg-open. Open does the check first, so a handler it calls sees only URLs that IsAcceptable
 * passed; Spawn does no check of its own.
 */
#include "engine/core/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <filesystem>
#include <mutex>
#include <thread>

#include "runtime/busy_thread.h"
#include "runtime/error_log.h"

// Passed to posix_spawnp so the child inherits this process's environment.
extern char** environ;

namespace engine {

namespace {
std::mutex g_mu;
UrlOpener::Handler& CurrentHandler() {
  static UrlOpener::Handler h;
  return h;
}
}  // namespace

namespace {

// Returns -1 for a character that is not a hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A mail program told "attach=" (or "attachment=") adds a local file of the program's choosing
// to the mail: a link could send away any file the player can read.
bool AsksForAttachment(const std::string& rest) {
  const size_t query = rest.find('?');
  if (query == std::string::npos) return false;
  size_t at = query + 1;
  // Walks the fields between '&' signs. The bound includes size() so an empty field after a
  // trailing '&' is handled like the others.
  while (at <= rest.size()) {
    size_t end = rest.find('&', at);
    if (end == std::string::npos) end = rest.size();
    const std::string field = rest.substr(at, end - at);
    std::string name;
    for (size_t i = 0; i < field.size() && field[i] != '='; ++i) {
      // Escapes are decoded before the comparison: "%61ttach" gives 6 * 16 + 1 = 97, the letter a,
      // and so reads as "attach". An incomplete or malformed escape is kept as plain characters.
      if (field[i] == '%' && i + 2 < field.size() && HexDigit(field[i + 1]) >= 0 && HexDigit(field[i + 2]) >= 0) {
        name.push_back(static_cast<char>(HexDigit(field[i + 1]) * 16 + HexDigit(field[i + 2])));
        i += 2;
      } else {
        name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(field[i]))));
      }
    }
    // Lowercased once more because decoded characters skipped that step: "%41" yields a capital A.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    if (name == "attach" || name == "attachment") return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

bool UrlOpener::IsAcceptable(const std::string& url) {
  if (url.empty() || url.front() == '-') return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F) return false;
  // A path to a file or to nothing is refused; only an existing folder passes.
  if (url.front() == '/') {
    std::error_code ec;
    return std::filesystem::is_directory(url, ec);
  }
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme == "mailto") return !AsksForAttachment(url.substr(colon + 1));
  return scheme == "http" || scheme == "https" || scheme == "line";
}

bool UrlOpener::Spawn(const std::string& program, const std::string& url) {
  // argv needs writable characters, hence the local copies.
  std::string prog = program, arg = url;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid;
  int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    rt::ErrorLog(rt::String::FromUtf8("cannot start " + program));
    return false;
  }
  // Waiting for the child keeps it from remaining as a zombie; the detached thread does so without
  // holding up the caller. The true result therefore means the program started, not that it
  // succeeded.
  std::thread([pid] {
    const rt::BusyThread busy;  // the program it started is at work
    int status;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

bool UrlOpener::Open(const rt::String& url) {
  if (url.IsNull()) return false;
  std::string u = url.ToUtf8();
  if (!IsAcceptable(u)) {
    rt::ErrorLog(rt::String::FromUtf8("URL refused: " + u));
    return false;
  }
  // Copied under the lock and called outside it, so a handler may call SetHandler itself.
  Handler h;
  {
    std::lock_guard<std::mutex> l(g_mu);
    h = CurrentHandler();
  }
  return h ? h(u) : Spawn("xdg-open", u);
}

void UrlOpener::SetHandler(Handler handler) {
  std::lock_guard<std::mutex> l(g_mu);
  CurrentHandler() = std::move(handler);
}

}  // namespace engine
