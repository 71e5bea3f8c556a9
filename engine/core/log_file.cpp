#include "engine/core/log_file.h"

#include <cstdio>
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
};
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
  if (s.file) {
    std::fprintf(s.file, "%s\n", line.c_str());
    std::fflush(s.file);  // a crash keeps every line written before it
  }
  if (!s.file || s.echo) std::fprintf(stderr, "%s\n", line.c_str());
}

void LogFile::Record(const std::string& line) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!s.file) return;
  std::fprintf(s.file, "%s\n", line.c_str());
  std::fflush(s.file);
}

std::string LogFile::Path() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.path;
}

}  // namespace engine
