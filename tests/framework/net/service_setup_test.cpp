// The service's set-up, step runner and login: the queued steps, the table and state loaded, the
// base address, the server-choice questions with scripted answers, the steps' order and progress,
// the reachability check, the login replies and failures, and Restart against the loopback server.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/message_box.h"
#include "engine/core/player_prefs.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/message_dialog.h"
#include "framework/base/locale_id.h"
#include "framework/base/server_clock.h"
#include "framework/net/data_table.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/prefs_store.h"
#include "runtime/exceptions.h"
#include "tests/framework/media/resource_fixture.h"
#include "tests/support/game_server.h"
#include "tests/support/loopback_http_server.h"

namespace vmf::testing {
namespace {

namespace np = net_protocol;

rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }

// A game's service that records what the base calls.
class RecordingService : public OnlineServiceBase {
  RT_CLASS("test.RecordingService")

 public:
  std::vector<std::string> events;
  std::vector<std::string> addSteps;  // queued by OnAddSteps
  std::string lateStep;               // queued by the session step
  int saves = 0;
  void OnAddSteps() override {
    for (const auto& s : addSteps) AddStep(U(s));
  }
  void OnSessionStep() override {
    events.push_back("session " + std::to_string(progress[0].load()));
    if (!lateStep.empty()) AddStep(U(lateStep));
  }
  void OnStep(const rt::String& name) override { events.push_back(name.ToUtf8()); }
  bool Login(bool strict, bool showBusy) override {
    events.push_back("login");
    return OnlineServiceBase::Login(strict, showBusy);
  }
  void SaveSettings() override { ++saves; }
};

std::vector<std::string> Steps(OnlineServiceBase& s) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < s.GetStepCount(); ++i) {
    const OnlineStep step = s.GetStep(i);
    out.push_back(step.name.ToUtf8() + "/" + std::to_string(step.weight) + "/" + std::to_string(step.state));
  }
  return out;
}

// A state blob that holds a login id, a launch count and a server choice.
rt::ByteArray StateBlob(const std::string& login, int32_t launches, int32_t choice) {
  auto s = rt::New<OnlineServiceBase>();
  s->setUp = true;
  s->loginId = U(login);
  s->launchCount = launches;
  s->serverChoice = choice;
  return s->SaveState();
}

int64_t Count(OnlineServiceBase& s, const char* name) {
  for (const auto& c : s.CountersForTests(0))
    if (c->name == U(name)) return c->count;
  return 0;
}

class SetupTest : public ResourceTest, public LogListener {
 protected:
  static void SetUpTestSuite() { server_ = new GameServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    savedPath_ = engine::Application::Facts().persistentDataPath;
    engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(data_.path().string());
    ResourceTest::SetUp();
    FileStorage::InitStatics();
    XorScrambler::SetKeyCopy(rt::ByteArray::FromVector({0x5A, 0x33, 0xC1}));
    OnlineServiceBase::SetQueryKeyPathForTests(std::string(VMF_SOURCE_DIR) + "/data/settings/request_query_key.txt");
    OnlineServiceBase::Register(nullptr);
    Config::NetworkEnabled = true;
    Config::SerialisedRequests = false;
    Config::OffDevice = false;
    Config::DebugMode = false;
    Config::PlatformCode = 3;
    Config::VersionCode = 25;
    Language::ForcedIndex = 1;
    OnlineServiceBase::SetTableDownloadEnabled(false);
    Log::SetListener(this);
  }
  void TearDown() override {
    Log::SetListener(nullptr);
    HttpRequestPool::ResetForTests();
    ServerClock::ResetForTests();
    LocaleId::ForgetDefaultForTests();
    OnlineServiceBase::SetQueryKeyPathForTests("");
    OnlineServiceBase::SetOfflineMode(0);
    OnlineServiceBase::SetReachable(true);
    OnlineServiceBase::SetRegionSwitch(0);
    OnlineServiceBase::Register(nullptr);
    MessageDialog::ResetForTests();
    Language::ForcedIndex = -1;
    ResourceTest::TearDown();
    engine::Application::Facts().persistentDataPath = savedPath_;
  }
  void OnLog(const rt::String& text) override { logs.push_back(text.ToUtf8()); }

  // The loopback server as both addresses, so either choice reaches it.
  void SetUpAgainstServer(RecordingService& s, int32_t level = 0) {
    s.Setup(40, U(server_->Url()), U(server_->Url()), rt::ByteArray(), level, false);
  }

  static GameServer* server_;
  TempFolder data_;
  rt::String savedPath_;
  std::vector<std::string> logs;
};

GameServer* SetupTest::server_ = nullptr;

TEST_F(SetupTest, SetupQueuesTheStepsLoadsTableAndStateAndFixesTheBase) {
  Ship(DataTable::kShippedFile, [] {
    const rt::ByteArray b = DataTable::MakeBlob(3, U("0\n42"));
    return std::string(b.begin(), b.end());
  }());
  auto s = rt::New<RecordingService>();
  s->Setup(40, U("127.0.0.1:9/test"), U("rel.example/api"), StateBlob("abc", 4, -1), 1, true);
  EXPECT_EQ(Steps(*s), (std::vector<std::string>{"login/2/0", "table/1/0", "session/1/0", "final/1/0"}));
  EXPECT_FALSE(s->customSteps.load());
  EXPECT_EQ(s->dataTable.get_Version(), 3);
  EXPECT_EQ(s->GetLoginIdText().ToUtf8(), "abc");
  // Not a debug run, no stored choice: the release address, scheme and separator added.
  EXPECT_EQ(s->serverBase.Get().ToUtf8(), "http://rel.example/api/");
  EXPECT_EQ(s->GetServerRoot().ToUtf8(), "http://127.0.0.1:8080/online/");
  EXPECT_EQ(s->serverChoice.load(), -1);
  EXPECT_EQ(s->GetServiceNumber(), 40);
  EXPECT_EQ(s->checkLevel.load(), 1);
  EXPECT_TRUE(s->setupFlag.load() && s->IsSetUp() && !s->AreStepsFinished());
  EXPECT_EQ(s->GetLaunchCount(), 5);
  EXPECT_EQ(Count(*s, np::kFirstLaunchCounter), 0);
  EXPECT_EQ(Count(*s, np::kLaunchCounter), 1);
  const int saves = s->saves;
  EXPECT_GE(saves, 1);

  // A second Setup changes nothing.
  s->Setup(41, U("other"), U("other"), StateBlob("zzz", 9, 0), 2, false);
  EXPECT_EQ(s->GetServiceNumber(), 40);
  EXPECT_EQ(s->serverBase.Get().ToUtf8(), "http://rel.example/api/");
  EXPECT_EQ(s->GetLoginIdText().ToUtf8(), "abc");
  EXPECT_EQ(s->GetStepCount(), 4);
  EXPECT_EQ(s->GetLaunchCount(), 5);
  EXPECT_EQ(s->saves, saves);

  // Steps of the game's own go before the final step and are noticed; a first launch counts; the
  // launch count stops at the int32 maximum while the launch counter goes on.
  struct Case {
    std::vector<std::string> own;
    int32_t launches;
    std::vector<std::string> steps;
    int64_t first;
    int32_t launchesAfter;
  };
  const Case cases[] = {
      {{"extra", "more"}, 0, {"login/2/0", "table/1/0", "session/1/0", "extra/1/0", "more/1/0", "final/1/0"}, 1, 1},
      {{}, INT32_MAX, {"login/2/0", "table/1/0", "session/1/0", "final/1/0"}, 0, INT32_MAX},
  };
  for (const Case& c : cases) {
    auto t = rt::New<RecordingService>();
    t->addSteps = c.own;
    t->Setup(40, U("http://t"), U("http://r/"), c.launches ? StateBlob("", c.launches, -1) : rt::ByteArray(), 0, false);
    EXPECT_EQ(Steps(*t), c.steps);
    EXPECT_EQ(t->customSteps.load(), !c.own.empty());
    EXPECT_EQ(Count(*t, np::kFirstLaunchCounter), c.first);
    EXPECT_EQ(Count(*t, np::kLaunchCounter), 1);
    EXPECT_EQ(t->GetLaunchCount(), c.launchesAfter);
    EXPECT_EQ(t->serverBase.Get().ToUtf8(), "http://r/");
  }

  // The reset request ignores the stored state once and is then forgotten; the sync opt-out is read.
  PrefsStore::SetInt(U(np::kStateResetKey), 1);
  PrefsStore::SetInt(U(np::kSyncSuppressedKey), 1);
  auto r = rt::New<RecordingService>();
  r->Setup(40, U("http://t"), U("http://r"), StateBlob("abc", 4, -1), 0, false);
  EXPECT_EQ(r->GetLoginIdText().ToUtf8(), "");
  EXPECT_EQ(r->GetLaunchCount(), 1);
  EXPECT_TRUE(r->IsSyncSuppressed());
  EXPECT_FALSE(PrefsStore::HasKey(U(np::kStateResetKey)));
  PrefsStore::DeleteKey(U(np::kSyncSuppressedKey));
}

// The stored choice against the kind of run, with the player's scripted answers. The cancel case
// ends the application, so it comes last.
TEST_F(SetupTest, TheServerChoiceQuestions) {
  constexpr int32_t Y = MessageDialog::kYes, N = MessageDialog::kNo, C = MessageDialog::kCancel, P = -1;
  struct Case {
    const char* what;
    bool debug, offline;
    int32_t stored;
    std::vector<int32_t> answers;
    size_t dialogs;
    const char* base;
    int32_t choice;
    bool logged, ended;
  };
  const Case cases[] = {
      {"debug, release kept", true, false, 1, {Y, Y}, 2, "http://rel/", 1, false, false},
      {"debug, switched to test", true, false, 1, {Y, N, N, Y}, 4, "http://test/", 0, false, false},
      {"debug, asked again after no", true, false, 1, {N, N, Y, Y}, 4, "http://rel/", 1, false, false},
      {"debug, no answer", true, false, 1, {P}, 1, "http://rel/", 1, true, false},
      {"debug, no stored choice", true, false, -1, {}, 0, "http://test/", -1, false, false},
      {"debug, offline", true, true, 1, {}, 0, "http://rel/", 1, false, false},
      {"release, test stored: a notice", false, false, 0, {}, 1, "http://test/", 0, false, false},
      {"release, release stored", false, false, 1, {}, 0, "http://rel/", 1, false, false},
      {"debug, cancelled", true, false, 1, {N, N, C}, 3, nullptr, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config::DebugMode = c.debug;
    OnlineServiceBase::SetOffline(c.offline);
    answers = c.answers;
    dialogs.clear();
    logs.clear();
    auto s = rt::New<RecordingService>();
    s->Setup(40, U("test"), U("http://rel"), StateBlob("", 1, c.stored), 0, false);
    EXPECT_EQ(dialogs.size(), c.dialogs);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(s->IsSetUp());
    EXPECT_EQ(s->serverChoice.load(), c.choice);
    EXPECT_EQ(core->get_IsShutDown(), c.ended);
    if (c.base) EXPECT_EQ(s->serverBase.Get().ToUtf8(), c.base);
    EXPECT_EQ(s->GetServerRoot().ToUtf8(), c.choice == 0 || (c.choice == -1 && c.debug)
                                               ? "http://127.0.0.1:8080/dev/online/"
                                               : "http://127.0.0.1:8080/online/");
    bool unanswered = false;
    for (const auto& line : logs) unanswered |= line.find(np::kServerChoiceUnansweredLog) != std::string::npos;
    EXPECT_EQ(unanswered, c.logged);
  }
  OnlineServiceBase::SetOffline(false);
}

TEST_F(SetupTest, RunStepsInOrderWithProgressAgainstTheServer) {
  auto fresh = rt::New<RecordingService>();
  EXPECT_THROW(fresh->RunSteps(), rt::InvalidOperationException);

  auto s = rt::New<RecordingService>();
  OnlineServiceBase::Register(s);
  s->addSteps = {"extra"};
  s->lateStep = "late";
  SetUpAgainstServer(*s);
  s->RunSteps();
  // The session step sees the table step's 100; a step queued while the steps run runs too.
  EXPECT_EQ(s->events, (std::vector<std::string>{"login", "session 100", "extra", "late"}));
  EXPECT_EQ(Steps(*s),
            (std::vector<std::string>{"login/2/2", "table/1/0", "session/1/0", "extra/1/0", "final/1/0", "late/1/0"}));
  EXPECT_TRUE(s->AreStepsFinished() && s->IsLoggedIn());
  EXPECT_EQ(s->progress[0].load(), 100);
  EXPECT_EQ(s->progress[1].load(), 100);
  EXPECT_EQ(s->stepIndex.load(), 6);
  EXPECT_EQ(s->GetProgress(), 100);
  EXPECT_EQ(s->GetLoginIdText().Length(), 16);
  EXPECT_GT(s->GetUserIdNumber(), 0);
  EXPECT_EQ(s->GetLoginNumber(), 1);
  EXPECT_EQ(s->assignedNumber.load(), 40);
  EXPECT_EQ(s->serverChoice.load(), 1);  // settled by the login outside a debug run
  EXPECT_TRUE(ServerClock::IsSynced());
  EXPECT_NE(server_->Log().find("GET /login.do"), std::string::npos);

  // Finished: nothing runs again.
  s->events.clear();
  s->RunSteps();
  EXPECT_TRUE(s->events.empty());

  // Restart: a new login id (here none, so the server makes a new user), set up and run again.
  const std::string oldId = s->GetLoginIdText().ToUtf8();
  const std::string oldUser = s->GetUserId().ToUtf8();
  s->lateStep.clear();
  s->Start();
  EXPECT_TRUE(s->IsSetUp() && s->AreStepsFinished() && s->IsLoggedIn());
  EXPECT_NE(s->GetLoginIdText().ToUtf8(), oldId);
  EXPECT_NE(s->GetUserId().ToUtf8(), oldUser);
  EXPECT_EQ(s->events, (std::vector<std::string>{"login", "session 100", "extra"}));
  EXPECT_FALSE(PrefsStore::HasKey(U(np::kStateResetKey)));
  // Restarting with a known id logs that user in again.
  const std::string id = s->GetLoginIdText().ToUtf8();
  const std::string user = s->GetUserId().ToUtf8();
  s->Restart(U(id));
  EXPECT_EQ(s->GetLoginIdText().ToUtf8(), id);
  EXPECT_EQ(s->GetUserId().ToUtf8(), user);
  EXPECT_EQ(s->GetLoginNumber(), 2);

  // A service never set up: Restart only asks for the state reset.
  fresh->Restart(U("x"));
  EXPECT_FALSE(fresh->IsSetUp());
  EXPECT_EQ(PrefsStore::GetInt(U(np::kStateResetKey), 0), 1);
  PrefsStore::DeleteKey(U(np::kStateResetKey));
}

TEST_F(SetupTest, ADeclinedReachabilityCheckEndsTheApplication) {
  auto s = rt::New<RecordingService>();
  SetUpAgainstServer(*s, 1);
  OnlineServiceBase::SetReachable(false);
  answers = {MessageDialog::kCancel};
  s->RunSteps();
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(s->events.empty());
  EXPECT_FALSE(s->AreStepsFinished() || s->IsLoggedIn());
  EXPECT_TRUE(core->get_IsShutDown());
}

// The step runner runs the steps on a worker of its own; the reachability check's question comes
// up on the main thread, which the test's thread is.
TEST_F(SetupTest, TheStepRunnerPostsTheReachabilityCheckToTheMainThread) {
  auto s = rt::New<RecordingService>();
  SetUpAgainstServer(*s, 1);
  OnlineServiceBase::SetReachable(false);
  const std::thread::id main = std::this_thread::get_id();
  std::vector<bool> onMain;
  engine::MessageBox::SetHandler(
      [&](const rt::String&, const rt::String&, const std::vector<engine::MessageBoxButton>&) {
        onMain.push_back(std::this_thread::get_id() == main);
        OnlineServiceBase::SetReachable(true);
        return MessageDialog::kYes;
      });
  ASSERT_TRUE(s->StartSteps());
  EXPECT_FALSE(s->StartSteps());  // one run at a time
  while (s->IsStepRunnerBusy()) core->DrainTasks();
  EXPECT_EQ(onMain, std::vector<bool>{true});
  EXPECT_TRUE(s->AreStepsFinished() && s->IsLoggedIn());
  EXPECT_EQ(s->events, (std::vector<std::string>{"login", "session 100"}));
  EXPECT_FALSE(core->get_IsShutDown());
}

// The server's flag and codes travel in the sixth and seventh fields; a login outside the fixed
// country leaves the locale flag off, one inside it sets the flag unless the region switch is on.
TEST_F(SetupTest, TheServersFlagCodesAndTheLocaleFlag) {
  struct Case {
    const char* locale;
    int32_t regionSwitch;
    bool localeFlag;
  };
  const Case cases[] = {{"ja-JP", 0, true}, {"ja-JP", 1, false}, {"en-GB", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    engine::PlayerPrefs::SetString(LocaleId::kDefaultLocaleKey, c.locale);
    LocaleId::ForgetDefaultForTests();
    OnlineServiceBase::SetRegionSwitch(c.regionSwitch);
    auto s = rt::New<RecordingService>();
    SetUpAgainstServer(*s);
    ASSERT_TRUE(s->Login(true, false));
    EXPECT_EQ(s->HasLocaleFlag(), c.localeFlag);
    EXPECT_FALSE(s->serverFlag.load());
    EXPECT_EQ(s->GetLoginCodeCount(), 0);
    // The server gives the user a flag and codes: the next login has seven fields.
    const std::string user = s->GetUserId().ToUtf8();
    ASSERT_EQ(server_->Post("/control/login", user + " 1 12,0x1F"), "OK ");
    ASSERT_TRUE(s->Login(true, false));
    EXPECT_TRUE(s->serverFlag.load());
    ASSERT_EQ(s->GetLoginCodeCount(), 2);
    EXPECT_EQ(s->GetLoginValue(0), 12);
    EXPECT_EQ(s->GetLoginValue(1), 31);
    EXPECT_EQ(s->GetLoginNumber(), 2);
  }
  EXPECT_EQ(server_->Post("/control/login", "999999 1 x"), std::string("NG 404\tNo such user"));
  EXPECT_EQ(server_->Post("/control/login", "x"), std::string("NG 400\tMalformed login extras"));
}

// Replies of five, six and seven fields, and replies that fail: nothing of the identity changes.
TEST_F(SetupTest, LoginReplies) {
  LoopbackHttpServer peer;
  struct Case {
    const char* reply;
    bool fails;
    const char* identity;  // assigned|login id|user id|login number|server flag|codes=values
  };
  const char* kBefore = "5|old|8|4|1|p=9";
  const Case cases[] = {
      {"OK 7\t1700000000000\tabc\t12\t3", false, "7|abc|12|3|1|p=9"},
      {"OK 7\t1700000000000\t abc \t12\t3\t0", false, "7|abc|12|3|0|p=9"},
      {"OK 7\t1700000000000\tabc\t12\t3\t1\t12,0x1F,zz", false, "7|abc|12|3|1|12=12,0x1F=31,zz=0"},
      {"OK 7\t1700000000000\tabc\t12\t3\t2\t-4\textra", false, "7|abc|12|3|0|-4=-4"},
      {"OK 7\t1700000000000\tabc\t12", true, kBefore},
      {"OK ", true, kBefore},
      {"OK x\t1700000000000\tabc\t12\t3", true, kBefore},
      {"OK 7\tsoon\tabc\t12\t3", true, kBefore},
      {"OK 7\t1700000000000\tabc\t12\tthree", true, kBefore},
      {"OK 7\t1700000000000\tabc\t12\t3\tyes", true, kBefore},
      {"OK 7\t1700000000000\tabc\t12\t3\t1\t0xZZ", true, kBefore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    peer.Answer(200, c.reply);
    auto s = rt::New<RecordingService>();
    s->serverBase = U(peer.Url(""));
    s->assignedNumber = 5;
    s->loginId = U("old");
    s->userId = U("8");
    s->loginNumber = 4;
    s->serverFlag = true;
    s->SetLoginCodes(rt::Array<rt::String>({U("p")}), rt::Array<int32_t>({9}));
    if (c.fails)
      EXPECT_THROW(s->Login(false, false), rt::Exception);
    else
      EXPECT_TRUE(s->Login(false, false));
    std::string codes;
    for (int32_t i = 0; i < s->GetLoginCodeCount(); ++i)
      codes += (i ? "," : "") + s->GetLoginCode(i).ToUtf8() + "=" + std::to_string(s->GetLoginValue(i));
    EXPECT_EQ(std::to_string(s->assignedNumber.load()) + "|" + s->GetLoginIdText().ToUtf8() + "|" +
                  s->GetUserId().ToUtf8() + "|" + std::to_string(s->GetLoginNumber()) + "|" +
                  (s->serverFlag.load() ? "1" : "0") + "|" + codes,
              c.identity);
    EXPECT_EQ(s->IsLoggedIn(), !c.fails);
  }
  // The request: the login path with the stored id, the country, bundle and platform.
  ASSERT_FALSE(peer.Heads().empty());
  EXPECT_EQ(peer.Heads()[0].find("GET /mobile/v25/login.do?pq="), 0u) << peer.Heads()[0];
}

// A request that fails: false with strict off and a policy that lets it pass, else the failure.
TEST_F(SetupTest, AFailedLoginRequest) {
  struct Case {
    bool strict;
    int32_t level;
    bool reachable;
    bool raises;
  };
  const Case cases[] = {
      {false, 0, true, false}, {false, 1, true, false}, {true, 0, true, true},
      {false, 2, true, true},  {false, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.strict) + " " + std::to_string(c.level) + " " + std::to_string(c.reachable));
    auto s = rt::New<RecordingService>();
    s->serverBase = U("http://127.0.0.1:1/");
    s->checkLevel = c.level;
    s->loginId = U("old");
    OnlineServiceBase::SetReachable(c.reachable);
    HttpRequestPool::SetRetryOnFailure(false);
    if (c.raises)
      EXPECT_THROW(s->Login(c.strict, false), rt::Exception);
    else
      EXPECT_FALSE(s->Login(c.strict, false));
    EXPECT_FALSE(s->IsLoggedIn());
    EXPECT_EQ(s->GetLoginIdText().ToUtf8(), "old");
    EXPECT_EQ(s->serverChoice.load(), -1);
    EXPECT_FALSE(HttpRequestPool::GetRetryOnFailure());
  }
  // Offline: no request, yet the login completes.
  OnlineServiceBase::SetOffline(true);
  auto s = rt::New<RecordingService>();
  s->serverBase = U("http://127.0.0.1:1/");
  EXPECT_TRUE(s->LoginRequest(U("a"), U("JP"), U("b"), U("ios"), rt::ByteArray()).IsNull());
  EXPECT_TRUE(s->Login(true, false));
  EXPECT_TRUE(s->IsLoggedIn());
}

}  // namespace
}  // namespace vmf::testing
