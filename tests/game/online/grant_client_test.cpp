// The daily grant's module: the request body field by field, the response stream, the state and
// pair blocks, when a grant is due, the claim states and key times, the clamping base against the
// game's form, the save attempts and the platform road.
#include "game/online/grant_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/config.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/calendar_fields.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/platform_bridge.h"
#include "framework/storage/packer.h"
#include "framework/storage/serializer.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "tests/support/service_core.h"

namespace game {
namespace {

using S = vmf::Serializer;

// Counts the save requests instead of carrying them out. Tests take a count before a step and
// compare it afterwards, so earlier saves do not matter.
class CountingService : public vmf::OnlineServiceBase {
  RT_CLASS("test.GrantCountingService")

 public:
  void SaveSettings() override { ++settingsSaves; }
  void SaveGame() override { ++gameSaves; }
  int32_t settingsSaves = 0;
  int32_t gameSaves = 0;
};

// The base form with a range table of none.
class NoRanges : public GrantClient {
  RT_CLASS("test.GrantNoRanges")

 public:
  RangeTable GetRangeTable() override { return nullptr; }
};

// Builds a response in memory with a fixed result code and two pairs; callers vary key, time,
// state and amount. It is not pending until a test passes it to SetData.
rt::Ref<GrantResponse> Response(int32_t key, int64_t time, int32_t state = 0, int32_t amount = 10) {
  const auto r = rt::New<GrantResponse>();
  r->Result = 0;
  r->Amount = amount;
  r->Time = time;
  r->State = state;
  r->Key = key;
  r->Pairs = {{1, 2}, {3, 4}};
  return r;
}

// 2024-01-31 23:59 in Tokyo (+9).
constexpr int64_t kJan31At2359Tokyo = 1706713140000;

// Runs the module against a fixed time zone, with sleeps and messages recorded instead of
// performed. The hooks are static and several lambdas capture the fixture, so TearDown must clear
// them before the fixture goes away.
class Grant : public test_support::ServiceCoreTest {
 protected:
  void SetUp() override {
    StartCore();
    // The key table has to be in place before any test packs or unpacks data.
    vmf::Packer::SetKeyTable(vmf::Packer::LoadKeyTable(VMF_SOURCE_DIR "/data/settings/packer_key.txt"));
    vmf::Config::LogEnabled = false;
    savedLanguage_ = vmf::Language::ForcedIndex;
    // Pins the language, since one test compares the exact English message.
    vmf::Language::ForcedIndex = 1;
    service = rt::New<CountingService>();
    vmf::OnlineServiceBase::Register(service);
    // Releasing first makes Instance build a new module rather than return one left over from
    // before. Init must follow, as a module without it cannot build a request.
    OnlineModuleE::Release();
    module = OnlineModuleE::Instance();
    module->Init();
    GrantClient::Zone = [] { return rt::New<vmf::CalendarZone>("Asia/Tokyo"); };
    GrantClient::Sleep = [this](int32_t ms) { sleeps.push_back(ms); };
    OnlineModuleE::ShowMessage = [this](const rt::String& text) { shown.push_back(text.ToUtf8()); };
    // These two hooks may already be set outside the fixture, so their values are kept and put
    // back; the others are simply cleared.
    preview = GrantClient::EditorPreview;
    pushScene = GrantClient::PushRequestScene;
    GrantClient::EditorPreview = nullptr;
    GrantClient::PushRequestScene = nullptr;
  }
  void TearDown() override {
    GrantClient::Zone = nullptr;
    GrantClient::NowMillis = nullptr;
    GrantClient::Sleep = nullptr;
    GrantClient::SaveGameHook = nullptr;
    GrantConnector::PlatformQuery = nullptr;
    OnlineModuleE::ShowMessage = nullptr;
    GrantClient::EditorPreview = preview;
    GrantClient::PushRequestScene = pushScene;
    OnlineModuleE::Release();
    vmf::OnlineServiceBase::Register(nullptr);
    vmf::Config::LogEnabled = true;
    vmf::Language::ForcedIndex = savedLanguage_;
    StopCore();
  }
  rt::Ref<CountingService> service;
  rt::Ref<OnlineModuleE> module;
  std::vector<int32_t> sleeps;
  std::vector<std::string> shown;
  int32_t savedLanguage_ = -1;
  std::function<void()> preview;
  std::function<void(int32_t)> pushScene;
};

// The stream carries no field names, so the reads must follow the exact order and width in which
// BuildRequest writes. One wrong width would shift all later values. The final ReadToEnd shows
// that nothing is left over.
TEST_F(Grant, TheRequestBodyFieldByField) {
  module->StateFlag = 0x1FF;  // only the low 8 bits go
  module->LastGrantTime = 1234567890123;
  module->ClaimState = 0;
  module->GrantedKeys = {{7, 100}, {9, 200}};
  module->Pairs = {{5, 6}};
  service->serverFlag = true;  // the service needs a sync: "idle" is 0
  const auto in = rt::New<vmf::ByteArrayInput>(module->BuildRequest("web"));
  EXPECT_EQ(S::ReadString(in).ToUtf8(), "web");
  EXPECT_EQ(S::ReadInt32(in), vmf::Config::VersionCode);
  EXPECT_FALSE(S::ReadString(in).IsNull());  // the bundle identifier
  // Marker byte: 0 means a range table follows, 1 means there is none, as the second body below
  // shows.
  EXPECT_EQ(S::ReadUInt8(in), 0);
  ASSERT_EQ(S::ReadInt32(in), 2);
  const int32_t rows[2][2] = {{0, 1000}, {100, 3000}};
  for (const auto& row : rows) {
    // Each row carries its own length, here 2, ahead of its two values.
    ASSERT_EQ(S::ReadInt32(in), 2);
    EXPECT_EQ(S::ReadInt32(in), row[0]);
    EXPECT_EQ(S::ReadInt32(in), row[1]);
  }
  EXPECT_EQ(S::ReadString(in).ToUtf8(), OnlineModuleE::kGameRequestTag);
  EXPECT_EQ(S::ReadUInt8(in), 0xFF);
  EXPECT_EQ(S::ReadInt64(in), 1234567890123);
  EXPECT_EQ(S::ReadInt32(in), 0);  // reserved
  EXPECT_EQ(S::ReadUInt8(in), 0);
  EXPECT_EQ(S::ReadInt32(in), 0);  // claim state
  EXPECT_EQ(S::ReadInt32(in), 999);
  // The key count is an int16, while the pair count further down is an int32. Each key entry is an
  // int32 key followed by an int64 time.
  ASSERT_EQ(S::ReadInt16(in), 2);
  EXPECT_EQ(S::ReadInt32(in), 7);
  EXPECT_EQ(S::ReadInt64(in), 100);
  EXPECT_EQ(S::ReadInt32(in), 9);
  EXPECT_EQ(S::ReadInt64(in), 200);
  ASSERT_EQ(S::ReadInt32(in), 1);
  EXPECT_EQ(S::ReadInt32(in), 5);
  EXPECT_EQ(S::ReadInt32(in), 6);
  EXPECT_EQ(S::ReadToEnd(in).Length(), 0);

  // No range table: the one marker byte; empty lists: a zero int16 and a zero int32; the default source.
  const auto bare = rt::New<NoRanges>();
  // Init alone gives the starting values checked below: state flag 1, no grant time, claim state
  // -1 and empty lists.
  bare->Init();
  service->serverFlag = false;
  const rt::ByteArray body = bare->BuildRequest(nullptr);
  const auto b = rt::New<vmf::ByteArrayInput>(body);
  EXPECT_EQ(S::ReadString(b).ToUtf8(), GrantClient::kDefaultSource);
  // The version and the bundle identifier are read only to move past them.
  S::ReadInt32(b);
  S::ReadString(b);
  EXPECT_EQ(S::ReadUInt8(b), 1);
  S::ReadString(b);
  EXPECT_EQ(S::ReadUInt8(b), 1);   // state flag
  EXPECT_EQ(S::ReadInt64(b), 0);   // no grant yet
  EXPECT_EQ(S::ReadInt32(b), 0);   // reserved
  EXPECT_EQ(S::ReadUInt8(b), 1);   // idle
  EXPECT_EQ(S::ReadInt32(b), -1);  // claim state
  S::ReadInt32(b);
  EXPECT_EQ(S::ReadInt16(b), 0);
  EXPECT_EQ(S::ReadInt32(b), 0);
  EXPECT_EQ(S::ReadToEnd(b).Length(), 0);

  // Before Init, and without an online service, there is no body.
  EXPECT_THROW(rt::New<NoRanges>()->BuildRequest("x"), rt::NullReferenceException);
  // With the service gone even an initialised module throws, because the body includes the
  // service's idle state.
  vmf::OnlineServiceBase::Register(nullptr);
  EXPECT_THROW(module->BuildRequest("x"), rt::NullReferenceException);
}

TEST_F(Grant, TheResponseStreamRoundTripsAndACutStreamFails) {
  const rt::Ref<GrantResponse> r = Response(42, 1700000000000, -1, 5000);
  const rt::ByteArray bytes = r->ToBytes();
  // Result, amount, time, state, key and the pair count take 28 bytes, and two pairs of 8 bytes
  // bring the total to 44.
  ASSERT_EQ(bytes.Length(), 4 + 4 + 8 + 4 + 4 + 4 + 2 * 8);
  const auto back = rt::New<GrantResponse>(bytes);
  EXPECT_EQ(back->Amount, 5000);
  EXPECT_EQ(back->Time, 1700000000000);
  EXPECT_EQ(back->State, -1);
  EXPECT_EQ(back->Key, 42);
  EXPECT_EQ(back->Pairs, r->Pairs);
  EXPECT_EQ(GrantResponse::FromPacked(vmf::Packer::Pack(bytes))->Key, 42);
  // The cuts leave nothing, part of the first field, part of the 28 fixed bytes, and all but the
  // last byte of the final pair. Each must throw instead of giving a half-filled response.
  for (int32_t cut : {0, 3, 20, bytes.Length() - 1}) {
    rt::ByteArray shorter(cut);
    for (int32_t i = 0; i < cut; ++i) shorter[i] = bytes[i];
    EXPECT_THROW(rt::New<GrantResponse>(shorter), rt::Exception) << cut;
  }
}

TEST_F(Grant, StateAndPairBlocksRoundTrip) {
  module->StateFlag = 3;
  module->LastGrantTime = 99;
  module->ClaimState = 0;
  module->GrantedKeys = {{1, 10}, {2, 20}};
  module->Pairs = {{7, 8}};
  const rt::ByteArray saved = module->Save();
  EXPECT_TRUE(service->HasFlag(GrantClient::kFlagState));
  // State flag 1, last grant time 8, claim state 4, key count 2, then 12 for each of two keys: 39
  // bytes.
  EXPECT_EQ(module->Record->Blobs[0].Length(), 1 + 8 + 4 + 2 + 2 * 12);
  // The pairs have their own block: a count of 4 bytes and 8 for the single pair.
  EXPECT_EQ(module->Record->Blobs[1].Length(), 4 + 8);

  // Made with New rather than Instance, so this is a second module whose values can only come from
  // the saved bytes.
  const auto other = rt::New<OnlineModuleE>();
  other->Init();
  other->Load(saved);
  EXPECT_EQ(other->StateFlag, 3);
  EXPECT_EQ(other->LastGrantTime, 99);
  EXPECT_EQ(other->ClaimState, 0);
  EXPECT_EQ(other->GrantedKeys, module->GrantedKeys);
  EXPECT_EQ(other->Pairs, module->Pairs);

  // Empty blocks leave the fields as they were.
  const auto fresh = GrantClient::NewRecord();
  other->Load(fresh->ToBytes());
  EXPECT_EQ(other->LastGrantTime, 99);
  EXPECT_EQ(other->GrantedKeys.size(), 2u);

  // There is no extra data to write, yet the call still raises its flag on the service.
  EXPECT_EQ(module->SaveExtra().Length(), 0);
  EXPECT_TRUE(service->HasFlag(GrantClient::kFlagExtra));
}

// What counts is the calendar day in the zone, not 24 hours. The last case runs from 00:59 to
// 23:59 on January 31: 23 hours have passed, but no midnight, so nothing is due.
TEST_F(Grant, AGrantIsDueFromTheNextLocalMidnight) {
  struct Case {
    int64_t last, now;
    bool due;
  };
  const int64_t minute = 60000;
  const Case cases[] = {
      {0, 0, true},                                                // never granted
      {kJan31At2359Tokyo, kJan31At2359Tokyo + minute / 2, false},  // 23:59:30
      {kJan31At2359Tokyo, kJan31At2359Tokyo + minute - 1, false},
      {kJan31At2359Tokyo, kJan31At2359Tokyo + minute, true},  // Feb 1 00:00: the month carried
      {kJan31At2359Tokyo - 23 * 60 * minute, kJan31At2359Tokyo, false},
  };
  for (const Case& c : cases) {
    module->LastGrantTime = c.last;
    // The time is copied into the lambda, because the hook stays set after this pass of the loop
    // has ended.
    GrantClient::NowMillis = [now = c.now] { return now; };
    EXPECT_EQ(module->IsDue(), c.due) << c.last << " " << c.now;
  }
  // December 31 carries into January of the next year; the millisecond field is kept.
  const auto zone = rt::New<vmf::CalendarZone>("Asia/Tokyo");
  const auto at = vmf::CalendarFields::ForZone(zone);
  // Months count from 0, so 11 is December and the 0 expected below is January.
  at->SetAll(2023, 11, 31, 18, 30, 0);
  at->Set(vmf::CalendarFields::kMillisecond, 250);
  const auto next = vmf::CalendarFields::ForZone(zone);
  next->SetMillis(GrantClient::NextMidnight(at->GetMillis(), zone));
  EXPECT_EQ(next->Get(vmf::CalendarFields::kYear), 2024);
  EXPECT_EQ(next->Get(vmf::CalendarFields::kMonth), 0);
  EXPECT_EQ(next->Get(vmf::CalendarFields::kDayOfMonth), 1);
  EXPECT_EQ(next->Get(vmf::CalendarFields::kHourOfDay), 0);
  EXPECT_EQ(next->Get(vmf::CalendarFields::kMillisecond), 250);
}

TEST_F(Grant, ClaimStatesKeysAndTimes) {
  struct Case {
    int32_t before, state, after;
  };
  // Only 0 and -1 are accepted as reported states. Any other value, such as 5, leaves the claim
  // state as it was.
  const Case cases[] = {{-1, 0, 0}, {0, -1, -1}, {-1, 5, -1}, {0, 5, 0}, {-1, -1, -1}, {0, 0, 0}};
  for (const Case& c : cases) {
    module->ClaimState = c.before;
    const auto r = Response(1, 10, c.state);
    // SetData makes the response the pending one; without it ProcessResponse would not apply the
    // state.
    module->SetData(r);
    module->ProcessResponse(r);
    EXPECT_EQ(module->ClaimState, c.after) << c.before << " " << c.state;
  }
  // A response that is not the pending one changes nothing but is still saved.
  module->Init();
  // Taken after the loop above, because each response processed there also caused a save.
  const int32_t saves = service->gameSaves;
  module->ProcessResponse(Response(3, 50));
  EXPECT_TRUE(module->GrantedKeys.empty());
  EXPECT_EQ(service->gameSaves, saves + 1);

  // Keys: a new key is appended; CanApply refuses a granted key; applied anyway it moves its time.
  auto r = Response(3, 500);
  EXPECT_TRUE(module->CanApply(r));
  EXPECT_FALSE(module->CanApply(nullptr));
  module->SetData(r);
  module->ProcessResponse(r);
  EXPECT_EQ(module->GrantedKeys, (std::vector<GrantKeyTime>{{3, 500}}));
  EXPECT_EQ(module->Pairs, r->Pairs);
  // Applying a response uses it up: the pending slot is empty afterwards.
  EXPECT_FALSE(module->PendingResponse);
  r = Response(3, 400);
  EXPECT_FALSE(module->CanApply(r));
  module->SetData(r);
  // ProcessResponse does not ask CanApply itself, so a caller that wants to refuse repeated keys
  // must check first. Here the entry for key 3 goes from 500 to 400 and no second entry appears.
  module->ProcessResponse(r);
  EXPECT_EQ(module->GrantedKeys, (std::vector<GrantKeyTime>{{3, 400}}));
  // ... but the last grant time never goes back.
  EXPECT_EQ(module->LastGrantTime, 500);
  // FindKey returns a pointer into the granted keys, or null for a key that was never granted, so
  // callers must test it.
  ASSERT_NE(module->FindKey(3), nullptr);
  EXPECT_EQ(module->FindKey(4), nullptr);
}

TEST_F(Grant, TheGameFormShowsTheAmountUnclampedAndTheBaseClamps) {
  auto r = Response(1, 10, 0, 5000);
  module->SetData(r);
  // The game's form reports the amount through ShowMessage and leaves the response as it came.
  EXPECT_TRUE(module->OnResponse(r));
  EXPECT_EQ(shown, (std::vector<std::string>{"Today's grant: 5000 received."}));
  EXPECT_EQ(r->Amount, 5000);

  const auto base = rt::New<GrantClient>();
  base->Init();
  // The cap is static and shared by all clients, so it is kept here and restored by hand below.
  const int32_t cap = GrantClient::AmountCap;
  GrantClient::AmountCap = 100;
  r = Response(2, 10, 0, 5000);
  base->SetData(r);
  EXPECT_TRUE(base->OnResponse(r));
  // The base writes the limit into the response object itself: 5000 becomes 100 for whoever holds
  // it.
  EXPECT_EQ(r->Amount, 100);
  EXPECT_EQ(base->GrantedKeys.size(), 1u);
  GrantClient::AmountCap = cap;
  // Still only the message from the game's form; the base shows none.
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(Grant, TheSaveIsTriedThreeTimes) {
  struct Case {
    int32_t failures, attempts;
  };
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{5, 3}}) {
    int32_t attempts = 0;
    sleeps.clear();
    GrantClient::SaveGameHook = [&] {
      // Throws on the first c.failures calls and succeeds after that. With 2 failures, calls one
      // and two throw and the third saves.
      if (attempts++ < c.failures) throw rt::IOException("disk full");
    };
    // A null response applies nothing but still goes through the save, which leaves the retries as
    // the only thing tested.
    EXPECT_NO_THROW(module->ProcessResponse(nullptr));
    EXPECT_EQ(attempts, c.attempts) << c.failures;
    // There is a 500 ms pause after every failed attempt, the third included: 5 planned failures
    // give three attempts and three pauses.
    EXPECT_EQ(sleeps, std::vector<int32_t>(static_cast<size_t>(std::min(c.failures, 3)), 500)) << c.failures;
  }
  // A failing sleep is dropped too.
  GrantClient::SaveGameHook = [] { throw rt::IOException("disk full"); };
  GrantClient::Sleep = [](int32_t) { throw rt::ThreadInterruptedException(); };
  // Neither the failed saves nor the interrupted sleep may reach the caller.
  EXPECT_NO_THROW(module->ProcessResponse(nullptr));
}

TEST_F(Grant, ThePlatformRoad) {
  struct Case {
    const char* name;
    std::function<rt::Array<rt::String>()> answer;
    bool throws;
    int32_t keys;
  };
  const std::string packed = vmf::Packer::Pack(Response(8, 77, 0, 30)->ToBytes()).ToUtf8();
  std::string damaged = packed;
  // A and B are both valid Base64 characters, so the text still decodes and the failure differs
  // from the "not Base64" case.
  damaged[2] = damaged[2] == 'A' ? 'B' : 'A';  // the checksum no longer matches
  // An answer has three parts: a code as text, a message and the packed response. Run needs all
  // three, a code that is a number and a response that unpacks; otherwise it throws and no key is
  // granted.
  const Case cases[] = {
      {"no answer at all", [] { return rt::Array<rt::String>(); }, true, 0},
      {"two parts",
       [] {
         return rt::Array<rt::String>{"0", "ok"};
       },
       true, 0},
      {"a code that is no number",
       [] {
         return rt::Array<rt::String>{"x", "ok", rt::String()};
       },
       true, 0},
      {"a failure without a response",
       [] {
         return rt::Array<rt::String>{"3", "busy", rt::String()};
       },
       true, 0},
      {"code 0 without a response",
       [] {
         return rt::Array<rt::String>{"0", "ok", rt::String()};
       },
       true, 0},
      {"a damaged response",
       [&] {
         return rt::Array<rt::String>{"0", "ok", rt::String::FromUtf8(damaged)};
       },
       true, 0},
      {"not Base64",
       [] {
         return rt::Array<rt::String>{"0", "ok", "%%%"};
       },
       true, 0},
      {"a grant",
       [&] {
         return rt::Array<rt::String>{"0", "ok", rt::String::FromUtf8(packed)};
       },
       false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Init empties the granted keys, so each case counts only its own.
    module->Init();
    int32_t timeout = 0;
    GrantConnector::PlatformQuery = [&](const rt::String& text, int32_t ms) {
      timeout = ms;
      // The text handed to the platform is the packed request, and it must unpack to a body that
      // is not empty.
      EXPECT_GT(vmf::Packer::Unpack(text).Length(), 0);
      return c.answer();
    };
    const int32_t settings = service->settingsSaves;
    if (c.throws) {
      EXPECT_THROW(module->Run(), rt::Exception);
    } else {
      EXPECT_TRUE(module->Run());
    }
    EXPECT_EQ(timeout, GrantClient::kQueryTimeoutMs);
    EXPECT_EQ(static_cast<int32_t>(module->GrantedKeys.size()), c.keys);
    EXPECT_EQ(service->settingsSaves, settings + 1);  // saved also on a failure
    // Automatic saving is on after Run, whether Run returned or threw.
    EXPECT_TRUE(service->autoSaveEnabled.load());
  }
  // The platform's own query answers nothing: the index-out-of-range failure after the save.
  GrantConnector::PlatformQuery = nullptr;
  vmf::PlatformBridge::Initialize();
  const int32_t settings = service->settingsSaves;
  EXPECT_THROW(module->Run(), rt::IndexOutOfRangeException);
  EXPECT_EQ(service->settingsSaves, settings + 1);
  // A failure code with a response still applies it; code -2 asks for the fixed page.
  int32_t pages = 0;
  // Counts only requests for mode 1, so a scene pushed with another mode would leave the count at
  // 0.
  GrantClient::PushRequestScene = [&](int32_t mode) { pages += mode == 1; };
  module->Init();
  GrantConnector::PlatformQuery = [&](const rt::String&, int32_t) {
    return rt::Array<rt::String>{"-2", "see the page", rt::String::FromUtf8(packed)};
  };
  // The response decides the outcome, not the code: the failure code 3 above threw because no
  // response came with it, while -2 with one succeeds.
  EXPECT_TRUE(module->Run());
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(module->GrantedKeys.size(), 1u);
}

TEST_F(Grant, InstanceAndTheSlot) {
  EXPECT_EQ(OnlineModuleE::Current().Get(), module.Get());
  EXPECT_EQ(OnlineModuleE::Instance().Get(), module.Get());
  // The slot is shared with the base type, so it can hold a plain GrantClient. Instance then
  // throws on the cast instead of replacing it.
  GrantClient::Slot = rt::New<GrantClient>();
  EXPECT_THROW(OnlineModuleE::Instance(), rt::InvalidCastException);
  OnlineModuleE::Release();
  // Current only reports what the slot holds. After Release it gives null, where Instance would
  // make a new module.
  EXPECT_FALSE(OnlineModuleE::Current());
}

}  // namespace
}  // namespace game
