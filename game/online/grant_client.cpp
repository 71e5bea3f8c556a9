/*
 * Asks the platform for a grant and keeps the state that decides when the next one is due. Run
 * packs the state into a request, the connector queries the platform and hands back a status and a
 * response, and OnResponse passes the response to ProcessResponse, which updates the state and
 * saves the game. The same state goes through Load and Save, and Init has to run before a request
 * can be built. The data is read back by position, so each reader has to keep the field order of
 * its writer.
 */
#include "game/online/grant_client.h"

#include <algorithm>
#include <string>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/calendar_fields.h"
#include "framework/base/server_clock.h"
#include "framework/base/system_calls.h"
#include "framework/base/worker_thread.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/platform_bridge.h"
#include "framework/storage/packer.h"
#include "framework/storage/serializer.h"
#include "game/app/app_manager.h"
#include "game/online/online_text.h"
#include "game/online/web_identity.h"
#include "game/windows/popup_window.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

using S = vmf::Serializer;

rt::String Dec(int64_t v) { return rt::String::FromUtf8(std::to_string(v)); }

rt::Ref<vmf::ByteArrayInput> In(const rt::ByteArray& bytes) { return rt::New<vmf::ByteArrayInput>(bytes); }

std::vector<GrantPair> ReadPairs(const rt::Ref<vmf::ByteArrayInput>& in) {
  const int32_t n = S::ReadInt32(in);
  // Without this check a negative count would skip the loop and pass for an empty list.
  if (n < 0) throw rt::IOException("A grant pair count is negative.");
  std::vector<GrantPair> pairs;
  for (int32_t i = 0; i < n; ++i) {
    GrantPair p;
    p.First = S::ReadInt32(in);
    p.Second = S::ReadInt32(in);
    pairs.push_back(p);
  }
  return pairs;
}

void WritePairs(const rt::Ref<vmf::ByteArrayOutput>& out, const std::vector<GrantPair>& pairs) {
  S::WriteInt32(out, static_cast<int32_t>(pairs.size()));
  for (const GrantPair& p : pairs) {
    S::WriteInt32(out, p.First);
    S::WriteInt32(out, p.Second);
  }
}

}  // namespace

// ---- response

GrantResponse::GrantResponse(const rt::ByteArray& bytes) {
  if (bytes.IsNull()) throw rt::ArgumentNullException();
  const auto in = In(bytes);
  // The fields carry no names or tags, so this order has to match ToBytes line for line.
  Result = S::ReadInt32(in);
  Amount = S::ReadInt32(in);
  Time = S::ReadInt64(in);
  State = S::ReadInt32(in);
  Key = S::ReadInt32(in);
  Pairs = ReadPairs(in);
}

rt::Ref<GrantResponse> GrantResponse::FromPacked(const rt::String& text) {
  return rt::New<GrantResponse>(vmf::Packer::Unpack(text));
}

rt::ByteArray GrantResponse::ToBytes() const {
  const auto out = rt::New<vmf::ByteArrayOutput>();
  S::WriteInt32(out, Result);
  S::WriteInt32(out, Amount);
  S::WriteInt64(out, Time);
  S::WriteInt32(out, State);
  S::WriteInt32(out, Key);
  WritePairs(out, Pairs);
  return out->ToArray();
}

// ---- connector

void GrantConnector::Query(const rt::String& text, int32_t timeoutMs, const GrantCallback& callback) {
  rt::Array<rt::String> parts =
      PlatformQuery ? PlatformQuery(text, timeoutMs) : vmf::PlatformBridge::QueryStringsSlot31(text, timeoutMs);
  // The platform may answer nothing at all: that is the empty answer.
  if (parts.IsNull()) parts = rt::Array<rt::String>(0);
  // A usable answer has a code, a message and a packed response, in that order. The empty answer
  // made above for a null one fails here too.
  if (parts.Length() < 3) throw rt::IndexOutOfRangeException();
  int32_t code = 0;
  try {
    size_t used = 0;
    const std::string digits = parts[0].IsNull() ? std::string() : parts[0].ToUtf8();
    const long long v = std::stoll(digits, &used);
    // std::stoll stops at the first character that is not part of the number, so comparing the
    // used length turns away text such as "12x".
    if (used != digits.size() || v < INT32_MIN || v > INT32_MAX) throw rt::FormatException();
    code = static_cast<int32_t>(v);
  } catch (const rt::Exception&) {
    throw;
  } catch (...) {
    // Empty text, text that is no number and numbers too long for std::stoll raise standard
    // exceptions, which become the same format failure as the checks above.
    throw rt::FormatException();
  }
  const rt::Ref<GrantStatus> status = rt::New<GrantStatus>(code, parts[1]);
  // A missing response is not a failure here: the status is reported alone and the receiver
  // decides what it means.
  if (parts[2].IsNull()) {
    callback(status, nullptr);
    return;
  }
  rt::Ref<GrantResponse> response;
  try {
    response = GrantResponse::FromPacked(parts[2]);
  } catch (const rt::Exception& e) {
    if (vmf::Config::LogEnabled) vmf::Log::Print(rt::String(kUnreadable) + " " + rt::String::FromUtf8(e.what()));
    // The platform's own status is replaced by code -1. With no response beside it, Run raises.
    callback(rt::New<GrantStatus>(-1, OnlineText::Get(online_texts::GrantReplyUnreadable)), nullptr);
    return;
  }
  // Called outside the try block, so an exception raised by the callback is not taken for an
  // unreadable reply.
  callback(status, response);
}

void GrantConnector::Log(const rt::String& text) {
  if (DebugLog) vmf::Log::Print(text);
}

void GrantConnector::LogPrefixed(const rt::String& text) { vmf::Log::Print(Prefix + text); }

// ---- client

rt::Ref<vmf::RecordTable> GrantClient::NewRecord() {
  const auto r = rt::New<vmf::RecordTable>();
  r->SetRecords(rt::Array<rt::Ref<vmf::RecordTable>>(0));
  r->SetInts(rt::Array<int32_t>{0});
  r->SetLongs(rt::Array<int64_t>(0));
  r->SetStrings(rt::Array<rt::String>{rt::String::Empty()});
  rt::Array<rt::ByteArray> blobs(4);
  // Save assigns blobs 0 and 1 by index, so they have to exist in a new record. They start empty,
  // which Load takes as nothing stored.
  for (int32_t i = 0; i < 4; ++i) blobs[i] = rt::ByteArray(0);
  r->SetBlobs(blobs);
  return r;
}

GrantClient::RangeTable GrantClient::GetRangeTable() {
  return RangeTable{rt::Array<int32_t>{0, 100}, rt::Array<int32_t>{100, 300}};
}

// Puts the state back to its starting values, so calling it after Load would throw away what was
// loaded. Load does not set initialised_, so a request needs this call even when saved state is
// restored.
void GrantClient::Init() {
  StateFlag = 1;
  LastGrantTime = 0;
  PendingStatus = nullptr;
  PendingResponse = nullptr;
  ClaimState = -1;
  GrantedKeys.clear();
  Pairs.clear();
  initialised_ = true;
}

rt::ByteArray GrantClient::BuildRequest(const rt::String& source) {
  if (!initialised_ || !vmf::OnlineServiceBase::Exists()) throw rt::NullReferenceException();
  const rt::Ref<vmf::OnlineServiceBase> service = vmf::OnlineServiceBase::Instance();
  const auto out = rt::New<vmf::ByteArrayOutput>();
  S::WriteString(out, source.IsNull() ? rt::String(kDefaultSource) : source);
  S::WriteInt32(out, vmf::Config::VersionCode);
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  S::WriteString(out, core ? core->GetBundleId() : vmf::PlatformBridge::GetBundleIdentifier());
  const RangeTable ranges = GetRangeTable();
  if (ranges.IsNull()) {
    // The leading byte tells a null table (1) from one that follows (0). The table and each of its
    // rows are then written with their length in front, so rows may differ in length.
    S::WriteUInt8(out, 1);
  } else {
    S::WriteUInt8(out, 0);
    S::WriteInt32(out, ranges.Length());
    for (int32_t i = 0; i < ranges.Length(); ++i) {
      const rt::Array<int32_t>& row = ranges[i];
      S::WriteInt32(out, row.Length());
      for (int32_t k = 0; k < row.Length(); ++k) S::WriteInt32(out, row[k]);
    }
  }
  S::WriteString(out, RequestTag);
  S::WriteUInt8(out, StateFlag & 0xFF);
  S::WriteInt64(out, LastGrantTime);
  S::WriteInt32(out, Reserved);
  // The byte is the reverse of the question: 1 means that no sync is needed.
  S::WriteUInt8(out, service->NeedsSync() ? 0 : 1);
  S::WriteInt32(out, ClaimState);
  S::WriteInt32(out, AmountCap);
  // The count is written as a signed 16-bit number, as it is in Save, so GrantedKeys has to stay
  // within 32767 entries.
  S::WriteInt16(out, static_cast<int16_t>(GrantedKeys.size()));
  for (const GrantKeyTime& k : GrantedKeys) {
    S::WriteInt32(out, k.Key);
    S::WriteInt64(out, k.Time);
  }
  WritePairs(out, Pairs);
  const rt::ByteArray body = out->ToArray();
  if (vmf::Config::LogEnabled) LogInfo(rt::String(kBodyLogHead) + Dec(body.Length()) + kBodyLogTail);
  return body;
}

bool GrantClient::Run() {
  const rt::Ref<vmf::OnlineServiceBase> service = vmf::OnlineServiceBase::Instance();
  const rt::Ref<GrantConnector> connector = GetConnector();
  // Auto save is off during the exchange, and both ways out save the settings before turning it on
  // again. The service and connector are fetched first, so a failure there leaves the switch
  // alone.
  service->SetAutoSave(0);
  bool result = false;
  try {
    if (vmf::PlatformBridge::IsEditorMode() && EditorPreview) EditorPreview();
    // Cleared so that an answer left by an earlier run cannot be taken for this one's.
    PendingStatus = nullptr;
    PendingResponse = nullptr;
    const rt::String packed = vmf::Packer::Pack(BuildRequest(nullptr));
    // Query calls back before it returns, so the pending fields can be checked straight after it.
    // A callback made later would be missed.
    connector->Query(packed, kQueryTimeoutMs,
                     [this](const rt::Ref<GrantStatus>& s, const rt::Ref<GrantResponse>& r) { SetResult(s, r); });
    if (!PendingStatus) {
      result = false;
    } else if (PendingStatus->IsOk()) {
      // A status that reports success has to bring a response; without one the run fails.
      if (!PendingResponse) throw rt::NullReferenceException();
      result = OnResponse(PendingResponse);
    } else {
      const rt::String error = Dec(PendingStatus->Code) + kErrorSeparator + PendingStatus->Message;
      if (PendingStatus->Code == -2 && PushRequestScene) PushRequestScene(1);
      // A failing status raises only when it comes alone. If it carries a response, that response
      // is handled as after a success. For code -2 the request scene is pushed in both cases.
      if (!PendingResponse) throw rt::Exception(error);
      result = OnResponse(PendingResponse);
    }
  } catch (...) {
    service->SaveSettings();
    service->SetAutoSave(1);
    throw;
  }
  service->SaveSettings();
  service->SetAutoSave(1);
  return result;
}

bool GrantClient::OnResponse(const rt::Ref<GrantResponse>& response) {
  if (!response) throw rt::NullReferenceException();
  // The amount is limited before the response is processed and the game saved.
  response->ClampAmount(AmountCap);
  ProcessResponse(response);
  return true;
}

void GrantClient::ProcessResponse(const rt::Ref<GrantResponse>& response) {
  // The state changes only for the very object that is pending, and the pending field is cleared
  // afterwards. Passing the same response again therefore applies nothing twice, though the game
  // is still saved.
  if (response && PendingResponse && response.Get() == PendingResponse.Get()) {
    // The time never goes back: with 5000 stored, a response of 4000 leaves 5000. The time kept
    // for the key below does take the response's value.
    LastGrantTime = std::max(LastGrantTime, response->Time);
    // ClaimState only switches between -1 and 0, when the response reports the other of the two.
    // Any other pair of values leaves it unchanged.
    if (ClaimState == -1 && response->State == 0) {
      ClaimState = 0;
    } else if (ClaimState == 0 && response->State == -1) {
      ClaimState = -1;
    }
    auto found = std::find_if(GrantedKeys.begin(), GrantedKeys.end(),
                              [&](const GrantKeyTime& k) { return k.Key == response->Key; });
    // Each key is kept once: a known key gets the new time, and an unknown one is added.
    if (found != GrantedKeys.end()) {
      found->Time = response->Time;
    } else {
      GrantedKeys.push_back({response->Key, response->Time});
    }
    Pairs = response->Pairs;
    PendingResponse = nullptr;
  }
  // The first successful save returns. After a failure the garbage is collected and the thread
  // waits before the next attempt. When the last attempt has failed the method returns normally,
  // with the new state still in memory.
  for (int32_t attempt = 0; attempt < kSaveAttempts; ++attempt) {
    try {
      if (SaveGameHook) {
        SaveGameHook();
      } else {
        vmf::OnlineServiceBase::Instance()->SaveGame();
      }
      return;
    } catch (...) {
    }
    vmf::SystemCalls::CollectGarbage();
    try {
      if (Sleep) {
        Sleep(kSaveRetryMillis);
      } else {
        vmf::WorkerThread::Sleep(kSaveRetryMillis);
      }
    } catch (const std::exception& e) {
      // A failed wait is only logged, so the remaining save attempts still take place.
      if (vmf::Config::LogEnabled) LogInfo(rt::String::FromUtf8(e.what()));
    }
  }
}

// Gives the start of the following day in the zone, plus the milliseconds of the given time: 3
// March 22:10:05.250 becomes 4 March 00:00:00.250.
int64_t GrantClient::NextMidnight(int64_t ms, const rt::Ref<vmf::CalendarZone>& zone) {
  const rt::Ref<vmf::CalendarFields> c = vmf::CalendarFields::ForZone(zone);
  c->SetMillis(ms);
  const int32_t millis = c->Get(vmf::CalendarFields::kMillisecond);
  // The calendar is lenient: day + 1 past the month's end carries into the next month.
  c->SetAll(c->Get(vmf::CalendarFields::kYear), c->Get(vmf::CalendarFields::kMonth),
            c->Get(vmf::CalendarFields::kDayOfMonth) + 1, 0, 0, 0);
  c->Set(vmf::CalendarFields::kMillisecond, millis);
  return c->GetMillis();
}

bool GrantClient::IsDue() {
  // Zero means that no grant has been recorded, so one is due at once. A negative time is never
  // due.
  if (LastGrantTime == 0) return true;
  if (LastGrantTime < 0) return false;
  const rt::Ref<vmf::CalendarZone> zone = Zone ? Zone() : vmf::CalendarZone::Default();
  const int64_t now = NowMillis ? NowMillis() : vmf::ServerClock::NowMillis();
  // Due from the first midnight after the last grant, not 24 hours later: a grant at 23:59 is
  // followed by the next about a minute later, one at 00:01 after nearly a day.
  return NextMidnight(LastGrantTime, zone) - now <= 0;
}

// Ask this before ProcessResponse, which records the key and so makes the answer false from then
// on.
bool GrantClient::CanApply(const rt::Ref<GrantResponse>& response) const {
  return response && FindKey(response->Key) == nullptr;
}

// The pointer leads into GrantedKeys, so it must not be kept across a change to that list.
const GrantKeyTime* GrantClient::FindKey(int32_t key) const {
  for (const GrantKeyTime& k : GrantedKeys)
    if (k.Key == key) return &k;
  return nullptr;
}

rt::Ref<GrantConnector> GrantClient::GetConnector() {
  if (!Connector) {
    Connector = rt::New<GrantConnector>();
    // Copied once, when the connector is made; a later change of the setting does not reach it.
    Connector->DebugLog = vmf::Config::LogEnabled;
  }
  return Connector;
}

void GrantClient::Load(const rt::ByteArray& bytes) {
  Record = NewRecord();
  Record->Load(bytes);
  const rt::Array<rt::ByteArray>& blobs = Record->Blobs;
  // A missing or empty blob is no error: the members it would fill keep their present values.
  if (!blobs.IsNull() && blobs.Length() > 0 && !blobs[0].IsNull() && blobs[0].Length() > 0) {
    const auto in = In(blobs[0]);
    const int32_t flag = S::ReadUInt8(in);
    const int64_t last = S::ReadInt64(in);
    const int32_t claim = S::ReadInt32(in);
    const int32_t n = S::ReadInt16(in);
    if (n < 0) throw rt::IOException("A grant key count is negative.");
    std::vector<GrantKeyTime> keys;
    for (int32_t i = 0; i < n; ++i) {
      GrantKeyTime k;
      k.Key = S::ReadInt32(in);
      k.Time = S::ReadInt64(in);
      keys.push_back(k);
    }
    // Assigned only once the whole blob has been read, so one that raises halfway leaves these
    // four members as they were.
    StateFlag = flag;
    LastGrantTime = last;
    ClaimState = claim;
    GrantedKeys = std::move(keys);
  }
  if (!blobs.IsNull() && blobs.Length() > 1 && !blobs[1].IsNull() && blobs[1].Length() > 0)
    Pairs = ReadPairs(In(blobs[1]));
}

rt::ByteArray GrantClient::Save() {
  if (!Record) Record = NewRecord();
  if (vmf::OnlineServiceBase::Exists()) {
    const rt::Ref<vmf::OnlineServiceBase> service = vmf::OnlineServiceBase::Instance();
    if (!service->HasFlag(kFlagState)) service->SetFlag(kFlagState);
  }
  const auto state = rt::New<vmf::ByteArrayOutput>();
  S::WriteUInt8(state, StateFlag);
  S::WriteInt64(state, LastGrantTime);
  S::WriteInt32(state, ClaimState);
  S::WriteInt16(state, static_cast<int16_t>(GrantedKeys.size()));
  for (const GrantKeyTime& k : GrantedKeys) {
    S::WriteInt32(state, k.Key);
    S::WriteInt64(state, k.Time);
  }
  const auto pairs = rt::New<vmf::ByteArrayOutput>();
  WritePairs(pairs, Pairs);
  // Only the first two blobs are replaced. Whatever else the record took in at Load is written out
  // again with them.
  Record->Blobs[0] = state->ToArray();
  Record->Blobs[1] = pairs->ToArray();
  return Record->ToBytes();
}

rt::ByteArray GrantClient::SaveExtra() {
  if (vmf::OnlineServiceBase::Exists()) {
    const rt::Ref<vmf::OnlineServiceBase> service = vmf::OnlineServiceBase::Instance();
    if (!service->HasFlag(kFlagExtra)) service->SetFlag(kFlagExtra);
  }
  // There is no extra data to store, so the block is empty rather than null; the call still sets
  // its flag on the service.
  return rt::ByteArray(0);
}

void GrantClient::LogInfo(const rt::String& text) {
  if (vmf::Config::LogEnabled) vmf::Log::Print(rt::String(kLogHead) + text);
}

void GrantClient::LogNotify(const rt::String& text) {
  if (vmf::Config::LogEnabled) vmf::Log::PrintAndNotify(rt::String(kLogHead) + text);
}

// ---- the game's module

OnlineModuleE::OnlineModuleE() {
  // BuildRequest sends both values, so they are set before any request can be made.
  RequestTag = kGameRequestTag;
  AmountCap = kGameAmountCap;
}

rt::Ref<OnlineModuleE> OnlineModuleE::Instance() {
  if (!Slot) Slot = rt::New<OnlineModuleE>();
  const rt::Ref<OnlineModuleE> module = Slot.As<OnlineModuleE>();
  // The slot may already hold a client of another class. The cast then gives null, and the call
  // raises instead of replacing that object.
  if (!module) throw rt::InvalidCastException();
  return module;
}

rt::String OnlineModuleE::GetStoredValue() { return WebIdentity::GetStoredValue(); }

GrantClient::RangeTable OnlineModuleE::GetRangeTable() {
  return RangeTable{rt::Array<int32_t>{0, 1000}, rt::Array<int32_t>{100, 3000}};
}

void OnlineModuleE::Init() { GrantClient::Init(); }

rt::String OnlineModuleE::AmountText(int32_t amount) {
  return OnlineText::FormatInt(online_texts::GrantAmountText, amount);
}

bool OnlineModuleE::OnResponse(const rt::Ref<GrantResponse>& response) {
  if (!response) throw rt::NullReferenceException();
  const rt::String text = AmountText(response->Amount);
  // A ShowMessage hook, when set, takes the place of the popup. The text comes from the response
  // as it was received, and the message is put up before ProcessResponse, whose save attempts may
  // wait.
  if (ShowMessage) {
    ShowMessage(text);
  } else {
    AppManager::Instance()->PushAboveActiveScene(PopupWindow::Show(text));
  }
  ProcessResponse(response);
  return true;
}

}  // namespace game
