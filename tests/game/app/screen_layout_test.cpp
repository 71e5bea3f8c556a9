// The screen layout over a scripted device: where the game area and the frame go, the frame mode,
// the full-screen requests and when pooled items are dropped.
#include "game/app/screen_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "framework/app/config.h"
#include "game/app/frame_panel.h"
#include "tests/game/support/fake_layout_device.h"

namespace {

using game::FramePanel;
using game::ScreenLayout;

using game_test::FakeDevice;

class ScreenLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedBanner = vmf::Config::BannerShown;
    savedBannerMode = vmf::Config::BannerMode;
    FramePanel::ResetForTests();
    buttons = rt::New<vmf::TouchLayer>();
    frame = rt::New<FramePanel>();
    entry = rt::New<vmf::TouchLayer>();
    layout = rt::New<ScreenLayout>(buttons, frame, entry);
    layout->set_Device(&device);
  }
  void TearDown() override {
    vmf::Config::BannerShown = savedBanner;
    vmf::Config::BannerMode = savedBannerMode;
    FramePanel::ResetForTests();
  }
  static std::array<int32_t, 4> Rect(const rt::Ref<vmf::TouchLayer>& l) {
    return {l->get_OffsetX(), l->get_OffsetY(), l->get_Width(), l->get_Height()};
  }

  FakeDevice device;
  rt::Ref<vmf::TouchLayer> buttons, entry;
  rt::Ref<FramePanel> frame;
  rt::Ref<ScreenLayout> layout;
  bool savedBanner = false;
  int32_t savedBannerMode = 0;
};

struct DeviceCase {
  const char* name;
  int32_t coreW, coreH;
  bool landscape, rotatedAtSetup;
  int32_t pixelW, pixelH, fullW, fullH;
  float scale;
  int32_t statusBar, band;
  bool banner, fixedHeight;
  int32_t chosen;
  // expected
  std::array<int32_t, 4> area, panelRect, entryRect;
  float frameScale;
  int32_t mode, panelHeight;
  std::vector<bool> requests;
  std::vector<int32_t> sleeps;
};

TEST_F(ScreenLayoutTest, PlacesTheLayersForEachDevice) {
  const std::vector<DeviceCase> cases = {
      // 750 x 1334 at 312.5 %: k 750, T_full 375, T_min 93, spare 584: the player's mode.
      {"phone, full panel chosen", 750, 1334, false, false, 750, 1334, 750, 1334, 312.5f, 40, 0, false, false, 0,
       {0, 40, 750, 919}, {0, 0, 750, 1334}, {0, 1334, 750, 0}, 234.375f, 0, 375, {}, {}},
      // Compact: the eased height at 56 % (one step from 90 units toward 65) is below the spare 544.
      {"phone, compact chosen", 750, 1334, false, false, 750, 1334, 750, 1334, 312.5f, 40, 0, false, false, 1,
       {0, 40, 750, 1090}, {0, 0, 750, 1334}, {0, 1334, 750, 0}, 234.375f, 1, 204, {}, {}},
      // 768 x 1024 at 320 %: spare 256 < T_full 384 gives mode 1 whatever was chosen; E = 156.
      {"tablet", 768, 1024, false, false, 768, 1024, 768, 1024, 320.0f, 40, 0, false, false, 0,
       {0, 40, 768, 828}, {0, 0, 768, 1024}, {0, 1024, 768, 0}, 240.0f, 1, 156, {}, {}},
      // A square screen: no spare height, mode 2, full screen asked once and waited for.
      {"square", 800, 800, false, false, 800, 760, 800, 800, 333.3333f, 40, 0, false, false, 0,
       {0, 0, 800, 800}, {0, 0, 800, 800}, {0, 800, 800, 0}, 250.0f, 2, 0, {true}, {100}},
      // A wide window: the game area covers it, the frame's buttons stand at its sides.
      {"wide", 1280, 720, true, false, 1280, 720, 1280, 720, 300.0f, 0, 0, false, false, 0,
       {0, 0, 1280, 720}, {0, 0, 1280, 720}, {0, 720, 1280, 0}, 225.0f, 2, 0, {true}, {100}},
      // The fixed height caps the area at 280 units (875 px) right on the panel; blank above it.
      {"fixed height", 750, 1334, false, false, 750, 1334, 750, 1334, 312.5f, 40, 0, false, true, 0,
       {0, 84, 750, 875}, {0, 0, 750, 1334}, {0, 1334, 750, 0}, 234.375f, 0, 375, {}, {}},
      // A banner band of 100 px in portrait: everything shrinks by it, the entry panel takes it.
      {"banner band", 750, 1334, false, false, 750, 1334, 750, 1334, 312.5f, 40, 100, true, false, 0,
       {0, 40, 750, 819}, {0, 0, 750, 1234}, {0, 1234, 750, 100}, 234.375f, 0, 375, {}, {}},
      // Started the other way round: the layout height is the core's width, no spare height.
      {"rotated since start", 750, 1334, false, true, 750, 1334, 750, 1334, 312.5f, 40, 0, false, false, 0,
       {0, 0, 750, 1334}, {0, 0, 750, 1334}, {0, 1334, 1334, 0}, 234.375f, 2, 0, {true}, {100}},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    device.coreW = c.coreW;
    device.coreH = c.coreH;
    device.landscape = c.landscape;
    device.pixelW = c.pixelW;
    device.pixelH = c.pixelH;
    device.fullW = c.fullW;
    device.fullH = c.fullH;
    device.currentScale = device.defaultScale = c.scale;
    device.statusBar = c.statusBar;
    device.band = c.band;
    device.chosen = c.chosen;
    vmf::Config::BannerShown = c.banner;
    layout->RotatedAtSetup = c.rotatedAtSetup;
    layout->SetFixedHeight(c.fixedHeight);
    layout->Relayout();
    EXPECT_EQ(Rect(buttons), c.area);
    EXPECT_EQ(Rect(frame), c.panelRect);
    EXPECT_EQ(Rect(entry), c.entryRect);
    EXPECT_FLOAT_EQ(buttons->get_Scale(), c.scale);
    EXPECT_FLOAT_EQ(frame->get_Scale(), c.frameScale);
    EXPECT_EQ(frame->GetMode(), c.mode);
    EXPECT_EQ(frame->get_Height() - buttons->get_OffsetY() - buttons->get_Height(), c.panelHeight);
    EXPECT_EQ(device.requests, c.requests);
    EXPECT_EQ(device.sleeps, c.sleeps);
    EXPECT_EQ(device.bannerRefreshes, 1);
    TearDown();
    device = FakeDevice();
  }
}

TEST_F(ScreenLayoutTest, DropsPooledItemsOnlyWhenALayerChangesSize) {
  device.coreW = device.pixelW = device.fullW = 750;
  device.coreH = device.pixelH = device.fullH = 1334;
  device.currentScale = device.defaultScale = 312.5f;
  device.chosen = 0;
  layout->Relayout();
  EXPECT_EQ(device.drops[buttons.Get()], 1);
  EXPECT_EQ(device.drops[frame.Get()], 1);
  for (int i = 0; i < 3; ++i) layout->Relayout();
  EXPECT_EQ(device.drops[buttons.Get()], 1);
  EXPECT_EQ(device.drops[frame.Get()], 1);
  // The player picks the compact panel: the game area grows, the frame keeps its size.
  device.chosen = 1;
  layout->Relayout();
  EXPECT_EQ(device.drops[buttons.Get()], 2);
  EXPECT_EQ(device.drops[frame.Get()], 1);
  EXPECT_EQ(frame->GetMode(), 1);
  // A status bar appearing moves the area down without resizing the frame.
  device.statusBar = 50;
  layout->Relayout();
  EXPECT_EQ(device.drops[buttons.Get()], 3);
  EXPECT_EQ(device.drops[frame.Get()], 1);
}

TEST_F(ScreenLayoutTest, SwitchesFullScreenOnlyOnAChangeAndWaitsOnlyForTheFirstFrame) {
  device.coreW = device.pixelW = device.fullW = 1000;
  device.coreH = device.pixelH = device.fullH = 1000;
  device.currentScale = device.defaultScale = 400.0f;
  layout->Relayout();
  layout->Relayout();
  EXPECT_EQ(device.requests, std::vector<bool>{true});
  EXPECT_EQ(device.sleeps, std::vector<int32_t>{100});
  // Taller again: the frame had a height, so no wait this time.
  device.coreH = device.pixelH = device.fullH = 1800;
  layout->Relayout();
  EXPECT_EQ(device.requests, (std::vector<bool>{true, false}));
  EXPECT_EQ(device.sleeps, std::vector<int32_t>{100});
  EXPECT_EQ(frame->GetMode(), 1);
}

TEST_F(ScreenLayoutTest, LeavesEverythingAloneWithoutScenesAndRaisesOnAZeroPixelHeight) {
  device.scenes = false;
  device.coreW = device.pixelW = 750;
  device.coreH = device.pixelH = 1334;
  layout->Relayout();
  EXPECT_EQ(Rect(buttons), (std::array<int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(device.bannerRefreshes, 0);
  device.scenes = true;
  device.pixelH = 0;
  EXPECT_THROW(layout->Relayout(), rt::DivideByZeroException);
}

}  // namespace
