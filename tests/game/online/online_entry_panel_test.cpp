// The banner strip with the shipped banner archive and a scripted advertising layer: entry 0
// first, a change after its interval (never to the banner on show), the one-frame clear without
// another candidate, the blend except while pressed, the store page from a click on entries 2 and
// 3, hidden at or below the screen's bottom, the native banner started after its delay and tried
// again, and damaged archives or pictures that clear the banner and are tried again.
#include "game/online/online_entry_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "engine/core/screen.h"
#include "engine/core/url_opener.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_region.h"
#include "framework/media/resource_loader.h"
#include "framework/platform/native_plugin.h"
#include "framework/storage/file_storage.h"
#include "runtime/clock.h"
#include "tests/support/temp_folder.h"
#include "tools/archive_writer/archive_writer.h"

namespace game {
namespace {

// AdBannerStart just counts and does not set started, so the panel keeps seeing a banner that is
// not running until the test sets the flag itself.
struct Ads : vmf::NativePlugin {
  void AdBannerStart() override { ++starts; }
  bool AdQueryFlagA() override { return started; }
  bool AdQueryFlagB() override { return visible; }
  int32_t starts = 0;
  bool started = false, visible = false;
};

// Time is the now field and drawing is a list of recorded lines, so a test moves now, paints one
// frame and reads what was drawn, without waiting in real time.
class Banner : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {vmf::Config::OffDevice, vmf::Config::StoreUrl};
    rt::Clock::SetSource([this] { return now; });
    core = rt::New<vmf::AppCore>();
    core->Awake();
    vmf::AppCore::SetInstance(core);
    UseResources(std::string(VMF_BUILT_DATA_DIR) + "/resources");
    ads = std::make_shared<Ads>();
    vmf::NativePlugin::Install(ads);
    vmf::DeviceScreen::ResetInstance();
    vmf::Config::StoreUrl = "http://127.0.0.1:8080/store/banner";
    engine::UrlOpener::SetHandler([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    engine::Screen::HostSetSize(320, 480);
    panel = rt::New<OnlineEntryPanel>();
    panel->SetArea(0, 430, 320, 50);
    panel->set_ForceActive(true);
    g = rt::New<vmf::DrawContext>(320, 480);
    // The blend a picture is drawn with is noted after its line.
    g->Recorder = [this](const std::string& line) {
      calls.push_back(line);
      // The blend is read inside the callback because it is put back after the picture; read once
      // Paint has returned, the mode would be 0 again.
      if (line.rfind("DrawRegionScaled", 0) == 0)
        calls.push_back("blend " + std::to_string(g->GetBlendMode()) + " " + std::to_string(g->GetBlendA()) + " " +
                        std::to_string(g->GetBlendB()));
    };
  }
  // BannerImage is static and would outlive the panel, so the banner is cleared first, while the
  // app core and the resources are still in place. The recorder, the URL handler and the clock
  // source capture this fixture and are removed before it goes.
  void TearDown() override {
    panel->ClearBanner();
    g->Recorder = nullptr;
    engine::UrlOpener::SetHandler(nullptr);
    vmf::NativePlugin::Install(nullptr);
    vmf::DeviceScreen::ResetInstance();
    UseResources(savedResources_);
    vmf::AppCore::SetInstance(nullptr);
    rt::Clock::SetSource(nullptr);
    vmf::Config::OffDevice = std::get<0>(saved_);
    vmf::Config::StoreUrl = std::get<1>(saved_);
  }
  // The folder in use at the first call is kept for TearDown; later calls in the same test leave
  // that saved value alone. The loader and the store are reset after the switch so that they do
  // not go on with what they knew of the old folder.
  void UseResources(const std::string& folder) {
    if (savedResources_.empty()) savedResources_ = engine::Resources::Folder();
    engine::Resources::SetFolder(folder);
    vmf::ResourceLoader::ResetForTests();
    vmf::FileStorage::InitStatics();
  }
  // One frame's paint; the calls it recorded.
  std::vector<std::string> Paint() {
    calls.clear();
    // A paint adds the banner's region, so the old ones go first; otherwise the count of 1 that
    // the tests expect would grow with the frames.
    panel->ClearRegions();
    panel->Paint(g);
    return calls;
  }
  // Matches the start of a line, so arguments can be left off: "blend 0 " accepts any two values
  // after the mode.
  static bool Has(const std::vector<std::string>& calls, const std::string& head) {
    for (const std::string& c : calls)
      if (c.rfind(head, 0) == 0) return true;
    return false;
  }
  // A banner archive of its own in a resource folder of the test's.
  void ShipArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
    vmf_tools::ArchiveWriter w;
    for (const auto& [name, bytes] : entries) w.Add(name, bytes);
    const std::vector<uint8_t> bytes = w.Build();
    // The stream is a temporary that closes at the end of this statement, so the archive is
    // complete on disk before the resources are switched to it.
    std::ofstream((folder_.path() / OnlineEntryPanel::kArchive).string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    UseResources(folder_.path().string());
  }
  static std::string Shipped(const std::string& name) {
    std::ifstream in(std::string(VMF_SOURCE_DIR) + "/data/archives/banners/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  int64_t now = 1000000;
  rt::Ref<vmf::AppCore> core;
  std::shared_ptr<Ads> ads;
  rt::Ref<OnlineEntryPanel> panel;
  rt::Ref<vmf::DrawContext> g;
  std::vector<std::string> calls, opened;
  std::tuple<bool, rt::String> saved_;
  std::string savedResources_;
  vmf_test::TempFolder folder_{"vmf_banner"};
};

TEST_F(Banner, EntryZeroFirstThenAnotherAfterTheIntervalNeverTheOneOnShow) {
  const std::vector<std::string> first = Paint();
  EXPECT_EQ(panel->BannerIndex, 0);
  ASSERT_TRUE(OnlineEntryPanel::BannerImage);
  EXPECT_EQ(OnlineEntryPanel::BannerImage->GetWidth(), 320);
  EXPECT_EQ(panel->LinkText.ToUtf8(), Shipped("link.txt"));
  // The black strip, then the picture scaled to the strip's height over 240/15 of it.
  EXPECT_TRUE(Has(first, "SetColorRgb FF000000")) << first[0];
  EXPECT_TRUE(Has(first, "FillRect 0 430 320 50"));
  EXPECT_TRUE(Has(first, "blend 1 240 15"));
  EXPECT_EQ(g->GetBlendMode(), 0);  // put back after the picture
  EXPECT_TRUE(Has(first, "DrawRegionScaled"));
  ASSERT_EQ(panel->get_RegionCount(), 1);
  EXPECT_EQ(panel->GetRegion(0)->Id, 0);
  EXPECT_EQ(panel->GetRegion(0)->Width, 320);
  EXPECT_EQ(panel->GetRegion(0)->Height, 50);
  // Within the interval it stays; after it, each change leaves the one on show.
  now += OnlineEntryPanel::kChangeMillis;
  Paint();
  EXPECT_EQ(panel->BannerIndex, 0);
  std::vector<int32_t> seen;
  for (int32_t i = 0; i < 12; ++i) {
    const int32_t before = panel->BannerIndex;
    now += OnlineEntryPanel::kChangeMillis + 1;
    Paint();
    EXPECT_NE(panel->BannerIndex, before) << i;
    EXPECT_GE(panel->BannerIndex, 0);
    seen.push_back(panel->BannerIndex);
    EXPECT_EQ(panel->GetRegion(0)->Id, panel->BannerIndex);
  }
  for (int32_t k = 1; k < 4; ++k) EXPECT_NE(std::find(seen.begin(), seen.end(), k), seen.end()) << k;
}

// The entry on show is not a candidate, so the change finds nothing and sets the index to -1. With
// nothing on show, the next paint loads entry 0 again, and the clock need not move for it.
TEST_F(Banner, WithOnlyEntryZeroTheChangeClearsForOneFrame) {
  ShipArchive({{"link.txt", "http://x.test/"}, {"banner_0.png", Shipped("banner_0.png")}});
  Paint();
  EXPECT_EQ(panel->BannerIndex, 0);
  now += OnlineEntryPanel::kChangeMillis + 1;
  const std::vector<std::string> cleared = Paint();
  EXPECT_EQ(panel->BannerIndex, -1);
  EXPECT_FALSE(OnlineEntryPanel::BannerImage);
  EXPECT_TRUE(Has(cleared, "FillRect 0 430 320 50"));
  EXPECT_FALSE(Has(cleared, "DrawRegionScaled"));
  EXPECT_EQ(panel->get_RegionCount(), 0);
  Paint();
  EXPECT_EQ(panel->BannerIndex, 0);
}

TEST_F(Banner, PressedDrawsPlainAndAClickOnAStoreBannerOpensTheStore) {
  Paint();
  auto contact = rt::New<vmf::TouchContact>();
  contact->Region = panel->GetRegion(0);
  contact->Type = OnlineEntryPanel::kRegionType;
  panel->PressedContacts.push_back(contact);
  const std::vector<std::string> pressed = Paint();
  EXPECT_TRUE(Has(pressed, "DrawRegionScaled"));
  EXPECT_TRUE(Has(pressed, "blend 0 "));
  panel->PressedContacts.clear();
  // Type 5 is the event that opens the store here, and just for tags 2 and 3; the last two rows
  // send other types on those same tags. Entry 0 stays on show throughout, so the choice rests on
  // the region's Id and not on BannerIndex.
  struct Case {
    int32_t tag, type;
    bool store;
  } cases[] = {{0, 5, false}, {1, 5, false}, {2, 5, true}, {3, 5, true}, {3, 1, false}, {2, 0, false}};
  for (const Case& k : cases) {
    opened.clear();
    auto region = rt::New<vmf::TouchRegion>();
    region->Id = k.tag;
    panel->OnRegionEvent(rt::New<vmf::TouchRegionEvent>(k.type, region));
    EXPECT_EQ(opened.size(), k.store ? 1u : 0u) << k.tag << " " << k.type;
    if (k.store && !opened.empty()) EXPECT_EQ(opened[0].rfind("http://127.0.0.1:8080/store/banner", 0), 0u) << opened[0];
  }
}

TEST_F(Banner, AtOrBelowTheScreensBottomNothingIsDrawnAndTheBannerGoes) {
  Paint();
  ASSERT_TRUE(OnlineEntryPanel::BannerImage);
  // 480 is the first row below the screen and 500 lies further down. Not even the black strip is
  // drawn there, while a top of 479 can still show.
  for (const int32_t top : {480, 500}) {
    panel->SetArea(0, top, 320, 0);
    EXPECT_FALSE(panel->CanShow());
    EXPECT_TRUE(Paint().empty()) << top;
    EXPECT_FALSE(OnlineEntryPanel::BannerImage);
    EXPECT_EQ(panel->BannerIndex, -1);
    EXPECT_EQ(panel->get_RegionCount(), 0);
  }
  panel->SetArea(0, 479, 320, 1);
  EXPECT_TRUE(panel->CanShow());
}

TEST_F(Banner, TheNativeBannerStartsAfterItsDelayAndIsTriedUntilItRuns) {
  vmf::Config::OffDevice = false;
  vmf::DeviceScreen::get_Instance()->ShowBanner();
  ASSERT_TRUE(vmf::DeviceScreen::get_Instance()->get_Banner());
  // The delay is measured from the time this panel is made. One millisecond short of it nothing
  // starts; at the exact delay it does, unlike the banner change, which needs more than its
  // interval.
  panel = rt::New<OnlineEntryPanel>();
  panel->SetArea(0, 430, 320, 50);
  panel->set_ForceActive(true);
  now += OnlineEntryPanel::kNativeDelayMillis - 1;
  Paint();
  EXPECT_EQ(ads->starts, 0);
  EXPECT_EQ(panel->BannerIndex, 0);  // shipped banners until the native one runs
  // Two frames at the same time give two starts: while the layer says it is not running, a paint
  // tries again.
  now += 1;
  Paint();
  Paint();
  EXPECT_EQ(ads->starts, 2);
  ads->started = true;
  now += OnlineEntryPanel::kChangeMillis + 1;
  Paint();
  EXPECT_EQ(ads->starts, 2);
  EXPECT_EQ(panel->BannerIndex, 0);  // kept, no longer changed
  // Visible: the strip is the platform's.
  ads->visible = true;
  EXPECT_TRUE(Paint().empty());
  EXPECT_FALSE(OnlineEntryPanel::BannerImage);
}

TEST_F(Banner, DamagedArchivesAndPicturesClearTheBannerAndAreTriedAgain) {
  // With archive false the resource folder does not exist. The other two cases ship a well-formed
  // archive whose banner_0.png is bad: 300 equal bytes, or the first 60 bytes of the real picture.
  struct Case {
    const char* name;
    bool archive;
    std::string picture;
  } cases[] = {{"no archive", false, ""},
               {"random bytes", true, std::string(300, '\x5a')},
               {"cut picture", true, Shipped("banner_0.png").substr(0, 60)}};
  for (const Case& k : cases) {
    if (k.archive) {
      ShipArchive({{"link.txt", "http://x.test/"}, {"banner_0.png", k.picture}});
    } else {
      UseResources(folder_.path().string() + "/none");
    }
    // The second frame tries again after the failure and must end in the same empty state, with no
    // picture or region left.
    for (int32_t frame = 0; frame < 2; ++frame) {
      const std::vector<std::string> c = Paint();
      EXPECT_EQ(panel->BannerIndex, -1) << k.name;
      EXPECT_FALSE(OnlineEntryPanel::BannerImage) << k.name;
      EXPECT_FALSE(Has(c, "DrawRegionScaled")) << k.name;
      EXPECT_EQ(panel->get_RegionCount(), 0) << k.name;
    }
  }
  // A good archive again: the next paint shows entry 0.
  UseResources(std::string(VMF_BUILT_DATA_DIR) + "/resources");
  // The clock has not moved, so recovery does not wait for the change interval.
  Paint();
  EXPECT_EQ(panel->BannerIndex, 0);
}

}  // namespace
}  // namespace game
