/*
 * Keeps text lines in memory in the order they were added, under one mutex, and prints each as it
 * arrives while echo is on.
 */
#include "engine/core/run_log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
struct State {
  std::mutex mu;
  std::vector<std::string> lines;
  bool echo = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void RunLog::Add(const std::string& line) {
  std::lock_guard<std::mutex> l(S().mu);
  S().lines.push_back(line);
  if (S().echo) std::printf("%s\n", line.c_str());
}
// Returns a copy, so lines added later do not appear in it.
std::vector<std::string> RunLog::Lines() {
  std::lock_guard<std::mutex> l(S().mu);
  return S().lines;
}
void RunLog::Clear() {
  std::lock_guard<std::mutex> l(S().mu);
  S().lines.clear();
}
void RunLog::SetEcho(bool on) {
  std::lock_guard<std::mutex> l(S().mu);
  S().echo = on;
}

}  // namespace engine
