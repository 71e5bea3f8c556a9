// Music, sounds and jingles on the null audio device's run log.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/audio_mixer.h"
#include "framework/platform/sound_manager.h"
#include "game/app/app_manager.h"
#include "game/app/main_behaviour.h"
#include "game/app/settings_slots.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

using game_test::TakeSounds;

class AppSound : public game_test::FreshRecord {
 protected:
  // Plays the effects to their end; the music loops on.
  static void Later() { engine::AudioMixer::Advance(1000000); }
};

TEST_F(AppSound, MusicNeverRestartsAndStopsOnlyTheListedMusic) {
  App().PlayMusic(2);
  App().PlayMusic(2);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"audio start silent 2"}));
  App().PlaySound(13);
  TakeSounds();
  // A new piece stops the old one; the effect that plays is not music and goes on.
  App().PlayMusic(5);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"audio stop silent 2", "audio start silent 5"}));
  EXPECT_TRUE(Playing(13));
  // Sound 4 (the title intro) is not in the music list: a piece after it leaves it alone.
  App().PlaySound(4);
  App().PlayMusic(0);
  EXPECT_EQ(TakeSounds(),
            (std::vector<std::string>{"audio start silent 4", "audio stop silent 5", "audio start silent 0"}));
  EXPECT_TRUE(Playing(4));
  // A negative number stops the music and plays nothing.
  App().PlayMusic(-1);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"audio stop silent 0"}));
  EXPECT_THROW(App().PlayMusic(99), rt::IndexOutOfRangeException);
}

TEST_F(AppSound, ASoundThatStillPlaysIsNotDoubled) {
  App().PlaySound(7);
  App().PlaySound(7);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"audio start silent 7"}));
  Later();
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"audio end silent 7"}));
  App().PlaySound(7);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"audio start silent 7"}));
  // A number without a clip is skipped; one outside the list raises.
  App().SoundPack->GetResources()[9] = nullptr;
  EXPECT_NO_THROW(App().PlaySound(9));
  EXPECT_THROW(App().PlaySound(40), rt::IndexOutOfRangeException);
}

TEST_F(AppSound, AJingleMutesTheMusicUntilTwentyOneFramesAfterItEnded) {
  App().Settings->Ints[game::settings_slot::kMusicLevel] = 4;
  const rt::Ref<vmf::SoundManager> sound = vmf::SoundManager::Instance();
  App().PlayMusic(1);
  App().PlayJingle(9);
  EXPECT_EQ(sound->GetVolume(0), 0);
  EXPECT_TRUE(Playing(1));  // the music goes on underneath
  // While the jingle plays, the count waits.
  for (int32_t i = 0; i < 30; ++i) MainBehaviour::RunJingleCountdown();
  EXPECT_EQ(MainBehaviour::JingleCountdown, 20);
  Later();
  for (int32_t frame = 1; frame <= 20; ++frame) {
    MainBehaviour::RunJingleCountdown();
    ASSERT_EQ(sound->GetVolume(0), 0) << frame;
  }
  // A second jingle restarts the count.
  App().PlayJingle(10);
  Later();
  for (int32_t frame = 1; frame <= 20; ++frame) MainBehaviour::RunJingleCountdown();
  EXPECT_EQ(sound->GetVolume(0), 0);
  MainBehaviour::RunJingleCountdown();  // the 21st frame after the end
  EXPECT_EQ(sound->GetVolume(0), 4 * 51);
  EXPECT_TRUE(MainBehaviour::PendingJingle.IsNull());
  EXPECT_TRUE(Playing(1));
}

}  // namespace
}  // namespace game
