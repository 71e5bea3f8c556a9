/*
 * Keeps one process-wide log behind a mutex. Open shifts the older files and installs a fresh one,
 * Write and Record pass lines to Put, and Close returns to the state without a file. Put relies on
 * its caller to hold the mutex and to have checked that a file is open.
 */
#include "engine/core/log_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace engine {

namespace fs = std::filesystem;

namespace {
struct State {
  std::mutex mu;
  std::FILE* file = nullptr;
  std::string path;
  bool echo = false;
  bool failed = false;  // told once on standard error
};

// A full disk (or a removed medium) would otherwise empty the log without a word.
void Put(State& s, const std::string& line) {
  // Flushed each line: a crash keeps every line written before it.
  const bool ok = std::fprintf(s.file, "%s\n", line.c_str()) >= 0 && std::fflush(s.file) == 0;
  if (ok) return;
  // Saved before the calls below, which may change errno.
  const int error = errno;
  std::clearerr(s.file);  // later lines try again, once there is room
  // Open clears the flag, so each opened log reports its first failure only.
  if (s.failed) return;
  s.failed = true;
  std::fprintf(stderr, "cannot write the log %s: %s; later lines may be missing from it\n", s.path.c_str(),
               std::strerror(error));
}
State& S() {
  static State s;
  return s;
}
}  // namespace

bool LogFile::Open(const std::string& folder, const std::string& name, int keep, std::string& error) {
  Close();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot create the log folder " + folder + ": " + ec.message();
    return false;
  }
  auto nth = [&](int i) { return fs::path(folder) / (name + (i == 0 ? "" : "." + std::to_string(i)) + ".log"); };
  if (keep < 1) keep = 1;
  fs::remove(nth(keep - 1), ec);
  // From the oldest down, so no rename lands on a file still to be moved. With keep 3, .2.log is
  // removed, .1.log becomes .2.log and .log becomes .1.log; with keep 1, .log is removed and the
  // loop does not run.
  for (int i = keep - 2; i >= 0; --i)
    if (fs::exists(nth(i), ec)) fs::rename(nth(i), nth(i + 1), ec);
  const std::string path = nth(0).string();
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error = "cannot write the log " + path;
    return false;
  }
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  s.file = f;
  s.path = path;
  s.failed = false;
  return true;
}

void LogFile::Close() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.path.clear();
}

void LogFile::SetEcho(bool on) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  s.echo = on;
}

void LogFile::Write(const std::string& line) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.file) Put(s, line);
  // Without a file, standard error gets the line whatever echo says.
  if (!s.file || s.echo) std::fprintf(stderr, "%s\n", line.c_str());
}

void LogFile::Record(const std::string& line) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!s.file) return;
  Put(s, line);
}

std::string LogFile::Path() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.path;
}

}  // namespace engine
