// The busy scene of the online scenes: runs one piece of blocking work on its own worker while a
// spinner with a caption and dots turns, then finishes itself and hands the outcome to a done
// callback on the main thread, or shows the failure in a message window. The work writes its
// results into the context first and the state word last; the main thread reads the context only
// after it has seen the end in that word.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "framework/base/runnable_task.h"
#include "game/app/game_screen_base.h"
#include "runtime/delegate.h"
#include "runtime/ordered_map.h"

namespace vmf {
class WorkerThread;
}  // namespace vmf

namespace game {

class OnlineBusyScene;

// A text stored as a context value.
class BusyText : public rt::Object {
  RT_CLASS("game.BusyText")

 public:
  explicit BusyText(rt::String value) : Value(std::move(value)) {}
  rt::String ToString() const override { return Value; }
  rt::String Value;
};

// What the work hands to the done callback: values by text key and the outcome.
class BusyContext : public rt::Object {
  RT_CLASS("game.BusyContext")

 public:
  using Entry = std::pair<rt::String, rt::Ref<rt::Object>>;

  BusyContext() = default;

  // A null key raises the argument-null failure.
  void Set(const rt::String& key, const rt::Ref<rt::Object>& value);
  rt::Ref<rt::Object> Get(const rt::String& key) const;
  bool Contains(const rt::String& key) const;
  // Texts as BusyText values; GetText answers null for a missing or non-text value.
  void SetText(const rt::String& key, const rt::String& text) { Set(key, rt::New<BusyText>(text)); }
  rt::String GetText(const rt::String& key) const {
    const rt::Ref<BusyText> t = Get(key).As<BusyText>();
    return t ? t->Value : rt::String();
  }
  // The entries in the order their keys were first stored.
  std::vector<Entry> Entries() const;

  // The failure that ended the work (null when none) and its text.
  std::exception_ptr Error;
  rt::String ErrorText;
  bool Succeeded = false;

 private:
  rt::OrderedMap<rt::String, rt::Ref<rt::Object>> values_;
};

// Both the work and the done step; a null callback is skipped.
using BusyWork = rt::Delegate<void(const rt::Ref<OnlineBusyScene>&, const rt::Ref<BusyContext>&)>;

class OnlineBusyScene : public GameScreenBase, public vmf::RunnableTask {
  RT_CLASS("game.OnlineBusyScene")

 public:
  static constexpr int32_t SceneId = 909;
  static constexpr const char* kName = "OnlineBusy";
  static constexpr int32_t StateIdle = 0, StateRunning = 1, StateDone = 2, StateFailed = 3;
  // The caption's place from the layer's centre, and its font size.
  static constexpr int32_t kCaptionLeft = 7, kCaptionUp = 42, kCaptionFontSize = 10;
  // The sprite sets of the system pack: the spinner's plate and its turning hand.
  static constexpr int32_t kPlateSet = 1, kHandSet = 2;

  OnlineBusyScene(BusyWork work, BusyWork done);

  void SetWork(BusyWork work) { work_ = std::move(work); }
  void SetDone(BusyWork done) { done_ = std::move(done); }
  bool ShowErrorMessage() const { return showErrorMessage_; }
  void SetShowErrorMessage(bool show) { showErrorMessage_ = show; }

  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<vmf::DrawContext>& g) override;
  // The worker's body.
  void Run() override;
  // The spinner, the caption and the dots, centred on the touch button layer.
  static void DrawSpinner(const rt::Ref<vmf::DrawContext>& g);
  // The caption with n = (frame / 4) mod 4 dots, and its left edge for a layer and a caption width.
  static rt::String CaptionWithDots(const rt::String& caption, int64_t frame);
  static int32_t CaptionX(int32_t layerWidth, int32_t captionWidth) { return layerWidth / 2 - captionWidth / 2 - kCaptionLeft; }
  static int32_t CaptionY(int32_t layerHeight) { return layerHeight / 2 - kCaptionUp; }
  // The spinner hand's turn in degrees: one 30-degree step every second frame.
  static float HandDegrees(int64_t frame) { return static_cast<float>((frame / 2) * 30 % 360); }
  rt::String GetName() const { return kName; }

  bool OnFinish() override;
  bool HandleBack() override { return false; }

  int32_t State() const { return state_.load(std::memory_order_acquire); }
  rt::Ref<BusyContext> Context() const { return context_; }
  // The running worker; null before Start and once the work has ended.
  rt::Ref<vmf::WorkerThread> Worker() const;
  // Waits for the worker to end (tests and shutdown); nothing when none was started.
  void JoinWorker();

 private:
  void SetState(int32_t s) { state_.store(s, std::memory_order_release); }
  void ReleaseWorker();

  BusyWork work_;
  BusyWork done_;
  std::atomic<int32_t> state_{StateIdle};
  rt::Ref<vmf::WorkerThread> worker_;  // set by Start on the main thread; joined, never cleared by the worker
  rt::Ref<BusyContext> context_;
  bool showErrorMessage_ = true;
};

}  // namespace game
