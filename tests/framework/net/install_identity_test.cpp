// The install id, the account token fetched from a worker while the main thread runs the core's
// coroutines, and the account link against the loopback server's link routes. Neither the id nor
// the token reaches a log, and the preferences that hold them are owner-only.
#include "framework/net/install_identity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/player_prefs.h"
#include "engine/core/time.h"
#include "engine/core/url_opener.h"
#include "framework/app/config.h"
#include "framework/base/worker_thread.h"
#include "framework/input/device_screen.h"
#include "framework/storage/prefs_store.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "tests/framework/app/app_core_fixture.h"
#include "tests/support/game_server.h"

namespace vmf::testing {
namespace {

thread_local bool t_worker = false;

std::string Decoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

class InstallIdentityTest : public AppCoreTest {
 protected:
  void SetUp() override {
    AppCoreTest::SetUp();
    engine::Time::ResetForTests();
    core = MakeCore();
    OnlinePrefs::ResetForTests();
    DeviceScreen::ResetInstance();
    Config::LogEnabled = true;
    Config::WebBaseUrl = rt::String::FromUtf8(server.Url());
    engine::Debug::SetSink([this](const rt::String& s) {
      std::lock_guard<std::mutex> hold(lock);
      console.push_back(s.ToUtf8());
    });
    engine::UrlOpener::SetHandler([this](const std::string& url) {
      std::lock_guard<std::mutex> hold(lock);
      opened.push_back(url);
      return true;
    });
    // The worker's sleeps are counted and kept short; the main thread's are left alone.
    rt::SetSleepHook([this](int32_t ms) {
      if (t_worker) {
        std::lock_guard<std::mutex> hold(lock);
        workerSleeps.push_back(ms);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  void TearDown() override {
    engine::UrlOpener::SetHandler(nullptr);
    engine::Debug::SetSink(nullptr);
    DeviceScreen::ResetInstance();
    OnlinePrefs::ResetForTests();
    engine::PlayerPrefs::SetFilePath(savedPrefsPath_);
    AppCoreTest::TearDown();
  }
  // Frames with the core's queue and coroutines until done() (a lost event fails, not hangs).
  // Frame time stands almost still, so the fetches' own time-out never decides a case.
  template <class Done>
  void RunFramesUntil(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "the job did not end";
        return;
      }
      core->DrainTasks();
      micros += 1000;
      engine::Time::BeginFrame(micros);
      core->StepCoroutines(engine::Time::FrameCount());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // FetchTokenBlocking on a worker thread while this thread runs the frames.
  bool FetchOnWorker() {
    std::atomic<bool> done{false};
    bool result = false;
    auto worker = rt::New<WorkerThread>([&] {
      t_worker = true;
      result = OnlinePrefs::FetchTokenBlocking();
      done = true;
    });
    worker->Start();
    RunFramesUntil([&] { return done.load(); });
    worker->Join();
    return result;
  }
  // No console line and no server log line holds the text.
  void ExpectNotLogged(const std::string& secret) {
    ASSERT_FALSE(secret.empty());
    std::lock_guard<std::mutex> hold(lock);
    for (const std::string& line : console) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    EXPECT_EQ(server.Log().find(secret), std::string::npos) << server.Log();
  }

  GameServer server;
  rt::Ref<AppCore> core;
  int64_t micros = 1000000;
  std::mutex lock;
  std::vector<std::string> console;
  std::vector<std::string> opened;
  std::vector<int32_t> workerSleeps;
  TempFolder prefsFolder_{"vmf_link_prefs"};
  std::string savedPrefsPath_ = engine::PlayerPrefs::FilePath();
};

TEST_F(InstallIdentityTest, TheInstallIdIsMadeOnceAndKept) {
  const rt::String id = OnlinePrefs::GetInstallId();
  ASSERT_EQ(id.Length(), OnlinePrefs::kInstallIdLength);
  for (char c : id.ToUtf8()) EXPECT_NE(std::string("0123456789abcdef").find(c), std::string::npos) << id.ToUtf8();
  EXPECT_EQ(PrefsStore::GetString(OnlinePrefs::kInstallIdKey).ToUtf8(), id.ToUtf8());
  EXPECT_EQ(OnlinePrefs::GetInstallId().ToUtf8(), id.ToUtf8());
  EXPECT_NE(OnlinePrefs::NewInstallId().ToUtf8(), OnlinePrefs::NewInstallId().ToUtf8());
  // An empty stored text counts as none.
  PrefsStore::SetString(OnlinePrefs::kInstallIdKey, rt::String::Empty());
  EXPECT_NE(OnlinePrefs::GetInstallId().ToUtf8(), id.ToUtf8());
}

TEST_F(InstallIdentityTest, OnTheMainThreadTheTokenFetchFailsAtOnce) {
  EXPECT_THROW(OnlinePrefs::FetchTokenBlocking(), rt::InvalidOperationException);
  EXPECT_FALSE(OnlinePrefs::IsBusy());
  RunFramesUntil([] { return true; });
  EXPECT_EQ(server.Log().find("/link/token"), std::string::npos);
}

TEST_F(InstallIdentityTest, AFailingFetchAnswersFalseAndStoresNothing) {
  for (const char* fault : {"/link/token 1 http-500", "/link/token 1 close-before"}) {
    SCOPED_TRACE(fault);
    ASSERT_TRUE(server.AddFaults(fault));
    EXPECT_FALSE(FetchOnWorker());
    EXPECT_FALSE(OnlinePrefs::IsBusy());
    EXPECT_FALSE(PrefsStore::HasKey(OnlinePrefs::kTokenKey));
    EXPECT_FALSE(OnlinePrefs::HasToken());
  }
}

TEST_F(InstallIdentityTest, TheTokenIsFetchedFromAWorkerStoredOwnerOnlyAndNeverLogged) {
  const std::string prefs = (prefsFolder_.path() / "prefs.json").string();
  engine::PlayerPrefs::SetFilePath(prefs);
  ASSERT_TRUE(FetchOnWorker());
  const std::string token = OnlinePrefs::GetToken().ToUtf8();
  EXPECT_EQ(token.size(), 32u);
  EXPECT_EQ(PrefsStore::GetString(OnlinePrefs::kTokenKey).ToUtf8(), token);
  {
    std::lock_guard<std::mutex> hold(lock);
    // The poll sleeps 100 ms at a time (the worker's other sleeps are the core queue's short waits).
    EXPECT_NE(std::find(workerSleeps.begin(), workerSleeps.end(), OnlinePrefs::kPollMillis), workerSleeps.end());
    for (int32_t ms : workerSleeps) EXPECT_TRUE(ms == OnlinePrefs::kPollMillis || ms < 10) << ms;
  }
  // Saved with the token, owner-only.
  struct stat st {};
  ASSERT_EQ(::stat(prefs.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // One token per install: a second fetch gets the same one; a restart reads it back.
  ASSERT_TRUE(FetchOnWorker());
  EXPECT_EQ(OnlinePrefs::GetToken().ToUtf8(), token);
  OnlinePrefs::ResetForTests();
  EXPECT_EQ(OnlinePrefs::GetToken().ToUtf8(), token);
  ExpectNotLogged(token);
  ExpectNotLogged(OnlinePrefs::GetInstallId().ToUtf8());
}

TEST_F(InstallIdentityTest, TheLinkJobOpensThePageWithTheCodeAndTheId) {
  const std::string id = OnlinePrefs::GetInstallId().ToUtf8();
  OnlinePrefs::StartLink();
  RunFramesUntil([this] {
    std::lock_guard<std::mutex> hold(lock);
    return !opened.empty();
  });
  ASSERT_EQ(opened.size(), 1u);
  const std::string page = server.Url() + OnlinePrefs::kPagePath + OnlinePrefs::kCodeParameter;
  ASSERT_EQ(opened[0].rfind(page, 0), 0u) << opened[0];
  // The code percent-encoded, then the id as it is.
  const size_t idAt = opened[0].find(OnlinePrefs::kIdParameter);
  ASSERT_NE(idAt, std::string::npos) << opened[0];
  const std::string code = Decoded(opened[0].substr(page.size(), idAt - page.size()));
  EXPECT_EQ(code.size(), 8u) << opened[0];
  EXPECT_EQ(opened[0].substr(idAt, 4 + id.size() + 1), OnlinePrefs::kIdParameter + id + "&") << opened[0];
  // The link server takes the page once.
  const std::string path = opened[0].substr(server.Url().size());
  EXPECT_NE(server.Get(path).find("linked with code " + code), std::string::npos);
  EXPECT_EQ(server.Get(path), "");
  EXPECT_NE(server.Log().find("POST /link/code version=" + std::to_string(Config::VersionCode) + " platform=" +
                              OnlinePrefs::kPlatformName),
            std::string::npos)
      << server.Log();
  ExpectNotLogged(id);

  // No code: nothing opens and the flow is no longer busy.
  ASSERT_TRUE(server.AddFaults("/link/code 1 http-500"));
  OnlinePrefs::SetBusy(true);
  OnlinePrefs::ResumeLink();
  RunFramesUntil([] { return !OnlinePrefs::IsBusy(); });
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace vmf::testing
