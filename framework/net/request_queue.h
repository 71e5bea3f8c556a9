// The request queue's entries and their replacement by key: only what the containers need so far.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/delegate.h"
#include "runtime/object.h"

namespace vmf {

class PackEntry : public rt::Object {
  RT_CLASS("vmf.PackEntry")

 public:
  using Callback = rt::Delegate<void(const rt::Ref<rt::Object>&)>;

  PackEntry(const rt::Ref<rt::Object>& key, int32_t index, const rt::Ref<rt::Object>& target, Callback callback)
      : target(target), key(key), index(index), callback(std::move(callback)) {}
  PackEntry(const rt::Ref<rt::Object>& key, const rt::Ref<rt::Object>& extra, const rt::Ref<rt::Object>& target,
            Callback callback)
      : target(target), key(key), extra(extra), callback(std::move(callback)) {}

  rt::Ref<rt::Object> target;
  rt::String name;  // absent unless the entry is named
  rt::Ref<rt::Object> key;
  int32_t index = -1;
  rt::Ref<rt::Object> extra;
  Callback callback;
};

class RequestQueue : public rt::Object {
  RT_CLASS("vmf.RequestQueue")

 public:
  // Replaces in place the entry with the same name (a named entry) or the same key object (an
  // unnamed one); otherwise appends.
  static void AddOrReplace(const rt::Ref<RequestQueue>& queue, const rt::Ref<PackEntry>& entry);

  const std::vector<rt::Ref<PackEntry>>& Entries() const { return entries_; }

  // The runner's step for one task: state 2 once ResourceLoadTask.Run returned, 3 with the error
  // kept when it raised one of the runtime's failures; an object of another type is an invalid cast.
  static void RunTask(const rt::Ref<rt::Object>& task);

 private:
  std::vector<rt::Ref<PackEntry>> entries_;
};

class ResourceLoadTask;

// Resource loading tasks run together on a pool of one worker while the caller waits. A task
// added under the key of one already there replaces it in place, so nothing loads twice.
class ResourceLoadBatch : public rt::Object {
  RT_CLASS("vmf.ResourceLoadBatch")

 public:
  // A task that only calls callback(argument); its name is the argument's text.
  void AddCallback(PackEntry::Callback callback, const rt::Ref<rt::Object>& argument);
  // The key: the name when the new task has one, else the same target object.
  void AddOrReplace(const rt::Ref<ResourceLoadTask>& task);
  // Done tasks in percent of all (0 for an empty batch).
  int32_t GetProgress() const;
  // Runs every task not done and waits until none runs; then raises the first failure in list
  // order. Tasks must not be added while it runs.
  void RunAll();
  // The worker's step for one task; an object that is not a task is an invalid cast.
  static void RunTask(const rt::Ref<rt::Object>& task);

  const std::vector<rt::Ref<ResourceLoadTask>>& Tasks() const { return tasks_; }

 private:
  std::vector<rt::Ref<ResourceLoadTask>> tasks_;
};

}  // namespace vmf
