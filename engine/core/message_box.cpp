/*
 * Answers a message box through the installed handler or, without one, from a queue of prepared
 * answers, and logs the outcome either way. The handler and the queue share one mutex; the
 * in-window flag is atomic and needs none.
 */
#include "engine/core/message_box.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "engine/core/run_log.h"

namespace engine {

namespace {
struct State {
  std::mutex mu;
  MessageBox::Handler handler;
  std::deque<int32_t> answers;
  std::atomic<bool> inWindow{false};
};
State& S() {
  static State s;
  return s;
}
}  // namespace

int32_t MessageBox::Show(const rt::String& title, const rt::String& message,
                         const std::vector<MessageBoxButton>& buttons) {
  Handler h;
  int32_t result = -1;
  {
    std::lock_guard<std::mutex> l(S().mu);
    // Copied so that the call below runs without the mutex: a handler may block for long or use
    // this class itself.
    h = S().handler;
    if (!h && !buttons.empty()) {
      // Stands unless an answer is queued. A box without buttons gives -1 and uses up no answer.
      result = buttons.front().result;
      if (!S().answers.empty()) {
        result = S().answers.front();
        S().answers.pop_front();
      }
    }
  }
  if (h) {
    result = buttons.empty() ? -1 : h(title, message, buttons);
  }
  LogAnswer(title, message, result);
  return result;
}

void MessageBox::LogAnswer(const rt::String& title, const rt::String& message, int32_t result) {
  RunLog::Add("message box \"" + title.Debug() + "\": \"" + message.Debug() + "\" -> " + std::to_string(result));
}

void MessageBox::SetInWindow(bool on) { S().inWindow.store(on); }
bool MessageBox::InWindow() { return S().inWindow.load(); }

void MessageBox::SetHandler(Handler handler) {
  std::lock_guard<std::mutex> l(S().mu);
  S().handler = std::move(handler);
}
void MessageBox::QueueAnswer(int32_t result) {
  std::lock_guard<std::mutex> l(S().mu);
  S().answers.push_back(result);
}
void MessageBox::ClearAnswers() {
  std::lock_guard<std::mutex> l(S().mu);
  S().answers.clear();
}

}  // namespace engine
