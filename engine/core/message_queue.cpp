/*
 * Collects messages posted from any thread and hands them to game objects when DeliverPending
 * runs.
 */
#include "engine/core/message_queue.h"

#include <mutex>
#include <vector>

#include "engine/core/game_object.h"
#include "runtime/error_log.h"

namespace engine {

namespace {
struct Posted {
  rt::String object, method, text;
};
std::mutex g_mu;
std::vector<Posted>& Queue() {
  static std::vector<Posted> q;
  return q;
}
}  // namespace

void MessageQueue::Post(const rt::String& objectName, const rt::String& method, const rt::String& text) {
  std::lock_guard<std::mutex> l(g_mu);
  Queue().push_back({objectName, method, text.IsNull() ? rt::String::Empty() : text});
}

int32_t MessageQueue::DeliverPending() {
  std::vector<Posted> now;
  {
    std::lock_guard<std::mutex> l(g_mu);
    // Takes the whole batch, so receivers run without the mutex held; a message they post waits
    // for the next call.
    now.swap(Queue());
  }
  int32_t delivered = 0;
  for (const auto& m : now) {
    // Looked up at delivery, not at posting, so an object created in between can still receive the
    // message.
    auto go = GameObject::Find(m.object);
    if (go && go->SendMessage(m.method, rt::BoxValue(m.text))) {
      ++delivered;
      continue;
    }
    rt::ErrorLog(rt::String::FromUtf8("message " + m.method.ToUtf8() + " to " + m.object.ToUtf8() +
                                      (go ? ": no receiver" : ": no such object")));
  }
  return delivered;
}

void MessageQueue::Clear() {
  std::lock_guard<std::mutex> l(g_mu);
  Queue().clear();
}

}  // namespace engine
