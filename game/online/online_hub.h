// Stand-ins of the online services until they land: the hub, never ready, and module A, whose
// records are all disabled.
#pragma once

#include <cstdint>

#include "runtime/object.h"

namespace game {

class OnlineRecord : public rt::Object {
  RT_CLASS("game.OnlineRecord")

 public:
  bool IsEnabled(int32_t /*mode*/) const { return Enabled; }
  bool Enabled = false;
};

class OnlineHub : public rt::Object {
  RT_CLASS("game.OnlineHub")

 public:
  static rt::Ref<OnlineHub> Instance() {
    static const rt::Ref<OnlineHub> hub = rt::New<OnlineHub>();
    return hub;
  }
  // The hub's ready flag: no service is built, so never.
  bool GetPending() const { return false; }
};

class OnlineModuleA : public rt::Object {
  RT_CLASS("game.OnlineModuleA")

 public:
  static constexpr int32_t kRecordCount = 1;
  static rt::Ref<OnlineModuleA> Instance() {
    static const rt::Ref<OnlineModuleA> module = rt::New<OnlineModuleA>();
    return module;
  }
  // Null when the index is out of range.
  rt::Ref<OnlineRecord> GetRecord(int32_t index) const {
    static const rt::Ref<OnlineRecord> record = rt::New<OnlineRecord>();
    return index >= 0 && index < kRecordCount ? record : nullptr;
  }
};

}  // namespace game
