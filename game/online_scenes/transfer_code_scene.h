// The transfer code scene (915): moves the player's saved data to another device through the
// server. Option 0 uploads the settings file and the game file and keeps the code the server
// answers in module D; option 1 takes a code, downloads the two files, checks them and installs
// them (a backup first, restored when a write fails) and restarts at the boot scene. Module D also
// opens it for one background status check, after which it closes itself.
//
// Every job runs on the scene's worker: the worker writes its results first and the state word
// last (release); the update reads the word (acquire) on the main thread and acts there.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "framework/base/worker_thread.h"
#include "game/app/game_screen_base.h"
#include "game/online/online_texts.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace game {

class TransferWatch;

// The stored web value's exchange and its presence (the web request scenes own it).
struct TransferStoredValue {
  std::function<bool()> hasValue;
  std::function<void(const rt::String&)> send;
  std::function<rt::Array<rt::String>()> fetch;  // three parts or null
  std::function<void()> clear;
  // The web identity's value and the online session's exchange.
  static TransferStoredValue Standard();
};

class TransferCodeScene : public GameScreenBase {
  RT_CLASS("game.TransferCodeScene")

 public:
  static constexpr int32_t SceneId = 915;
  static constexpr int32_t kCursorGroup = 0x7D0000;
  static constexpr int32_t kConfirmTag = 901;
  static constexpr int32_t kIdle = -1, kRunning = 0, kDone = 1, kFailed = 2;
  static constexpr int32_t kJobIssue = 2, kJobFetch = 3, kJobCheck = 4, kJobPoll = 5, kJobStored = 6;
  static constexpr int32_t kCodeLength = 12;
  static constexpr int32_t kTimeSlackSeconds = 60;
  // Text keys (data/texts/online.tsv).
  static constexpr online_texts::Key kConfirmKey = online_texts::TransferConfirm;
  static constexpr online_texts::Key kConfirmOptionsKey = online_texts::TransferConfirmOptions;
  static constexpr online_texts::Key kTitleKey = online_texts::TransferTitle;
  static constexpr online_texts::Key kBodyKey = online_texts::TransferBody;
  static constexpr online_texts::Key kBodyPartA = online_texts::TransferBodyPartA;
  static constexpr online_texts::Key kBodyPartB = online_texts::TransferBodyPartB;
  static constexpr online_texts::Key kPlatformKey = online_texts::TransferBodyPlatform;
  static constexpr online_texts::Key kOptionKeys[2] = {online_texts::TransferOptionIssue,
                                                       online_texts::TransferOptionEnter};
  static constexpr online_texts::Key kStoredTitleKey = online_texts::TransferStoredTitle;
  static constexpr online_texts::Key kStoredMessageKey = online_texts::TransferStoredMessage;
  static constexpr online_texts::Key kStoredButtonKeys[3] = {
      online_texts::TransferStoredUse, online_texts::TransferStoredOther, online_texts::TransferStoredCancel};
  static constexpr online_texts::Key kEntryTitleKey = online_texts::TransferEntryTitle;
  static constexpr online_texts::Key kEntryNoteKey = online_texts::TransferEntryNote;
  static constexpr online_texts::Key kBusyKey = online_texts::TransferBusy;
  static constexpr online_texts::Key kFailureKey = online_texts::TransferFailed;
  static constexpr online_texts::Key kDoneTitleKey = online_texts::CodeTransferDoneTitle;
  static constexpr online_texts::Key kDoneMessageKey = online_texts::TransferDoneMessage;
  static constexpr const char* kBusyDot = ".";
  static constexpr const char* kBodySeparator = "\n";
  static constexpr const char* kDateSeparator = "/";
  static constexpr const char* kDateTimeSeparator = " ";
  static constexpr const char* kTimeSeparator = ":";
  static constexpr const char* kLeadingZero = "0";
  static constexpr const char* kTextForm = "TransferCodeScene page ";

  TransferCodeScene();
  static rt::Ref<TransferCodeScene> Create();
  static rt::Ref<TransferCodeScene> CreateWith(int32_t job, const rt::String& text);
  ~TransferCodeScene() override;

  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<vmf::DrawContext>& g) override;
  void Paint(const rt::Ref<vmf::DrawContext>& g);
  int32_t GetSetting(int32_t id, int32_t extra) override;
  void SetSetting(int32_t id, int32_t value) override;
  rt::String ToString() const override;
  // The base's two scene queries both answer true here.
  bool OnResume() override { return true; }
  bool OnFinish() override { return true; }

  void StartWorker(int32_t job, const rt::String& text);
  void StopWorker();
  void SetSoftKeys();
  void SetSoftKeysBy(int32_t left, int32_t right);
  // The code entry's answer: any text but null starts the download.
  void OnCodeEntered(const rt::String& text);
  static rt::String DateTextOf(int64_t seconds);

  static bool WasDataReplaced() { return DataReplaced.load(); }

  // The download's check: at least two blocks, block 0 a settings record, block 1 a game record
  // whose game data reads. A failure raises.
  static void CheckDownload(const rt::Array<rt::ByteArray>& blocks);
  // The blob's blocks; a block claiming more than is left raises.
  static rt::Array<rt::ByteArray> ReadBlocks(const rt::ByteArray& blob);
  static rt::ByteArray BuildBlob();

  // Drawing kit.
  static void DrawRoundedBox(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t w, int32_t h,
                             int32_t r);
  static void DrawFramedBox(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t w, int32_t h,
                            const std::vector<int32_t>& colours);
  static rt::Array<int32_t> AnchoredOrigin(int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t W, int32_t H,
                                           int32_t flags);
  static rt::Array<int32_t> CentredOrigin(int32_t w, int32_t h);

  // ---- fields
  int32_t FrameCounter = 0;
  rt::String DateText;
  int32_t Page = 0;
  int32_t Cursor = 0;
  std::atomic<vmf::WorkerThread*> ActiveWorker{nullptr};
  int32_t Job = 0;
  std::atomic<int32_t> WorkerState{kIdle};
  rt::String JobText;
  // The worker's results, read by the update only after it saw the state word change.
  rt::String ResultText;
  rt::Array<rt::ByteArray> ResultBlocks;
  int32_t ResultInt = 0;
  rt::Array<rt::String> ResultParts;
  rt::String JobErrorText;
  int32_t DirectJob = -1;
  rt::String DirectJobText;
  rt::String StoredAccount;
  rt::String StoredCode;
  int64_t StoredTime = 0;
  // The last request's status and error text of the worker (0: no reply came).
  int32_t JobStatus = 0;
  rt::String JobStatusText;
  // The last message this scene showed.
  rt::String ShownMessage;

  static inline rt::Ref<TransferWatch> Module;
  static inline std::atomic<bool> DataReplaced{false};
  static inline rt::Array<int32_t> OriginScratch;
  static inline TransferStoredValue Stored = TransferStoredValue::Standard();
  // The code entry (tests answer it); unset: the platform's text entry.
  static inline std::function<void(TransferCodeScene&)> AskCode;
  // The stored-transfer dialog's answer (tests); unset: the message dialog.
  static inline std::function<int32_t(const rt::String& message)> AskStored;
  static void ResetForTests();

 private:
  void Run();
  void ActFinished();
  void ActFailed();
  void Install();
  void StoredDialog();
  void CodeEntry();
  void Tell(const rt::String& text);

  rt::Ref<vmf::WorkerThread> worker_;  // main thread only
};

}  // namespace game
