// One thread's last answer to a question asked many times a pass (an instance, a list's top), good
// while the version counter its owner moves at every change of the answer shows no change since.
// Kept weakly, so a remembered object is not kept alive by a thread that saw it; a null answer is
// remembered only where the owner says it stands. Declare one thread_local per question.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/object.h"

namespace vmf {

template <class T>
class SeenAnswer {
 public:
  // True, with the answer, when it was taken for key at version and (unless it was null) is still
  // alive.
  bool Recall(const void* key, uint64_t version, rt::Ref<T>& answer) const {
    if (version_ != version || key_ != key) return false;
    if (none_) {
      answer = nullptr;
      return true;
    }
    std::shared_ptr<T> seen = seen_.lock();
    if (!seen) return false;
    answer = rt::Ref<T>(std::move(seen));
    return true;
  }

  // Taken under the owner's lock, with the version read there. A null answer is recalled as null
  // only when nullStands; otherwise it is asked again.
  void Remember(const void* key, uint64_t version, const rt::Ref<T>& answer, bool nullStands) {
    key_ = key;
    version_ = version;
    none_ = !answer && nullStands;
    seen_ = answer.Shared();
  }

 private:
  const void* key_ = nullptr;
  uint64_t version_ = 0;  // owners' counters start above 0: nothing recalled before a Remember
  bool none_ = false;
  std::weak_ptr<T> seen_;
};

}  // namespace vmf
