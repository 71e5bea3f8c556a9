/*
 * Keeps the last text set and passes each new one to the handler, or to the run log when there is
 * none.
 */
#include "engine/core/clipboard.h"

#include <mutex>

#include "engine/core/run_log.h"

namespace engine {

namespace {
struct State {
  std::mutex mu;
  std::string text;
  std::function<void(const std::string&)> handler;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void Clipboard::SetText(const std::string& text) {
  std::function<void(const std::string&)> handler;
  {
    std::lock_guard<std::mutex> l(S().mu);
    S().text = text;
    // Copied under the lock but called after it is released, so a handler may itself call
    // Clipboard.
    handler = S().handler;
  }
  if (handler)
    handler(text);
  else
    RunLog::Add("clipboard " + text);
}

std::string Clipboard::GetText() {
  std::lock_guard<std::mutex> l(S().mu);
  return S().text;
}

void Clipboard::SetHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard<std::mutex> l(S().mu);
  S().handler = std::move(handler);
}

}  // namespace engine
