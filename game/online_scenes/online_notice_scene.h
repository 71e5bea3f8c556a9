// The waiting notice of the online scenes: a one-line message and up to three dots, painted by a
// scene's painter over its own page while its worker runs. Never pushed: one shared instance is
// painted and then updated inside the caller's paint, and each update holds the main thread for a
// moment so the worker gets on.
#pragma once

#include <cstdint>

#include "game/app/game_screen_base.h"

namespace game {

class OnlineNoticeScene : public GameScreenBase {
  RT_CLASS("game.OnlineNoticeScene")

 public:
  static constexpr int32_t SceneId = 902;
  static constexpr int32_t kSleepMillis = 50;
  static constexpr const char* kName = "OnlineNotice";
  // The notice's text adjustment.
  static constexpr const char* kTextAdjust = "";

  OnlineNoticeScene() : GameScreenBase(SceneId) {}

  // Creates and starts the shared instance on first use, paints it and runs one update. Main
  // thread, inside a paint; never raises.
  static void Show(const rt::Ref<vmf::DrawContext>& g);

  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<vmf::DrawContext>& g) override;
  void DrawContent(const rt::Ref<vmf::DrawContext>& g);
  // The waiting message and a dot for each fourth update, up to three.
  static rt::String Message();
  rt::String GetName() const { return kName; }

  // The notice's own update count, reset only by Start.
  static inline int32_t FrameCount = 0;
  static inline rt::Ref<OnlineNoticeScene> Instance;
};

}  // namespace game
