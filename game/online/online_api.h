// Module B of the online client: the player's entry key (a registered name) on the game server,
// the friend-town entries the server reports in two kinds, the points earned from the counted ones
// with the level they give, the online minutes, and the request builders the online menu's
// workers call. State lives in a RecordTable the hub saves with its online data.
//
// Threads: the builders, FetchEntries, FetchAndMerge and TryFetchEntry block on the network and
// run on workers while the main thread updates and paints. Each fetch builds both lists anew and
// publishes them in one swap; readers take a copy of the current version. The record, the seen entries and
// the new entries sit behind the module's lock; numbers and flags are atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/draw/draw_context.h"
#include "framework/storage/record_table.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/published.h"
#include "runtime/string.h"

namespace vmf {
class Scene;
}

namespace game {

// One entry of the server's list. Made once and not changed afterwards, so the published lists
// can share it across threads.
class ApiEntry : public rt::Object {
  RT_CLASS("game.ApiEntry")

 public:
  // The empty entry: Id null, Text empty, Kind 1, Value 0, Extra 0 (no suffix).
  ApiEntry() = default;
  // The suffix rule applies to text.
  ApiEntry(const rt::String& id, const rt::String& text, int32_t kind, int32_t value, int32_t extra);
  // The text form: split at the entry separator (trimmed); part 1 percent-decoded; parts 2-4
  // decimal. Missing parts keep the empty entry's values; a part that is no number, or a bad
  // escape, raises the format failure.
  static rt::Ref<ApiEntry> FromText(const rt::String& line);
  // UTF-8 bytes (a leading byte-order mark skipped), then the text form.
  static rt::Ref<ApiEntry> FromBytes(const rt::ByteArray& bytes);
  // The form of a line of the server's list: exactly five parts, kind 1 or 3; anything else raises
  // the format failure.
  static rt::Ref<ApiEntry> FromListLine(const rt::String& line);
  // Appends the entry suffix unless the text ends with it (null stays null).
  static rt::String WithSuffix(const rt::String& text);

  rt::String ToString() const override;

  rt::String Id;
  rt::String Text = rt::String::Empty();
  int32_t Kind = 1;
  int32_t Value = 0;
  int32_t Extra = 0;
};

// An entry already counted: the value it had then; kind -1 once the server stopped reporting it.
struct SeenEntry {
  rt::String Id;
  int32_t Value = 0;
  int32_t Kind = 0;
};

class OnlineApi : public rt::Object {
  RT_CLASS("game.OnlineApi")

 public:
  using EntryList = std::vector<rt::Ref<ApiEntry>>;
  using G = rt::Ref<vmf::DrawContext>;

  // The record's sections and the indexes the module uses.
  static constexpr int32_t kIntCount = 6;
  static constexpr int32_t kStringCount = 1;
  static constexpr int32_t kBlobCount = 2;
  static constexpr int32_t kFlagsInt = 0;        // the menu's first-visit flags
  static constexpr int32_t kMinutesInt = 1;      // online minutes
  static constexpr int32_t kPointsAtLoadInt = 2; // total points when the record was loaded
  static constexpr int32_t kPointsInt = 3;       // points the level is made of
  static constexpr int32_t kTotalPointsInt = 4;  // every point ever added
  static constexpr int32_t kEntryKeyString = 0;
  static constexpr int32_t kSeenBlock = 0;
  static constexpr int32_t kNewBlock = 1;
  // The version label: the head text, these around the version code; {0} takes the user id.
  static constexpr const char* kVersionBefore = " Ver.";
  static constexpr const char* kVersionAfter = " / ID {0}";
  // A tick counts a second when more than this has passed since the last one; a minute is 60.
  static constexpr int64_t kSecondMillis = 1000;
  static constexpr int64_t kSecondsPerMinute = 60;
  // The menu's page modes the tick opens.
  static constexpr int32_t kNewEntriesPage = 14;
  static constexpr int32_t kLevelPage = 12;
  static constexpr int32_t kRegisterPage = 0;
  static constexpr int32_t kListPage = 2;
  static constexpr int32_t kConfirmPage = 4;

  OnlineApi();

  // ---- the single instance (the slot of OnlineModuleB's accessors)
  static rt::Ref<OnlineApi> PeekInstance();
  // Replaces the slot (tests; null empties it).
  static void SetInstance(const rt::Ref<OnlineApi>& module);

  // ---- the menu seam: the online menu scene registers its constructor; until then no scene is
  // made. The pusher puts a scene on the game's stack (tests record instead).
  using MenuSceneFactory = std::function<rt::Ref<vmf::Scene>(int32_t pageMode, const rt::Ref<ApiEntry>& entry)>;
  using ScenePusher = std::function<void(const rt::Ref<vmf::Scene>& scene)>;
  static void SetMenuSceneFactory(MenuSceneFactory factory);
  static void SetScenePusher(ScenePusher pusher);  // empty: the game's scene stack
  // A new menu scene of the page mode; null while no factory is registered.
  static rt::Ref<vmf::Scene> NewMenuScene(int32_t pageMode, const rt::Ref<ApiEntry>& entry);

  // ---- statics
  // The service's user id (the player's own code); empty without a service.
  static rt::String GetServerValue();
  static bool IsValidText(const rt::String& text) { return IsValidTextMax(text, -1); }
  static bool IsValidTextMax(const rt::String& text, int32_t maxLength);
  // The share sheet on the main thread; the caller waits.
  static bool RunOnMainThread(const rt::String& title, const rt::String& text);
  static void DrawGradient(const G& g, int32_t x, int32_t y, int32_t phase, int32_t width, int32_t height, int32_t r0,
                           int32_t g0, int32_t b0, int32_t r1, int32_t g1, int32_t b1);

  // ---- the record
  bool HasEntryKey() const;
  rt::String GetEntryKey() const;
  void SetRecordText(const rt::String& text);
  int32_t GetRecordInt(int32_t index) const;
  void SetRecordInt(int32_t index, int32_t value);
  int32_t GetMinutes() const { return GetRecordInt(kMinutesInt); }
  int32_t GetPoints() const { return GetRecordInt(kPointsInt); }
  void SetPoints(int32_t points) { SetRecordInt(kPointsInt, points); }
  int32_t GetPointsAtLoad() const { return GetRecordInt(kPointsAtLoadInt); }
  int32_t GetTotalPoints() const { return GetRecordInt(kTotalPointsInt); }
  // A copy of the whole record (tests, the hub's dumps).
  rt::Ref<vmf::RecordTable> CopyRecord() const;
  // min(LevelCap, points / PointsPerLevel); 0 when either is 0; -1 per level negates the points.
  int32_t GetLevel() const;

  // ---- the lists (copies of the current versions)
  // Both lists of one fetch, published together.
  struct EntryLists {
    EntryList counted, waiting;
  };
  EntryLists GetEntryLists() const { return lists_.Load(); }
  EntryList GetCountedEntries() const { return GetEntryLists().counted; }
  EntryList GetWaitingEntries() const { return GetEntryLists().waiting; }
  EntryList GetNewEntries() const;
  std::vector<SeenEntry> GetSeenEntries() const;
  // Publishes both fetched lists at once (FetchEntries; tests that need lists without a server).
  void PublishEntries(EntryList counted, EntryList waiting);
  void SetNewEntries(EntryList entries);
  // Removes the first element that is this entry; false when it is not there.
  bool RemoveNewEntry(const rt::Ref<ApiEntry>& entry);
  rt::Ref<ApiEntry> GetResult() const { return fetchedEntry_.Load(); }
  bool HasResult() const { return !GetResult().IsNull(); }
  bool IsChanged() const { return Changed.load(); }

  // ---- requests (blocking; call them from a worker). Those that need an entry key raise a plain
  // failure before sending when there is none.
  // The name path: the key as the name (empty: left out), the number as minutes (-1: left out).
  rt::ByteArray Request(const rt::String& key, int32_t number);
  // Looks a code up: null for an empty reply, else the entry.
  rt::Ref<ApiEntry> RequestText(const rt::String& text);
  // Adds the entry of this id (a waiting entry on the other side), sending EntryLimit.
  rt::ByteArray RequestWithIntA(const rt::String& text);
  // Answers the waiting entry of this id, sending EntryLimit.
  rt::ByteArray RequestWithIntB(const rt::String& text);
  // Removes the entry of this id.
  rt::ByteArray RequestWithKey(const rt::String& text);
  // Fetches and publishes both lists; answers the counted one. Any failure (also a malformed
  // list) publishes two empty lists and is passed on.
  EntryList FetchEntries();
  // One town to visit; null without an entry key (nothing sent) or for an empty reply.
  rt::Ref<ApiEntry> FetchEntry();
  // FetchEntry with failures swallowed (logged); the result becomes GetResult.
  bool TryFetchEntry();
  // Fetches and merges into the tally, then asks the service to save its settings. False (and
  // nothing done) without an entry key. A failure clears Changed, changes no tally and is passed on.
  bool FetchAndMerge();

  // The reward the menu grants (the level, or NewEntriesGate for a new entry): added to the
  // point counter on the main thread.
  virtual void GrantReward(int32_t amount);

  // The periodic step: counts seconds and online minutes by the runtime's clock, then opens the
  // new-entries page or the level page unless suppressed or the page it opened is still open.
  void Tick();
  // A new menu scene for the module's state: page 0 without an entry key, else page 4 with the
  // entry or page 2 without one. Null while the menu registered no factory.
  rt::Ref<vmf::Scene> CreateMenuScene(const rt::Ref<ApiEntry>& entry = nullptr);

  // ---- persistence (the hub's hooks)
  // The record's bytes with the seen and new blocks written in.
  rt::ByteArray Save();
  // A fresh record loaded from the bytes, then the blocks parsed. Data cut short keeps what was
  // read and raises.
  void Load(const rt::ByteArray& bytes);
  rt::ByteArray SaveExtra() { return rt::ByteArray(0); }
  void ClearNoticeFlags() {
    SuppressLevelPage.store(false);
    SuppressNewEntriesPage.store(false);
  }
  void ClearNoticeFlags(int32_t /*ignored*/) { ClearNoticeFlags(); }

  // ---- fields, in the module's order
  std::atomic<int32_t> EntryLimit{5};
  rt::String LabelA, LabelB, LabelC, VersionLabel;  // set by the constructors only
  std::atomic<int32_t> PointsPerLevel{40};
  std::atomic<int32_t> LevelCap{20};
  std::atomic<int32_t> NewEntriesGate{7};
  std::atomic<bool> Changed{false};
  std::atomic<bool> SuppressLevelPage{false};
  std::atomic<bool> SuppressNewEntriesPage{false};
  std::atomic<int32_t> LastSentMinutes{-1};  // minutes last sent by the menu's start sync

 protected:
  // Sets the three labels from the keys' texts (the subclass picks other keys outside the base
  // language).
  void SetLabels(const rt::String& a, const rt::String& b, const rt::String& versionHead);

 private:
  rt::ByteArray SendRequest(const rt::String& path);
  EntryList FetchLists(EntryList* waiting);
  void RequireEntryKey() const;
  static rt::Ref<vmf::RecordTable> NewRecord();
  bool OfferPageOpen() const;
  void OpenOfferPage(int32_t pageMode);

  mutable std::mutex lock_;  // record_, seen_, new_, offerPage_
  rt::Ref<vmf::RecordTable> record_;
  std::vector<SeenEntry> seen_;
  EntryList new_;
  rt::Ref<vmf::Scene> offerPage_;  // the page the tick opened last
  rt::Published<EntryLists> lists_;
  rt::Published<rt::Ref<ApiEntry>> fetchedEntry_;
  // The tick's clock: only its caller's thread touches these.
  std::atomic<int64_t> lastSecondStamp_{-1};
  std::atomic<int64_t> secondCount_{0};
};

}  // namespace game
