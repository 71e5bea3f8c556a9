// The hub's session step on a worker while the main thread runs the scene stack: the forced-update
// gate, module B's first contact and sync, and the announcement from the second start on. Scenes
// are pushed through the stack and waited for; the main thread closes each once it has started.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/app_core.h"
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
    for (int32_t i = 0; i < 200000 && !done.load(); ++i) {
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

}  // namespace
}  // namespace game_test
