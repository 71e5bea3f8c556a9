// The frame around the game area, drawn from the built frame archive on a test screen and compared
// with the references under golden/ (VMF_UPDATE_GOLDEN=1 writes them); and what its buttons do.
#include "game/app/frame_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/core/system_info.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/screen_target.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/screen_density.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/material_cache.h"
#include "framework/input/device_screen.h"
#include "framework/app/key_state.h"
#include "framework/media/resource_archive.h"
#include "framework/text/language.h"
#include "game/app/main_scene.h"
#include "game/app/screen_layout.h"
#include "game/app/screen_manager.h"
#include "game/windows/popup_window.h"
#include "runtime/clock.h"
#include "tests/game/support/fake_layout_device.h"
#include "tests/support/fixed_font.h"
#include "tests/support/golden_png.h"

namespace {

using game::FramePanel;
using game::ScreenLayout;
using game_test::FakeDevice;

// Milliseconds of a time of day on 2020-01-01 in the off-device zone (UTC + 9).
int64_t LocalTime(int32_t hour, int32_t minute) {
  return 1577836800000LL + (static_cast<int64_t>(hour - 9) * 60 + minute) * 60000LL;
}

rt::ByteArray ReadBuilt(const std::string& name) {
  std::ifstream in(std::string(VMF_BINARY_DIR) + "/data/resources/" + name, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return rt::ByteArray::FromVector(bytes);
}

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDebug = vmf::Config::DebugMode;
    // The clock's calendar asks the core for the zone (the off-device zone, UTC + 9).
    core = rt::New<vmf::AppCore>();
    core->Awake();
    vmf::AppCore::SetInstance(core);
    vmf::Config::DebugMode = false;
    FramePanel::ResetForTests();
    vmf::DeviceScreen::ResetInstance();
    rt::Ref<vmf::ResourceArchive> archive = rt::New<vmf::ResourceArchive>(ReadBuilt(ScreenLayout::kImageArchive));
    FramePanel::LoadImages(archive);
    ASSERT_FALSE(FramePanel::Images.IsNull());
    ASSERT_TRUE(FramePanel::Images[0]);
    SetClock(LocalTime(9, 5));
    SetBattery(0, 60);
  }
  void TearDown() override {
    vmf::Config::DebugMode = savedDebug;
    vmf::AppCore::SetInstance(nullptr);
    rt::Clock::SetSource(nullptr);
    engine::SystemInfo::SetBatterySource(nullptr);
    ScreenLayout::ResetForTests();
    vmf::DeviceScreen::ResetInstance();
    engine::RenderTexture::set_active(nullptr);
    engine::GL::ResetForTests();
    engine::ScreenTarget::Resize(engine::ScreenTarget::kDefaultWidth, engine::ScreenTarget::kDefaultHeight);
  }

  static void SetClock(int64_t millis) {
    rt::Clock::SetSource([millis] { return millis; });
  }
  static void SetBattery(int32_t status, int32_t level) {
    engine::SystemInfo::SetBatterySource([status, level] { return engine::SystemInfo::Battery{status, level}; });
  }
  static void SoftKeys(const char* left, const char* right) {
    auto screen = vmf::DeviceScreen::get_Instance();
    screen->SetSoftKeyTexts(left ? rt::String(left) : rt::String(), right ? rt::String(right) : rt::String(),
                            rt::String(), rt::String());
    screen->CommitSoftKeys();
  }

  // A screen of w x h pixels at the scale, laid out once.
  void Screen(int32_t w, int32_t h, float scale, int32_t chosen = 0) {
    engine::GL::ResetForTests();
    engine::RenderState::ResetForTests();
    engine::RenderTexture::set_active(nullptr);
    engine::Screen::HostSetSize(w, h);
    engine::ScreenTarget::Resize(w, h);
    vmf::ScreenDensity::set_Width(w);
    vmf::ScreenDensity::set_Height(h);
    vmf::MaterialCache::ResetForTests();
    vmf::testing::UseFixedAdvanceFont();
    width = w;
    height = h;
    device.coreW = device.pixelW = device.fullW = w;
    device.coreH = device.pixelH = device.fullH = h;
    device.landscape = w > h;
    device.currentScale = device.defaultScale = scale;
    device.chosen = chosen;
    buttons = rt::New<vmf::TouchLayer>();
    frame = rt::New<FramePanel>();
    layout = rt::New<ScreenLayout>(buttons, frame, rt::New<vmf::TouchLayer>());
    layout->set_Device(&device);
    ScreenLayout::SetInstanceForTests(layout);
    layout->Relayout();
  }

  engine::RgbaImage Paint() {
    auto g = rt::New<vmf::DrawContext>();
    g->Reset();
    engine::RenderTexture::set_active(nullptr);
    engine::GL::Clear(true, true, vmf::DrawContext::ArgbToColor(static_cast<int32_t>(0xFF000000u)));
    frame->ResetRegions(g);
    frame->ClearRegions();
    frame->PaintFrame(g);
    g->Flush(false);
    engine::RgbaImage img(width, height);
    auto bytes = engine::ScreenTarget::ReadTopDown();
    std::memcpy(img.pixels.data(), bytes.data(), bytes.size());
    return img;
  }

  // The pointer held on a button: the frame draws its pressed piece.
  void Hold(int32_t id) {
    auto region = rt::New<vmf::TouchRegion>();
    region->Type = id;
    auto contact = rt::New<vmf::TouchContact>();
    contact->Set(region->get_Key(), region, 0, 0);
    frame->PressedContacts.push_back(contact);
  }

  ::testing::AssertionResult Matches(const engine::RgbaImage& actual, const std::string& name) {
    return test_support::MatchesGoldenPng(actual, std::string(VMF_SOURCE_DIR) + "/tests/game/app/golden/" + name + ".png",
                                          name);
  }

  FakeDevice device;
  rt::Ref<vmf::TouchLayer> buttons;
  rt::Ref<FramePanel> frame;
  rt::Ref<ScreenLayout> layout;
  int32_t width = 0, height = 0;
  bool savedDebug = true;
  rt::Ref<vmf::AppCore> core;
};

TEST_F(FrameTest, PaintsEachModeAsTheReference) {
  struct Shot {
    const char* name;
    int32_t w, h;
    float scale;
    int32_t chosen, mode;
    const char *left, *right;
    int32_t held;  // a button held down, -1 none
    int32_t language = 0;
  };
  const std::vector<Shot> shots = {
      // The full panel: pad with up held, both soft keys, the one-digit hour 9:05, 60 % battery.
      {"frame_mode0", 480, 800, 200, 0, 0, "OK", "Back", 6},
      // The compact panel: soft keys only, the left one pressed.
      {"frame_mode1", 480, 620, 200, 1, 1, "OK", "Back", 0},
      // Side panels with the side scale 0: the plates drawn by the frame, only the right label.
      {"frame_mode2_scale0", 800, 480, 200, 0, 2, nullptr, "Back", -1},
      // Side scale 0.5: the soft keys shrink toward the outer corners on their own plates.
      {"frame_mode2_scale_half", 568, 480, 200, 0, 2, "OK", "Back", -1},
      // The special label (any letter case) brings button 5 with its mark and the caption; the
      // caption of the second language.
      {"frame_special_label", 480, 800, 200, 0, 0, "menu", "Back", -1, 1},
  };
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.name);
    Screen(s.w, s.h, s.scale, s.chosen);
    SoftKeys(s.left, s.right);
    ASSERT_EQ(frame->GetMode(), s.mode);
    if (s.held >= 0) Hold(s.held);
    vmf::Language::ForcedIndex = s.language;
    EXPECT_TRUE(Matches(Paint(), s.name));
    vmf::Language::ForcedIndex = -1;
  }
}

TEST_F(FrameTest, ClockAndBatteryShowTheirStates) {
  // 23:59 is the hour of the 12-hour face: PM, 11:59; charging.
  Screen(480, 800, 200);
  SetClock(LocalTime(23, 59));
  SetBattery(2, 40);
  EXPECT_TRUE(Matches(Paint(), "frame_twelve_hour_charging"));
  // The cache keeps the minute: a minute later it shows midnight on the 24-hour face, battery empty.
  SetClock(LocalTime(23, 59) + 60000);
  SetBattery(1, 0);
  EXPECT_TRUE(Matches(Paint(), "frame_midnight_empty"));
}

TEST_F(FrameTest, RegistersEveryShownButtonOfTheFullPanel) {
  Screen(480, 800, 200);
  SoftKeys("OK", "Back");
  Paint();
  std::vector<int32_t> types;
  for (const auto& r : frame->get_Regions()) types.push_back(r->Type);
  EXPECT_EQ(types, (std::vector<int32_t>{6, 7, 8, 9, 10, 0, 1, 22}));
  // The pad's regions do not consume the touch and give way to the game area.
  const auto up = frame->FindRegion(6);
  ASSERT_TRUE(up);
  EXPECT_TRUE(up->HasFlag(1));
  EXPECT_TRUE(up->HasFlag(vmf::TouchRegionSpec::kPriorityLow));
  EXPECT_EQ(up->AnchorX, 104);
  // A soft key without a label is drawn idle and has no region.
  SoftKeys("", "Back");
  Paint();
  EXPECT_FALSE(frame->FindRegion(0));
  EXPECT_TRUE(frame->FindRegion(1));
}

// ---- buttons

class FrameButtonTest : public FrameTest {
 protected:
  rt::Ref<vmf::TouchRegionEvent> Event(int32_t id, int32_t mask, int32_t kind) {
    auto region = rt::New<vmf::TouchRegion>();
    region->Type = id;
    region->Id = mask;
    region->SetPair(10, 10);
    return rt::New<vmf::TouchRegionEvent>(kind, region);
  }
  static int32_t Raw() { return vmf::DeviceScreen::get_Instance()->GetKeyTarget()->Raw; }
  void Release(int32_t id) {
    auto& list = frame->PressedContacts;
    for (size_t i = list.size(); i-- > 0;)
      if (list[i]->Region->Type == id) list.erase(list.begin() + static_cast<long>(i));
  }
};

TEST_F(FrameButtonTest, PadKeysStayHeldUntilTheTouchEnds) {
  Screen(480, 800, 200);
  const int32_t up = 1 << 17;
  frame->OnButton(Event(6, up, 0));
  EXPECT_NE(Raw() & up, 0);
  frame->OnButton(Event(6, up, 13));
  EXPECT_NE(Raw() & up, 0);
  frame->OnButton(Event(6, up, 10));
  EXPECT_EQ(Raw() & up, 0);
}

TEST_F(FrameButtonTest, RepeatKeysPressAgainWhenTheFingerSlidesBackOn) {
  Screen(480, 800, 200);
  const int32_t four = 0x10;
  frame->OnButton(Event(12, four, 0));
  EXPECT_NE(Raw() & four, 0);
  // Slid off: the key is let go; held again over the region, it is pressed anew.
  vmf::DeviceScreen::get_Instance()->ReleaseKey(four);
  frame->OnButton(Event(12, four, 13));
  EXPECT_EQ(Raw() & four, 0);  // not touched: nothing
  Hold(12);
  frame->OnButton(Event(12, four, 13));
  EXPECT_NE(Raw() & four, 0);
  frame->OnButton(Event(12, four, 6));
  EXPECT_EQ(Raw() & four, 0);
}

TEST_F(FrameButtonTest, ModeSwitchesChangeTheModeAtOnceWithoutEffect) {
  Screen(480, 800, 200);
  int32_t effects = 0;
  FramePanel::SpawnEffectHook = [&](auto&&...) { ++effects; };
  frame->OnButton(Event(22, 0, 5));
  EXPECT_EQ(frame->GetMode(), 1);
  frame->OnButton(Event(21, 0, 5));
  EXPECT_EQ(frame->GetMode(), 0);
  EXPECT_EQ(effects, 0);
  // A tap on another key spawns the pressed piece's effect at the button's origin.
  std::array<float, 6> rect{};
  float ex = 0, ey = 0;
  FramePanel::SpawnEffectHook = [&](const rt::Ref<vmf::TouchRegion>&, const rt::Ref<vmf::PixelImage>&,
                                    const std::array<float, 6>& r, float x, float y) {
    ++effects;
    rect = r;
    ex = x;
    ey = y;
  };
  frame->OnButton(Event(0, FramePanel::kLeftSoftMask, 5));
  EXPECT_EQ(effects, 1);
  EXPECT_EQ(rect, (std::array<float, 6>{72, 34, 1.2f * 72, 1.2f * 160, 1.2f * 72, 1.2f * 34}));
  EXPECT_EQ(ex, 10);
  EXPECT_EQ(ey, 10);
  FramePanel::SpawnEffectHook = nullptr;
}

TEST_F(FrameButtonTest, DebugHoldOnAModeSwitchHidesTheDebugButtons) {
  Screen(480, 800, 200);
  vmf::Config::DebugMode = true;
  SetClock(1000000);
  frame->OnButton(Event(22, 0, 0));
  Hold(22);
  SetClock(1000000 + 1000);
  frame->OnButton(Event(22, 0, 13));
  EXPECT_FALSE(frame->HideDebugButtons);
  SetClock(1000000 + 1001);
  frame->OnButton(Event(22, 0, 13));
  EXPECT_TRUE(frame->HideDebugButtons);
  EXPECT_EQ(frame->ModeHoldStart, 0);
}

}  // namespace

namespace {

class TransferHoldTest : public FrameButtonTest {
 protected:
  void SetUp() override {
    FrameButtonTest::SetUp();
    game::ScreenManager::ResetInstance();
  }
  void TearDown() override {
    game::ScreenManager::ResetInstance();
    FrameButtonTest::TearDown();
  }
  // Presses button 5 at 1 000 000 ms and reports it held at each later time; the count of scenes.
  int32_t HoldFor(const std::vector<int64_t>& elapsed) {
    SetClock(1000000);
    frame->OnButton(Event(5, FramePanel::kLeftSoftMask, 0));
    Hold(5);
    for (int64_t e : elapsed) {
      SetClock(1000000 + e);
      frame->OnButton(Event(5, FramePanel::kLeftSoftMask, 13));
    }
    return game::ScreenManager::Instance()->get_Count();
  }
};

TEST_F(TransferHoldTest, OpensTheTransferOnceAfterTheHoldOnTheMainScene) {
  Screen(480, 800, 200);
  game::ScreenManager::Instance()->Push(rt::New<game::MainScene>());
  EXPECT_EQ(HoldFor({1000, 5000}), 1);
  EXPECT_EQ(HoldFor({5001, 6000, 9000}), 2);
  EXPECT_EQ(game::ScreenManager::Instance()->GetTop()->get_Id(), 3);
}

TEST_F(TransferHoldTest, OpensNothingOverAnotherSceneOrAfterTheFingerLifts) {
  Screen(480, 800, 200);
  game::ScreenManager::Instance()->Push(rt::New<game::MainScene>());
  game::ScreenManager::Instance()->Push(rt::New<game::PopupWindow>(1));
  EXPECT_EQ(HoldFor({5001, 8000}), 2);
  game::ScreenManager::ResetInstance();
  game::ScreenManager::Instance()->Push(rt::New<game::MainScene>());
  SetClock(1000000);
  frame->OnButton(Event(5, FramePanel::kLeftSoftMask, 0));
  frame->OnButton(Event(5, FramePanel::kLeftSoftMask, 6));
  Hold(5);
  SetClock(1006000);
  frame->OnButton(Event(5, FramePanel::kLeftSoftMask, 13));
  EXPECT_EQ(game::ScreenManager::Instance()->get_Count(), 1);
}

}  // namespace
