// The data-transfer screen (scene 3): a menu of the stored saves that sends one of them, all
// stored data or the platform's data to the game server, and in debug runs receives a package back
// and installs it. A worker per transfer runs the protocol (Run, PackSaveData); the main thread
// reads Worker (cleared by the worker last, release order) with acquire order and only then the
// worker's result. A received package is checked whole before anything is written and installed
// with backups (transfer_backup.h); a failed install shows the failure and returns to the menu.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/base/worker_thread.h"
#include "game/app/game_screen_base.h"
#include "game/save/save_package.h"

namespace game {

class DataTransferScreen : public GameScreenBase {
  RT_CLASS("game.DataTransferScreen")

 public:
  static constexpr int32_t kHiddenQuestionTag = 151;
  static constexpr int32_t kHiddenPresses = 30;
  static constexpr int32_t kHiddenIdleLimit = 60;
  static constexpr int32_t kCursorGroup = 0x20000;
  static constexpr int32_t KeyUp = 0x20000, KeyDown = 0x80000, KeySelect = 0x100000;
  static constexpr int32_t SoftKeyTable[3][2] = {{9, 3}, {0, 0}, {0, 0}};
  static constexpr const char* kDescription = "DataTransferScreen state ";

  DataTransferScreen() : GameScreenBase(3) {}
  // A screen opened after a failure: its text travels with the uploads (the error-report entry).
  // The text begins with the failed request's name and status when the pool holds a failure.
  static rt::Ref<DataTransferScreen> ctorWithReport(const rt::String& failure);

  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<vmf::DrawContext>& g) override { Paint(g); }
  bool OnFinish() override { return true; }
  bool OnResume() override { return true; }
  void Paint(const rt::Ref<vmf::DrawContext>& g);
  void DrawContent(const rt::Ref<vmf::DrawContext>& g);
  using GameScreenBase::GetSetting;
  int32_t GetSetting(int32_t id, int32_t extra) override;
  void SetSetting(int32_t id, int32_t value) override;
  rt::String ToString() const override;

  void AddMenuItem(int32_t id, const rt::String& label);
  void ShowAlert(const rt::String& text, const rt::String& options);
  void UpdateSoftKeys();
  void SetState(int32_t state);

  // ---- the protocol
  void PackSaveData();
  // The worker's run: never lets a failure escape; clears Worker last.
  void Run();
  void InstallReceived();
  // The menu entry's id.
  int32_t EntryId(int32_t index) const;
  // The window height for the current menu.
  int32_t WindowHeight() const;
  // 0 to 100 from the items still to do.
  int32_t Percent() const;
  // Drawing rules: kilobytes shown for a size in bytes, progress dots for a frame counter, the
  // area's offset in a host panel of that size.
  static int64_t Kilobytes(int64_t bytes) { return (bytes + 1023) / 1024; }
  static int32_t DotCount(int32_t frame) {
    const int32_t c = frame % 16;
    return c <= 4 ? 0 : c <= 8 ? 1 : c <= 12 ? 2 : 3;
  }
  static int32_t AreaOffset(int32_t hostSize) { return (hostSize - 240) / 2; }
  // The two-option text (the two labels with a TAB between them).
  static rt::String TwoOptions();
  // The transfer prefix: the online base address and the version segment.
  static rt::String UrlPrefix();
  // How a full restore is answered (the native question; tests replace it). 2 cancels.
  static inline std::function<int32_t()> AskFullRestore;
  // The one request of the protocol (the request pool's single-blob request; tests replace it).
  static inline std::function<rt::ByteArray(const rt::String& url, const rt::ByteArray& body, bool checkOk)>
      SendRequest;

  // ---- fields, in order
  int32_t FrameCounter = 0;
  rt::String ErrorText;
  rt::String UploadStamp;
  std::atomic<bool> TransferDone{false};
  int32_t State = 0;
  std::vector<std::vector<rt::String>> MenuEntries;
  int32_t Cursor = 0;
  int32_t TransferEntry = 0;
  // The running worker; the worker stores null as its last step.
  std::atomic<vmf::WorkerThread*> Worker{nullptr};
  // Made by the first run of a transfer; the worker alone changes them while it runs.
  bool HasPending = false;
  std::vector<transfer::TransferItem> PendingUploads;
  std::vector<transfer::DownloadRange> PendingRanges;
  rt::ByteArray ReceiveBuffer;
  std::atomic<int32_t> TotalItems{0};
  std::atomic<int32_t> RemainingItems{0};
  int32_t HiddenKeyPresses = 0;
  int32_t HiddenKeyIdleFrames = 0;
  // The failure of the last run, for the log.
  rt::String LastFailure;

 private:
  void StartWorker();
  void FinishTransferred(bool restart);
  void ShowFailure();
  void Message(const rt::String& title, const rt::String& text);
  rt::Ref<vmf::WorkerThread> workerHold_;  // main thread only
};

}  // namespace game
