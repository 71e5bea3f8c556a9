// Key bits of one input target and the frame-based queries derived from them: held, newly
// pressed (consumable), auto-repeat, double press and a one-frame tap flag. The owner calls
// FrameUpdate once per frame; the device screen writes the event fields directly.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/object.h"

namespace vmf {

class KeyState : public rt::Object {
  RT_CLASS("vmf.KeyState")

 public:
  static constexpr int32_t kHistoryLength = 60;
  static constexpr int32_t kTapMask = 0x8001;  // stands for the tap flag in the pressed queries

  KeyState() = default;
  explicit KeyState(rt::Ref<rt::Object> owner) : Owner(std::move(owner)) {}
  // The key state of a UI node.
  static rt::Ref<KeyState> ForNode(rt::Ref<rt::Object> node);

  void FrameUpdate();
  int32_t HeldBits() const { return Held; }
  int32_t RawBits() const { return Raw; }
  bool IsHeld(int32_t mask) const { return (Held & mask) != 0; }
  bool TakePressed(int32_t mask);
  bool PeekPressed(int32_t mask);
  // n is the repeat delay in frames (at most 59).
  bool IsRepeat(int32_t mask, int32_t n) const;
  // n is the double-press window in frames (at most 58).
  bool IsDoublePress(int32_t mask, int32_t n) const;
  void Reset();
  rt::String ToString() const override;

  rt::Ref<rt::Object> Owner;
  rt::Ref<rt::Object> Node;
  int32_t HistoryIndex = 0;
  std::array<int32_t, kHistoryLength> History{};
  int32_t Raw = 0;
  int32_t Held = 0;
  int32_t Pressed = 0;
  int32_t Suppressed = 0;
  int32_t Pending = 0;
  bool Tap = false;
  bool PendingTap = false;
  uint8_t PendingSource = 0;
  uint8_t Source = 0;

 private:
  // Held of k frames ago, the frame of the last update counting as 1.
  int32_t HeldAgo(int32_t k) const;
};

}  // namespace vmf
