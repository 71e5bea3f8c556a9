// The boot scene (scene id 0), the first scene of every run. Its start loads the settings record
// (or writes the first-run defaults), repairs the save summaries, seeds the random source,
// registers the master data, loads the title pack and starts the loader worker (boot_loader.cpp),
// which keeps the data-version floor, counts down to the server's version check, loads the
// resource packs into the application object and hands their images to the game state. Meanwhile
// the scene draws the animated title with a progress bar; when the worker is done the update
// switches to the main scene, or shows a notice (a newer data version, an imported save) or the
// error, and ends the run.
//
// Threads: State, AnimCounter and the progress counts are atomics. The worker writes everything
// else it hands over (texts, error, pack fields, image statics) before the release store of the
// state that announces it; the main thread reads them after an acquire load of that state.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <string>

#include "framework/base/worker_thread.h"
#include "framework/media/sprite_pack.h"
#include "game/app/game_screen_base.h"

namespace game {

class PopupWindow;

class BootScene : public GameScreenBase {
  RT_CLASS("game.BootScene")

 public:
  static constexpr const char* kTitleArchive = "title.vpk";
  static constexpr const char* kGlyphArchive = "glyph.vpk";
  static constexpr const char* kSoundArchive = "sound.vpk";
  static constexpr const char* kLabel = "BootScene state ";
  // The sound archive's list ("number<TAB>file" lines) and the folder of the clips it names.
  static constexpr const char* kSoundList = "sounds.lst";
  static constexpr const char* kSoundFolder = "sound/";
  // The two query texts of the data-version request.
  static constexpr const char* kVersionQuery[2] = {"data", "version"};
  static constexpr int32_t kVersionFloor = 216;
  static constexpr int32_t kCheckInterval = 30;
  static constexpr int32_t kResourceTotal = 210;
  static constexpr int32_t kStateWaiting = 0, kStateLoading = 2, kStateAsking = 3, kStateFailed = 4,
                           kStateDone = 5, kStateNotice = 6;

  // Per game save file: the settings' date-code int, name and money strings, and the file.
  struct SummaryRow {
    int32_t dateInt, nameString, moneyString, file;
  };
  static constexpr SummaryRow SaveSummaryRows[4] = {{6, 2, 4, 1}, {7, 3, 5, 2}, {8, 6, 8, 3}, {9, 7, 9, 4}};

  BootScene() : GameScreenBase(0) {}
  ~BootScene() override;
  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<vmf::DrawContext>& g) override;
  // Joins the worker (keeping the main-thread queue moving meanwhile), then lets the title go.
  bool OnFinish() override;
  // "BootScene state 2": the scene in the crash note.
  rt::String ToString() const override;

  // Any thread: the soft keys (posted to the main thread from the worker), the state, counter 0.
  void SetState(int32_t state);
  void FirstRunDefaults();
  // A settings file that cannot be read is set aside and the settings start over, the save
  // summaries read again from the game files; the player is told before the title.
  void RebuildSettings(std::exception_ptr failure);
  // The worker's body and its pack loading (boot_loader.cpp).
  void Run();
  void LoadResources();

  // Where the scene's log lines go (the run log in the program; null: the framework log). Lines
  // said on the worker reach it on the main thread when there is one.
  static inline std::function<void(const std::string&)> Output;
  // Set by the window's program: the loader runs ahead of the paced updates, so the title comes
  // as soon as the packs are in (what a frame shows then follows the machine's pace). Headless
  // runs keep the one step an update, so their frames are the same on every run.
  static inline bool LoadAhead = false;
  // Main thread: keeps the queue moving until the worker has ended, then joins it (finish, quit).
  void WaitForLoad();
  // "game pack glyph.vpk: 2 images, 5 sprite sets, loaded on a worker"
  static std::string Describe(const char* archive, const rt::Ref<vmf::SpritePack>& pack);
  // The shipped archive's bytes, descrambled; raises when it is missing (any thread).
  static rt::ByteArray ShippedBytes(const char* archive);
  // The shipped archive as a pack; raises when it is missing or damaged (any thread).
  static rt::Ref<vmf::SpritePack> LoadShippedPack(const char* archive);
  // The shipped sound list as a pack of clips by sound number (any thread).
  static rt::Ref<vmf::SpritePack> LoadSoundPack();
  // The width of the progress bar's fill for these counts: capped at 80, 0 for a total of 0.
  static int32_t ProgressFill(int32_t done, int32_t total);

  std::atomic<int32_t> State{0};
  std::atomic<int32_t> AnimCounter{0};
  int32_t TitleFrame = 0;
  std::atomic<int32_t> ProgressTotal{0};
  std::atomic<int32_t> ProgressDone{0};
  rt::ByteArray VersionText;
  rt::Ref<PopupWindow> Popup;
  // Set when this start rebuilt the settings; the notice once it has been shown.
  bool SettingsRebuilt = false;
  rt::Ref<PopupWindow> RebuiltNotice;
  rt::String ErrorText;
  std::exception_ptr Error;
  // Set while the worker exists; cleared once it has been joined.
  rt::Ref<vmf::WorkerThread> Worker;
  rt::Ref<vmf::SpritePack> TitlePack;
  // Whether the error dialog (no glyph pack for a window) was shown.
  bool ErrorDialogShown = false;

 private:
  void Say(const std::string& line) const;
  void UpdateDone();
  void ShowError();
  // Pacing: the worker takes one step (a state's work, one pack) per update of the main thread,
  // which waits up to its pause for that step; the title then shows the same progress at the
  // same frame on every run. Free running without a frame loop, when LoadAhead is set, and once
  // the scene finishes.
  void Gate();
  // Wakes the loader waiting in Gate to see the gate's state again.
  void WakeLoader();
  void PaceUpdate();
  std::atomic<bool> ended_{false};
  std::atomic<bool> freeRun_{false};
  std::atomic<int32_t> allowed_{0}, taken_{0}, done_{0};
};

}  // namespace game
