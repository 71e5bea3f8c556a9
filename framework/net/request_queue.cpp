#include "framework/net/request_queue.h"

namespace vmf {

void RequestQueue::AddOrReplace(const rt::Ref<RequestQueue>& queue, const rt::Ref<PackEntry>& entry) {
  auto& entries = queue->entries_;
  for (auto& e : entries) {
    const bool same = entry->name.IsNull() ? e->key.Get() == entry->key.Get() : e->name == entry->name;
    if (same) {
      e = entry;
      return;
    }
  }
  entries.push_back(entry);
}

}  // namespace vmf
