/*
 * Checks the screen side of AppCore: fit scale, user scale, scale percent, orientation codes,
 * logical size and the ScreenDensity snapshot. A scale change runs in steps: ApplyScaleCap files a
 * request with Screen, the host takes it and sets the size, and CheckResize then notices the new
 * size and settles the user scale. The tests play the host themselves, so they can stop between
 * these steps and look at the state in the middle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app_core_fixture.h"
#include "engine/core/screen.h"
#include "framework/app/screen_density.h"

namespace vmf {
namespace {

using engine::Screen;
using engine::ScreenOrientation;

class ScreenMetricsTest : public testing::AppCoreTest {
 protected:
  void SetUp() override {
    AppCoreTest::SetUp();
    core = MakeCore();
  }
  // What the host does at the start of the next frame.
  static void HostAppliesRequest() {
    // Taking the request also clears it, so a second call without a new request leaves the size
    // alone.
    auto r = Screen::HostTakeRequest();
    if (r.resize) Screen::HostSetSize(r.width, r.height);
  }
  rt::Ref<AppCore> core;
};

TEST_F(ScreenMetricsTest, FitScaleRendersTheShortSideAtAWholeMultiple) {
  struct Case {
    int32_t w, h;
    float fit;
  } cases[] = {{960, 640, 75.0f}, {2048, 1536, 62.5f}, {480, 720, 50.0f}, {240, 240, 100.0f}};
  // The rendered short sides come out as multiples of the logical 240: 640 at 75% is 480, 1536 at
  // 62.5% is 960, and both 480 at 50% and 240 at 100% give 240.
  for (const auto& c : cases) {
    Screen::HostSetSize(c.w, c.h);
    EXPECT_FLOAT_EQ(c.fit, core->GetFitScale()) << c.w << "x" << c.h;
  }
}

TEST_F(ScreenMetricsTest, NativeSizeUndoesTheUserScale) {
  Screen::HostSetSize(2048, 1536);
  core->ApplyScaleCap(50.0f);
  HostAppliesRequest();
  core->CheckResize();
  EXPECT_EQ(1024, Screen::Width());
  // The native size is the current one divided by the user scale: 1024 / 0.5 = 2048 and 768 / 0.5
  // = 1536. It needs CheckResize first, since the user scale changes only there.
  EXPECT_EQ(2048, core->GetNativeWidth());
  EXPECT_EQ(1536, core->GetNativeHeight());
}

TEST_F(ScreenMetricsTest, ScaleCapRequestsTheSizeAndSettlesAfterTheEngineApplies) {
  Screen::HostSetSize(2048, 1536);
  core->ApplyScaleCap(80.0f);
  EXPECT_TRUE(core->get_ResizePending());
  auto r = Screen::HostTakeRequest();
  ASSERT_TRUE(r.resize);
  EXPECT_EQ(1638, r.width);  // 1638.41 truncated
  // 1536 * 0.8 is 1228.8, so rounding instead of truncating would give 1229 here.
  EXPECT_EQ(1228, r.height);
  core->CheckResize();  // the engine has not applied it yet
  EXPECT_TRUE(core->get_ResizePending());
  // The old percent stays in force until the screen really has the requested size; otherwise sizes
  // derived from it would be wrong in between.
  EXPECT_FLOAT_EQ(100.0f, core->get_UserScalePercent());
  Screen::HostSetSize(r.width, r.height);
  core->CheckResize();
  EXPECT_FALSE(core->get_ResizePending());
  EXPECT_FLOAT_EQ(80.0f, core->get_UserScalePercent());
  EXPECT_EQ(10, core->get_GuiSkipFrames());
  EXPECT_EQ(1638, ScreenDensity::get_Width());
  // The same percent again asks for nothing.
  core->ApplyScaleCap(80.0f);
  EXPECT_FALSE(core->get_ResizePending());
  EXPECT_FALSE(Screen::HostTakeRequest().resize);
}

TEST_F(ScreenMetricsTest, DeviceCapLimitsTheRequestedPercent) {
  engine::Application::Facts().deviceGeneration = 12;
  Screen::HostSetSize(1000, 800);
  core->Start();
  // The cap comes from the device facts, which must therefore be set before Start. Start also
  // files the request, and 1000 x 800 becomes 500 x 400.
  EXPECT_FLOAT_EQ(50.0f, core->get_ScaleCap());
  HostAppliesRequest();
  core->CheckResize();
  EXPECT_FLOAT_EQ(50.0f, core->get_UserScalePercent());
  core->ApplyScaleCap(75.0f);  // above the cap: the cap holds, nothing changes
  EXPECT_FALSE(core->get_ResizePending());
  EXPECT_EQ(500, Screen::Width());
}

TEST_F(ScreenMetricsTest, ScalePercentFromBaseScaleOrTheDisplay) {
  Screen::HostSetSize(480, 720);
  EXPECT_FLOAT_EQ(200.0f, core->GetScalePercent(false));  // no base scale: the display's for 240 x 240
  core->set_BaseScale(200.0f);
  EXPECT_FLOAT_EQ(200.0f, core->GetScalePercent(false));
  EXPECT_FLOAT_EQ(200.0f, core->GetScalePercent(true));
  // A base scale that has been set does not follow the screen size; the user scale is applied to
  // it, so 200 at 50% gives 100.
  Screen::HostSetSize(960, 1440);
  core->ApplyScaleCap(50.0f);
  HostAppliesRequest();
  core->CheckResize();
  EXPECT_FLOAT_EQ(100.0f, core->GetScalePercent(false));
}

TEST_F(ScreenMetricsTest, OrientationTables) {
  struct Get {
    ScreenOrientation engine;
    int32_t code;
  } gets[] = {{ScreenOrientation::Portrait, 0},
              {ScreenOrientation::PortraitUpsideDown, 2},
              {ScreenOrientation::LandscapeLeft, 3},
              {ScreenOrientation::LandscapeRight, 1}};
  for (const auto& g : gets) {
    Screen::SetOrientation(g.engine);
    EXPECT_EQ(g.code, AppCore::GetOrientation()) << static_cast<int>(g.engine);
  }
  // On a landscape screen automatic rotation reports landscape left; each automatic case follows
  // a fixed request of another orientation.
  Screen::HostSetSize(800, 600);
  // Quarter turns and degrees mean the same: 1 and 90, 2 and 180, 3 and 270. The codes 45 and -1
  // ask for automatic rotation.
  struct Set {
    int32_t code;
    ScreenOrientation engine;
  } sets[] = {{0, ScreenOrientation::Portrait},
              {45, ScreenOrientation::LandscapeLeft},
              {1, ScreenOrientation::LandscapeRight},
              {-1, ScreenOrientation::LandscapeLeft},
              {90, ScreenOrientation::LandscapeRight},
              {2, ScreenOrientation::PortraitUpsideDown},
              {180, ScreenOrientation::PortraitUpsideDown},
              {3, ScreenOrientation::LandscapeLeft},
              {270, ScreenOrientation::LandscapeLeft}};
  for (const auto& s : sets) {
    AppCore::SetOrientation(s.code);
    EXPECT_EQ(s.engine, Screen::Orientation()) << s.code;
  }
}

TEST_F(ScreenMetricsTest, LogicalSizeIsOneArrayRefilledEachCall) {
  auto first = core->GetLogicalSize();
  EXPECT_EQ(240, first[0]);
  EXPECT_EQ(240, first[1]);
  core->SetLogicalSize(240, 280);
  auto second = core->GetLogicalSize();
  EXPECT_EQ(first.Data(), second.Data());
  // The array taken before the change shows the new height, so a caller that needs the old values
  // has to copy them.
  EXPECT_EQ(280, first[1]);
}

TEST_F(ScreenMetricsTest, DensitySnapshotsTheScreenExceptOnAndroid) {
  Screen::HostSetSize(1136, 640);
  ScreenDensity::Init();
  EXPECT_EQ(1136, ScreenDensity::get_Width());
  EXPECT_EQ(640, ScreenDensity::get_Height());
  EXPECT_FLOAT_EQ(1.6f, ScreenDensity::get_Density());
  EXPECT_EQ(240, ScreenDensity::get_Dpi());
  engine::Application::Facts().platform = engine::RuntimePlatform::Android;
  // The 0 would be overwritten by a snapshot. It survives Init on Android, and the height keeps
  // the 640 of the earlier snapshot although the screen is now 600 high.
  ScreenDensity::set_Width(0);
  Screen::HostSetSize(800, 600);
  ScreenDensity::Init();
  EXPECT_EQ(0, ScreenDensity::get_Width());
  EXPECT_EQ(640, ScreenDensity::get_Height());
}

}  // namespace
}  // namespace vmf
