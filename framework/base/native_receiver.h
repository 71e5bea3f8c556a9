// A named slot into which native code delivers bytes, and the two callback types of the native
// boundary.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/delegate.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

// Native code calls it with the data for a receiver.
using NativeDataCallback = rt::Delegate<void(const rt::String& name, const uint8_t* data, int32_t length)>;
// Run when a desktop tool program ends.
using ExitCallback = rt::Delegate<void(const rt::Ref<rt::Object>& argument)>;

class NativeReceiver : public rt::Object {
  RT_CLASS("vmf.NativeReceiver")

 public:
  static constexpr const char* kDefaultName = "vmf.receiver";

  NativeReceiver() : NativeReceiver(kDefaultName) {}
  explicit NativeReceiver(const rt::String& receiverName) : name(receiverName) {}

  rt::String name;
  bool done = false;
  rt::ByteArray data;
};

}  // namespace vmf
