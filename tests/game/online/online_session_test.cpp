// The hub's session step on a worker while the main thread runs the scene stack: the forced-update
// gate, module B's first contact and sync, and the announcement from the second start on. Scenes
// are pushed through the stack and waited for; the main thread closes each once it has started.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "game/online/entry_protocol.h"
#include "game/online/online_module_b.h"
#include "game/online_scenes/online_menu_scene.h"
#include "tests/game/online/log_capture.h"
#include "tests/support/game_server.h"
#include "game/app/screen_manager.h"
#include "game/online/online_hub.h"
#include "game/online/online_module_d.h"
#include "game/windows/popup_window.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"

namespace game_test {
namespace {

class Page : public game::GameScreenBase {
 public:
  explicit Page(int32_t id) : GameScreenBase(id) {}
  bool Start() override {
    GameScreenBase::Start();
    return true;
  }
  bool OnFinish() override { return true; }
};

struct Case {
  const char* name;
  int32_t required;  // the server's number; ours is 5
  bool user, key;
  int32_t counted;
  bool mergeFails;
  int32_t starts;
  bool payload;
  std::vector<std::string> events;
};

class Session : public FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    game::OnlineHub::ResetForTests();
    game::TransferWatch::ResetForTests();
    core = rt::New<vmf::AppCore>();
    vmf::AppCore::SetInstance(core);
    core->Awake();
    rt::SetSleepHook([this](int32_t ms) {
      if (ms >= 100) Note("sleep " + std::to_string(ms));
    });
  }
  void TearDown() override {
    rt::SetSleepHook(nullptr);
    game::ScreenManager* stack = game::ScreenManager::Instance();
    stack->FinishAll();
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
    vmf::AppCore::SetInstance(nullptr);
    game::TransferWatch::ResetForTests();
    game::OnlineHub::ResetForTests();
    FreshRecord::TearDown();
  }
  void Note(const std::string& e) {
    std::lock_guard<std::mutex> hold(lock);
    events.push_back(e);
  }
  // Runs the step on a worker; the main thread drains its queue and closes every scene the step
  // pushed as soon as it is on top.
  void RunStep(const rt::Ref<game::OnlineHub>& hub) {
    game::ScreenManager* stack = game::ScreenManager::Instance();
    const rt::Ref<Page> base = rt::New<Page>(1);
    stack->Push(base);
    stack->ProcessLifecycle();
    std::atomic<bool> done{false};
    std::thread worker([&] {
      hub->OnSessionStep();
      done = true;
    });
    // Until the step ends, however long a loaded machine takes: a main thread that stopped
    // draining early would leave the worker waiting on it, and the join below for ever.
    while (!done.load()) {
      core->DrainTasks();
      const rt::Ref<vmf::Scene> top = stack->GetTop();
      if (top && top.Get() != base.Get() && top->IsLive()) {
        if (top.As<game::PopupWindow>()) Note("update window");
        stack->FinishOnMainThread(top);
      }
      std::this_thread::yield();
    }
    worker.join();
    if (!base->IsLive()) Note("all finished");
  }
  rt::Ref<vmf::AppCore> core;
  std::mutex lock;
  std::vector<std::string> events;
};

TEST_F(Session, GateModuleBAndAnnouncement) {
  const Case cases[] = {
      {"no required number", 0, true, true, 5, false, 1, false, {"merge"}},
      {"an equal number", 5, true, true, 5, false, 1, false, {"merge"}},
      {"a higher number", 6, true, true, 5, false, 2, true, {"update window", "store", "all finished"}},
      {"no user", 0, false, false, 0, false, 1, false, {}},
      {"no entry key", 0, true, false, 0, false, 1, false, {"menu", "fetch"}},
      {"fewer entries than the limit", 0, true, true, 4, false, 1, false, {"merge", "fetch"}},
      {"a failing merge", 0, true, true, 5, true, 2, false, {"merge", "refresh"}},
      {"first start with a kept announcement", 0, true, true, 5, false, 1, true,
       {"merge", "announcement", "sleep 500"}},
      {"a later start", 0, true, true, 5, false, 3, true, {"merge", "refresh", "announcement", "sleep 500"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    game::OnlineHub::ResetForTests();
    const rt::Ref<game::OnlineHub> hub = game::OnlineHub::Instance();
    hub->serviceNumber.store(5);
    hub->assignedNumber.store(c.required);
    hub->loginId = rt::String(c.user ? "4021" : "");
    hub->launchCount.store(c.starts);
    bool key = c.key;
    game::OnlineHub::Session.hasEntryKey = [&key] { return key; };
    game::OnlineHub::Session.requestAndMerge = [this, &c] {
      Note("merge");
      if (c.mergeFails) throw rt::IOException("The server did not answer in time.");
    };
    game::OnlineHub::Session.countedEntries = [&c] { return c.counted; };
    game::OnlineHub::Session.tryFetchEntry = [this] { Note("fetch"); };
    game::OnlineHub::Session.makeMenuScene = [this]() -> rt::Ref<vmf::Scene> {
      Note("menu");
      return rt::New<Page>(900);
    };
    game::OnlineHub::Session.refreshFeed = [this] { Note("refresh"); };
    game::OnlineHub::Session.feedHasPayload = [&c] { return c.payload; };
    game::OnlineHub::Session.makeAnnouncementScene = [this]() -> rt::Ref<vmf::Scene> {
      Note("announcement");
      return rt::New<Page>(903);
    };
    std::string address;
    game::OnlineHub::OpenStorePage = [this, &address](const rt::String& url) {
      address = url.ToUtf8();
      Note("store");
      return true;
    };
    RunStep(hub);
    EXPECT_EQ(events, c.events);
    if (!address.empty()) {
      // The bundle identifier in both places.
      const std::string bundle = core->GetBundleId().ToUtf8();
      EXPECT_EQ(address, std::string(game::OnlineHub::kStorePrefix) + bundle + game::OnlineHub::kStoreMiddle + bundle +
                             game::OnlineHub::kStoreSuffix);
    }
    game::ScreenManager* stack = game::ScreenManager::Instance();
    stack->FinishAll();
    for (int32_t i = 0; i < 4 && stack->get_Count() > 0; ++i) stack->ProcessLifecycle();
  }
}

// Module B and the menu plugged in as the game does it, against the loopback server seeded with
// the player's friends (100200300: three counted entries, two waiting, one town to visit).
class SessionServer : public Session {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<vmf::testing::GameServer>(
        "", std::vector<std::string>{"--seed", std::string(VMF_SOURCE_DIR) + "/tests/apps/fixtures/online_entries.sql"});
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    Session::SetUp();
    vmf::OnlineServiceBase::SetQueryKeyPathForTests(std::string(VMF_SOURCE_DIR) +
                                                    "/data/settings/request_query_key.txt");
    vmf::Config::LogEnabled = true;
    vmf::Config::SerialisedRequests = false;
    vmf::Config::NetworkEnabled = true;
    vmf::HttpRequestPool::ResetForTests();
    vmf::HttpRequestPool::SetRetryOnFailure(false);
  }
  void TearDown() override {
    server_->ClearFaults();
    vmf::Config::NetworkEnabled = false;
    vmf::Config::SerialisedRequests = true;
    vmf::HttpRequestPool::ResetForTests();
    vmf::OnlineServiceBase::SetQueryKeyPathForTests("");
    Session::TearDown();
  }
  // A hub signed in as the player, with module B's and the menu's parts of the session.
  rt::Ref<game::OnlineHub> PlayerHub() {
    game::OnlineHub::ResetForTests();
    game::OnlineModuleB::AttachToHub();
    game::OnlineMenuScene::AttachToHub();
    const rt::Ref<game::OnlineHub> hub = game::OnlineHub::Instance();
    hub->serverBase = rt::String::FromUtf8(server_->Url());
    hub->serviceNumber.store(7);
    hub->loginId = rt::String("100200300");
    hub->userId = rt::String("100200300");
    hub->loggedIn.store(true);
    hub->launchCount.store(2);
    game::OnlineHub::Session.refreshFeed = [this] { Note("refresh"); };
    return hub;
  }
  // The requests the server saw since the mark: path and the module's fields.
  static std::vector<std::string> RequestsSince(size_t mark) {
    std::istringstream in(server_->Log());
    std::vector<std::string> out;
    std::string line;
    for (size_t n = 0; std::getline(in, line);) {
      if (line.empty() || n++ < mark || line.find(" /control/") != std::string::npos) continue;
      std::istringstream words(line);
      std::string method, path, word, text = "";
      words >> method >> path;
      text = path.substr(1);
      while (words >> word)
        if (word.rfind("ename=", 0) == 0 || word.rfind("eminutes=", 0) == 0) text += " " + word;
      out.push_back(text);
    }
    return out;
  }
  static size_t LogLines() { return server_->LogLines(); }
  static inline std::unique_ptr<vmf::testing::GameServer> server_;
};

TEST_F(SessionServer, TheMenuOpensOnPageZeroWithoutAName) {
  PlayerHub();
  const rt::Ref<vmf::Scene> scene = game::OnlineHub::Session.makeMenuScene();
  const rt::Ref<game::OnlineMenuScene> menu = scene.As<game::OnlineMenuScene>();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->PageMode, static_cast<int32_t>(game::OnlineMenuPage::Register));
  // Module B's tick opens the menu's pages through the same registration.
  EXPECT_TRUE(game::OnlineModuleB::Instance()->CreateMenuScene().As<game::OnlineMenuScene>());
}

TEST_F(SessionServer, FirstContactMinutesMergeAndEntryFetch) {
  namespace ep = game::entry_protocol;
  const std::string name = ep::kNamePath, list = ep::kListPath, pick = ep::kPickPath;
  const struct {
    const char* what;
    const char* key;        // module B's entry key at the start
    const char* registers;  // the name the player registers while the menu is up (null: none)
    const char* faults;
    std::vector<std::string> events, requests;
    int32_t points;
    const char* logged;  // the failure the session logs (null: none)
    size_t consoleLines;  // a failing merge logs it as well
  } cases[] = {
      {"no name: the menu, then the name's minutes, merge and an entry", nullptr, "Hana", nullptr,
       {"menu", "refresh"},
       {name + " ename=Hana eminutes=0", pick, name + " ename=Hana eminutes=12", list, pick}, 474, nullptr, 0},
      {"no name and the menu closed without one", nullptr, nullptr, nullptr, {"menu", "refresh"}, {}, 0, nullptr, 0},
      {"a name: minutes, merge and an entry below the limit", "Hana", nullptr, nullptr, {"refresh"},
       {name + " ename=Hana eminutes=12", list, pick}, 474, nullptr, 0},
      {"a failing minutes request", "Hana", nullptr, "/entries/name.do 1 error-reply 503", {"refresh"},
       {name, pick}, 0, "vmf.LibraryException: The server reported an error.", 1},
      {"a dropped list request", "Hana", nullptr, "/entries/list.do 1 close-before", {"refresh"},
       {name + " ename=Hana eminutes=12", list, pick}, 0, "System.IO.IOException: truncated body", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    const rt::Ref<game::OnlineHub> hub = PlayerHub();
    const rt::Ref<game::OnlineModuleB> b = game::OnlineModuleB::Instance();
    b->SetRecordInt(game::OnlineApi::kMinutesInt, 12);
    if (c.key) b->SetRecordText(rt::String(c.key));
    const auto real = game::OnlineHub::Session.makeMenuScene;
    game::OnlineHub::Session.makeMenuScene = [&, real]() -> rt::Ref<vmf::Scene> {
      Note("menu");
      // What the page's register worker does once the player has typed a name.
      if (c.registers) {
        b->Request(rt::String(c.registers), 0);
        b->SetRecordText(rt::String(c.registers));
      }
      return real();
    };
    if (c.faults) {
      ASSERT_TRUE(server_->AddFaults(c.faults));
    }
    LogCapture log;
    const size_t mark = LogLines();
    RunStep(hub);
    server_->ClearFaults();
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(RequestsSince(mark), c.requests);
    EXPECT_EQ(b->GetPoints(), c.points);
    EXPECT_EQ(b->GetEntryKey().ToUtf8(), c.key ? c.key : c.registers ? c.registers : "");
    // The town offered is the one only a code reaches; none without a name.
    EXPECT_EQ(b->HasResult(), c.key || c.registers);
    if (b->HasResult()) {
      EXPECT_EQ(b->GetResult()->Id.ToUtf8(), "400500600");
    }
    // The session's own log line of the failure (the pool writes its native lines as well).
    EXPECT_EQ(log.Count("[console] "), c.consoleLines) << log.Text();
    if (c.logged) {
      EXPECT_EQ(log.Count(std::string("[console] ") + c.logged), c.consoleLines) << log.Text();
    }
  }
}

}  // namespace
}  // namespace game_test
