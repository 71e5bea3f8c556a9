#include "apps/open_scenes.h"

#include <chrono>
#include <memory>
#include <thread>
#include <tuple>

#include "engine/core/log_file.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/scene.h"
#include "framework/app/web_view_panel.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_manager.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/platform_bridge.h"
#include "game/app/language_pack_scene.h"
#include "game/app/main_scene.h"
#include "game/app/open_on_start.h"
#include "game/app/screen_manager.h"
#include "game/online/announcement_feed.h"
#include "game/online/grant_client.h"
#include "game/online_scenes/announcement_scene.h"
#include "game/online_scenes/online_menu_scene.h"
#include "game/online_scenes/online_request_scene.h"
#include "game/online_scenes/ranking_scene.h"
#include "game/online_scenes/transfer_host_scene.h"
#include "game/save/data_transfer_screen.h"

namespace vmf_apps {

namespace {

// The native start-up movie and logo over the title: the game itself never shows them (only the
// framework's start-up sequence does, on one platform), so runs see them here. Finishes when the
// sequence closed.
class StartUpLogoScene : public vmf::Scene {
  RT_CLASS("vmf_apps.StartUpLogoScene")

 public:
  static constexpr int32_t kId = 980;
  StartUpLogoScene() : Scene(kId) {}
  bool Start() override {
    vmf::PlatformBridge::ShowSplash();
    return true;
  }
  bool Update() override {
    if (vmf::PlatformBridge::IsSplashClosed()) set_State(kFinishing);
    return true;
  }
  bool IsTransparent() override { return true; }
};

// The native web view over the game's picture, on the server's help page: the game opens its own
// pages in the desktop's browser and makes no web view, so runs reach the view here. Finishes
// when the view is closed (its close button) or cannot be made.
class WebViewScene : public vmf::Scene {
  RT_CLASS("vmf_apps.WebViewScene")

 public:
  static constexpr int32_t kId = 981;
  static constexpr const char* kPage = "/web/page/help";
  static constexpr const char* kClosedLine = "open: the web view's close message arrived";
  WebViewScene() : Scene(kId) {}
  bool Start() override {
    auto closed = closed_;
    panel_ = vmf::WebViewPanel::Create(
        [closed] {
          engine::LogFile::Write(kClosedLine);
          *closed = true;
        },
        vmf::WebViewFlags::None);
    const rt::Ref<vmf::DeviceScreen> screen = vmf::DeviceScreen::get_Instance();
    const rt::Ref<vmf::TouchManager> touch = screen ? screen->get_TouchManager() : nullptr;
    if (!panel_ || !touch || touch->get_Layers().empty()) {
      set_State(kFinishing);
      return true;
    }
    layer_ = touch->get_Layers()[0];
    Place();
    panel_->LoadUrl(vmf::Config::WebBaseUrl + kPage);
    return true;
  }
  bool Update() override {
    if (*closed_) {
      set_State(kFinishing);
      return true;
    }
    // A window of another size or scale lays the game area out anew: the page follows it.
    Place();
    return true;
  }
  bool IsTransparent() override { return true; }

 private:
  using Area = std::tuple<int32_t, int32_t, int32_t, int32_t>;
  // The whole game area, when it has moved or changed its size.
  void Place() {
    const Area now{layer_->get_OffsetX(), layer_->get_OffsetY(), layer_->get_Width(), layer_->get_Height()};
    if (placed_ && now == area_) return;
    placed_ = true;
    area_ = now;
    panel_->SetRect(layer_, 0, 0, layer_->GetLayoutWidth(), layer_->GetLayoutHeight());
  }

  rt::Ref<vmf::WebViewPanel> panel_;
  rt::Ref<vmf::TouchLayer> layer_;
  Area area_;
  bool placed_ = false;
  std::shared_ptr<bool> closed_ = std::make_shared<bool>(false);
};

constexpr int32_t kNoServiceNumber = 100;

// The announcement of the server's content when the run has a server (the shipped feed otherwise):
// its first item with a picture, as the session would have selected it.
rt::Ref<vmf::Scene> OpenAnnouncement(int32_t mode) {
  if (mode != 0) return nullptr;
  const rt::Ref<game::AnnouncementFeed> feed = game::AnnouncementFeed::Instance();
  // The shipped table first: it also sets the link form the server's relative links take.
  feed->LoadCached();
  if (vmf::Config::NetworkEnabled && !rt::String::IsNullOrEmpty(vmf::Config::OnlineBaseUrl) &&
      vmf::OnlineServiceBase::Exists()) {
    try {
      // No login: a request without service state, its blocks read as the feed's refresh reads them.
      const rt::String url = vmf::OnlineServiceBase::ComposeUrlFor(nullptr, kNoServiceNumber, rt::String(),
                                                                   vmf::Config::OnlineBaseUrl,
                                                                   rt::String(game::AnnouncementFeed::kFeedPath), rt::ByteArray());
      const auto blocks = vmf::OnlineServiceBase::Instance()->SendBlobs(url, rt::ByteArray(), true, true);
      if (!blocks.IsNull() && blocks.Length() > 0) feed->LoadEntries(blocks[0]);
    } catch (const std::exception&) {
      // The shipped feed stands in.
    }
  }
  for (int32_t i = 0; i < feed->Entries.Length(); ++i) {
    const rt::Ref<vmf::ContentEntry>& entry = feed->Entries[i];
    if (entry && entry->LoadImage()) {
      feed->Selection = rt::Array<rt::Ref<vmf::ContentEntry>>::FromVector({entry});
      return rt::New<game::AnnouncementScene>(mode);
    }
  }
  return nullptr;
}

// The ranking above the title has no map below it to restart: once a download has loaded a town,
// the title's own set-up of a loaded game takes the run to the map, as a continue would. A scripted
// run's frames must not hang on the network's speed, so an update waits for a running job (the
// main thread's tasks run meanwhile), up to a bound.
class RankingOverTitle : public game::RankingScene {
  RT_CLASS("vmf_apps.RankingOverTitle")

 public:
  using RankingScene::RankingScene;
  bool Update() override {
    const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (core && WorkerState.load() == Running && std::chrono::steady_clock::now() < bound) {
      core->DrainTasks();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool loaded = Job == JobDownload && WorkerState.load() == Finished;
    const bool answer = RankingScene::Update();
    game::ScreenManager* stack = game::ScreenManager::Instance();
    const rt::Ref<game::MainScene> title =
        stack->get_Count() > 0 ? stack->GetScene(0).As<game::MainScene>() : rt::Ref<game::MainScene>();
    if (loaded && title) title->EnterLoadedGame("open: the downloaded town");
    return answer;
  }
};

// The record requests go to the service's base address, which the login fills; a developer run
// opens the scene before any login, so the online base stands in.
void UseOnlineBase() {
  const rt::Ref<vmf::OnlineServiceBase> service = vmf::OnlineServiceBase::Instance();
  if (rt::String::IsNullOrEmpty(service->serverBase.Get())) service->serverBase = vmf::Config::OnlineBaseUrl;
}

}  // namespace

// One line a scene: its name on the command line and how it is made for a mode.
void RegisterOpenScenes() {
  game::OpenOnStart::Register("start-up-logo", [](int32_t mode) -> rt::Ref<vmf::Scene> {
    return mode == 0 ? rt::New<StartUpLogoScene>() : nullptr;
  });
  game::OpenOnStart::Register("web-view", [](int32_t mode) -> rt::Ref<vmf::Scene> {
    return mode == 0 ? rt::New<WebViewScene>() : nullptr;
  });
  game::OpenOnStart::Register("online-menu", [](int32_t mode) { return game::OnlineMenuScene::CreateForOpen(mode); });
  // The frame panel's hold on button 5 opens it only when a left soft key the title never shows
  // is up, and the boot opens it only after a failed start.
  game::OpenOnStart::Register("data-transfer", [](int32_t mode) -> rt::Ref<vmf::Scene> {
    return mode == 0 ? rt::New<game::DataTransferScreen>() : nullptr;
  });
  game::OpenOnStart::Register("announcement", OpenAnnouncement);
  game::OpenOnStart::Register("transfer", [](int32_t mode) -> rt::Ref<vmf::Scene> {
    return mode >= 0 && mode <= 2 ? rt::New<game::TransferHostScene>(mode) : nullptr;
  });
  game::OpenOnStart::Register("ranking", [](int32_t mode) -> rt::Ref<vmf::Scene> {
    if (mode < 0 || mode > 1) return nullptr;
    UseOnlineBase();
    return rt::New<RankingOverTitle>(mode);
  });
  game::OpenOnStart::Register("grant", [](int32_t mode) -> rt::Ref<vmf::Scene> {
    if (mode < 0 || mode > 3) return nullptr;
    game::OnlineModuleE::Instance()->Init();
    return rt::New<game::OnlineRequestScene>(mode);
  });
  game::OpenOnStart::Register("language-packs", [](int32_t mode) -> rt::Ref<vmf::Scene> {
    if (mode < 0 || mode > 2) return nullptr;
    auto scene = rt::New<game::LanguagePackScene>();
    scene->Mode = mode;
    return scene;
  });
}

}  // namespace vmf_apps
