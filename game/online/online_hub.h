// The game's online service: the framework's service base with the game's modules plugged in. It
// is the registered service (Instance registers it before anything else asks for the service),
// adds module D's set-up, runs the session step on the step runner's worker, keeps the modules'
// state blocks behind the framework's own fields and performs the two save hooks on the main
// thread. Its two state blobs live in one file of the persistent folder, written with the settings.
//
// Also here: online module A, of which the game asks only whether record 0 is enabled; it never is.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/net/online_service_base.h"
#include "game/online/online_texts.h"
#include "runtime/object.h"

namespace vmf {
class Scene;
}

namespace game {

class AppManager;

class OnlineRecord : public rt::Object {
  RT_CLASS("game.OnlineRecord")

 public:
  bool IsEnabled(int32_t /*mode*/) const { return Enabled; }
  bool Enabled = false;
};

class OnlineModuleA : public rt::Object {
  RT_CLASS("game.OnlineModuleA")

 public:
  static constexpr int32_t kRecordCount = 1;
  static rt::Ref<OnlineModuleA> Instance() {
    static const rt::Ref<OnlineModuleA> module = rt::New<OnlineModuleA>();
    return module;
  }
  // Null when the index is out of range.
  rt::Ref<OnlineRecord> GetRecord(int32_t index) const {
    static const rt::Ref<OnlineRecord> record = rt::New<OnlineRecord>();
    return index >= 0 && index < kRecordCount ? record : nullptr;
  }
};

// A module's part of the saved state: its bytes out and back in. An unset save writes an empty
// block; an unset load skips the block it is given.
struct HubBlock {
  std::function<rt::ByteArray()> save;
  std::function<void(const rt::ByteArray&)> load;
};

// What the session step asks of module B, the online menu and the announcement feed. Unset parts
// are skipped, so the step runs with whichever modules are present.
struct HubSession {
  std::function<bool()> hasEntryKey;
  // The minutes request and the merge (may raise).
  std::function<void()> requestAndMerge;
  std::function<int32_t()> countedEntries;
  std::function<void()> tryFetchEntry;
  std::function<rt::Ref<vmf::Scene>()> makeMenuScene;  // the online menu on page 0
  std::function<void()> refreshFeed;
  std::function<bool()> feedHasPayload;
  std::function<rt::Ref<vmf::Scene>()> makeAnnouncementScene;
};

class OnlineHub : public vmf::OnlineServiceBase {
  RT_CLASS("game.OnlineHub")

 public:
  static constexpr online_texts::Key kUpdateNoticeKey = online_texts::OnlineUpdateNotice;
  static constexpr const char* kStorePrefix = "https://store.example.invalid/app/";
  static constexpr const char* kStoreMiddle = "?id=";
  static constexpr const char* kStoreSuffix = "&from=update";
  static constexpr int32_t kEntryLimit = 5;
  static constexpr int32_t kWaitMillis = 10;
  static constexpr int32_t kAfterAnnouncementMillis = 500;
  static constexpr int32_t kModuleDFlag = 2;
  // The state file: storage kind 1, replaced whole.
  static constexpr const char* kStateFileName = "online_state.bin";
  static constexpr const char* kStateFileMark = "OHS1";
  static constexpr const char* kDamagedStateLog = "online state: the stored state is damaged, starting afresh";

  // The registered service, made and registered on the first call; another registered service is
  // the invalid-cast failure.
  static rt::Ref<OnlineHub> Instance();
  // Null when no hub is registered (tests, tools).
  static rt::Ref<OnlineHub> Peek();

  OnlineHub();

  // The ready flag the screen layout reads.
  bool GetPending() { return IsReady(); }

  // ---- the framework's virtual operations
  void OnAddSteps() override;
  void OnSessionStep() override;
  void OnLoadState(const rt::Ref<vmf::InputStreamBase>& in) override;
  void OnSaveState(const rt::Ref<vmf::StreamOutput>& out) override;
  void OnResetData(int32_t value) override;
  void OnLoadExtra(const rt::Ref<vmf::InputStreamBase>& in) override;
  void OnSaveExtra(const rt::Ref<vmf::StreamOutput>& out) override;
  // Main thread: called elsewhere they post themselves and wait. A failure reaches the caller.
  void SaveSettings() override;
  void SaveGame() override;

  // ---- the state file
  // The two blobs as stored; false (both null) when there is no file or it is cut short or
  // damaged, which is logged once.
  static bool ReadStateFile(rt::ByteArray& state, rt::ByteArray& extra);
  void WriteStateFile();
  // The start routine with the stored state: the main blob through the framework's set-up, then
  // the extra blob. A damaged file or blob leaves a fresh service (one log line).
  void SetUpFromStateFile(int32_t number, const rt::String& address);

  // ---- module seams
  static inline HubBlock ModuleBBlock;
  static inline HubBlock ModuleBExtra;
  static inline HubBlock FeedBlock;
  static inline HubSession Session;
  // Clears module B's two notice flags on a reset or a loaded extra state.
  static inline std::function<void()> ClearNoticeFlags;
  // The store page opener (tests record it).
  static inline std::function<bool(const rt::String&)> OpenStorePage;
  // Module B's tick, run by RunFrame.
  static inline std::function<void()> ModuleTick;
  // Once a frame from the main behaviour: the modules' ticks while the service is online (a
  // server given and the hub signed in). A failure is logged; the frame goes on.
  static void RunFrame();

  static rt::String StoreAddress();
  // Drops the registration, module B and the seams (tests).
  static void ResetForTests();

  static inline rt::Ref<AppManager> App;

 private:
  void WaitWhileLive(const rt::Ref<vmf::Scene>& scene);
  // Forgets a stored state that did not read, with the one log line.
  void StartAfresh();
  static void Pause(int32_t ms);
};

}  // namespace game
