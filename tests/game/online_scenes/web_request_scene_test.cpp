// The web page flows against the loopback server's form routes: registration, the service page's
// two flows, the page addresses from the collected answers, each step's error code on an empty or
// timed-out reply, the long press on the web button and the menu flows' preconditions. Neither
// the device token nor the stored value reaches a log.
#include "game/online_scenes/web_request_scene.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/player_prefs.h"
#include "engine/core/time.h"
#include "engine/core/url_opener.h"
#include "framework/app/config.h"
#include "framework/base/percent_encoding.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/web_view_bridge.h"
#include "framework/storage/prefs_store.h"
#include "framework/draw/draw_context.h"
#include "framework/media/sprite_set.h"
#include "framework/media/system_images.h"
#include "game/app/screen_manager.h"
#include "game/app/touch_button_layer.h"
#include "game/online_scenes/web_flow.h"
#include "tests/framework/app/app_core_fixture.h"
#include "tests/game/online/log_capture.h"
#include "tests/support/game_server.h"

namespace game {
namespace {

namespace w = web_texts;
using Flow = rt::Ref<engine::Coroutine>;

// A collected answer as the page address carries it.
std::string E(const std::string& text) { return vmf::PercentEncoding::Encode(rt::String::FromUtf8(text)).ToUtf8(); }

class UserService : public vmf::OnlineServiceBase {
 public:
  rt::String GetUserId() override { return rt::String("user-77"); }
};

class WebFlows : public vmf::testing::AppCoreTest {
 protected:
  static void SetUpTestSuite() { suiteServer = std::make_unique<vmf::testing::GameServer>(); }
  static void TearDownTestSuite() { suiteServer.reset(); }
  void SetUp() override {
    AppCoreTest::SetUp();
    engine::Time::ResetForTests();
    core = MakeCore();
    engine::PlayerPrefs::SetFilePath((prefsFolder.path() / "prefs.json").string());
    vmf::Config::LogEnabled = true;
    vmf::Config::OffDevice = false;
    vmf::Config::OnlineBaseUrl = rt::String::FromUtf8(server.Url() + "/site");
    vmf::Config::WebBaseUrl = rt::String::FromUtf8(server.Url());
    service = rt::New<UserService>();
    vmf::OnlineServiceBase::Register(service);
    ScreenManager::ResetInstance();
    Empty("");
    ASSERT_TRUE(server.ClearFaults());
    engine::UrlOpener::SetHandler([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    WebRequestScene::ClearLastError();
    WebRequestScene::Registered = false;
    WebRequestScene::Clock = [this] { return now; };
    WebRequestMenuScene::LastReply = rt::String::Empty();
    browserCallsBefore = vmf::WebViewBridge::Calls().size();
  }
  void TearDown() override {
    WebRequestScene::Clock = nullptr;
    engine::UrlOpener::SetHandler(nullptr);
    ScreenManager::ResetInstance();
    vmf::OnlineServiceBase::Register(nullptr);
    AppCoreTest::TearDown();
  }
  // Frames until the flow ends; frame time moves by step each frame.
  void Run(const Flow& flow, int64_t stepMicros = 1000) {
    ASSERT_TRUE(flow);
    const rt::Ref<engine::CoroutineHandle> handle = core->StartCoroutine(flow);
    RunWhile([&] { return handle->Running(); }, stepMicros);
  }
  template <class F>
  void RunWhile(F going, int64_t stepMicros = 1000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (going()) {
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "the flow did not end";
        return;
      }
      core->DrainTasks();
      micros += stepFor ? stepFor() : stepMicros;
      engine::Time::BeginFrame(micros);
      core->StepCoroutines(engine::Time::FrameCount());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The in-app pages opened since the case began.
  std::vector<std::string> InAppPages() const {
    std::vector<std::string> out;
    const auto calls = vmf::WebViewBridge::Calls();
    for (size_t i = browserCallsBefore; i < calls.size(); ++i)
      if (calls[i].rfind("browser ", 0) == 0) out.push_back(calls[i].substr(8));
    return out;
  }
  void Empty(const std::string& code) { ASSERT_EQ(server.Get("/control/web-empty?code=" + code).rfind("OK", 0), 0u); }
  size_t Posts(const std::string& path) const {
    const std::string log = server.Log();
    size_t n = 0;
    for (size_t at = log.find(path); at != std::string::npos; at = log.find(path, at + 1)) ++n;
    return n;
  }
  static std::string Stored() { return WebRequestScene::GetStoredValue().ToUtf8(); }
  // The server's page at an opened address: its title, the texts it must show, never the token.
  void ExpectServed(const std::string& url, const std::string& title, std::vector<std::string> shows) const {
    ASSERT_EQ(url.rfind(server.Url(), 0), 0u) << url;
    const std::string page = server.Get(url.substr(server.Url().size()));
    EXPECT_NE(page.find("<title>" + title + "</title>"), std::string::npos) << url << "\n" << page;
    for (const std::string& text : shows) EXPECT_NE(page.find(text), std::string::npos) << text << " in " << url;
    EXPECT_EQ(page.find(WebRequestScene::GetDeviceToken().ToUtf8()), std::string::npos) << url;
    EXPECT_EQ(page.find("{{"), std::string::npos) << url;
  }
  std::string Site() const { return server.Url() + "/site"; }

  static inline std::unique_ptr<vmf::testing::GameServer> suiteServer;
  vmf::testing::GameServer& server = *suiteServer;
  vmf_test::TempFolder prefsFolder{"vmf_web_prefs"};
  game_test::LogCapture log;
  rt::Ref<vmf::AppCore> core;
  rt::Ref<UserService> service;
  int64_t micros = 1000000;
  std::function<int64_t()> stepFor;  // when set, the frame time of each frame
  int64_t now = 1000;
  std::vector<std::string> opened;
  size_t browserCallsBefore = 0;
};

TEST_F(WebFlows, TheDeviceTokenIsTwelveDigitsOfARandomGuidKeptOwnerOnly) {
  const rt::String token = WebRequestScene::GetDeviceToken();
  ASSERT_EQ(token.Length(), 12);
  for (char c : token.ToUtf8()) EXPECT_NE(std::string("0123456789abcdef").find(c), std::string::npos);
  EXPECT_EQ(WebRequestScene::GetDeviceToken().ToUtf8(), token.ToUtf8());
  const std::string guid = WebIdentity::NewGuidDigits();
  ASSERT_EQ(guid.size(), 32u);
  EXPECT_EQ(guid[12], '4');
  EXPECT_NE(WebIdentity::NewGuidDigits(), guid);
  struct stat st {};
  ASSERT_EQ(::stat((prefsFolder.path() / "prefs.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(WebFlows, RegistrationStoresTheValueAndAnEmptyReplyKeepsIt) {
  const rt::String token = WebRequestScene::GetDeviceToken();
  WebRequestScene::Registered = true;
  Run(WebRequestScene::RegisterToken(token));
  const std::string stored = Stored();
  ASSERT_EQ(stored.size(), 24u);
  EXPECT_FALSE(WebRequestScene::IsRegistered());
  EXPECT_EQ(log.Count(w::kStoredLog), 1u);
  Empty("register");
  Run(WebRequestScene::RegisterToken(token));
  EXPECT_EQ(Stored(), stored);
  EXPECT_TRUE(WebRequestScene::LastError.IsEmpty());
  EXPECT_EQ(log.Text().find(stored), std::string::npos);
  EXPECT_EQ(log.Text().find(token.ToUtf8()), std::string::npos);
  EXPECT_EQ(server.Log().find(stored), std::string::npos);
  EXPECT_EQ(server.Log().find(token.ToUtf8()), std::string::npos);
  WebRequestScene::ClearStored();
  EXPECT_FALSE(WebRequestScene::HasStoredValue());
}

// Registered: the linked page in the browser; the registration left nothing: the in-app page.
TEST_F(WebFlows, TheServicePageRegistersThenOpensOneOfTwoPages) {
  const std::string token = WebRequestScene::GetDeviceToken().ToUtf8();
  Run(WebRequestScene::OpenServicePage());
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_TRUE(WebRequestScene::HasStoredValue());
  EXPECT_TRUE(WebRequestScene::IsRegistered());
  EXPECT_TRUE(InAppPages().empty());
  EXPECT_EQ(opened[0].rfind(Site() + w::kPageB + E("s"), 0), 0u) << opened[0];
  EXPECT_NE(opened[0].find(w::kSeparator1 + E("game61") + w::kSeparator2 + token + w::kSeparator3 + E("u")),
            std::string::npos)
      << opened[0];
  EXPECT_EQ(opened[0].find(Stored()), std::string::npos);
  ExpectServed(opened[0], "Your linked account", {"game61"});

  opened.clear();
  WebRequestScene::ClearStored();
  Empty("register");
  Run(WebRequestScene::OpenServicePage());
  const auto pages = InAppPages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].rfind(server.Url() + w::kPageA + E("game61") + w::kSeparator2 + token + w::kSeparator3 + E("u"), 0),
            0u)
      << pages[0];
  EXPECT_TRUE(WebRequestScene::IsRegistered());
  EXPECT_FALSE(WebRequestScene::HasStoredValue());
  ExpectServed(pages[0], "Registration", {"game61"});
}

TEST_F(WebFlows, TheCodePageAndTheMenuPagesCarryTheAnswers) {
  const std::string token = WebRequestScene::GetDeviceToken().ToUtf8();
  // Flow 10 without a value: one post, an empty second text.
  Run(WebRequestMenuScene::Flow(10, rt::String("tail"), rt::String::Empty()));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind(Site() + w::kPageD + E("menu61") + w::kSeparator2 + w::kSeparator3 + "tail", 0), 0u)
      << opened[0];
  ExpectServed(opened[0], "Messages", {"menu61", "tail"});
  Run(WebRequestScene::RegisterToken(rt::String::FromUtf8(token)));
  ASSERT_TRUE(WebRequestScene::HasStoredValue());
  opened.clear();
  Run(WebRequestScene::OpenCodePage());
  Run(WebRequestMenuScene::OpenStoredPage());
  Run(WebRequestMenuScene::Flow(21, rt::String("a"), rt::String("b:c")));
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].rfind(Site() + w::kPageC + E("s"), 0), 0u) << opened[0];
  EXPECT_NE(opened[0].find(w::kSeparator1 + E("game61") + w::kSeparator2 + token), std::string::npos);
  EXPECT_EQ(opened[1].rfind(Site() + w::kPageF + E("s"), 0), 0u) << opened[1];
  EXPECT_EQ(opened[2].rfind(Site() + w::kPageE + E("u"), 0), 0u) << opened[2];
  ExpectServed(opened[0], "Your transfer code", {"game61"});
  ExpectServed(opened[1], "Your web pass", {});
  ExpectServed(opened[2], "Message sent", {});
  EXPECT_TRUE(WebRequestMenuScene::LastReply.IsEmpty());
  EXPECT_EQ(Posts("/web/send"), 1u);
}

// Each step of each flow, its reply empty or held past the fetch's time-out: the flow ends with
// that step's code and opens nothing.
TEST_F(WebFlows, AnEmptyOrTimedOutReplyEndsTheFlowWithItsStepsCode) {
  Run(WebRequestScene::RegisterToken(WebRequestScene::GetDeviceToken()));
  const struct {
    const char* empty;
    int kind;  // -1 register-and-open, -2 linked, -3 code page, -4 stored page, else a menu kind
    const char* code;
    const char* path;  // the step's post and its place among the flow's posts to that path
    int post;
  } cases[] = {{"K_G", -1, "E1", "/web/form", 1},  {"K_U", -1, "E2", "/web/form", 2},
               {"K_S", -2, "E3", "/web/form", 1},  {"K_G", -2, "E4", "/web/form", 2},
               {"K_U", -2, "E5", "/web/form", 3},  {"K_G", -3, "E4", "/web/form", 2},
               {"K_N", 10, "E6", "/web/form", 1},  {"K_S", 10, "E7", "/web/form", 2},
               {"K_N2", 20, "E8", "/web/form", 1}, {"K_S", 20, "E9", "/web/form", 2},
               {"send", 20, "E10", "/web/send", 1}, {"K_U", 21, "E11", "/web/form", 3},
               {"K_S", -4, "E12", "/web/form", 1}};
  for (const bool held : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(held ? "held " : "empty ") + c.empty + " " + c.code);
      Empty("");
      ASSERT_TRUE(server.ClearFaults());
      const size_t logFrom = server.Log().size();
      // Posts to the step's path the server has answered under a fault rule since the case began.
      const std::string answered = std::string("POST ") + c.path + " fault=hold";
      auto answeredPosts = [&] {
        const std::string log = server.Log().substr(logFrom);
        int n = 0;
        for (size_t at = log.find(answered); at != std::string::npos; at = log.find(answered, at + 1)) ++n;
        return n;
      };
      int32_t calm = 0;
      if (held) {
        // The posts before the step pass as they are; the step's reply comes after the time-out.
        std::string rules;
        for (int i = 1; i < c.post; ++i) rules += std::string(c.path) + " 1 hold 0\n";
        ASSERT_TRUE(server.AddFaults(rules + c.path + " 1 hold 250\n"));
        // Frames of a millisecond until the posts before the step are answered and a moment more,
        // then of a second, so the step's fetch gives up after ten whatever the machine's load.
        stepFor = [&]() -> int64_t {
          if (calm >= 10) return 1000000;
          if (answeredPosts() >= c.post - 1) ++calm;
          return 1000;
        };
      } else {
        Empty(c.empty);
      }
      WebRequestScene::ClearLastError();
      WebRequestMenuScene::LastError = rt::String::Empty();
      opened.clear();
      const rt::String a("a"), b("b");
      Flow flow = c.kind == -1   ? WebRequestScene::RegisterAndOpen()
                  : c.kind == -2 ? WebRequestScene::OpenLinkedPage()
                  : c.kind == -3 ? WebRequestScene::OpenCodePage()
                  : c.kind == -4 ? WebRequestMenuScene::OpenStoredPage()
                                 : WebRequestMenuScene::Flow(c.kind, a, b);
      const int32_t windows = ScreenManager::Instance()->get_Count();
      Run(flow);
      stepFor = nullptr;
      const bool menu = c.kind >= 0 || c.kind == -4;
      const rt::String error = menu ? WebRequestMenuScene::LastError : WebRequestScene::LastError;
      EXPECT_EQ(error.ToUtf8(), WebFlow::FailureText(c.code).ToUtf8());
      EXPECT_NE(error.ToUtf8().find(std::string("(") + c.code + ")"), std::string::npos);
      EXPECT_TRUE(opened.empty());
      EXPECT_TRUE(InAppPages().empty());
      EXPECT_EQ(ScreenManager::Instance()->get_Count(), windows + 1);
      // The held reply is logged when it goes out: the next case counts only its own posts.
      RunWhile([&] { return held && answeredPosts() < c.post; });
    }
  }
  ASSERT_TRUE(server.ClearFaults());
}

TEST_F(WebFlows, AReplyThatDoesNotComeInTimeFailsItsStep) {
  Run(WebRequestScene::RegisterToken(WebRequestScene::GetDeviceToken()));
  ASSERT_TRUE(server.AddFaults("/web/form 1 hold 20000"));
  // A second of frame time a frame: the fetch gives up after ten.
  Run(WebRequestScene::OpenLinkedPage(), 1000000);
  EXPECT_EQ(WebRequestScene::LastError.ToUtf8(), WebFlow::FailureText("E3").ToUtf8());
  EXPECT_TRUE(opened.empty());
}

TEST_F(WebFlows, HoldingTheButtonForMoreThanFiveSecondsRegistersAnew) {
  Run(WebRequestScene::RegisterToken(WebRequestScene::GetDeviceToken()));
  ASSERT_TRUE(WebRequestScene::HasStoredValue());
  using S = WebRequestScene;
  EXPECT_TRUE(S::OnButtonEvent(3, 2, S::kActionPress));
  EXPECT_TRUE(S::OnButtonEvent(2, 1, S::kActionPress));
  EXPECT_FALSE(S::OnButtonEvent(3, 1, S::kActionPress));
  EXPECT_EQ(S::LongPressStart.load(), 1000);
  const struct {
    int64_t at;
    bool taken;
  } holds[] = {{2000, false}, {6000, false}, {6001, true}, {12000, false}};
  for (const auto& h : holds) {
    now = h.at;
    EXPECT_EQ(S::OnButtonEvent(3, 1, S::kActionHold), h.taken) << h.at;
  }
  EXPECT_EQ(S::LongPressStart.load(), 0);
  EXPECT_FALSE(S::HasStoredValue());
  EXPECT_EQ(log.Count(w::kLongPressLog), 1u);
  // The registration page flow it started.
  RunWhile([&] { return InAppPages().empty(); });
  EXPECT_EQ(InAppPages().size(), 1u);
  // A new scene object resets the press.
  EXPECT_FALSE(S::OnButtonEvent(3, 1, S::kActionPress));
  rt::New<WebRequestScene>();
  EXPECT_EQ(S::LongPressStart.load(), 0);
}

TEST_F(WebFlows, TheMenuPostsPreconditionsAreLoggedWithoutRequests) {
  const size_t before = Posts("/web/form");
  EXPECT_FALSE(WebRequestMenuScene::Flow(20, rt::String("a"), rt::String("b")));
  EXPECT_EQ(log.Count(w::kNoValueLog), 1u);
  EXPECT_FALSE(WebRequestMenuScene::Flow(21, rt::String("a"), rt::String("b")));
  Run(WebRequestScene::RegisterToken(WebRequestScene::GetDeviceToken()));
  for (const char* b : {"", "K_G"}) EXPECT_FALSE(WebRequestMenuScene::Flow(20, rt::String("a"), rt::String(b))) << b;
  EXPECT_EQ(log.Count(w::kBadTextLog), 2u);
  EXPECT_FALSE(WebRequestMenuScene::Flow(7, rt::String("a"), rt::String("b")));
  EXPECT_EQ(Posts("/web/form"), before);
  // Kind 20: the joiner is taken out of the text; the receipt is kept and logged, never the value.
  Run(WebRequestMenuScene::Flow(20, rt::String("a"), rt::String("x:y")));
  EXPECT_EQ(WebRequestMenuScene::LastReply.ToUtf8().rfind("receipt", 0), 0u);
  EXPECT_NE(server.Log().find("xy"), std::string::npos);
  EXPECT_EQ(log.Count(w::kReplyLog), 1u);
  EXPECT_EQ(log.Text().find(Stored()), std::string::npos);
}

// Kind 22: the post runs beside the page flow, which does not wait for it.
TEST_F(WebFlows, KindTwentyTwoPostsBesideTheMenuPage) {
  Run(WebRequestScene::RegisterToken(WebRequestScene::GetDeviceToken()));
  const size_t sends = Posts("/web/send");
  Run(WebRequestMenuScene::Flow(22, rt::String("tail"), rt::String("note")));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind(Site() + w::kPageD + E("menu61") + w::kSeparator2 + E("s"), 0), 0u) << opened[0];
  RunWhile([&] { return WebRequestMenuScene::LastReply.IsEmpty(); });
  EXPECT_EQ(Posts("/web/send"), sends + 1);
  // With K_G as its text only the page flow runs.
  opened.clear();
  Run(WebRequestMenuScene::Flow(22, rt::String("tail"), rt::String("K_G")));
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(Posts("/web/send"), sends + 1);
}

TEST_F(WebFlows, SettingsOfGroupTwoShareOneValue) {
  auto scene = rt::New<WebRequestScene>();
  scene->SetSetting(0x20000, 5);
  EXPECT_EQ(scene->GetSetting(0x2FFFF), 5);
  scene->SetSetting(0x21234, 9);
  EXPECT_EQ(scene->SettingValue, 9);
  EXPECT_EQ(scene->ToString().ToUtf8(), w::kSceneName);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The web buttons: system set 7 before a value is stored and 6 after, set 5 for the menu button,
// at half size with the region from frame 0; the menu button keeps its arguments for its tap.
TEST_F(WebFlows, TheButtonsDrawTheirSetAtHalfSizeAndRegisterTheirRegion) {
  struct Added {
    int32_t type, x, y, w, h, id;
  };
  std::vector<Added> added;
  TouchButtonLayer::OnAdd = [&](int32_t type, int32_t x, int32_t y, int32_t w, int32_t h, int32_t id,
                                const rt::Ref<vmf::TouchRegionSpec>&) { added.push_back({type, x, y, w, h, id}); };
  auto g = rt::New<vmf::DrawContext>(240, 240);
  WebRequestScene::DrawButton(g, 10, 20);
  Run(WebRequestScene::RegisterToken(WebRequestScene::GetDeviceToken()));
  WebRequestScene::DrawButton(g, 10, 20);
  WebRequestMenuScene::DrawButton(g, 100, 50, 42, rt::String("town"), 10);
  TouchButtonLayer::OnAdd = nullptr;
  ASSERT_EQ(added.size(), 3u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(added[i].type, 3);
    EXPECT_EQ(added[i].id, 1);
    EXPECT_EQ(added[i].x, 10);
    EXPECT_EQ(added[i].y, 20);
    EXPECT_EQ(added[i].w, 48);
    EXPECT_EQ(added[i].h, 24);
  }
  EXPECT_EQ(added[2].id, WebRequestMenuScene::kButtonId);
  EXPECT_EQ(added[2].x, 100);
  // Sets 6 and 7 are one size, so set 6's region fits both; each face is its own picture.
  const vmf::SpriteKeyRecord six = *vmf::SystemImages::GetSprite(6)->GetFrameParts(0);
  const vmf::SpriteKeyRecord seven = *vmf::SystemImages::GetSprite(7)->GetFrameParts(0);
  EXPECT_EQ(six[4], seven[4]);
  EXPECT_EQ(six[5], seven[5]);
  EXPECT_NE(six[2], seven[2]);
  EXPECT_EQ(WebRequestMenuScene::ArgNumber.ToUtf8(), "42");
  EXPECT_EQ(WebRequestMenuScene::ArgText.ToUtf8(), "town");
  EXPECT_EQ(WebRequestMenuScene::ArgKind, 10);
  // Its tap launches kind 10 with those texts; other buttons pass.
  EXPECT_TRUE(WebRequestMenuScene::OnButtonEvent(3, 1, 1));
  opened.clear();
  EXPECT_FALSE(WebRequestMenuScene::OnButtonEvent(3, WebRequestMenuScene::kButtonId, 1));
  RunWhile([&] { return opened.empty(); });
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find(std::string(w::kSeparator3) + "42"), std::string::npos) << opened[0];
}

}  // namespace
}  // namespace game
