#include "framework/app/key_state.h"

#include <gtest/gtest.h>

using vmf::KeyState;

namespace {

constexpr int32_t kLeft = 1 << 16;
constexpr int32_t kUp = 1 << 17;
constexpr int32_t kSoft = 1 << 21;

// Runs one frame per entry with Raw set to the entry.
void Frames(KeyState& k, std::initializer_list<int32_t> raw) {
  for (int32_t r : raw) {
    k.Raw = r;
    k.FrameUpdate();
  }
}

}  // namespace

TEST(KeyState, PendingPressLastsOneFrame) {
  KeyState k;
  k.Pending = kLeft;
  k.FrameUpdate();
  EXPECT_TRUE(k.IsHeld(kLeft));
  EXPECT_TRUE(k.PeekPressed(kLeft));
  k.FrameUpdate();
  EXPECT_FALSE(k.IsHeld(kLeft));
  EXPECT_FALSE(k.PeekPressed(kLeft));
}

TEST(KeyState, SuppressionTakeAndPeek) {
  KeyState k;
  k.Raw = kLeft | kUp;
  k.Suppressed = kUp;
  k.FrameUpdate();
  EXPECT_TRUE(k.IsHeld(kUp));
  EXPECT_FALSE(k.PeekPressed(kUp));
  EXPECT_TRUE(k.PeekPressed(kLeft));
  EXPECT_TRUE(k.PeekPressed(kLeft));
  EXPECT_TRUE(k.TakePressed(kLeft));
  EXPECT_FALSE(k.TakePressed(kLeft));
  k.FrameUpdate();  // still held: no new press
  EXPECT_FALSE(k.PeekPressed(kLeft));
  EXPECT_EQ(k.Suppressed, 0);
}

TEST(KeyState, SoftKeysAndTap) {
  KeyState k;
  k.Raw = kSoft | kLeft;
  k.PendingTap = true;
  k.PendingSource = 3;
  k.FrameUpdate();
  EXPECT_TRUE(k.IsHeld(kSoft));
  EXPECT_EQ(k.RawBits(), kLeft);
  EXPECT_EQ(k.Source, 3);
  EXPECT_EQ(k.PendingSource, 0);
  EXPECT_TRUE(k.PeekPressed(KeyState::kTapMask));  // peeking the tap consumes it
  EXPECT_FALSE(k.TakePressed(KeyState::kTapMask));
  k.FrameUpdate();
  EXPECT_FALSE(k.IsHeld(kSoft));
}

TEST(KeyState, RepeatAfterDelay) {
  KeyState k;
  std::vector<bool> seen;
  for (int f = 1; f <= 13; ++f) {
    Frames(k, {kLeft});
    seen.push_back(k.IsRepeat(kLeft, 10));
  }
  // Frame 1, then frames 11 on of a continuous press.
  std::vector<bool> want = {true, false, false, false, false, false, false, false, false, false, true, true, true};
  EXPECT_EQ(seen, want);
  // A second key held in the older frames stops the repeat of the first.
  for (int f = 0; f < 12; ++f) Frames(k, {kLeft | kUp});
  EXPECT_FALSE(k.IsRepeat(kLeft, 10));
  EXPECT_TRUE(k.IsRepeat(kLeft | kUp, 10));
}

TEST(KeyState, DoublePress) {
  struct Case {
    std::vector<int32_t> frames;
    bool want;
  };
  const Case cases[] = {
      {{kLeft, 0, kLeft}, true},
      {{kLeft, 0, 0, 0, 0, kLeft}, true},      // previous press 5 frames back: n + 1
      {{kLeft, 0, 0, 0, 0, 0, kLeft}, false},  // five released frames
      {{kLeft, kUp, 0, kLeft}, false},         // another key in between
      {{0, 0, kLeft}, false},
      {{kLeft, kLeft}, false},  // not a fresh press
  };
  for (const auto& c : cases) {
    KeyState k;
    for (int32_t r : c.frames) Frames(k, {r});
    EXPECT_EQ(k.IsDoublePress(kLeft, 4), c.want) << c.frames.size();
  }
}

TEST(KeyState, ResetClearsHistory) {
  KeyState k;
  Frames(k, {kLeft, 0});
  k.Raw = kLeft;
  k.Suppressed = kUp;
  k.Reset();
  EXPECT_EQ(k.HeldBits(), 0);
  EXPECT_EQ(k.RawBits(), 0);
  EXPECT_EQ(k.HistoryIndex, 0);
  EXPECT_EQ(k.Suppressed, kUp);
  EXPECT_FALSE(k.IsRepeat(kLeft, 10));
  EXPECT_FALSE(k.IsDoublePress(kLeft, 4));
  // The ring wraps after 60 frames without going out of bounds.
  for (int f = 0; f < 130; ++f) Frames(k, {kLeft});
  EXPECT_TRUE(k.IsRepeat(kLeft, 59));
}

TEST(KeyState, Text) {
  auto owner = rt::New<rt::Object>();
  KeyState k(owner);
  k.Pressed = 5;
  EXPECT_EQ(k.ToString(), rt::String("KeyState of Object, pressed 5"));
  EXPECT_EQ(KeyState().ToString(), rt::String("KeyState of no owner, pressed 0"));
}
