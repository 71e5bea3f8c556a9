/*
 * Checks that a sound request first gets the current music going and then, in mode 1 alone among
 * the modes tried, plays a sound on top. Choosing music is a separate, silent act: it stores a
 * number derived from GameStage, and the next request starts it.
 */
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
    std::vector<std::string> played;
  };
  // The music starts with the first request and keeps playing through the others.
  const Case cases[] = {
      {1, 3, {"2", "jingle 9"}}, {1, 2, {"jingle 8"}}, {1, 5, {"jingle 11"}}, {1, 7, {"13"}}, {1, 1, {"7"}},
      {1, -1, {"5"}},            {0, 4, {}},           {2, 4, {}},            {2, -1, {}},
  };
  // Reading Played() also empties it, so each case sees its own sounds. The number played is the
  // id plus 6: id 3 gives 9.
  for (const Case& c : cases) {
    GameMain::CurrentBgm = 2;
    GameMain::PlaySound(c.mode, c.id);
    EXPECT_TRUE(Playing(2)) << c.mode << ", " << c.id;
    EXPECT_EQ(Played(), c.played) << c.mode << ", " << c.id;
  }
}

TEST_F(FreshRecord, MusicChoicePlaysNothingAndStoresTheStagesMusic) {
  const std::pair<int32_t, int32_t> stages[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}, {7, 0}, {-1, 0}};
  for (const auto& [stage, bgm] : stages) {
    GameMain::GameStage = stage;
    EXPECT_EQ(GameMain::ChooseBgm(), bgm) << stage;
    // A value no stage yields, so the check below proves a store.
    GameMain::CurrentBgm = 9;
    GameMain::PlaySoundById(0, -1);
    EXPECT_EQ(GameMain::CurrentBgm, bgm);
  }
  EXPECT_TRUE(Played().empty());
  // The next keep-alive starts the chosen music.
  GameMain::GameStage = 4;
  GameMain::PlaySoundById(0, -1);
  GameMain::PlaySoundById(1, 7);
  EXPECT_EQ(Played(), (std::vector<std::string>{"3", "13"}));
}

}  // namespace
}  // namespace game
