// The screen base: counters, the settings interface by group, the window layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/platform/sound_manager.h"
#include "game/app/game_screen_base.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/state/game_main.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

// Calls a GameScreenBase directly and reads the effects back from the records, the sound manager
// and the device's key state. A setting id carries its group in the bits from 16 up, and the group
// picks the target: 1 taps a key, 6 and 7 write ints of the game record, 8 to 11 ints of the
// settings. The low 16 bits do not matter to that choice. Config::LogEnabled decides whether an
// invalid group raises, so the class restores that static flag after each test.
class ScreenBase : public game_test::FreshRecord {
 protected:
  void TearDown() override {
    vmf::Config::LogEnabled = logging;
    FreshRecord::TearDown();
  }
  bool logging = vmf::Config::LogEnabled;
};

TEST_F(ScreenBase, CountersWrapModuloTheLargestInt) {
  GameScreenBase screen(7);
  // The count is (n + 1) modulo 0x7FFFFFFF, so 0x7FFFFFFE is followed by 0 and the int cannot
  // overflow.
  screen.UpdateCount = 0x7FFFFFFD;
  screen.UpdateTick();
  EXPECT_EQ(screen.UpdateCount, 0x7FFFFFFE);
  screen.UpdateTick();
  EXPECT_EQ(screen.UpdateCount, 0);
  screen.DrawCount = 0x7FFFFFFE;
  screen.DrawTick(nullptr);
  EXPECT_EQ(screen.DrawCount, 0);
  EXPECT_EQ(screen.get_Id(), 7);
  // The second part is cut to 16 bits: 0x12345 becomes 0x2345. Its bit 16 would otherwise turn
  // group 8 into group 9.
  EXPECT_EQ(GameScreenBase::MakeSettingId(0x80000, 0x12345), 0x82345);
  EXPECT_TRUE(GameScreenBase::HasBits(6, 2));
  EXPECT_FALSE(GameScreenBase::HasBits(6, 1));
}

TEST_F(ScreenBase, SettingsAreReadAndWrittenByGroup) {
  GameScreenBase screen(7);
  App().Game->Ints[3] = 4;
  App().Game->Ints[1] = 1;
  App().Settings->Ints[game::settings_slot::kMusicLevel] = 2;
  App().Settings->Ints[game::settings_slot::kEffectLevel] = 3;
  App().Settings->Ints[game::settings_slot::kMoneyMode] = 1;
  App().Settings->Ints[game::settings_slot::kOrientation] = -1;
  const std::pair<int32_t, int32_t> reads[] = {{1, 0}, {6, 4}, {7, 1}, {8, 2}, {9, 3}, {10, 1}, {11, -1}, {16, 0}};
  for (const auto& [group, value] : reads) EXPECT_EQ(screen.GetSetting((group << 16) | 77), value) << group;

  screen.SetSetting(0x60000, 1);
  EXPECT_EQ(App().Game->Ints[3], 1);
  EXPECT_EQ(GameMain::PreviousMenuState, -1);
  screen.SetSetting(0x70005, 0);
  EXPECT_EQ(App().Game->Ints[1], 0);
  screen.SetSetting(0xA0000, 0);
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kMoneyMode], 0);
  screen.SetSetting(0x10000, 4);  // taps key index 4
  // For group 1 the value is a key index: 4 sets bit 1 << 4 = 0x10.
  EXPECT_TRUE(vmf::DeviceScreen::get_Instance()->get_ActiveKeyState()->Pending & 0x10);
}

TEST_F(ScreenBase, AnInvalidGroupRaisesOnlyWhileLoggingIsOn) {
  GameScreenBase screen(7);
  // The values next to the valid groups 1, 6 to 11 and 16, and the largest group that a positive
  // id can hold.
  const int32_t invalid[] = {0, 2, 5, 12, 15, 17, 0x7FFF};
  for (bool on : {true, false}) {
    vmf::Config::LogEnabled = on;
    for (int32_t group : invalid) {
      const int32_t id = (group << 16) | 3;
      if (on) {
        EXPECT_THROW(screen.GetSetting(id), rt::ArgumentException) << group;
        EXPECT_THROW(screen.SetSetting(id, 1), rt::ArgumentException) << group;
      } else {
        EXPECT_EQ(screen.GetSetting(id), 0) << group;
        EXPECT_NO_THROW(screen.SetSetting(id, 1)) << group;
      }
    }
    // Group 16 reads 0 but cannot be written.
    EXPECT_EQ(screen.GetSetting(0x100000), 0);
    if (on) EXPECT_THROW(screen.SetSetting(0x100000, 1), rt::ArgumentException);
  }
  // The loop ended with logging off, in which case the call below would return 0 and run into
  // FAIL.
  vmf::Config::LogEnabled = true;
  try {
    screen.GetSetting(0x20007);
    FAIL();
  } catch (const rt::ArgumentException& e) {
    EXPECT_NE(e.Message().IndexOf("131072"), -1) << e.Message().ToUtf8();  // the id without its low bits
  }
}

TEST_F(ScreenBase, VolumeGroupsChangeTheChannelsOnlyWhenTheLevelChanges) {
  GameScreenBase screen(7);
  const rt::Ref<vmf::SoundManager> sound = vmf::SoundManager::Instance();
  App().Settings->Ints[game::settings_slot::kMusicLevel] = 3;
  // A level step is worth 51, so 4 gives 204 and 5 gives 255, and 100 belongs to no level. If it
  // is still there afterwards, the channel was not touched.
  sound->SetVolume(0, 100);
  screen.SetSetting(0x80000, 3);  // unchanged: nothing happens
  EXPECT_EQ(sound->GetVolume(0), 100);
  screen.SetSetting(0x80000, 5);
  EXPECT_EQ(sound->GetVolume(0), 255);
  EXPECT_FALSE(sound->GetMute(0));
  screen.SetSetting(0x80000, 0);
  EXPECT_EQ(sound->GetVolume(0), 0);
  EXPECT_TRUE(sound->GetMute(0));
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kMusicLevel], 0);

  // The effect level plays sound 6 as a sample when it changes, and only then.
  App().Settings->Ints[game::settings_slot::kEffectLevel] = 2;
  game_test::TakeSounds();
  screen.SetSetting(0x90000, 2);
  EXPECT_TRUE(game_test::TakeSounds().empty());
  screen.SetSetting(0x90000, 4);
  EXPECT_EQ(sound->GetVolume(1), 204);
  EXPECT_EQ(game_test::TakeSounds(), (std::vector<std::string>{"audio start silent 6"}));
}

TEST_F(ScreenBase, TheOrientationGroupLocksTheCurrentOrientationOrFreesIt) {
  GameScreenBase screen(7);
  // A value other than -1 makes the reset by SetSetting visible.
  GameMain::PreviousMenuState = 3;
  screen.SetSetting(0xB0000, 2);
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kOrientation], 2);
  EXPECT_EQ(GameMain::PreviousMenuState, -1);
  screen.SetSetting(0xB0000, -1);
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kOrientation], -1);
}

TEST_F(ScreenBase, TheWindowLayoutKeepsOneArrayAndDrawsPagingArrowsOnTop) {
  auto screen = rt::New<GameScreenBase>(7);
  // Right and bottom edges are inclusive: the width is 220 - 20 + 1 = 201. The 4 insets both
  // sides, the 10 the top and the 6 the bottom, so the inner height is 194 - 66 + 1 = 129.
  const rt::Array<int32_t> l = screen->LayoutWindow(nullptr, 200, 160, "t", 4, 10, 6, 0);
  EXPECT_EQ(l[GameScreenBase::LayoutTop], 56);
  EXPECT_EQ(l[GameScreenBase::LayoutLeft], 20);
  EXPECT_EQ(l[GameScreenBase::LayoutRight], 220);
  EXPECT_EQ(l[GameScreenBase::LayoutBottom], 200);
  EXPECT_EQ(l[GameScreenBase::LayoutWidth], 201);
  EXPECT_EQ(l[GameScreenBase::LayoutHeight], 145);
  EXPECT_EQ(l[GameScreenBase::LayoutInnerLeft], 24);
  EXPECT_EQ(l[GameScreenBase::LayoutInnerRight], 216);
  EXPECT_EQ(l[GameScreenBase::LayoutInnerTop], 66);
  EXPECT_EQ(l[GameScreenBase::LayoutInnerBottom], 194);
  EXPECT_EQ(l[GameScreenBase::LayoutInnerWidth], 193);
  EXPECT_EQ(l[GameScreenBase::LayoutInnerHeight], 129);
  // A second call overwrites the values of the first, so a caller that needs them later must copy
  // them.
  EXPECT_TRUE(screen->LayoutWindow(nullptr, 100, 100, "t", 0, 0, 0, 0) == l);  // the same array
}

}  // namespace
}  // namespace game
