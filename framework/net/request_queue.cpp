#include "framework/net/request_queue.h"

#include <exception>

#include "framework/text/resource_load_task.h"
#include "runtime/exceptions.h"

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

void RequestQueue::RunTask(const rt::Ref<rt::Object>& task) {
  const rt::Ref<ResourceLoadTask> load = task.As<ResourceLoadTask>();
  if (!load) rt::ThrowInvalidCast(task ? task->GetClassName().ToUtf8().c_str() : "null", "vmf.ResourceLoadTask");
  try {
    load->Run();
    load->State = ResourceLoadTask::kDone;
  } catch (const rt::Exception&) {
    load->Error = std::current_exception();
    load->State = ResourceLoadTask::kFailed;
  }
}

}  // namespace vmf
