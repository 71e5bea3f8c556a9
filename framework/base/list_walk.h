// A copy of a list for one walk over it, so that what the walk calls may change the list. The copy
// is made in a buffer its owner keeps, so a walk allocates nothing once the buffer has grown; a
// walk begun inside another copies into a buffer of its own. The copies are let go when the walk
// ends. One thread walks a given buffer.
#pragma once

#include <vector>

namespace vmf {

template <class T>
class ListWalk {
 public:
  template <class Range>
  ListWalk(const Range& from, std::vector<T>& buffer, bool& busy)
      : busy_(busy), nested_(busy), list_(busy ? own_ : buffer) {
    busy_ = true;
    list_.assign(from.begin(), from.end());
  }
  ~ListWalk() {
    list_.clear();
    if (!nested_) busy_ = false;
  }
  ListWalk(const ListWalk&) = delete;
  ListWalk& operator=(const ListWalk&) = delete;
  const std::vector<T>& get() const { return list_; }

 private:
  bool& busy_;
  const bool nested_;
  std::vector<T> own_;
  std::vector<T>& list_;
};

}  // namespace vmf
