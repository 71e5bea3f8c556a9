// The daily grant: the server hands out an amount once a key, and a new request is due from the
// local midnight after the last grant. GrantClient holds the state and every operation; the game's
// OnlineModuleE sets its request tag, amount cap and range table and shows the amount. The state
// lives in a record table: block 0 the state block, block 1 the pair block, both big-endian.
// Two roads reach the server: the platform query (GrantConnector) and the request scene's HTTP
// exchange, which hands the poll reply back through SetPending, CanApply, SetData and OnResponse.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/base/calendar_zone.h"
#include "framework/storage/record_table.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace game {

class GrantStatus : public rt::Object {
  RT_CLASS("game.GrantStatus")

 public:
  GrantStatus(int32_t code, const rt::String& message) : Code(code), Message(message) {}
  bool IsOk() const { return Code == 0; }
  int32_t Code = 0;
  rt::String Message;
};

struct GrantKeyTime {
  int32_t Key = 0;
  int64_t Time = 0;
  bool operator==(const GrantKeyTime&) const = default;
};

struct GrantPair {
  int32_t First = 0;
  int32_t Second = 0;
  bool operator==(const GrantPair&) const = default;
};

class GrantResponse : public rt::Object {
  RT_CLASS("game.GrantResponse")

 public:
  GrantResponse() = default;
  // The stream form; a stream cut short raises the read failure.
  explicit GrantResponse(const rt::ByteArray& bytes);
  // Packer.Unpack, then the stream form.
  static rt::Ref<GrantResponse> FromPacked(const rt::String& text);
  rt::ByteArray ToBytes() const;
  void ClampAmount(int32_t max) {
    if (Amount > max) Amount = max;
  }

  int32_t Result = 0;
  int32_t Amount = 0;
  int64_t Time = 0;
  int32_t State = 0;
  int32_t Key = 0;
  std::vector<GrantPair> Pairs;
};

using GrantCallback = std::function<void(const rt::Ref<GrantStatus>&, const rt::Ref<GrantResponse>&)>;

// The platform road: the packed request goes to the platform query, which answers
// (decimal code, message, packed response or null).
class GrantConnector : public rt::Object {
  RT_CLASS("game.GrantConnector")

 public:
  static constexpr const char* kPrefix = "[grant] ";
  static constexpr const char* kUnreadable = "The grant reply could not be read.";

  void Query(const rt::String& text, int32_t timeoutMs, const GrantCallback& callback);
  void Log(const rt::String& text);
  void LogPrefixed(const rt::String& text);
  void SetDebugLog(bool on) { DebugLog = on; }

  bool DebugLog = false;
  rt::String Prefix = kPrefix;
  // The platform's answer; tests replace it.
  static inline std::function<rt::Array<rt::String>(const rt::String&, int32_t)> PlatformQuery;
};

class GrantClient : public rt::Object {
  RT_CLASS("game.GrantClient")

 public:
  static constexpr const char* kBaseRequestTag = "grant";
  static constexpr const char* kDefaultSource = "app";
  static constexpr const char* kErrorSeparator = ": ";
  static constexpr const char* kLogHead = "GrantClient ";
  static constexpr const char* kBodyLogHead = "grant request of ";
  static constexpr const char* kBodyLogTail = " bytes";
  static constexpr int32_t kQueryTimeoutMs = 11000;
  static constexpr int32_t kSaveAttempts = 3;
  static constexpr int32_t kSaveRetryMillis = 500;
  static constexpr int32_t kFlagState = 1;
  static constexpr int32_t kFlagExtra = 0x200000;

  using RangeTable = rt::Array<rt::Array<int32_t>>;

  // ---- the instance slot (OnlineModuleE's accessors fill it)
  static inline rt::Ref<GrantClient> Slot;

  // ---- virtual operations, in slot order
  virtual RangeTable GetRangeTable();
  virtual void Init();
  virtual bool OnResponse(const rt::Ref<GrantResponse>& response);
  virtual void ProcessResponse(const rt::Ref<GrantResponse>& response);

  // ---- operations
  // The request body; a null source sends the default text. Fails with the null-reference
  // failure before Init and when no online service exists.
  rt::ByteArray BuildRequest(const rt::String& source);
  // The platform road, synchronous.
  bool Run();
  void SetPending(int32_t code, const rt::String& message) { PendingStatus = rt::New<GrantStatus>(code, message); }
  void SetData(const rt::Ref<GrantResponse>& response) { PendingResponse = response; }
  void SetResult(const rt::Ref<GrantStatus>& status, const rt::Ref<GrantResponse>& response) {
    PendingStatus = status;
    PendingResponse = response;
  }
  bool IsDue();
  bool CanApply(const rt::Ref<GrantResponse>& response) const;
  const GrantKeyTime* FindKey(int32_t key) const;
  rt::Ref<GrantConnector> GetConnector();
  void Load(const rt::ByteArray& bytes);
  rt::ByteArray Save();
  rt::ByteArray SaveExtra();
  static void LogInfo(const rt::String& text);
  static void LogNotify(const rt::String& text);

  // ---- fields, in order
  rt::Ref<vmf::RecordTable> Record;
  int32_t StateFlag = 1;
  int64_t LastGrantTime = 0;
  rt::Ref<GrantConnector> Connector;
  rt::Ref<GrantStatus> PendingStatus;
  rt::Ref<GrantResponse> PendingResponse;
  int32_t ClaimState = -1;
  std::vector<GrantKeyTime> GrantedKeys;
  std::vector<GrantPair> Pairs;

  static inline int32_t Reserved = 0;
  static inline rt::String RequestTag = kBaseRequestTag;
  static inline int32_t AmountCap = 100;

  // The clock, the zone and the sleep the module uses; tests replace them.
  static inline std::function<int64_t()> NowMillis;
  static inline std::function<rt::Ref<vmf::CalendarZone>()> Zone;
  static inline std::function<void(int32_t)> Sleep;
  // The game's save hook (the online service's SaveGame unless replaced).
  static inline std::function<void()> SaveGameHook;
  // The request scene's side of the platform road, set by the scene: the preview off the device
  // (a poll scene shown for a moment) and the fixed page for code -2.
  static inline std::function<void()> EditorPreview;
  static inline std::function<void(int32_t mode)> PushRequestScene;

  static rt::Ref<vmf::RecordTable> NewRecord();
  // The first midnight in the zone after the time, in milliseconds since 1970.
  static int64_t NextMidnight(int64_t ms, const rt::Ref<vmf::CalendarZone>& zone);

 protected:
  bool initialised_ = false;
};

class OnlineModuleE : public GrantClient {
  RT_CLASS("game.OnlineModuleE")

 public:
  static constexpr const char* kGameRequestTag = "grant-town";
  static constexpr int32_t kGameAmountCap = 999;

  OnlineModuleE();
  // Creates the module on first use; another type in the slot raises the invalid-cast failure.
  static rt::Ref<OnlineModuleE> Instance();
  static rt::Ref<GrantClient> Current() { return Slot; }
  static void Release() { Slot = nullptr; }
  // The stored web value that travels with the grant requests.
  static rt::String GetStoredValue();

  RangeTable GetRangeTable() override;
  void Init() override;
  // Shows the amount unclamped in a message window above the active scene, then processes.
  bool OnResponse(const rt::Ref<GrantResponse>& response) override;
  void ProcessResponse(const rt::Ref<GrantResponse>& response) override { GrantClient::ProcessResponse(response); }

  // The amount window's text.
  static rt::String AmountText(int32_t amount);
  // How the amount window is shown; tests record it.
  static inline std::function<void(const rt::String&)> ShowMessage;
};

}  // namespace game
