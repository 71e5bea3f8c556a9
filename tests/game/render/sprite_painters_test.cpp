// The map sprite painters: walker marks and effects by pose, carried items and their offsets,
// companions, mirrored buildings and the kind-116 figure, scaffolds and workers by state and
// timer, decorations and small figures.
#include <gtest/gtest.h>

#include "tests/game/support/draw_kit_record.h"

namespace game_test {
namespace {

// Checks map sprite painting by comparing recorded DrawRegion lines with expected text, so sheet,
// source, size, place and mirroring are pinned together. The fixture puts slot 0 at a known view
// position and gives the poses one simple body piece. A test then sets the sprite kind and the
// global arrays behind it, calls Paint and compares the lines that come back. Their order is the
// drawing order, so it also tells what covers what. Globals keep their values between the steps of
// a test, so later cases build on what earlier ones set.
std::string R(const std::string& tag, int sx, int sy, int w, int h, int x, int y, bool mirrored = false) {
  return "DrawRegion " + tag + " " + std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(w) + " " +
         std::to_string(h) + " " + std::to_string(x) + " " + std::to_string(y) + (mirrored ? " mirrored" : "");
}

// The actor drawn at (x, y): the fixture pose row puts its body piece one left and two up.
std::string F(int x, int y) { return R("body0", 0, 0, 10, 10, x - 1, y - 2); }

// Slot 0 is the sprite under test throughout. It starts as a walker (kind 0), and the later tests
// call Sprite again to make it a building (1), a scaffold (2), a decoration (4 or 5) or a small
// figure (7).
class SpritePainters : public DrawKitRecord {
 protected:
  void SetUp() override {
    DrawKitRecord::SetUp();
    G::ImagesField09 = Sheet("effects");
    G::ImagesField12 = Sheet("site");
    G::ImagesField01 = Sheet("decor5");
    // Array elements are tagged with the name plus their index, so element 1 shows up as "items1"
    // in the recorded lines.
    FillArray(G::ImagesField06, "items");
    FillArray(G::ImagesField07, "small");
    // View places are map places minus the scroll: 110 - 10 = 100 and 100 - 20 = 80.
    G::ScrollX = 10;
    G::ScrollY = 20;
    // Slot 0 at view (100, 80).
    Sprite(0, 0, 110, 100, 20, 30);
    // Every pose draws one body piece at the figure's position (a fixture pose row).
    for (int pose = 0; pose < 300; ++pose) {
      // The same row for poses 0-299 covers the highest pose used below, 286, and means that a
      // shifted figure can't be the work of the pose table.
      const int16_t row[15] = {0, 0, 0, 0, 10, 10, 0, 0, 0, 0, 0, 0, 0, 1, -1};
      for (int i = 0; i < 15; ++i) G::ConstTablesField02[pose][i] = row[i];
    }
  }
  // Also puts the lift back to 0. The source place, the mirror flag and the links to building or
  // actor data stay as they were, so a test sets those itself.
  static void Sprite(int s, int kind, int x, int y, int w, int h) {
    G::MapSpritesField04[s] = static_cast<int8_t>(kind);
    G::MapSpriteX[s] = x;
    G::MapSpriteY[s] = y;
    G::MapSpritesField11[s] = static_cast<int16_t>(w);
    G::MapSpritesField12[s] = static_cast<int16_t>(h);
    G::MapSpritesField15[s] = 0;
  }
  std::vector<std::string> Paint(int s = 0) {
    G::PaintMapSprite(g, s);
    return Only("DrawRegion");
  }
  // The figure's own piece: its place tells where the actor was drawn.
  static bool IsFigure(const std::string& l) { return l.rfind("DrawRegion body", 0) == 0; }
};

// For pose 170 the effect needs both a lift and a timer: it shows at lift 5 with timer 1, but not
// at lift 0 or 16, nor with timer 0. The mark stays at y 101 in all four cases. Pose 283 has mark
// and effect at lift 99 and neither at lift 100.
TEST_F(SpritePainters, MarksAndEffectsByPose) {
  G::AnimCounterB = 0;  // two-frame: B; three-frame: A
  const struct {
    int pose, lift, timer;
    std::vector<std::string> extra;
  } cases[] = {
      {170, 5, 1, {R("panel", 144, 0, 19, 5, 98, 101), R("effects", 55, 0, 69, 43, 76, 80)}},
      {170, 0, 1, {R("panel", 144, 0, 19, 5, 98, 101)}},
      {170, 16, 1, {R("panel", 144, 0, 19, 5, 98, 101)}},
      {170, 5, 0, {R("panel", 144, 0, 19, 5, 98, 101)}},
      {181, 0, 0, {R("panel", 144, 0, 19, 5, 98, 99)}},
      {195, 0, 0, {R("panel", 144, 5, 18, 7, 98, 99)}},
      {205, 0, 0, {R("panel", 144, 5, 18, 7, 98, 99)}},
      {225, 3, 1, {R("panel", 144, 0, 19, 5, 98, 99), R("effects", 55, 0, 69, 43, 76, 80)}},
      {283, 99, 0, {R("panel", 144, 0, 19, 5, 98, 107), R("effects", 0, 0, 55, 38, 80, 88)}},
      {283, 100, 0, {}},
      {12, 0, 0, {}},
  };
  for (const auto& c : cases) {
    G::ActorsField09[0] = static_cast<int16_t>(c.pose);
    G::MapSpritesField15[0] = static_cast<int16_t>(c.lift);
    G::ActorTimer[0] = static_cast<int8_t>(c.timer);
    std::vector<std::string> marks;
    // Figure and head pieces are dropped here, so an empty list means no mark and no effect, not
    // that nothing was painted.
    for (const std::string& l : Paint())
      if (!IsFigure(l) && l.rfind("DrawRegion heads", 0) != 0) marks.push_back(l);
    EXPECT_EQ(marks, c.extra) << c.pose << " lift " << c.lift;
  }
  // The effects' other frames.
  G::ActorsField09[0] = 170;
  G::MapSpritesField15[0] = 5;
  G::ActorTimer[0] = 1;
  G::AnimCounterB = 2;
  // Index 1 of the unfiltered list: the mark comes first, then the effect, so both lie under the
  // figure.
  EXPECT_EQ(Paint()[1], R("effects", 124, 0, 88, 48, 65, 77));
  G::ActorsField09[0] = 283;
  G::MapSpritesField15[0] = 0;
  // Pose 283 has three frames: counter 0 gave the 55x38 piece in the table, 2 gives 69x43 and 4
  // gives 88x48. Pose 170 is already at the 88x48 piece at counter 2.
  G::AnimCounterB = 2;
  EXPECT_EQ(Paint()[1], R("effects", 55, 0, 69, 43, 76, 86));
  G::AnimCounterB = 4;
  EXPECT_EQ(Paint()[1], R("effects", 124, 0, 88, 48, 65, 83));
}

TEST_F(SpritePainters, CarriedItemsAndOffsets) {
  // The item is found through a chain: the actor's flag is on, its bonus row is 2, and badge 1 of
  // that row selects the sheet "items1". The id of the same row decides between the kind 3 layout
  // and the other one.
  G::ActorsField53[0] = 1;
  G::ActorBonusRow[0] = 2;
  G::ParamBonusBadge[2] = 1;
  const struct {
    int itemKind, pose;
    std::vector<std::string> lines;
  } cases[] = {
      // Another kind: the actor leans 4 left and 2 up; the item in front, mirrored for poses 6-11.
      {5, 7, {F(96, 78), R("items1", 18, 19, 18, 19, 103, 89, true)}},
      {5, 1, {F(96, 78), R("items1", 18, 0, 18, 19, 103, 89)}},
      // Kind 3: behind the actor in poses 6-11, in front in 0-5; the actor not offset.
      {3, 10, {R("items1", 0, 57, 18, 19, 103, 78), F(100, 80)}},
      {3, 7, {R("items1", 0, 38, 18, 19, 93, 78), F(100, 80)}},
      {3, 1, {F(100, 80), R("items1", 0, 0, 18, 19, 101, 78)}},
      {3, 4, {F(100, 80), R("items1", 0, 19, 18, 19, 93, 78)}},
      // Special poses carry nothing visible and are not offset.
      {5, 12, {F(100, 80)}},
  };
  // In the kind 3 cases the source row moves down 19 for every three poses: pose 1 reads row 0,
  // pose 4 row 19, pose 7 row 38 and pose 10 row 57.
  for (const auto& c : cases) {
    G::ParamBonusId[2] = c.itemKind;
    G::ActorsField09[0] = static_cast<int16_t>(c.pose);
    std::vector<std::string> lines;
    for (const std::string& l : Paint())
      if (l.rfind("DrawRegion heads", 0) != 0) lines.push_back(l);
    EXPECT_EQ(lines, c.lines) << c.itemKind << " pose " << c.pose;
  }
  // Items are never lifted; the actor is.
  G::ParamBonusId[2] = 5;
  G::ActorsField09[0] = 1;
  // With lift 7 the leaning actor goes from y 78 to 71, while the item keeps the y 89 it had
  // without a lift.
  G::MapSpritesField15[0] = 7;
  const std::vector<std::string> lines = Paint();
  EXPECT_EQ(lines.back(), R("items1", 18, 0, 18, 19, 103, 89));
  EXPECT_EQ(lines.front(), F(96, 71));
}

// The companion has its own map position, so (60, 70) becomes (50, 50) in the view. Order 0 draws
// it before the actor, 1 after, and 2 leaves it out. Position (0, 0) means no companion, but a
// zero x alone does not: (0, 5) is still drawn, at (-10, -15).
TEST_F(SpritePainters, CompanionsBeforeOrAfter) {
  G::ActorsField09[0] = 3;
  G::ActorsField56[0] = 5;
  const struct {
    int x, y, order;
    std::vector<std::string> lines;
  } cases[] = {
      {60, 70, 0, {F(50, 50), F(100, 80)}},
      {60, 70, 1, {F(100, 80), F(50, 50)}},
      {60, 70, 2, {F(100, 80)}},
      {0, 0, 0, {F(100, 80)}},
      {0, 5, 0, {F(-10, -15), F(100, 80)}},
  };
  for (const auto& c : cases) {
    G::ActorsField54[0] = c.x;
    G::ActorsField55[0] = c.y;
    G::ActorsField57[0] = static_cast<int8_t>(c.order);
    std::vector<std::string> figures;
    for (const std::string& l : Paint())
      if (IsFigure(l)) figures.push_back(l);
    EXPECT_EQ(figures, c.lines) << c.x << " " << c.y << " " << c.order;
  }
  // The translucent painter draws the same figures without marks or items.
  G::ActorsField54[0] = 60;
  G::ActorsField55[0] = 70;
  G::ActorsField57[0] = 1;
  // Pose 170 gets a mark from PaintMapSprite, so the exact two-line match shows that this painter
  // leaves it out.
  G::ActorsField09[0] = 170;
  G::ActorsField53[0] = 1;
  G::PaintTranslucentWalker(g, 0);
  std::vector<std::string> lines;
  for (const std::string& l : Only("DrawRegion"))
    if (l.rfind("DrawRegion heads", 0) != 0) lines.push_back(l);
  EXPECT_EQ(lines, (std::vector<std::string>{F(100, 80), F(50, 50)}));
}

TEST_F(SpritePainters, BuildingsMirroredAndTheKind116Figure) {
  Sprite(0, 1, 110, 100, 40, 30);
  G::MapSpritesField05[0] = 4;  // kind row
  G::MapSpritesField06[0] = 6;  // building slot
  G::MapSpritesField07[0] = 11;
  G::MapSpritesField08[0] = 12;
  // The slot's sprite id picks the sheet, here "kind3", as long as the sprite id of its kind is
  // not negative.
  G::BuildingSpriteId[6] = 3;
  G::BuildingKind[6] = 4;
  G::BuildingKindSpriteId[4] = 0;
  EXPECT_EQ(Paint(), (std::vector<std::string>{R("kind3", 11, 12, 40, 30, 100, 80)}));
  G::MapSpritesField01[0] = 1;
  EXPECT_EQ(Paint(), (std::vector<std::string>{R("kind3", 11, 12, 40, 30, 100, 80, true)}));
  // Mirroring must not leak into the context, or whatever is drawn next would come out flipped
  // too.
  EXPECT_EQ(g->Flags, 0);
  // Kind 116: its figure unless an actor of state 2 in pose 280-285 is attached to the building.
  G::BuildingKindId[4] = 116;
  G::ProgressField35 = 2;
  G::ActorHighWater = 1;
  G::ActorActive[0] = 1;
  G::ActorsField19[0] = 2;
  G::ActorsField14[0] = 6;
  // Poses 280 and 285 are both ends of the range that hides the figure. One pose further, or the
  // same pose attached to building 5 instead of 6, brings it back.
  const struct {
    int pose, building;
    bool figure;
  } cases[] = {{285, 6, false}, {280, 6, false}, {286, 6, true}, {285, 5, true}};
  for (const auto& c : cases) {
    G::ActorsField09[0] = static_cast<int16_t>(c.pose);
    G::ActorsField14[0] = static_cast<int16_t>(c.building);
    const std::vector<std::string> lines = Paint();
    EXPECT_EQ(lines.size(), c.figure ? 2u : 1u) << c.pose;
    // The figure stands 10 right of and 7 below the building's corner, and is mirrored here
    // because the building's mirror flag is still set.
    if (c.figure) EXPECT_EQ(lines[1], R("props9", 50, 0, 24, 50, 110, 87, true));
  }
  // Negative sprite ids: the special sheets, never mirrored.
  G::BuildingKindQuad[4][0] = 7;
  G::BuildingKindQuad[4][1] = 8;
  // The mirror flag, kind 116 and the actor attached to building 5 all carry over from above, so a
  // single unmirrored line shows that a negative id skips both the mirroring and the extra figure.
  // The source place now comes from the kind's quad, 7 and 8, not from the sprite's 11 and 12.
  G::BuildingKindSpriteId[4] = -12;
  EXPECT_EQ(Paint(), (std::vector<std::string>{R("flat14", 7, 8, 40, 30, 100, 80)}));
  G::BuildingKindSpriteId[4] = -14;
  EXPECT_EQ(Paint(), (std::vector<std::string>{R("flat15", 7, 8, 40, 30, 100, 80)}));
  // Between -12 and -14, yet without a sheet of its own: nothing is painted.
  G::BuildingKindSpriteId[4] = -13;
  EXPECT_TRUE(Paint().empty());
}

// The building's state sets the height of the scaffold piece, and state and timer together choose
// the worker's piece and place. In state 1 with 100 stage ticks there is no worker at timer 85 but
// one at 75; in state 4 the worker is there at 15 and gone at 14. States 2 and 5 at timer 25 use
// the same worker piece, five pixels apart in y. State 5 still issues its scaffold call, with
// height 0.
TEST_F(SpritePainters, ScaffoldAndWorkerByStateAndTimer) {
  Sprite(0, 2, 110, 100, 60, 60);
  G::MapSpritesField05[0] = 4;
  G::MapSpritesField06[0] = 6;
  G::MapSpritesField08[0] = 40;
  G::BuildingKind[6] = 4;
  G::BuildingKindStageTicks[4] = 100;
  // P = (122, 80 + H + e).
  const struct {
    int state, timer;
    std::vector<std::string> lines;
  } cases[] = {
      {1, 85, {R("site", 0, 40, 60, 53, 100, 80)}},
      {1, 75, {R("site", 0, 40, 60, 53, 100, 80), R("site", 77, 0, 15, 30, 122, 73)}},
      {1, 65, {R("site", 0, 40, 60, 53, 100, 80), R("site", 61, 27, 15, 30, 122, 67)}},
      {1, 55, {R("site", 0, 40, 60, 53, 100, 80), R("site", 61, 27, 15, 30, 122, 67)}},
      {1, 5, {R("site", 0, 40, 60, 53, 100, 80), R("site", 77, 0, 15, 30, 122, 71)}},
      {2, 25, {R("site", 0, 40, 60, 55, 100, 80), R("site", 61, 58, 32, 30, 120, 75)}},
      {3, 65, {R("site", 0, 40, 60, 47, 100, 80), R("site", 61, 89, 32, 30, 107, 73)}},
      {4, 15, {R("site", 0, 40, 60, 41, 100, 80), R("site", 61, 0, 15, 26, 122, 83)}},
      {4, 14, {R("site", 0, 40, 60, 41, 100, 80)}},
      {10, 15, {R("site", 0, 40, 60, 45, 100, 80), R("site", 61, 27, 15, 30, 122, 125)}},
      {5, 25, {R("site", 0, 40, 60, 0, 100, 80), R("site", 61, 58, 32, 30, 120, 80)}},
  };
  for (const auto& c : cases) {
    G::BuildingState[6] = static_cast<int8_t>(c.state);
    G::BuildingTimer[6] = c.timer;
    EXPECT_EQ(Paint(), c.lines) << c.state << " t " << c.timer;
  }
  // Footprint 3: three more cells first, everything 30 further.
  G::BuildingKindFootprint[4] = 3;
  G::BuildingState[6] = 4;
  // Timer 0 in state 4 has no worker, so the list holds just the four scaffold cells. They form a
  // diamond with steps of 30 across and 15 down, drawn from the top cell (130, 80) to the bottom
  // one (130, 110).
  G::BuildingTimer[6] = 0;
  EXPECT_EQ(Paint(), (std::vector<std::string>{R("site", 0, 40, 60, 41, 130, 80), R("site", 0, 40, 60, 41, 100, 95),
                                               R("site", 0, 40, 60, 41, 160, 95),
                                               R("site", 0, 40, 60, 41, 130, 110)}));
  // Class 5 and 6, kind 28 and negative sprite ids.
  G::BuildingKindClass[4] = 5;
  // The footprint is still 3, but class 5 draws one piece of its own at x 100, neither repeated
  // nor moved by 30.
  EXPECT_EQ(Paint(), (std::vector<std::string>{R("site", 0, 198, 60, 31, 100, 102)}));
  G::BuildingKindClass[4] = 0;
  G::BuildingKindId[4] = 28;
  // Kind 28 takes its size from the row looked up by id, 28 to 9, and not from the building's own
  // kind row 4. That gives the 44x33 piece.
  G::BuildingKindRowOfId[28] = 9;
  G::BuildingKindWidth[9] = 44;
  G::BuildingKindHeight[9] = 33;
  EXPECT_EQ(Paint(), (std::vector<std::string>{R("kind23", 0, 0, 44, 33, 100, 97)}));
  G::BuildingKindId[4] = 0;
  G::BuildingKindSpriteId[4] = -1;
  EXPECT_TRUE(Paint().empty());
}

// Both decoration kinds copy the sprite's own source place and size and differ in the sheet and in
// the trace marker they leave.
TEST_F(SpritePainters, DecorationsOnlyWithTheFlag) {
  for (int kind : {4, 5}) {
    Sprite(0, kind, 110, 100, 20, 30);
    G::MapSpritesField07[0] = 3;
    G::MapSpritesField08[0] = 4;
    G::GameFlag772 = 0;
    EXPECT_TRUE(Paint().empty());
    G::GameFlag772 = 1;
    EXPECT_EQ(Paint(), (std::vector<std::string>{R(kind == 4 ? "decor" : "decor5", 3, 4, 20, 30, 100, 80)}));
    EXPECT_EQ(G::SimTraceMarker, kind == 4 ? 10070 : 10080);
  }
  // The slot is still kind 5 with the flag on, so a null sheet must end in no drawing and no
  // exception.
  G::ImagesField01 = nullptr;
  EXPECT_TRUE(Paint().empty());
}

// The sheet comes through a link: the sprite's entry 2 holds 1, hence "small1". Lift 3 raises the
// figure from y 80 to 77, while its mark stays at y 90.
TEST_F(SpritePainters, SmallFiguresStepMirrorAndHideInEditModes) {
  Sprite(0, 7, 110, 100, 18, 19);
  G::MapSpritesField03[0] = 2;
  G::ProgressField03[2] = 1;
  G::MapSpritesField15[0] = 3;
  const struct {
    int counter, row;
    std::vector<std::string> lines;
  } cases[] = {
      {0, 19, {R("panel", 101, 0, 14, 4, 102, 90), R("small1", 0, 19, 18, 19, 100, 77)}},
      {3, 0, {R("panel", 101, 0, 14, 4, 102, 90), R("small1", 36, 0, 18, 19, 100, 77)}},
      {9, 38, {R("panel", 101, 0, 14, 4, 102, 90), R("small1", 18, 19, 18, 19, 100, 77, true)}},
      {6, 57, {R("panel", 101, 0, 14, 4, 102, 90), R("small1", 0, 0, 18, 19, 100, 77, true)}},
  };
  // Counters 0 and 6 use source column 0, counter 3 uses 36 and counter 9 uses 18. Rows 38 and 57
  // have no art of their own here: they are drawn from rows 19 and 0, mirrored.
  for (const auto& c : cases) {
    G::AnimCounterB = c.counter;
    G::MapSpritesField08[0] = static_cast<int16_t>(c.row);
    EXPECT_EQ(Paint(), c.lines) << c.counter << " " << c.row;
  }
  for (int mode : {1, 3, 4}) {
    G::SimMode = mode;
    EXPECT_TRUE(Paint().empty()) << mode;
  }
  // Mode 2 lies between the hiding modes but still shows the mark and the figure.
  G::SimMode = 2;
  EXPECT_EQ(Paint().size(), 2u);
}

}  // namespace
}  // namespace game_test
