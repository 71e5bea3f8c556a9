/*
 * Gives each object its id, keeps the set of existing objects and carries out destroys. Destroy
 * queues an entry that holds a reference; RunDueDestroys takes out the due ones and passes them to
 * DestroyImmediate, which marks the object and calls its DestroyNow. The pending list is used
 * without a lock, so its callers must share one thread.
 */
#include "engine/core/object.h"

#include <atomic>
#include <limits>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "engine/core/time.h"
#include "runtime/error_log.h"
#include "runtime/exceptions.h"

namespace engine {

namespace {

std::atomic<int32_t> g_nextId{1};

// Every engine object that exists, for the live counts (objects are made on any thread).
struct Live {
  std::mutex mu;
  std::unordered_set<const Object*> all;
};
Live& L() {
  static Live* l = new Live;  // outlives the objects that static destructors free
  return *l;
}
void Enter(const Object* o) {
  std::lock_guard<std::mutex> lock(L().mu);
  L().all.insert(o);
}

struct PendingDestroy {
  rt::Ref<Object> object;
  float at;
  bool atFrameEnd;
};
std::vector<PendingDestroy>& Pending() {
  static std::vector<PendingDestroy> p;
  return p;
}

}  // namespace

Object::Object() : id_(g_nextId++) { Enter(this); }

// hideFlags and the destroyed state are not copied; they start at their defaults.
Object::Object(const Object& other) : rt::Object(other), name_(other.name_), id_(g_nextId++) { Enter(this); }

Object::~Object() {
  std::lock_guard<std::mutex> lock(L().mu);
  L().all.erase(this);
}

std::map<std::string, int32_t> Object::LiveCounts() {
  std::map<std::string, int32_t> counts;
  std::lock_guard<std::mutex> lock(L().mu);
  // A destroyed object stays in the set until its destructor runs, so it is skipped here.
  for (const Object* o : L().all)
    if (!o->destroyed_) ++counts[o->GetClassName().ToUtf8()];
  return counts;
}

void Object::Destroy(const rt::Ref<Object>& o, float delaySeconds) {
  if (!Alive(o)) return;
  // Without a delay the entry is due at any clock value; a delay of 2 asked for at time 10 is due
  // from 12.
  float at = delaySeconds > 0.0f ? Time::TimeSinceStart() + delaySeconds : -std::numeric_limits<float>::infinity();
  Pending().push_back({o, at, o->DestroysAtFrameEnd()});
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

void Object::RunDueDestroys(float nowSeconds, bool frameEnd) {
  // Destroys may queue further destroys; run until none is due.
  for (;;) {
    // Due entries leave the list first, because DestroyNow may queue more and invalidate the
    // iterator. An object queued twice is stopped the second time by the Alive test.
    std::vector<rt::Ref<Object>> due;
    auto& p = Pending();
    for (auto it = p.begin(); it != p.end();) {
      if (it->at <= nowSeconds && (frameEnd || !it->atFrameEnd)) {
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
