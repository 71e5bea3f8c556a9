// The daily grant's web exchange (scene 905), one of four modes: 0 asks the server for a token,
// builds the grant page's address, opens the page (mode 3) and, when a grant is due, polls (mode
// 2); 1 opens the fixed information page; 2 sends the grant request with the token and hands the
// reply to the grant module; 3 opens the page address. Server work runs on the scene's worker;
// the worker writes its results and then the job state word, which the update reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "framework/base/worker_thread.h"
#include "game/app/game_screen_base.h"

namespace game {

class OnlineRequestScene : public GameScreenBase {
  RT_CLASS("game.OnlineRequestScene")

 public:
  static constexpr int32_t SceneId = 905;
  static constexpr int32_t ModeToken = 0, ModeFixedPage = 1, ModePoll = 2, ModeOpenPage = 3;
  static constexpr int32_t JobIdle = 0, JobRunning = 1, JobDone = 2, JobFailed = 3;
  static constexpr int32_t kDirectionKeys[4] = {0x10000, 0x20000, 0x40000, 0x80000};
  static constexpr int32_t kCloseLabel = 3;
  static constexpr int32_t kStartSleepMillis = 50;
  static constexpr const char* kName = "OnlineRequestScene mode ";
  static constexpr const char* kEmptyToken = "The server sent no token.";
  // left soft-key label, right soft-key label, vertical offset over the map scene; one row a mode.
  static constexpr int32_t SoftKeyTable[4][3] = {{0, 3, 13}, {0, 0, 13}, {0, 0, 13}, {0, 3, 13}};

  OnlineRequestScene() : OnlineRequestScene(ModeToken) {}
  explicit OnlineRequestScene(int32_t mode) : GameScreenBase(SceneId), Mode(mode) {}
  static rt::Ref<OnlineRequestScene> CreatePage(const rt::String& url);
  static rt::Ref<OnlineRequestScene> CreatePoll(const rt::String& token);

  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<vmf::DrawContext>& g) override;
  bool OnResume() override {
    GameScreenBase::OnResume();
    return true;
  }
  bool OnFinish() override {
    GameScreenBase::OnFinish();
    return true;
  }
  rt::String GetName() const;
  // The worker's body; never lets a failure escape; clears Worker last.
  void RunJob();
  // The page address for a token: base, page path, token, zone and language.
  static rt::String PageUrlFor(const rt::String& token);
  // The query part of a poll: token, zone and language.
  static rt::String QueryFor(const rt::String& token);
  // The drawing origin for a host of this size (the 240 x 240 area centred).
  static int32_t AreaOffset(int32_t size) { return size > 240 ? (size - 240) / 2 : 0; }

  // ---- fields, in order
  int32_t Mode = 0;
  bool FirstFrame = true;
  int32_t State = 0;
  int32_t JobKind = 0;
  std::atomic<int32_t> JobState{0};
  int32_t JobTicks = 0;
  rt::String JobError;
  std::atomic<vmf::WorkerThread*> Worker{nullptr};
  rt::String PageUrl;
  rt::String Token;

  static inline std::atomic<bool> StopPolling{false};
  // How the scene opens a page and how mode 0 registers the device when it has no stored web value;
  // unset, the device's browser and the web request scenes' registration flow.
  static inline std::function<bool(const rt::String&)> OpenUrl;
  static inline std::function<void()> RegisterAndOpen;

 private:
  void Step();
  void StartJob(int32_t kind);
  void RunToken();
  void RunPoll();
  rt::Ref<vmf::WorkerThread> workerHold_;  // main thread only
};

}  // namespace game
