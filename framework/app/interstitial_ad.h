// The full-screen advert: unit id, creation, and a blocking Show that waits for loading, pauses
// on one platform, starts the advert and waits until it has closed.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawContext;

class InterstitialAd : public rt::Object {
  RT_CLASS("vmf.InterstitialAd")

 public:
  static constexpr const char* kCreatedText = "interstitial advert ready";
  static constexpr const char* kNoUnitIdMessage = "The interstitial advert has no unit id.";
  // A unit-id text with '@' holds both languages' ids: "primary@secondary".
  static constexpr const char* kPrimaryPattern = "^([^@]*)@";
  static constexpr const char* kSecondaryPattern = "@([^@]*)$";
  static constexpr int32_t kLoadTimeoutMs = 20000;
  static constexpr int32_t kPollMs = 10;
  static constexpr int32_t kPauseMs = 4000;

  InterstitialAd();

  void SetUnitId(const rt::String& text);
  const rt::String& get_UnitId() const { return UnitId; }
  // Without a unit id raises the invalid-operation failure and sends nothing.
  bool Create();
  // Blocks the calling thread; answers the last state read.
  int32_t Show();
  int32_t GetState();
  bool IsReady();
  void Prepare() {}

  // The texts of the overlay, in the primary language (translated when drawn).
  static constexpr const char* kCountdownText = "広告まであと{0}秒";
  static constexpr const char* kWaitingText = "読み込み中";
  static constexpr const char* kWidestDots = "...";
  static constexpr const char* kDot = ".";

  // Drawn once per paint over everything: the countdown box at the bottom right while the pause
  // before the advert runs, else the waiting box in the middle while it loads, else nothing.
  static void DrawOverlay(const rt::Ref<DrawContext>& g);

  rt::String UnitId;

  // Written by the showing thread, read by the paint.
  static inline std::atomic<bool> Loading{false};
  static inline std::atomic<bool> Pausing{false};
  static inline std::atomic<int64_t> PauseStart{0};
  static inline std::atomic<bool> PauseEnabled{false};
};

}  // namespace vmf
