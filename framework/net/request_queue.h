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

}  // namespace vmf
