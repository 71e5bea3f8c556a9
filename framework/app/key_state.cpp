/*
 * Turns raw key bits into per-frame state and answers queries from it. FrameUpdate must run before
 * the queries of a frame, since it moves the event fields into Held, Pressed and Tap and appends
 * to the ring that repeat and double press read.
 */
#include "framework/app/key_state.h"

#include "runtime/intmath.h"
#include "runtime/number.h"

namespace vmf {

rt::Ref<KeyState> KeyState::ForNode(rt::Ref<rt::Object> node) {
  auto k = rt::New<KeyState>();
  k->Node = std::move(node);
  return k;
}

void KeyState::FrameUpdate() {
  const int32_t newHeld = Raw | Pending;
  // Needs the previous Held, so it comes before the assignment below. A suppressed bit still
  // enters Held and therefore does not count as pressed on the next frame either.
  Pressed = newHeld & ~Held & ~Suppressed;
  Held = newHeld;
  Suppressed = 0;
  Pending = 0;
  Raw &= static_cast<int32_t>(0xFF9FFFFF);  // soft keys count as held for one frame per press
  Tap = PendingTap;
  PendingTap = false;
  History[HistoryIndex] = newHeld;
  HistoryIndex = (HistoryIndex + 1) % kHistoryLength;
  Source = PendingSource;
  PendingSource = 0;
}

// HistoryIndex is the next slot to write, so k = 1 is the newest entry; at index 0 it wraps to
// slot 59.
int32_t KeyState::HeldAgo(int32_t k) const { return History[rt::ModPos(HistoryIndex - k, kHistoryLength)]; }

bool KeyState::TakePressed(int32_t mask) {
  if (mask == kTapMask) {
    bool t = Tap;
    Tap = false;
    return t;
  }
  bool hit = (Pressed & mask) != 0;
  Pressed &= ~mask;
  return hit;
}

bool KeyState::PeekPressed(int32_t mask) {
  if (mask == kTapMask) {
    bool t = Tap;
    Tap = false;
    return t;
  }
  return (Pressed & mask) != 0;
}

bool KeyState::IsRepeat(int32_t mask, int32_t n) const {
  if ((HeldAgo(1) & mask) == 0) return false;
  if ((HeldAgo(2) & mask) == 0) return true;
  if (n < 2) return true;
  // With n = 3 a held key reports on its first frame, stays silent for two, then reports on each
  // frame from the fourth. Another key held in the checked frames blocks it.
  for (int32_t k = 3; k <= n + 1; ++k) {
    const int32_t h = HeldAgo(k);
    if ((h & mask) == 0 || (h & ~mask) != 0) return false;
  }
  return true;
}

bool KeyState::IsDoublePress(int32_t mask, int32_t n) const {
  if ((HeldAgo(1) & mask) == 0) return false;
  if ((HeldAgo(2) & mask) != 0) return false;
  if (n < 1) return false;
  // Searches back past the released frame for the earlier press; another key met first cancels it.
  for (int32_t k = 3; k <= n + 2; ++k) {
    const int32_t h = HeldAgo(k);
    if ((h & ~mask) != 0) return false;
    if (h != 0) return true;
  }
  return false;
}

void KeyState::Reset() {
  History.fill(0);
  HistoryIndex = 0;
  Pressed = 0;
  Pending = 0;
  Raw = 0;
  Held = 0;
}

rt::String KeyState::ToString() const {
  rt::String who = Owner ? Owner->ToString() : Node ? Node->ToString() : rt::String("no owner");
  return "KeyState of " + who + ", pressed " + rt::ToText(Pressed);
}

}  // namespace vmf
