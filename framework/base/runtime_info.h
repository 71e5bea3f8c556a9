// The runtime singleton: process exit, collection requests and memory figures.
#pragma once

#include <cstdint>

#include "runtime/object.h"

namespace vmf {

class RuntimeInfo : public rt::Object {
  RT_CLASS("vmf.RuntimeInfo")

 public:
  static rt::Ref<RuntimeInfo> Instance();
  [[noreturn]] static void Exit(int32_t code);
  static void Collect() {}  // memory is released as it goes; nothing to collect
  static int64_t UsedMemory();
  static int64_t TotalMemory();
};

}  // namespace vmf
