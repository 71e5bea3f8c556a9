// The link between the platform and the online service: a persistent list of texts the platform
// delivers, the platform's state, texts posted to the platform or the service, and the enabled
// flag the service consults before posting. The game registers its own subclass as Instance.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class AccountSettings : public rt::Object {
  RT_CLASS("vmf.AccountSettings")

 public:
  // The items, joined by line feeds, under one key of the engine's preferences (no prefix).
  static constexpr const char* kItemsKey = "vmf.account.items";
  // Pieces of the posted texts: L1 value S text, L1 value L3 kind S text, and the wrapped forms
  // L1 value L2 text; a text that does not start with a tag gets P1 or P2.
  static constexpr const char* kL1 = "msg:";
  static constexpr const char* kL2 = "/wrap:";
  static constexpr const char* kL3 = "/kind:";
  static constexpr const char* kS = "|";
  static constexpr const char* kP1 = "p:";
  static constexpr const char* kP2 = "s:";
  static constexpr const char* kTagPattern = "^[a-z]+:";

  AccountSettings();

  static rt::Ref<AccountSettings> Instance;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  rt::String GetItem(int32_t position) const;
  void RemoveItems(const rt::Array<int32_t>& positions);
  void Clear();
  void Save();
  void Refresh();
  void Suspend();
  void Resume();
  int32_t GetState() const { return state_; }
  void SetState(int32_t value);
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  void PostToPlatform(int32_t value, int32_t a, int32_t b, const rt::String& text);
  void PostToPlatform(int32_t a, int32_t b, const rt::String& text) { PostToPlatform(0, a, b, text); }
  void PostWrappedToPlatform(int32_t value, int32_t a, int32_t b, const rt::String& text);
  void PostWrappedToPlatform(int32_t a, int32_t b, const rt::String& text) { PostWrappedToPlatform(0, a, b, text); }
  bool PostToService(int32_t value, const rt::String& target, const rt::String& kind, const rt::String& text);
  bool PostToService(const rt::String& target, const rt::String& kind, const rt::String& text) {
    return PostToService(100, target, kind, text);
  }
  bool PostWrappedToService(int32_t value, const rt::String& target, const rt::String& kind, const rt::String& text);
  bool PostWrappedToService(const rt::String& target, const rt::String& kind, const rt::String& text) {
    return PostWrappedToService(100, target, kind, text);
  }

  virtual void OnLeave() {}
  virtual void OnItemsAdded() {}

 private:
  std::vector<rt::String> items_;
  bool enabled_ = false;
  int32_t state_ = 3;
};

}  // namespace vmf
