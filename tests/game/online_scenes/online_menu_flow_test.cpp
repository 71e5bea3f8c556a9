// The online menu's pages against the loopback game server, their workers run in place: register
// from page 0, a code look-up that finds a town, none, or the player's own code, and adding the
// town found.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/app/config.h"
#include "framework/input/device_screen.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/online_service_base.h"
#include "game/app/screen_manager.h"
#include "game/online/online_text.h"
#include "game/online_scenes/online_menu_scene.h"
#include "game/windows/popup_window.h"
#include "tests/game/support/fresh_record.h"
#include "tests/support/game_server.h"
#include "framework/app/app_core.h"

namespace game {
namespace {

using Key = vmf::DeviceScreen;
using P = OnlineMenuPage;
rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }

class FlowService : public vmf::OnlineServiceBase {
  RT_CLASS("test.FlowService")

 public:
  void SaveSettings() override { ++saves; }
  int saves = 0;
};

class MenuFlow : public game_test::FreshRecord {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<vmf::testing::GameServer>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    FreshRecord::SetUp();
    core_.Start();
    // The base language (the server's error texts in English come with the player's language).
    vmf::Language::ForcedIndex = 1;
    vmf::Config::DebugMode = false;
    vmf::Config::LogEnabled = false;
    vmf::Config::SerialisedRequests = false;
    vmf::Config::NetworkEnabled = true;
    vmf::HttpRequestPool::ResetForTests();
    vmf::HttpRequestPool::SetRetryOnFailure(false);
    service_ = rt::New<FlowService>();
    service_->serviceNumber = 7;
    service_->serverBase = U(server_->Url());
    service_->loggedIn = true;
    vmf::OnlineServiceBase::Register(service_);
    ScreenManager::ResetInstance();
    screen_ = vmf::DeviceScreen::get_Instance();
    AppManager::DeviceScreenRef = screen_;
    OnlineMenuScene::RunWorkerHook = [](std::function<void()> job) { job(); };
    ++testNumber_;
  }
  void TearDown() override {
    OnlineMenuScene::RunWorkerHook = nullptr;
    OnlineApi::SetInstance(nullptr);
    ScreenManager::ResetInstance();
    AppManager::DeviceScreenRef = nullptr;
    vmf::OnlineServiceBase::Register(nullptr);
    vmf::Config::NetworkEnabled = false;
    vmf::Config::SerialisedRequests = true;
    vmf::Config::LogEnabled = true;
    vmf::Config::DebugMode = true;
    vmf::HttpRequestPool::ResetForTests();
    core_.Stop();
    FreshRecord::TearDown();
  }
  static std::string Code(char who) { return std::to_string(200000000 + testNumber_ * 1000 + (who - 'A')); }
  void As(char who) {
    service_->loginId = U(Code(who));
    service_->userId = U(Code(who));
  }
  rt::Ref<OnlineModuleB> Module() { return OnlineModuleB::Instance(); }
  rt::Ref<OnlineMenuScene> Open(P page) {
    OnlineModuleB::Instance();  // the hub makes the module before any page opens
    rt::Ref<OnlineMenuScene> scene = rt::New<OnlineMenuScene>(static_cast<int32_t>(page));
    ScreenManager::Instance()->Push(scene);
    scene->Start();
    return scene;
  }
  void Step(const rt::Ref<OnlineMenuScene>& scene, int32_t keys) {
    screen_->PressKey(keys, true);
    screen_->PollInput();
    scene->Update();
    screen_->ReleaseKey(keys);
    screen_->PollInput();
  }
  static rt::Ref<vmf::Scene> Top() { return ScreenManager::Instance()->GetTop(); }
  static std::string TopWindowText() {
    const rt::Ref<PopupWindow> w = Top().As<PopupWindow>();
    return w ? w->Message.ToUtf8() : std::string("<no window>");
  }
  static bool Finishing(const rt::Ref<vmf::Scene>& s) { return s->get_State() == vmf::Scene::kFinishing; }
  // Registers the caller as page 0 does, with the name typed in.
  rt::Ref<OnlineMenuScene> RegisterThroughPage(char who, const std::string& name) {
    As(who);
    rt::Ref<OnlineMenuScene> page = Open(P::Register);
    page->InputText = U(name);
    page->Cursor = 1;
    Step(page, Key::kKeySelect);
    return page;
  }

  // One awake core with the data folder's query key, as the service tests have.
  struct Core {
    void Start() {
      vmf::OnlineServiceBase::SetQueryKeyPathForTests(std::string(VMF_SOURCE_DIR) +
                                                      "/data/settings/request_query_key.txt");
      core = rt::New<vmf::AppCore>();
      core->Awake();
      vmf::AppCore::SetInstance(core.Get());
    }
    void Stop() {
      vmf::AppCore::SetInstance(nullptr);
      vmf::OnlineServiceBase::SetQueryKeyPathForTests("");
    }
    rt::Ref<vmf::AppCore> core;
  } core_;
  static inline std::unique_ptr<vmf::testing::GameServer> server_;
  static inline int testNumber_ = 0;
  rt::Ref<FlowService> service_;
  rt::Ref<vmf::DeviceScreen> screen_;
};

TEST_F(MenuFlow, RegisteringWithoutTheBootSceneOpensTheListAndItsSync) {
  const rt::Ref<OnlineMenuScene> page = RegisterThroughPage('A', "Kaede");
  EXPECT_TRUE(Finishing(page)) << TopWindowText();
  EXPECT_FALSE(page->HasWorker());
  EXPECT_EQ(Module()->GetEntryKey().ToUtf8(), "Kaede");
  EXPECT_GE(service_->saves, 1);
  const rt::Ref<OnlineMenuScene> list = Top().As<OnlineMenuScene>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->PageMode, 2);
  // Its start syncs: the minutes once, then the merge; a second list page sends no minutes.
  list->Start();
  EXPECT_EQ(Module()->LastSentMinutes.load(), 0);
  const std::string before = server_->Log();
  const rt::Ref<OnlineMenuScene> again = Open(P::EntryList);
  const std::string added = server_->Log().substr(before.size());
  EXPECT_EQ(added.find("name.do"), std::string::npos) << added;
  EXPECT_NE(added.find("list.do"), std::string::npos) << added;
}

TEST_F(MenuFlow, ALookUpFindsATownThatIsThenAdded) {
  RegisterThroughPage('A', "Birch");
  OnlineApi::SetInstance(nullptr);
  RegisterThroughPage('B', "Cedar");
  const rt::Ref<OnlineMenuScene> code = Open(P::CodeEntry);
  code->InputText = U(Code('A').substr(0, 3) + "-" + Code('A').substr(3));
  code->Cursor = 1;
  Step(code, Key::kKeySelect);
  const rt::Ref<OnlineMenuScene> confirm = Top().As<OnlineMenuScene>();
  ASSERT_TRUE(confirm);
  ASSERT_EQ(confirm->PageMode, 4);
  ASSERT_TRUE(confirm->GetSelectedEntry());
  EXPECT_EQ(confirm->GetSelectedEntry()->Id.ToUtf8(), Code('A'));
  confirm->Start();
  Step(confirm, Key::kKeySelect);
  EXPECT_TRUE(Finishing(confirm));
  const rt::Ref<OnlineMenuScene> added = Top().As<OnlineMenuScene>();
  ASSERT_TRUE(added);
  EXPECT_EQ(added->PageMode, 5);
  EXPECT_EQ(added->GetSelectedEntry()->Id.ToUtf8(), Code('A'));
}

TEST_F(MenuFlow, ALookUpOfNobodyOrOfTheOwnCodeAddsNothing) {
  RegisterThroughPage('A', "Maple");
  // Nobody has the code: page 4 opens without an entry; adding reports the default error.
  const rt::Ref<OnlineMenuScene> code = Open(P::CodeEntry);
  code->InputText = U("999999999");
  code->Cursor = 1;
  Step(code, Key::kKeySelect);
  const rt::Ref<OnlineMenuScene> confirm = Top().As<OnlineMenuScene>();
  ASSERT_TRUE(confirm);
  ASSERT_EQ(confirm->PageMode, 4);
  EXPECT_FALSE(confirm->GetSelectedEntry());
  confirm->Start();
  Step(confirm, Key::kKeySelect);
  EXPECT_FALSE(Finishing(confirm));
  EXPECT_EQ(TopWindowText(), OnlineText::Get(online_texts::OnlineErrorDefault).ToUtf8());
  // The own code: the server's text in a window, the code page idle again.
  code->InputText = U(Code('A'));
  Step(code, Key::kKeySelect);
  EXPECT_FALSE(code->HasWorker());
  EXPECT_EQ(TopWindowText(), "That is your own code.");
  // A caller the server does not know: its two-part text on a message page.
  As('Z');
  Step(code, Key::kKeySelect);
  const rt::Ref<OnlineMenuScene> message = Top().As<OnlineMenuScene>();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->PageMode, 10);
  EXPECT_EQ(message->InputText.ToUtf8(), "Register a name first.");
}

TEST_F(MenuFlow, RegisteringWhileTheBootSceneIsThereOpensNoList) {
  ScreenManager::Instance()->Push(rt::New<GameScreenBase>(0));
  const rt::Ref<OnlineMenuScene> page = RegisterThroughPage('A', "Oak");
  EXPECT_TRUE(Finishing(page)) << TopWindowText();
  EXPECT_EQ(Module()->GetEntryKey().ToUtf8(), "Oak");
  // Only the boot scene and the closing page 0.
  ScreenManager* stack = ScreenManager::Instance();
  ASSERT_EQ(stack->get_Count(), 2);
  EXPECT_EQ(stack->GetScene(0)->get_Id(), 0);
  EXPECT_TRUE(stack->GetScene(1) == page);
}

// B adds A; A answers B's waiting town from page 6, the notice closes, the refresh finds no
// waiting town and page 6 closes; A then removes B through pages 8 and 9.
TEST_F(MenuFlow, AWaitingTownIsAnsweredThenRemoved) {
  RegisterThroughPage('A', "Birch");
  RegisterThroughPage('B', "Cedar");
  Module()->RequestWithIntA(U(Code('A')));
  As('A');
  Module()->SetRecordText(U("Birch"));
  ASSERT_TRUE(Module()->FetchAndMerge());
  ASSERT_EQ(Module()->GetWaitingEntries().size(), 1u);
  const rt::Ref<OnlineMenuScene> waiting = Open(P::WaitingEntry);
  waiting->SetSelectedEntry(Module()->GetWaitingEntries()[0]);
  Step(waiting, Key::kKeySelect);
  const rt::Ref<OnlineMenuScene> notice = Top().As<OnlineMenuScene>();
  ASSERT_TRUE(notice);
  ASSERT_EQ(notice->PageMode, 7);
  EXPECT_TRUE(waiting->GetChildScene() == notice);
  notice->Finish();
  Step(waiting, 0);
  EXPECT_TRUE(Finishing(waiting));
  ASSERT_EQ(Module()->GetCountedEntries().size(), 1u);
  EXPECT_TRUE(Module()->GetWaitingEntries().empty());

  const rt::Ref<OnlineMenuScene> view = Open(P::EntryView);
  view->SetSelectedEntry(Module()->GetCountedEntries()[0]);
  Step(view, Key::kKeySelect);
  const rt::Ref<OnlineMenuScene> confirm = Top().As<OnlineMenuScene>();
  ASSERT_TRUE(confirm);
  ASSERT_EQ(confirm->PageMode, 9);
  confirm->Start();
  Step(confirm, Key::kKeySelect);
  EXPECT_TRUE(Finishing(confirm));
  EXPECT_FALSE(Finishing(view));
  EXPECT_TRUE(Module()->GetCountedEntries().empty());
}

}  // namespace
}  // namespace game
