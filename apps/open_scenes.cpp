#include "apps/open_scenes.h"

#include "framework/app/config.h"
#include "framework/net/online_service_base.h"
#include "game/app/open_on_start.h"
#include "game/online/grant_client.h"
#include "game/online_scenes/online_request_scene.h"
#include "game/online_scenes/ranking_scene.h"

namespace vmf_apps {

namespace {

// The record requests go to the service's base address, which the login fills; a developer run
// opens the scene before any login, so the online base stands in.
void UseOnlineBase() {
  const rt::Ref<vmf::OnlineServiceBase> service = vmf::OnlineServiceBase::Instance();
  if (rt::String::IsNullOrEmpty(service->serverBase.Get())) service->serverBase = vmf::Config::OnlineBaseUrl;
}

}  // namespace

// One line a scene: its name on the command line and how it is made for a mode.
void RegisterOpenScenes() {
  game::OpenOnStart::Register("ranking", [](int32_t mode) -> rt::Ref<vmf::Scene> {
    if (mode < 0 || mode > 1) return nullptr;
    UseOnlineBase();
    return rt::New<game::RankingScene>(mode);
  });
  game::OpenOnStart::Register("grant", [](int32_t mode) -> rt::Ref<vmf::Scene> {
    if (mode < 0 || mode > 3) return nullptr;
    game::OnlineModuleE::Instance()->Init();
    return rt::New<game::OnlineRequestScene>(mode);
  });
}

}  // namespace vmf_apps
