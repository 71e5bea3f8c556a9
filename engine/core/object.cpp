#include "engine/core/object.h"

#include <atomic>
#include <limits>
#include <vector>

#include "engine/core/time.h"
#include "runtime/error_log.h"
#include "runtime/exceptions.h"

namespace engine {

namespace {

std::atomic<int32_t> g_nextId{1};

struct PendingDestroy {
  rt::Ref<Object> object;
  float at;
};
std::vector<PendingDestroy>& Pending() {
  static std::vector<PendingDestroy> p;
  return p;
}

}  // namespace

Object::Object() : id_(g_nextId++) {}

void Object::Destroy(const rt::Ref<Object>& o, float delaySeconds) {
  if (!Alive(o)) return;
  float at = delaySeconds > 0.0f ? Time::TimeSinceStart() + delaySeconds : -std::numeric_limits<float>::infinity();
  Pending().push_back({o, at});
}

void Object::DestroyImmediate(const rt::Ref<Object>& o) {
  if (!Alive(o)) return;
  Object* obj = o.Get();
  if (obj->RefusesDestroy()) {
    rt::ErrorLog("destroy refused: a transform goes only with its object");
    return;
  }
  obj->MarkDestroyed();  // first, so re-entrant destroys from OnDestroy stop here
  obj->DestroyNow();
}

void Object::RunDueDestroys(float nowSeconds) {
  // Destroys may queue further destroys; run until none is due.
  for (;;) {
    std::vector<rt::Ref<Object>> due;
    auto& p = Pending();
    for (auto it = p.begin(); it != p.end();) {
      if (it->at <= nowSeconds) {
        due.push_back(it->object);
        it = p.erase(it);
      } else {
        ++it;
      }
    }
    if (due.empty()) return;
    for (auto& o : due) DestroyImmediate(o);
  }
}

void Object::ClearPendingDestroys() { Pending().clear(); }

}  // namespace engine
