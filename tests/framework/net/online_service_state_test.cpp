// The service's state and extra blobs, its reset and data listener, and the named counters,
// sent to the loopback server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/byte_array_input.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/serializer.h"
#include "runtime/exceptions.h"
#include "tests/support/game_server.h"
#include "tests/support/service_core.h"

namespace vmf {
namespace {

rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }
std::string Hex(const rt::ByteArray& b) {
  static const char* k = "0123456789abcdef";
  std::string out;
  for (int32_t i = 0; i < b.Length(); ++i) {
    out.push_back(k[b[i] >> 4]);
    out.push_back(k[b[i] & 15]);
  }
  return out;
}
rt::ByteArray FromHex(const std::string& h) {
  std::vector<uint8_t> v;
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    v.push_back(static_cast<uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return rt::ByteArray::FromVector(v);
}

// A game service: its own part after the base's, a count of saves, hooks that can add counts.
class GameService : public OnlineServiceBase {
  RT_CLASS("test.StateService")

 public:
  // The hooks run after the base has written or read its own part, and both sides have to handle
  // the same four bytes, or a load ends in a read error.
  void OnSaveState(const rt::Ref<StreamOutput>& out) override { Serializer::WriteInt32(out, own); }
  void OnLoadState(const rt::Ref<InputStreamBase>& in) override { own = Serializer::ReadInt32(in); }
  void OnSaveExtra(const rt::Ref<StreamOutput>& out) override { Serializer::WriteInt32(out, extra); }
  void OnLoadExtra(const rt::Ref<InputStreamBase>& in) override { extra = Serializer::ReadInt32(in); }
  void OnResetData(int32_t value) override { resetWith = value; }
  void SaveSettings() override {
    ++saves;
    if (failSave) throw rt::IOException(U("disk full"));
  }
  // Runs while a request is being made, after the flush has taken its counts; the sending test
  // uses it to add counts at that moment. The address is left as it is.
  rt::String RewriteRequestUrl(const rt::String& url, const rt::String& path) override {
    if (duringSend) duringSend(path);
    return url;
  }
  int32_t own = 0, extra = 0, resetWith = -1, saves = 0;
  bool failSave = false;
  std::function<void(const rt::String&)> duringSend;
};

class Listener : public ServiceDataListener {
  RT_CLASS("test.Listener")

 public:
  void OnServiceData() override { ++calls; }
  int32_t calls = 0;
};

class ServiceStateTest : public test_support::ServiceCoreTest {
 protected:
  void SetUp() override {
    StartCore();
    Config::LogEnabled = false;
    service_ = rt::New<GameService>();
    OnlineServiceBase::Register(service_);
    // The daily total belongs to the class and not to an object, so it would carry over from one
    // test to the next.
    OnlineServiceBase::SetDailyTotalTime(0);
  }
  void TearDown() override {
    OnlineServiceBase::Register(nullptr);
    OnlineServiceBase::SetDailyTotalTime(0);
    Config::NetworkEnabled = false;
    Config::SerialisedRequests = true;
    HttpRequestPool::ResetForTests();
    StopCore();
  }
  rt::Ref<GameService> service_;
};

TEST_F(ServiceStateTest, NotSetUpGivesAnEmptyBlobAndAnEmptyBlobChangesNothing) {
  service_->loginId = U("x");
  // Without setUp the blob is empty even though a login id is set, so a service that has not been
  // set up yields no state to store.
  EXPECT_EQ(0, service_->SaveState().Length());
  // Zero-length and null are both taken as no state: neither load raises, and the login id stays.
  service_->LoadState(rt::ByteArray(0));
  service_->LoadState(rt::ByteArray());
  EXPECT_EQ("x", service_->loginId.Get().ToUtf8());
}

// The layout written out by hand: version, texts, server choice byte, launches, reserved, low
// flags, daily total, the two counter lists, the pending queue, then the game's part.
TEST_F(ServiceStateTest, StateBlobLayoutAndRoundTrip) {
  service_->setUp = true;
  service_->loginId = U("ab");
  // Null is written as length ffffffff and comes back as null; an empty text has length 0, so the
  // two stay apart.
  service_->userId = rt::String();
  service_->serverChoice = -1;
  service_->launchCount = 3;
  // Only the low half, 5678, goes into the state blob; the high half travels in the extra blob.
  service_->flags = 0x12345678;
  OnlineServiceBase::SetDailyTotalTime(0x0102);
  service_->AddCount(0, U("k"), 5, false);
  service_->AddCount(1, U("m"), -1, false);
  // Time 9, no attempt limit, 100 days. The record is written as address, body marker, time,
  // attempts, days and then attempt limit, hence 00, 64, ff at its end.
  auto record = rt::New<PendingRequest>(U("u"), rt::ByteArray(), 9, -1, 100);
  service_->PendingQueueForTests().Append(record);
  service_->own = 77;
  // Numbers are big-endian. A counter list starts with its size in one byte, which sets the limit
  // of 255 names, while the queue's size takes four. Each counter is a name, as length and bytes,
  // and an eight-byte count: 00000001 6b, then 5.
  const std::string want = std::string("01") + "000000026162" + "ffffffff" + "ff" + "00000003" + "0000000000000000" +
                           "00005678" + "0000000000000102" + "01" + "000000016b" + "0000000000000005" + "01" +
                           "000000016d" + "ffffffffffffffff" + "00000001" + "0000000175" + "00" + "0000000000000009" +
                           "00" + "64" + "ff" + "0000004d";
  const rt::ByteArray blob = service_->SaveState();
  EXPECT_EQ(want, Hex(blob));

  auto back = rt::New<GameService>();
  OnlineServiceBase::SetDailyTotalTime(0);
  back->LoadState(blob);
  EXPECT_EQ("ab", back->loginId.Get().ToUtf8());
  EXPECT_TRUE(back->userId.Get().IsNull());
  EXPECT_EQ(-1, back->serverChoice.load());
  EXPECT_EQ(3, back->launchCount.load());
  EXPECT_EQ(0x5678, back->flags.load());  // the whole word is replaced by the low half
  EXPECT_EQ(0x0102, OnlineServiceBase::GetDailyTotalTime());
  ASSERT_EQ(1u, back->CountersForTests(0).size());
  EXPECT_EQ(5, back->CountersForTests(0)[0]->count);
  EXPECT_EQ(-1, back->CountersForTests(1)[0]->count);
  const auto queue = back->PendingQueueForTests().Snapshot();
  ASSERT_EQ(1u, queue.size());
  EXPECT_EQ("u", queue[0]->address.ToUtf8());
  EXPECT_TRUE(queue[0]->body.IsNull());
  EXPECT_EQ(-1, queue[0]->maxAttempts);
  EXPECT_EQ(100, queue[0]->maxAgeDays);
  EXPECT_EQ(77, back->own);

  // Version 0 has no daily total: the counter list size follows the flag word.
  const rt::ByteArray v0 = FromHex(std::string("00") + "00000000" + "00000000" + "01" + "00000002" +
                                   "0000000000000000" + "00000001" + "00" + "00" + "00000000" + "00000009");
  // Must survive the load, since a version 0 blob has no total to put in its place.
  OnlineServiceBase::SetDailyTotalTime(42);
  // The service still holds the counters and the record of the first load, so the empty lists
  // below show that a load replaces them and does not add to them.
  back->LoadState(v0);
  EXPECT_EQ(42, OnlineServiceBase::GetDailyTotalTime());
  EXPECT_EQ(1, back->serverChoice.load());
  EXPECT_TRUE(back->CountersForTests(0).empty());
  EXPECT_EQ(0, back->GetPendingCount());
  EXPECT_EQ(9, back->own);
}

// A blob cut anywhere fails with the serialiser's read error; what was read before the cut stays.
TEST_F(ServiceStateTest, ABlobCutShortFailsWithTheFieldsReadSoFar) {
  service_->setUp = true;
  service_->loginId = U("id");
  service_->userId = U("user");
  service_->launchCount = 9;
  service_->AddCount(0, U("k"), 1, false);
  service_->own = 5;
  const rt::ByteArray blob = service_->SaveState();
  // Starts at 1 because an empty blob is accepted, and stops one byte short of the whole. The
  // game's own four bytes come last, so a cut in them must raise too.
  for (int32_t cut = 1; cut < blob.Length(); ++cut) {
    auto back = rt::New<GameService>();
    rt::ByteArray part(cut);
    for (int32_t i = 0; i < cut; ++i) part[i] = blob[i];
    EXPECT_THROW(back->LoadState(part), rt::Exception) << cut;
    // Cut after both texts and the choice byte (1 + 6 + 8 + 1): the texts are in, the launches not.
    if (cut == 16) {
      EXPECT_EQ("id", back->loginId.Get().ToUtf8());
      EXPECT_EQ("user", back->userId.Get().ToUtf8());
      EXPECT_EQ(0, back->launchCount.load());
    }
  }
  auto extra = rt::New<GameService>();
  EXPECT_THROW(extra->LoadExtra(FromHex("1234")), rt::Exception);
}

TEST_F(ServiceStateTest, ExtraBlobResetAndTheDataListener) {
  // The service finds its listener through the name of this object, so the object must exist
  // before the first load.
  auto object = engine::GameObject::Create(U(net_protocol::kDataListenerName));
  auto listener = object->AddComponent<Listener>();
  // The load takes the high half from the blob and keeps the low half: FFFF5678 with 12340000
  // becomes 12345678.
  service_->flags = static_cast<int32_t>(0xFFFF5678u);
  service_->LoadExtra(
      FromHex("12340000"
              "00000007"));
  EXPECT_EQ(0x12345678, service_->flags.load());
  EXPECT_EQ(7, service_->extra);
  EXPECT_EQ(1, listener->calls);
  EXPECT_TRUE(service_->IsReady());
  service_->extra = 3;
  EXPECT_EQ(
      "12340000"
      "00000003",
      Hex(service_->SaveExtra()));
  // An empty blob still tells the listener and makes the service ready.
  service_->ready = false;
  service_->LoadExtra(rt::ByteArray(0));
  EXPECT_EQ(2, listener->calls);
  EXPECT_TRUE(service_->IsReady());
  service_->ready = false;
  // Reset clears the high half only, hands 4 to the game's hook, calls the listener and marks the
  // service ready, much as a load does.
  service_->ResetData(4);
  EXPECT_EQ(0x5678, service_->flags.load());
  EXPECT_EQ(4, service_->resetWith);
  EXPECT_EQ(3, listener->calls);
  EXPECT_TRUE(service_->IsReady());
  EXPECT_EQ(listener.Get(), OnlineServiceBase::FindDataListener().Get());
  // Destroyed at once, so that later tests do not find it by name.
  engine::Object::DestroyImmediate(object);
}

TEST_F(ServiceStateTest, CountersAddUpSaveAndRefuseA256thName) {
  service_->Notify(1, U("n"));
  service_->Notify(1, U("n"));
  ASSERT_EQ(1u, service_->CountersForTests(1).size());
  EXPECT_EQ(2, service_->CountersForTests(1)[0]->count);
  EXPECT_EQ(2, service_->saves);
  service_->Notify(1, U("n"), 40);
  EXPECT_EQ(42, service_->CountersForTests(1)[0]->count);
  // A failing save is swallowed; the count stays.
  service_->failSave = true;
  EXPECT_NO_THROW(service_->AddCount(0, U("x"), 1, true));
  service_->failSave = false;
  EXPECT_EQ(1, service_->CountersForTests(0)[0]->count);
  // The lists are 0 and 1; index 2 raises instead of making a new list.
  EXPECT_THROW(service_->AddCount(2, U("x"), 1, false), rt::Exception);
  // The name "x" already has a place, so c1 to c254 bring the list to 255. One more name is
  // dropped without an error, because the stored size has to fit in one byte.
  for (int i = 1; i < 255; ++i) service_->AddCount(0, U("c" + std::to_string(i)), 1, false);
  EXPECT_EQ(255u, service_->CountersForTests(0).size());
  service_->AddCount(0, U("one too many"), 1, false);
  EXPECT_EQ(255u, service_->CountersForTests(0).size());
  service_->AddCount(0, U("x"), 1, false);  // a known name still counts
  EXPECT_EQ(2, service_->CountersForTests(0)[0]->count);
}

TEST_F(ServiceStateTest, CountersAreSentAndAFailedFlushKeepsEveryCount) {
  testing::GameServer server;
  Config::NetworkEnabled = true;
  Config::SerialisedRequests = false;
  service_->serverBase = U(server.Url());
  service_->loginId = U("9");
  // Logged out or offline: nothing is sent.
  service_->AddCount(0, U("a"), 2, false);
  EXPECT_NO_THROW(service_->FlushCounters());
  service_->loggedIn = true;
  // Logged in by now, so being offline is the only thing that holds the flush back.
  OnlineServiceBase::SetOffline(true);
  EXPECT_NO_THROW(service_->FlushCounters());
  OnlineServiceBase::SetOffline(false);
  EXPECT_EQ("OK ", server.Get(net_protocol::kServiceCountersPath));

  // A failed send puts the taken counts back, with those added during the request merged in.
  service_->AddCount(0, U("first-start"), -3, false);
  service_->AddCount(1, U("c"), 1, false);
  ASSERT_TRUE(server.AddFaults("/counters/main 1 error-reply 503"));
  // The flush has already taken a:2 and first-start-3 out of the list when this runs. After the
  // failure they go back first, in their old order, with the new 5 merged into a, giving 7, and
  // late added after them.
  service_->duringSend = [&](const rt::String&) {
    service_->AddCount(0, U("a"), 5, false);
    service_->AddCount(0, U("late"), 1, false);
  };
  const int32_t savesBefore = service_->saves;
  EXPECT_THROW(service_->FlushCounters(), rt::Exception);
  // Cleared, or the next flush would add counts again and leave list 0 not empty.
  service_->duringSend = nullptr;
  auto list0 = service_->CountersForTests(0);
  ASSERT_EQ(3u, list0.size());
  EXPECT_EQ("a:7", list0[0]->ToString().ToUtf8());
  EXPECT_EQ("first-start-3", list0[1]->ToString().ToUtf8());
  EXPECT_EQ("late:1", list0[2]->ToString().ToUtf8());
  EXPECT_EQ(1u, service_->CountersForTests(1).size());  // list 1 was not reached
  EXPECT_EQ(savesBefore, service_->saves);

  // Sent and emptied, each list to its path; a save after each.
  service_->FlushCounters();
  EXPECT_TRUE(service_->CountersForTests(0).empty());
  EXPECT_TRUE(service_->CountersForTests(1).empty());
  EXPECT_EQ(savesBefore + 2, service_->saves);
  EXPECT_EQ("OK 0/a 7\n0/first-start -3\n0/late 1\n1/c 1\n", server.Get(net_protocol::kServiceCountersPath));
  const std::string log = server.Log();
  // Counters are joined with no separator, each a name followed by a colon or, for a negative
  // count, by its minus sign.
  EXPECT_NE(std::string::npos, log.find("list=0 counters=a:7first-start-3late:1")) << log;
  EXPECT_NE(std::string::npos, log.find("list=1 counters=c:1")) << log;
}

}  // namespace
}  // namespace vmf
