// A key transition as the device screen's per-frame poll reports it.
#pragma once

#include <cstdint>

namespace vmf {

// One key transition the device screen's poll saw: kind 0 the key went down, 1 it came up.
class KeyEventRecord {
 public:
  static constexpr int32_t kPress = 0;
  static constexpr int32_t kRelease = 1;
  KeyEventRecord(int32_t kind, int32_t keyCode) : kind_(kind), keyCode_(keyCode) {}
  int32_t GetKind() const { return kind_; }
  int32_t GetKeyCode() const { return keyCode_; }
  // Nothing consumes key records here; the handlers always go on to their work.
  bool IsConsumed() const { return false; }

 private:
  int32_t kind_;
  int32_t keyCode_;
};

}  // namespace vmf
