// vmf_probe banner [--headless] --resources DIR --change N --out FILE.png [--golden REF.png]: the
// banner strip, which the game shows with a strip 0 high (its advert layer gives no banner size),
// under a plain game area: the panel over the shipped banner archive of DIR after N changes of
// 20 seconds each, on a seeded choice.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "tools/card_host/card_host.h"
#include "apps/probe/probe.h"
#include "engine/core/resources.h"
#include "framework/draw/draw_context.h"
#include "framework/media/resource_loader.h"
#include "framework/storage/file_storage.h"
#include "game/online/online_entry_panel.h"
#include "runtime/clock.h"

namespace {

using vmf::DrawContext;

constexpr int32_t kWidth = 320, kHeight = 160, kStripTop = 110, kStripHeight = 50, kSeed = 7;
constexpr int64_t kStart = 1700000000000;

std::string g_resources;
int32_t g_changes = 0;
int32_t g_shown = -1;  // the entry painted last; -1 none

void DrawCard(DrawContext& screen) {
  const rt::Ref<DrawContext> g = screen.SelfRef();
  engine::Resources::SetFolder(g_resources);  // the host's run points it at its own data
  vmf::ResourceLoader::ResetForTests();
  vmf::FileStorage::InitStatics();
  // The game area: sky over a grass band.
  g->FillRect(0, 0, kWidth, 80, static_cast<int32_t>(0xFF88B8E0u));
  g->FillRect(0, 80, kWidth, kStripTop - 80, static_cast<int32_t>(0xFF5E9A48u));
  const std::function<int64_t()> host = rt::Clock::Source();
  int64_t now = kStart;
  rt::Clock::SetSource([&now] { return now; });
  const rt::Ref<game::OnlineEntryPanel> panel = rt::New<game::OnlineEntryPanel>();
  panel->Random = rt::New<vmf::RandomSource>(kSeed);
  panel->SetArea(0, kStripTop, kWidth, kStripHeight);
  panel->set_ForceActive(true);
  for (int32_t i = 0; i <= g_changes; ++i) {
    now = kStart + i * (game::OnlineEntryPanel::kChangeMillis + 1);
    panel->ClearRegions();
    panel->Paint(g);
  }
  g_shown = panel->BannerIndex;
  std::printf("banner: entry %d after %d changes\n", panel->BannerIndex, g_changes);
  panel->ClearBanner();
  rt::Clock::SetSource(host);
}

int Run(const std::vector<std::string>& all) {
  std::vector<std::string> args;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == "--resources" && i + 1 < all.size()) {
      g_resources = all[++i];
    } else if (all[i] == "--change" && i + 1 < all.size()) {
      const std::string& v = all[++i];
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || n < 0 || n > 8) {
        std::fprintf(stderr, "vmf_probe banner: --change takes a whole number from 0 to 8, not \"%s\"\n", v.c_str());
        return 2;
      }
      g_changes = static_cast<int32_t>(n);
    } else {
      args.push_back(all[i]);
    }
  }
  probe::CardArgs a;
  if (g_resources.empty() || g_changes < 0 || g_changes > 8 || !probe::ParseCardArgs(args, false, a)) {
    std::fprintf(stderr, "usage: vmf_probe banner [--headless] --resources DIR --change N --out FILE.png [--golden REF.png]\n");
    return 2;
  }
  probe::CardOptions o;
  o.name = "banner";
  o.width = kWidth;
  o.height = kHeight;
  o.paint = DrawCard;
  if (probe::RunCard(o, a) != 0) return 1;
  // A folder without the archive (or with a damaged one) paints an empty strip: no card of it.
  if (g_shown < 0) {
    std::fprintf(stderr, "vmf_probe banner: no banner to show from %s/%s\n", g_resources.c_str(),
                 game::OnlineEntryPanel::kArchive);
    return 1;
  }
  return a.golden.empty() || probe::SamePicture(o.name, a.out, a.golden) ? 0 : 1;
}

probe::Registration reg("banner", "[--headless] --resources DIR --change N --out FILE.png [--golden REF.png]", Run);

}  // namespace
