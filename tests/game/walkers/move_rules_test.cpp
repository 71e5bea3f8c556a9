// Whether one step is allowed: tile types, building state, passage axis and orientation flag,
// direction codes in and out of range, the type-2 permission and the target flag.
#include <gtest/gtest.h>

#include "runtime/exceptions.h"
#include "tests/game/walkers/walker_map.h"

namespace game_test {
namespace {

// Puts one building or tile on the map for each situation the rules tell apart, so that a case in
// the table is just a pair of named tiles plus the three arguments.
class MoveRules : public WalkerMap {
 protected:
  void SetUp() override {
    WalkerMap::SetUp();
    // Kind rows by passage class: 1 ordinary, 2 passage class 1, 3 passage class 2, 4 class 3.
    for (int32_t row = 1; row <= 4; ++row) {
      Kind(row, row, 2, 0);
      // Rows 1 to 4 get passage classes 0 to 3, and class 0 is an ordinary building.
      G::BuildingKindTableField05[row] = row - 1;
    }
    Place(0, 1, 3, 3, 0, 0);  // ordinary
    Place(1, 1, 3, 4, 2, 0);  // ordinary, closed
    Place(2, 2, 3, 5, 0, 0);  // row axis
    Place(3, 3, 3, 6, 0, 0);  // column axis
    // The orientation flag swaps the axis: class 1 runs along the row when the flag is 0 and along
    // the column when it is 1, and class 2 the other way round.
    Place(4, 2, 3, 7, 0, 1);  // class 1 turned: column axis
    // The state matters for arrivals from open tiles: from the ground this passage is refused, yet
    // from the row-axis passage in slot 2 it can be entered with code 4.
    Place(5, 2, 3, 8, 1, 0);  // row axis, closed
    Place(6, 4, 4, 3, 0, 0);  // a passage class without an axis
    Place(7, 3, 4, 4, 0, 1);  // class 2 turned: row axis
    G::TileGrid[5][4] = 1;
    G::TileGrid[5][5] = 2;
    G::TileGrid[5][6] = 7;
  }
  // The flag is written to the map sprite of the same number as the building slot, which is where
  // these tests expect CanMove to find it.
  static void Place(int32_t slot, int32_t kindRow, int32_t r, int32_t c, int32_t state, int32_t flag) {
    Building(slot, kindRow, r, c, state);
    G::MapSpritesField01[slot] = static_cast<int8_t>(flag);
  }
};

struct Tile {
  int32_t r, c;
};
// The pairs used below are often not neighbours, such as (5, 4) and (3, 5), and are still allowed.
// CanMove judges the two tiles and the code; keeping the step to one tile is up to the caller.
constexpr Tile Ground{5, 3}, RoadT{5, 4}, Two{5, 5}, Other{5, 6};
constexpr Tile Plain{3, 3}, Closed{3, 4}, Rows{3, 5}, Cols{3, 6}, Turned{3, 7}, RowsClosed{3, 8}, NoAxis{4, 3},
    TurnedRows{4, 4};

TEST_F(MoveRules, CaseTable) {
  struct Case {
    const char* what;
    Tile from, to;
    // Integers rather than bools, because a value of 2 has to act like 0 for both the permission
    // and the target flag.
    int32_t type2, code, target;
    bool allowed;
  };
  // A row axis takes codes 2 and 4, a column axis 1 and 3, and 0 passes either. The target flag
  // overrides the axis when coming from a road or a passage, but not from an ordinary building. An
  // ordinary building never leads into another one, even as the target, while a row-axis passage
  // does so when the flag is 1. Stepping from an ordinary building to a road ignores the code, so
  // 7 passes there.
  const Case cases[] = {
      {"ground to road", Ground, RoadT, 0, 3, 0, true},
      {"road to road", RoadT, RoadT, 0, 0, 0, true},
      {"road onto open ground", RoadT, Ground, 0, 0, 1, false},
      {"ground to type 2, not allowed", Ground, Two, 0, 0, 0, false},
      {"road to type 2, allowed", RoadT, Two, 1, 0, 0, true},
      {"type-2 permission counts only as 1", RoadT, Two, 2, 0, 0, false},
      {"type 2 to type 2 always", Two, Two, 0, 0, 0, true},
      {"type 2 to road", Two, RoadT, 0, 0, 0, true},
      {"road onto an unwalkable tile", RoadT, Other, 1, 0, 1, false},
      {"off an unwalkable tile", Other, RoadT, 1, 0, 0, false},
      {"road onto an ordinary building", RoadT, Plain, 0, 0, 0, false},
      {"road onto an ordinary building as the target", RoadT, Plain, 0, 0, 1, true},
      {"target flag counts only as 1", RoadT, Plain, 0, 0, 2, false},
      {"onto a closed building as the target", RoadT, Closed, 0, 0, 1, false},
      {"row axis, code 2", RoadT, Rows, 0, 2, 0, true},
      {"row axis, code 4", RoadT, Rows, 0, 4, 0, true},
      {"row axis, code 1", RoadT, Rows, 0, 1, 0, false},
      {"row axis, code 0 passes both", RoadT, Rows, 0, 0, 0, true},
      {"row axis, code 5", RoadT, Rows, 0, 5, 0, false},
      {"row axis, code -1 (unsigned)", RoadT, Rows, 0, -1, 0, false},
      {"row axis, code -2 as the target", RoadT, Rows, 0, -2, 1, true},
      {"column axis, code 1", RoadT, Cols, 0, 1, 0, true},
      {"column axis, code 2", RoadT, Cols, 0, 2, 0, false},
      {"class 1 turned, code 2", RoadT, Turned, 0, 2, 0, false},
      {"class 1 turned, code 3", RoadT, Turned, 0, 3, 0, true},
      {"class 2 turned, code 4", RoadT, TurnedRows, 0, 4, 0, true},
      {"no axis, code 0", RoadT, NoAxis, 0, 0, 0, false},
      {"no axis as the target", RoadT, NoAxis, 0, 0, 1, true},
      {"type 2 onto a row axis, code 2", Two, Rows, 0, 2, 0, true},
      {"ground onto a closed passage", Ground, RowsClosed, 0, 2, 0, false},
      {"ordinary building to road", Plain, RoadT, 0, 7, 0, true},
      {"ordinary building to type 2", Plain, Two, 0, 0, 0, false},
      {"ordinary building to type 2, allowed", Plain, Two, 1, 0, 0, true},
      {"ordinary building onto ground", Plain, Ground, 0, 0, 0, false},
      {"ordinary building to a row axis, code 2", Plain, Rows, 0, 2, 0, true},
      {"ordinary building to a row axis, code 1, target ignored", Plain, Rows, 0, 1, 1, false},
      {"ordinary into ordinary", Plain, Plain, 0, 0, 1, false},
      {"off a closed building", Closed, RoadT, 0, 0, 0, false},
      {"row axis to road, code 1", Rows, RoadT, 0, 1, 0, false},
      {"row axis to road, code 2", Rows, RoadT, 0, 2, 0, true},
      {"row axis to road, code 0", Rows, RoadT, 0, 0, 0, true},
      {"row axis to road, code 7", Rows, RoadT, 0, 7, 0, false},
      {"row axis to type 2", Rows, Two, 0, 2, 0, false},
      {"row axis into a closed row axis", Rows, RowsClosed, 0, 4, 0, true},
      {"row axis into a column axis", Rows, Cols, 0, 4, 0, false},
      {"row axis into a column axis as the target", Rows, Cols, 0, 4, 1, true},
      {"row axis into an ordinary building", Rows, Plain, 0, 2, 0, false},
      {"row axis into an ordinary building as the target", Rows, Plain, 0, 2, 1, true},
      {"row axis onto ground", Rows, Ground, 0, 2, 0, false},
      {"column axis to road, code 3", Cols, RoadT, 0, 3, 0, true},
      {"column axis to road, code 2", Cols, RoadT, 0, 2, 0, false},
      {"column axis into the turned class 1", Cols, Turned, 0, 1, 0, true},
      {"off a passage without an axis", NoAxis, RoadT, 0, 0, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(G::CanMove(c.from.r, c.from.c, c.to.r, c.to.c, c.type2, c.code, c.target), c.allowed) << c.what;
  // The short form has no code and agrees with code 0 in the table; the directed form takes the
  // code last, and 1 is refused on a row axis as above.
  EXPECT_TRUE(G::CanMoveBasic(RoadT.r, RoadT.c, Rows.r, Rows.c, 0));
  EXPECT_FALSE(G::CanMoveDirected(RoadT.r, RoadT.c, Rows.r, Rows.c, 0, 1));
  EXPECT_FALSE(G::AlwaysFalse());
}

TEST_F(MoveRules, ATileOutsideTheGridsIsTheIndexFailure) {
  // A row of -1 throws instead of answering false, so a caller that probes neighbours at the map
  // edge must test the bounds first.
  EXPECT_THROW(G::CanMove(0, 0, -1, 0, 0, 0, 0), rt::IndexOutOfRangeException);
}

}  // namespace
}  // namespace game_test
