#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/game_main.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

using game_test::FreshRecord;

TEST_F(FreshRecord, SoundRequestsKeepTheMusicThenPlayBySoundId) {
  struct Case {
    int32_t mode, id;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {1, 3, {"PlayMusic 2", "PlayJingle 9"}},  {1, 2, {"PlayMusic 2", "PlayJingle 8"}},
      {1, 5, {"PlayMusic 2", "PlayJingle 11"}}, {1, 7, {"PlayMusic 2", "PlaySound 13"}},
      {1, 1, {"PlayMusic 2", "PlaySound 7"}},   {1, -1, {"PlayMusic 2", "PlaySound 5"}},
      {0, 4, {"PlayMusic 2"}},                  {2, 4, {"PlayMusic 2"}},
      {2, -1, {"PlayMusic 2"}},
  };
  for (const Case& c : cases) {
    App().Calls.clear();
    GameMain::CurrentBgm = 2;
    GameMain::PlaySound(c.mode, c.id);
    EXPECT_EQ(App().Calls, c.calls) << c.mode << ", " << c.id;
  }
}

TEST_F(FreshRecord, MusicChoicePlaysNothingAndStoresTheStagesMusic) {
  const std::pair<int32_t, int32_t> stages[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}, {7, 0}, {-1, 0}};
  for (const auto& [stage, bgm] : stages) {
    GameMain::GameStage = stage;
    EXPECT_EQ(GameMain::ChooseBgm(), bgm) << stage;
    GameMain::CurrentBgm = 9;
    GameMain::PlaySoundById(0, -1);
    EXPECT_EQ(GameMain::CurrentBgm, bgm);
  }
  EXPECT_TRUE(App().Calls.empty());
  // The next keep-alive starts the chosen music.
  GameMain::GameStage = 4;
  GameMain::PlaySoundById(0, -1);
  GameMain::PlaySoundById(1, 7);
  EXPECT_EQ(App().Calls, (std::vector<std::string>{"PlayMusic 3", "PlaySound 13"}));
}

}  // namespace
}  // namespace game
