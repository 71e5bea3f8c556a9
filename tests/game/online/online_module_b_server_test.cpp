// Module B against the loopback game server: the builders' paths and parameters, the friend flow
// between several callers with the merge cases (a value that went down, a waiting entry that
// becomes a friend, a friend that disappears and comes back), the server's error texts, and bad
// replies (malformed lists, random bytes, a time-out, a dropped connection) that lose nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/config.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/net/online_service_base.h"
#include "game/online/entry_protocol.h"
#include "game/online/online_module_b.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "tests/support/game_server.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/service_core.h"

namespace game {
namespace {

namespace ep = entry_protocol;
rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }
std::string S(const rt::String& s) { return s.IsNull() ? "<null>" : s.ToUtf8(); }
const std::string kSuffix = ep::kEntrySuffix;

// The service the hub will be: it records its save calls and the threads they came from.
class RecordingService : public vmf::OnlineServiceBase {
  RT_CLASS("test.RecordingService")

 public:
  void SaveSettings() override {
    std::lock_guard<std::mutex> hold(lock);
    saveThreads.push_back(std::this_thread::get_id());
  }
  size_t Saves() {
    std::lock_guard<std::mutex> hold(lock);
    return saveThreads.size();
  }
  std::thread::id LastSaveThread() {
    std::lock_guard<std::mutex> hold(lock);
    return saveThreads.empty() ? std::thread::id() : saveThreads.back();
  }
  std::mutex lock;
  std::vector<std::thread::id> saveThreads;
};

std::string Describe(const rt::Ref<ApiEntry>& e) {
  if (e.IsNull()) return "<none>";
  return S(e->Id) + "|" + S(e->Text) + "|" + std::to_string(e->Kind) + "|" + std::to_string(e->Value) + "|" +
         std::to_string(e->Extra);
}

std::vector<std::string> Describe(const OnlineApi::EntryList& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(Describe(e));
  return out;
}

std::vector<std::string> Seen(const OnlineApi& m) {
  std::vector<std::string> out;
  for (const SeenEntry& s : m.GetSeenEntries())
    out.push_back(S(s.Id) + " " + std::to_string(s.Value) + " " + std::to_string(s.Kind));
  return out;
}

class ModuleBServer : public test_support::ServiceCoreTest {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<vmf::testing::GameServer>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    StartCore();
    UseAddressSettings();
    vmf::Config::LogEnabled = false;
    vmf::Config::SerialisedRequests = false;
    vmf::Config::NetworkEnabled = true;
    vmf::HttpRequestPool::ResetForTests();
    vmf::HttpRequestPool::SetRetryOnFailure(false);
    service_ = rt::New<RecordingService>();
    service_->serviceNumber = 7;
    service_->serverBase = U(server_->Url());
    service_->loggedIn = true;
    vmf::OnlineServiceBase::Register(service_);
    ++testNumber_;
  }
  void TearDown() override {
    vmf::OnlineServiceBase::Register(nullptr);
    rt::Clock::SetSource(nullptr);
    rt::SetSleepHook(nullptr);
    server_->ClearFaults();
    vmf::Language::ForcedIndex = -1;
    vmf::Config::DebugMode = true;
    vmf::Config::LogEnabled = true;
    vmf::Config::NetworkEnabled = false;
    vmf::Config::SerialisedRequests = true;
    vmf::HttpRequestPool::ResetForTests();
    StopCore();
  }

  // A caller of its own for each test and letter, a nine-digit user number.
  static std::string Code(char who) { return std::to_string(100000000 + testNumber_ * 1000 + (who - 'A')); }
  // The following requests are the caller's.
  void As(char who) {
    service_->loginId = U(Code(who));
    service_->userId = U(Code(who));
  }
  // Registers the caller under the name with its minutes, as the menu's register worker does.
  void Register(char who, OnlineApi& m, const std::string& name, int32_t minutes) {
    As(who);
    m.Request(U(name), minutes);
    m.SetRecordText(U(name));
  }
  static std::string LastLogLine() {
    std::istringstream in(server_->Log());
    std::string line, last;
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    return last;
  }
  static size_t LogLines() { return server_->LogLines(); }
  std::string Line(char who, const std::string& name, int kind, int minutes, int friends) {
    return Code(who) + "|" + name + kSuffix + "|" + std::to_string(kind) + "|" + std::to_string(minutes) + "|" +
           std::to_string(friends);
  }

  static inline std::unique_ptr<vmf::testing::GameServer> server_;
  static inline int testNumber_ = 0;
  rt::Ref<RecordingService> service_;
};

TEST_F(ModuleBServer, BuildersSendTheirPathsAndParameters) {
  OnlineModuleB a, b;
  Register('B', b, "Taro", 3);
  As('A');
  a.SetRecordText(U("Hana"));
  const std::string ca = Code('A'), cb = Code('B');
  const struct {
    std::string what;
    std::function<void()> call;
    std::string path, fields, absent;
  } cases[] = {
      {"register", [&] { a.Request(U("Hana"), 10); }, ep::kNamePath, " ename=Hana eminutes=10", ""},
      {"rename", [&] { a.Request(U("Hanako"), -1); }, ep::kNamePath, " ename=Hanako", "eminutes"},
      {"minutes", [&] { a.Request(nullptr, 12); }, ep::kNamePath, " eminutes=12", "ename"},
      {"look-up", [&] { a.RequestText(U(" " + cb + " ")); }, ep::kFindPath, " ecode=" + cb, ""},
      {"add", [&] { a.RequestWithIntA(U(cb)); }, ep::kAddPath, " ecode=" + cb + " elimit=5", ""},
      {"list", [&] { a.FetchEntries(); }, ep::kListPath, " entries=0", ""},
      {"pick", [&] { a.FetchEntry(); }, ep::kPickPath, "", ""},
      {"answer", [&] { As('B'); b.RequestWithIntB(U(ca)); }, ep::kAcceptPath, " eid=" + ca + " elimit=5", ""},
      {"remove", [&] { b.RequestWithKey(U(ca)); }, ep::kRemovePath, " eid=" + ca, ""},
  };
  for (const auto& c : cases) {
    ASSERT_NO_THROW(c.call()) << c.what;
    const std::string line = LastLogLine();
    EXPECT_EQ(0u, line.find("GET /" + c.path + " ")) << c.what << ": " << line;
    EXPECT_NE(std::string::npos, line.find(c.fields)) << c.what << ": " << line;
    if (!c.absent.empty()) EXPECT_EQ(std::string::npos, line.find(c.absent)) << c.what << ": " << line;
  }
  // The caller is the login id of each request; the player's own code is the user id.
  EXPECT_NE(std::string::npos, LastLogLine().find(" uid=" + Code('B'))) << LastLogLine();
  EXPECT_EQ(Code('B'), S(OnlineApi::GetServerValue()));
  vmf::OnlineServiceBase::Register(nullptr);
  EXPECT_EQ("", S(OnlineApi::GetServerValue()));
}

TEST_F(ModuleBServer, BuildersThatNeedAnEntryKeyFailBeforeSending) {
  OnlineModuleB m;
  As('A');
  const size_t before = LogLines();
  const std::function<void()> calls[] = {
      [&] { m.RequestText(U("123")); },
      [&] { m.RequestWithIntA(U("123")); },
      [&] { m.RequestWithIntB(U("123")); },
      [&] { m.RequestWithKey(U("123")); },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no failure";
    } catch (const rt::Exception& e) {
      EXPECT_EQ("System.Exception", S(e.ClassName()));
    }
  }
  EXPECT_TRUE(m.FetchEntry().IsNull());
  EXPECT_FALSE(m.TryFetchEntry());
  EXPECT_FALSE(m.FetchAndMerge());
  EXPECT_EQ(before, LogLines());
  EXPECT_EQ(0u, service_->Saves());
}

TEST_F(ModuleBServer, FriendsFlowAndTheMerge) {
  OnlineModuleB a, b, c, d;
  Register('A', a, "Hana", 10);
  Register('B', b, "Taro", 100);
  Register('C', c, "ミカ", 50);
  Register('D', d, "Sora", 660);

  // A looks B up by code, then asks B; A's own list holds nothing until B answers.
  As('A');
  EXPECT_EQ(Line('B', "Taro", 1, 100, 0), Describe(a.RequestText(U(Code('B')))));
  EXPECT_TRUE(a.RequestText(U("999999999")).IsNull());  // no such code: no entry
  a.RequestWithIntA(U(Code('B')));
  EXPECT_TRUE(a.FetchAndMerge());
  EXPECT_FALSE(a.IsChanged());
  EXPECT_TRUE(a.GetCountedEntries().empty());

  // B sees A waiting: met for the first time, but nothing counts and nothing is seen.
  As('B');
  EXPECT_TRUE(b.FetchAndMerge());
  EXPECT_TRUE(b.IsChanged());
  EXPECT_EQ((std::vector<std::string>{Line('A', "Hana", 1, 10, 0)}), Describe(b.GetWaitingEntries()));
  EXPECT_EQ(0, b.GetPoints());
  EXPECT_TRUE(Seen(b).empty());
  b.RequestWithIntB(U(Code('A')));
  EXPECT_TRUE(b.FetchAndMerge());
  EXPECT_EQ((std::vector<std::string>{Line('A', "Hana", 3, 10, 1)}), Describe(b.GetCountedEntries()));
  EXPECT_EQ(10, b.GetPoints());

  // A's first merge with B as a friend counts B's minutes in full; B is new.
  As('A');
  const size_t saves = service_->Saves();
  EXPECT_TRUE(a.FetchAndMerge());
  EXPECT_TRUE(a.IsChanged());
  EXPECT_EQ(saves + 1, service_->Saves());
  EXPECT_EQ((std::vector<std::string>{Line('B', "Taro", 3, 100, 1)}), Describe(a.GetCountedEntries()));
  EXPECT_EQ((std::vector<std::string>{Line('B', "Taro", 3, 100, 1)}), Describe(a.GetNewEntries()));
  EXPECT_EQ((std::vector<std::string>{Code('B') + " 100 3"}), Seen(a));
  EXPECT_EQ(100, a.GetPoints());
  EXPECT_EQ(100, a.GetTotalPoints());
  EXPECT_EQ(2, a.GetLevel());
  EXPECT_TRUE(a.FetchAndMerge());
  EXPECT_FALSE(a.IsChanged());
  EXPECT_EQ(100, a.GetPoints());

  struct Step {
    std::string what;
    std::function<void()> act;
    int32_t points;
    std::vector<std::string> seen, counted, waiting;
    size_t newEntries;
  };
  const std::string cb = Code('B'), cc = Code('C');
  const Step steps[] = {
      // A value that went down adds nothing and is stored; a later rise counts from it.
      {"B down to 80", [&] { As('B'); b.Request(nullptr, 80); }, 100, {cb + " 80 3"}, {cb}, {}, 1},
      {"B up to 90", [&] { As('B'); b.Request(nullptr, 90); }, 110, {cb + " 90 3"}, {cb}, {}, 1},
      // A waiting entry is neither seen nor counted; once a friend it counts in full and is new.
      {"C asks A", [&] { As('C'); c.RequestWithIntA(U(Code('A'))); }, 110, {cb + " 90 3"}, {cb}, {cc}, 1},
      {"A answers C", [&] { As('A'); a.RequestWithIntB(U(cc)); }, 160, {cb + " 90 3", cc + " 50 3"}, {cb, cc}, {}, 2},
      // A friend missing from the list gets kind -1; when it comes back it counts from its value.
      {"B leaves", [&] { As('B'); b.RequestWithKey(U(Code('A'))); }, 160, {cb + " 90 -1", cc + " 50 3"}, {cc}, {}, 2},
      {"B at 95 asks again", [&] { As('B'); b.Request(nullptr, 95); b.RequestWithIntA(U(Code('A'))); }, 160,
       {cb + " 90 1", cc + " 50 3"}, {cc}, {cb}, 2},
      {"A answers B", [&] { As('A'); a.RequestWithIntB(U(cb)); }, 165, {cb + " 95 3", cc + " 50 3"}, {cc, cb}, {}, 2},
      {"B at 100", [&] { As('B'); b.Request(nullptr, 100); }, 170, {cb + " 100 3", cc + " 50 3"}, {cc, cb}, {}, 2},
  };
  for (const Step& s : steps) {
    s.act();
    As('A');
    ASSERT_TRUE(a.FetchAndMerge()) << s.what;
    EXPECT_EQ(s.points, a.GetPoints()) << s.what;
    EXPECT_EQ(s.points, a.GetTotalPoints()) << s.what;
    EXPECT_EQ(s.seen, Seen(a)) << s.what;
    std::vector<std::string> counted, waiting;
    for (const auto& e : a.GetCountedEntries()) counted.push_back(S(e->Id));
    for (const auto& e : a.GetWaitingEntries()) waiting.push_back(S(e->Id));
    EXPECT_EQ(s.counted, counted) << s.what;
    EXPECT_EQ(s.waiting, waiting) << s.what;
    EXPECT_EQ(s.newEntries, a.GetNewEntries().size()) << s.what;
  }

  // The one town A has no link with is the one offered.
  EXPECT_TRUE(a.TryFetchEntry());
  EXPECT_EQ(Line('D', "Sora", 1, 660, 0), Describe(a.GetResult()));

  // From a worker, while the main thread serves the transfers and reads the published lists.
  As('C');
  c.Request(nullptr, 70);
  As('A');
  std::atomic<bool> done{false};
  std::thread::id workerId;
  std::thread worker([&] {
    workerId = std::this_thread::get_id();
    a.FetchAndMerge();
    done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    core_->DrainTasks();
    const auto counted = a.GetCountedEntries();
    EXPECT_TRUE(counted.empty() || counted.size() == 2u);
  }
  worker.join();
  EXPECT_EQ(190, a.GetPoints());
  EXPECT_EQ(workerId, service_->LastSaveThread());
}

TEST_F(ModuleBServer, ServerErrorsKeepTheEntryKeyAndCarryTheirTexts) {
  OnlineModuleB a, b;
  Register('A', a, "Hana", 10);
  Register('B', b, "Taro", 5);
  As('A');
  const struct {
    std::string what;
    std::function<void()> call;
    std::string text;
  } cases[] = {
      {"blank rename", [&] { a.Request(U("   "), -1); }, "その名前は使えません"},
      {"long name", [&] { a.Request(U("abcdefghijklm"), 3); }, "その名前は使えません"},
      {"own code", [&] { a.RequestText(U(Code('A'))); }, "自分のコードです"},
      {"no such town", [&] { a.RequestWithIntA(U("999999999")); }, "そのタウンは見つかりません"},
      {"not on the list", [&] { a.RequestWithKey(U(Code('B'))); }, "{0}はリストにありません"},
      {"nothing to answer", [&] { a.RequestWithIntB(U(Code('B'))); }, "{0}からのお願いはもうありません"},
  };
  for (const auto& c : cases) {
    EXPECT_ANY_THROW(c.call()) << c.what;
    EXPECT_EQ(c.text, S(vmf::HttpRequestPool::TakeLastErrorText())) << c.what;
    EXPECT_EQ("Hana", S(a.GetEntryKey())) << c.what;
  }
  // Asking twice; then, with B a friend and a limit of one, asking C.
  a.RequestWithIntA(U(Code('B')));
  EXPECT_ANY_THROW(a.RequestWithIntA(U(Code('B'))));
  EXPECT_EQ(std::string(ep::kErrorMarker) + "{0}" + ep::kErrorMarker + "とはもうつながっています",
            S(vmf::HttpRequestPool::TakeLastErrorText()));
  As('B');
  b.RequestWithIntB(U(Code('A')));
  OnlineModuleB c;
  Register('C', c, "Yui", 1);
  As('A');
  a.EntryLimit = 1;
  EXPECT_ANY_THROW(a.RequestWithIntA(U(Code('C'))));
  EXPECT_EQ("ともだちがいっぱいです\nともだちは" + std::string(ep::kCountPlaceholder) + "人までです",
            S(vmf::HttpRequestPool::TakeLastErrorText()));
  // In the other language the texts are the other language's.
  vmf::Language::ForcedIndex = 1;
  EXPECT_ANY_THROW(a.RequestWithIntA(U(Code('C'))));
  EXPECT_EQ("No room\nYou can have up to " + std::string(ep::kCountPlaceholder) + " friends.",
            S(vmf::HttpRequestPool::TakeLastErrorText()));
  vmf::Language::ForcedIndex = 0;
  // Not registered: the list is empty, everything else refused.
  OnlineModuleB z;
  As('Z');
  z.SetRecordText(U("Ghost"));
  EXPECT_TRUE(z.FetchEntries().empty());
  EXPECT_ANY_THROW(z.Request(nullptr, 4));
  EXPECT_EQ("名前が登録されていません\n先に名前を登録してください", S(vmf::HttpRequestPool::TakeLastErrorText()));
}

// A module with a tally, seen and new entries and published lists, to see that a bad reply
// changes nothing of it.
void Prime(OnlineApi& m) {
  m.SetRecordText(U("Hana"));
  m.SetPoints(30);
  m.SetRecordInt(OnlineApi::kTotalPointsInt, 70);
  m.SetNewEntries({rt::New<ApiEntry>(U("7"), U("Ken"), 3, 20, 0)});
  m.PublishEntries({rt::New<ApiEntry>(U("7"), U("Ken"), 3, 20, 0)}, {rt::New<ApiEntry>(U("8"), U("Mia"), 1, 5, 0)});
}

// Entries of kinds this client does not know are dropped; the rest of the list merges as usual.
TEST_F(ModuleBServer, EntriesOfUnknownKindsAreDropped) {
  vmf::testing::LoopbackHttpServer peer;
  service_->serverBase = U(peer.Url(""));
  OnlineModuleB m;
  As('A');
  Prime(m);
  peer.Answer(200, "OK 9,Ann,2,50,0\n7,Ken,3,25,0\n10,Bo,0,9,0\n8,Mia,1,5,0\n11,Cy,-1,4,0");
  ASSERT_TRUE(m.FetchAndMerge());
  ASSERT_EQ(1u, m.GetCountedEntries().size());
  EXPECT_EQ("7", S(m.GetCountedEntries()[0]->Id));
  ASSERT_EQ(1u, m.GetWaitingEntries().size());
  EXPECT_EQ("8", S(m.GetWaitingEntries()[0]->Id));
  // Only Ken counts, in full as he is new: 30 + 25.
  EXPECT_EQ(55, m.GetPoints());
  for (const auto& e : m.GetNewEntries()) EXPECT_NE("9", S(e->Id));
}

TEST_F(ModuleBServer, BadRepliesLoseNothing) {
  vmf::testing::LoopbackHttpServer peer;
  std::string random = "OK ";
  uint32_t x = 2463534242u;
  for (int i = 0; i < 64; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    random.push_back(static_cast<char>(x & 0xFF));
  }
  const struct {
    std::string what, reply;
  } bodies[] = {
      {"value no number", "OK 7,Ken,3,twenty,0"},
      {"too few parts", "OK 7,Ken,3,20"},
      {"bad escape", "OK 7,K%Zn,3,20,0"},
      {"random bytes", random},
      {"error reply", "NG 503\tThe server is busy|Try again later"},
  };
  service_->serverBase = U(peer.Url(""));
  // The first merge seeds seen entries from a good list.
  OnlineModuleB m;
  As('A');
  Prime(m);
  peer.Answer(200, "OK 7,Ken,3,25,0\n8,Mia,1,5,0");
  ASSERT_TRUE(m.FetchAndMerge());
  EXPECT_EQ(55, m.GetPoints());
  auto check = [&](const std::string& what) {
    const rt::ByteArray before = m.Save();
    const size_t saves = service_->Saves();
    m.Changed = true;
    EXPECT_ANY_THROW(m.FetchAndMerge()) << what;
    EXPECT_FALSE(m.IsChanged()) << what;
    EXPECT_TRUE(m.GetCountedEntries().empty()) << what;
    EXPECT_TRUE(m.GetWaitingEntries().empty()) << what;
    EXPECT_EQ(55, m.GetPoints()) << what;
    EXPECT_EQ(95, m.GetTotalPoints()) << what;
    EXPECT_EQ(before.ToVector(), m.Save().ToVector()) << what;
    EXPECT_EQ(saves, service_->Saves()) << what;
    // FetchEntries on its own also leaves both lists empty and passes the failure on.
    m.PublishEntries({rt::New<ApiEntry>(U("7"), U("Ken"), 3, 20, 0)}, {});
    EXPECT_ANY_THROW(m.FetchEntries()) << what;
    EXPECT_TRUE(m.GetCountedEntries().empty()) << what;
  };
  for (const auto& b : bodies) {
    peer.Answer(200, b.reply);
    check(b.what);
  }

  // Against the game server: a dropped connection, and a held reply that times out by the
  // pool's clock (moved on by its polls, so nothing waits a minute).
  service_->serverBase = U(server_->Url());
  Register('A', m, "Hana", 1);
  ASSERT_TRUE(server_->AddFaults(std::string("/") + ep::kListPath + " 2 close-before"));
  check("dropped connection");
  std::atomic<int64_t> offset{0};
  rt::Clock::SetSource([&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() +
           offset.load();
  });
  rt::SetSleepHook([&](int32_t ms) {
    offset += ms == vmf::net_protocol::kPollMillis ? 7000 : 1000;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms == vmf::net_protocol::kPollMillis ? 5 : 0));
  });
  ASSERT_TRUE(server_->AddFaults(std::string("/") + ep::kListPath + " 2 hold 300"));
  check("time-out");
}

// The seed of the visible runs: the player (100200300) has three friends and two towns waiting.
class ModuleBSeeded : public ModuleBServer {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<vmf::testing::GameServer>(
        "", std::vector<std::string>{"--seed", std::string(VMF_SOURCE_DIR) + "/tests/apps/fixtures/online_entries.sql"});
  }
};

TEST_F(ModuleBSeeded, TheFixtureHoldsFriendsAndWaitingTowns) {
  OnlineModuleB m;
  service_->loginId = U("100200300");
  service_->userId = U("100200300");
  m.FetchEntries();
  EXPECT_EQ((std::vector<std::string>{"210310410|はなこ" + kSuffix + "|3|125|2", "220320420|Taro" + kSuffix + "|3|48|2",
                                      "230330430|ミカ" + kSuffix + "|3|301|3"}),
            Describe(m.GetCountedEntries()));
  EXPECT_EQ((std::vector<std::string>{"240340440|Ken" + kSuffix + "|1|12|0", "250350450|ゆい" + kSuffix + "|1|75|0"}),
            Describe(m.GetWaitingEntries()));
  // Once registered, the player finds the town only a code reaches, and is offered it.
  m.Request(U("Hana"), 0);
  m.SetRecordText(U("Hana"));
  EXPECT_EQ("400500600|Sora" + kSuffix + "|1|660|0", Describe(m.RequestText(U("400500600"))));
  EXPECT_EQ("400500600|Sora" + kSuffix + "|1|660|0", Describe(m.FetchEntry()));
}

}  // namespace
}  // namespace game
