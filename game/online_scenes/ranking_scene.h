// The ranking of towns (scene 904). Mode 0: three towns of other players picked at random among the
// server's records within five game years of the player's own, a button row to refresh them or to
// open mode 1, and a selected town downloaded into the current slot's autosave and loaded. Mode 1:
// the server's top list for the year and the player's own line. One worker a job; it writes its
// results first and the state word last (release order), which the update reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "framework/base/worker_thread.h"
#include "framework/media/pixel_image.h"
#include "framework/net/request_params.h"
#include "game/app/game_screen_base.h"

namespace game {

class RankingEntry : public rt::Object {
  RT_CLASS("game.RankingEntry")

 public:
  int32_t Rank = 0;
  int32_t OwnerNumber = 0;
  int32_t RecordNumber = 0;
  int32_t Value = 0;
  rt::String Name;
  int32_t DateA = 0, DateB = 0, DateC = 0;
  int64_t Money = 0;
  rt::String InfoA;
  rt::String InfoB;
  rt::Ref<vmf::PixelImage> Picture;
};

class RankingScene : public GameScreenBase {
  RT_CLASS("game.RankingScene")

 public:
  using Entries = rt::Array<rt::Ref<RankingEntry>>;
  using Records = rt::Array<rt::Ref<vmf::RequestParams>>;

  static constexpr int32_t SceneId = 904;
  static constexpr int32_t JobRefresh = 0, JobTopLists = 1, JobDownload = 2;
  static constexpr int32_t Idle = 0, Running = 1, Finished = 2, Failed = 3;
  static constexpr int32_t GroupCursor = 0x20000, GroupButton = 0x30000;
  static constexpr int32_t KeyUp = 0x20000, KeyDown = 0x80000, KeySelect = 0x100000;
  static constexpr int32_t kYearWindow = 5;
  static constexpr int32_t kPickWeight = 100;
  static constexpr int32_t kTownQueryMode = 2;
  static constexpr int32_t kHeadingFontSize = 10;
  static constexpr const char* kName = "RankingScene mode ";
  static constexpr const char* kNoSave = "The town has no save data.";
  static constexpr const char* kBadSave = "The town's save data cannot be loaded.";
  static constexpr const char* kWriteFailed = "The town could not be stored.";
  // left soft-key label, right soft-key label, vertical offset over the map scene; one row a mode.
  static constexpr int32_t ModeTable[2][3] = {{0, 3, 13}, {0, 3, 13}};

  RankingScene() : RankingScene(0) {}
  explicit RankingScene(int32_t mode);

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
  int32_t GetSetting(int32_t id, int32_t extra) override;
  void SetSetting(int32_t id, int32_t value) override;
  rt::String GetName() const;

  void StartWorker(int32_t job);
  // The worker's body; never lets a failure escape; clears Worker last.
  void Submit();
  void Paint(const rt::Ref<vmf::DrawContext>& g);

  // The table names of this version.
  static rt::String TownTable();
  static rt::String TopTable();
  // The up-to-count weighted draws: indexes into the records, in draw order; own records weigh 0.
  static std::vector<int32_t> DrawPicks(const Records& records, int32_t own, int32_t count,
                                        const std::function<int32_t(int32_t)>& rand);
  // A pick's entry from its answered record; a date-and-money text of fewer than four parts fails.
  static rt::Ref<RankingEntry> TownEntry(const rt::Ref<vmf::RequestParams>& record);
  static rt::Ref<RankingEntry> TopEntry(const rt::Ref<vmf::RequestParams>& record);
  // The date text of a row: year and month, each + 1 and padded to two.
  static rt::String DateText(const rt::Ref<RankingEntry>& e);
  static rt::String OwnLineText(const rt::Ref<RankingEntry>& e);

  // The results the worker hands over, read and replaced whole.
  Entries GetPicks();
  Entries GetTopList(int32_t i);

  // ---- fields, in order
  int32_t Mode = 0;
  bool AwaitingUpdate = true;
  int32_t Cursor = 0;
  int32_t ButtonChoice = 0;
  int32_t OffsetX = 0, OffsetY = 0;
  int32_t FrameCounter = 0;
  bool ContentShown = false;
  rt::Ref<RankingEntry> Selected;
  int32_t PickCount = 3;
  int32_t TopRows = 7;
  int32_t Job = 0;
  std::atomic<int32_t> WorkerState{0};
  rt::String ErrorText;
  std::atomic<vmf::WorkerThread*> Worker{nullptr};

  static inline rt::ByteArray PendingPicture;
  // The random draw (AppManager.Rand unless replaced by a test).
  static inline std::function<int32_t(int32_t)> Rand;

 private:
  void UpdateCore();
  void SetSoftKeysForState();
  void RunRefresh();
  void RunTopLists();
  void RunDownload();
  void UploadOwnRecord();
  void PaintTowns(const rt::Ref<vmf::DrawContext>& g, const rt::Array<int32_t>& layout);
  void PaintTopLists(const rt::Ref<vmf::DrawContext>& g, const rt::Array<int32_t>& layout);

  std::mutex resultsLock_;
  Entries picks_;
  Entries topLists_[2];
  rt::Ref<vmf::WorkerThread> workerHold_;  // main thread only
};

}  // namespace game
