/*
 * Places walkers on one building tile, runs the encounter scan over them and compares two traces:
 * the bounds of the random draws it asked for and the events it left in the queue. Replayed
 * answers decide whether a draw hits, and 0 is the hit in these tests. Queue, counter and raised
 * flags are static state, so a scan sees what an earlier one left; the tests either reset before
 * each case or use that carry-over on purpose.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "game/state/game_main.h"
#include "tests/game/support/fresh_record.h"
#include "tests/game/support/recording_rand.h"

namespace game {
namespace {

using G = GameMain;
using Event = std::tuple<int32_t, int32_t, int32_t>;

class Encounters : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    G::TileGrid[3][5] = 3;
    G::ObjectGrid[3][5] = 8;
  }
  // Walker a of character row a (role row a) inside building 8 on tile [3][5].
  static void Walker(int32_t a, int32_t characterId, int32_t roleId, int32_t level, int32_t bonusRow,
                     int32_t param2) {
    G::ActorActive[a] = 1;
    if (G::ActorHighWater <= a) G::ActorHighWater = a + 1;
    // A tile is 600 units wide, with X giving the first grid index and Y the second: 2100 / 600 is
    // 3 and 3100 / 600 is 5, the tile that SetUp made building 8.
    G::ActorX[a] = 3 * 600 + 300;
    G::ActorY[a] = 5 * 600 + 100;
    G::ActorsField13[a] = 8;
    G::ActorCharacter[a] = static_cast<int16_t>(a);
    G::ActorBonusRow[a] = static_cast<int8_t>(bonusRow);
    G::CharacterId[a] = characterId;
    // Holds the row of the character's role, not a yes-or-no flag; it links walker to character to
    // role.
    G::CharacterFlag[a] = static_cast<int8_t>(a);
    G::CharacterActor[a] = -1;
    G::CharacterBaseParams[a][2] = static_cast<int8_t>(param2);
    G::RoleId[a] = roleId;
    G::RoleTableField07[a] = static_cast<int8_t>(level);
  }
  // Reads the queue in slot order and removes nothing, so events of earlier scans in the same test
  // show up again.
  static std::vector<Event> Queued() {
    std::vector<Event> out;
    for (int32_t i = 0; i < G::EventQueueType.Length(); ++i)
      if (G::EventQueueType[i] != 0) out.emplace_back(G::EventQueueType[i], G::EventQueueParam[i], G::EventQueueValue[i]);
    return out;
  }
};

TEST_F(Encounters, DrawsOnlyForMatchingCharactersAndRoles) {
  struct Case {
    const char* what;
    int32_t characterId, roleId, level, bonusRow, param2, counter;
    std::vector<int32_t> replay, bounds;
    std::vector<Event> events;
  };
  // Several rows sit on a limit: parameter 43 asks with bound 4 and 44 with bound 10, level 29
  // gets no role draw where 30 does, and the counter needs 60.
  const std::vector<Case> cases = {
      {"character 39", 39, 16, 50, -1, 0, 0, {0}, {2}, {{8, 67, 2}}},
      {"character 39 missed, then its role", 39, 16, 50, -1, 0, 0, {1, 0}, {2, 2}, {{8, 66, 2}}},
      {"role 27 without a bonus row", 1, 27, 50, -1, 0, 60, {}, {}, {}},
      {"role 27 with a bonus row", 1, 27, 50, 0, 0, 0, {0}, {3}, {{8, 65, 2}}},
      {"role 27 missed, the counter fires", 1, 27, 50, 0, 43, 60, {1, 0}, {3, 4}, {{9, 58, 2}}},
      {"below level 30 no role draw", 1, 16, 29, 0, 44, 60, {0}, {10}, {{9, 58, 2}}},
      {"counter at 59", 1, 5, 50, 0, 10, 59, {}, {}, {}},
      {"parameter above 60", 1, 5, 50, 0, 61, 90, {}, {}, {}},
      {"role 13, the last row", 1, 13, 30, -1, 0, 0, {0}, {2}, {{8, 81, 2}}},
      {"a role without a row", 1, 99, 80, -1, 0, 90, {}, {}, {}},
  };
  for (const Case& c : cases) {
    Reset();
    SetUp();
    G::ActorHighWater = 2;  // slots 0 and 1 are free
    // The walker stands behind two free slots, so the 2 in the expected events is its slot and not
    // its place among the active walkers.
    Walker(2, c.characterId, c.roleId, c.level, c.bonusRow, c.param2);
    G::EventInts200[58] = c.counter;
    game_test::RecordingRand rec;
    rec.Replay(c.replay);
    G::RunEncounterScan();
    EXPECT_EQ(rec.Bounds(), c.bounds) << c.what;
    EXPECT_EQ(Queued(), c.events) << c.what;
    if (!c.events.empty() && std::get<0>(c.events[0]) == 9) {
      EXPECT_EQ(G::EventInts200[58], 0) << c.what;
    }
  }
}

TEST_F(Encounters, AHitPassesOverEveryLaterWalkerAndAFlagRaisesOnce) {
  for (int32_t a = 0; a < 3; ++a) Walker(a, 39, 16, 50, -1, 0);
  game_test::RecordingRand rec;
  rec.Replay({0});
  G::RunEncounterScan();
  EXPECT_EQ(rec.Bounds(), std::vector<int32_t>{2});
  EXPECT_EQ(Queued(), (std::vector<Event>{{8, 67, 0}}));
  // Next week the flag is set: the hit still ends the scan, raising nothing.
  rec.draws.clear();
  rec.Replay({0});
  G::RunEncounterScan();
  EXPECT_EQ(rec.Bounds(), std::vector<int32_t>{2});
  EXPECT_EQ(Queued().size(), 1u);
  // The counter encounter does not end the scan; the counter it clears stops a second one.
  for (int32_t a = 0; a < 3; ++a) Walker(a, 1, a == 2 ? 16 : 5, 50, 0, 20);
  G::EventInts200[58] = 60;
  rec.draws.clear();
  rec.Replay({0, 0});
  G::RunEncounterScan();
  // Walker 0 draws with bound 4 and hits, which clears the counter; walker 1 finds it at 0 and
  // draws nothing; walker 2 draws with bound 2 for role 16.
  EXPECT_EQ(rec.Bounds(), (std::vector<int32_t>{4, 2}));
  EXPECT_EQ(Queued(), (std::vector<Event>{{8, 67, 0}, {9, 58, 0}, {8, 66, 2}}));
}

TEST_F(Encounters, OnlyIdleWalkersInsideTheirOwnBuilding) {
  struct Case {
    int32_t x, y, own, busy;
    bool tested;
  };
  // Tile [3][5] is building 8; tile [5][3] is open ground (building -2).
  for (const Case c : {Case{3, 5, 8, 0, true}, Case{3, 5, 7, 0, false}, Case{3, 5, 8, 4, false},
                       Case{5, 3, -2, 0, true}, Case{5, 3, 8, 0, false}, Case{5, 3, -2, 1, false}}) {
    Reset();
    SetUp();
    Walker(0, 39, 1, 0, -1, 0);
    // The last unit of the tile in X and the first in Y, as 2399 / 600 is still 3.
    G::ActorX[0] = c.x * 600 + 599;
    G::ActorY[0] = c.y * 600;
    G::ActorsField13[0] = static_cast<int16_t>(c.own);
    G::ActorsField19[0] = static_cast<int16_t>(c.busy);
    game_test::RecordingRand rec;
    // A miss on the draw for character 39; no other draw follows it here, so one draw means the
    // walker was tested and none that it was passed over.
    rec.Replay({1});
    G::RunEncounterScan();
    EXPECT_EQ(rec.draws.size(), c.tested ? 1u : 0u) << c.x << "," << c.y << " own " << c.own;
  }
}

}  // namespace
}  // namespace game
