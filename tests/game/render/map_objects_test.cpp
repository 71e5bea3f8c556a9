// Figures from pose rows (the game's and fixture rows) and the small animated figures.
#include <gtest/gtest.h>

#include <array>

#include "tests/game/support/draw_kit_record.h"

namespace game_test {
namespace {

// The suffix must stay the last word of the line, since mirrored draws are told apart by it alone.
std::string R(const std::string& tag, int sx, int sy, int w, int h, int x, int y, bool mirrored = false) {
  return "DrawRegion " + tag + " " + std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(w) + " " +
         std::to_string(h) + " " + std::to_string(x) + " " + std::to_string(y) + (mirrored ? " mirrored" : "");
}

class MapObjects : public DrawKitRecord {
 protected:
  void SetUp() override {
    // The base set-up runs first, so the rows written here are the ones the tests see.
    DrawKitRecord::SetUp();
    // The Part's rows of poses 3 and 6, and fixture rows for the others.
    Row(3, {0, 13, 0, 16, 16, 16, 0, 2, 16, 0, 16, 16, 0, 2, -1});
    // Source offsets of 32 stand for the cell at 16 drawn mirrored: column 3 does this for the
    // body and column 8 for the head.
    Row(6, {0, 13, 0, 32, 16, 16, 0, 2, 32, 0, 16, 16, 0, 3, -1});
    // The body's size is zero, so this pose shows a head only.
    Row(20, {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 16, 16, 0, 1, -1});
    Row(24, {0, 13, 0, 0, 16, 6, 0, 6, 0, 0, 16, 16, 0, 1, -1});
    Row(25, {0, 13, 0, 32, 16, 6, 0, 6, 16, 0, 16, 16, 1, 1, -1});
    Row(91, {-2, 4, 15, 0, 17, 10, 0, 0, 0, 0, 16, 16, 0, 1, 5});
    Row(95, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5});
    Row(101, {-4, 2, 50, 50, 25, 25, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    Row(141, {-6, 4, 60, 50, 30, 22, 0, 0, 0, 0, 0, 0, 0, 1, 2});
    Row(161, {-9, 2, 0, 24, 36, 24, 0, 0, 0, 0, 0, 0, 0, 1, 3});
    // The same values as pose 161. The piece over the figure still differs between the two, so it
    // depends on the pose number and not on the row.
    Row(163, {-9, 2, 0, 24, 36, 24, 0, 0, 0, 0, 0, 0, 0, 1, 3});
    Row(220, {-4, 6, 0, 0, 37, 23, 0, 0, 0, 0, 0, 0, 0, 1, 4});
    Row(222, {-6, 4, 74, 0, 37, 23, 0, 0, 0, 0, 0, 0, 0, 1, 4});
    Row(256, {-8, -14, 0, 0, 30, 50, 0, 0, 0, 0, 16, 16, 0, 1, 8});
    Row(281, {-4, -14, 24, 0, 24, 50, 0, 0, 0, 0, 0, 0, 0, 1, 9});
  }
  // Columns 0 and 1 are the body's offset, 2 and 3 its source corner, 4 and 5 its size. Column 7
  // moves the head down. Column 14 is -1 for a body sheet, otherwise the number of the prop sheet.
  static void Row(int pose, const std::array<int16_t, 15>& values) {
    for (int i = 0; i < 15; ++i) G::ConstTablesField02[pose][i] = values[static_cast<size_t>(i)];
  }
};

TEST_F(MapObjects, BodyHeadAndPiecesByPoseRow) {
  struct Case {
    const char* name;
    int face, body, pose;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"pose 3", 5, 10, 3, {R("body10", 0, 16, 16, 16, 99, 61), R("heads0", 16, 80, 16, 16, 99, 49)}},
      {"pose 6 mirrors body and head", 5, 10, 6,
       {R("body10", 0, 16, 16, 16, 99, 61, true), R("heads0", 16, 80, 16, 16, 99, 49, true)}},
      {"body 26 drops the head in poses 0-11", 5, 26, 3,
       {R("body26", 0, 16, 16, 16, 99, 61), R("heads0", 16, 80, 16, 16, 99, 52)}},
      {"body 44 not outside them", 5, 44, 20, {R("heads0", 0, 80, 16, 16, 99, 49)}},
      {"body 52 on the 20 x 18 grid", 5, 52, 24, {R("body52", 0, 0, 20, 8, 97, 59), R("heads0", 0, 80, 16, 16, 99, 53)}},
      {"body 53 mirrored, head first by column 12", 72, 53, 25, {R("body53", 0, 18, 20, 8, 97, 59, true)}},
      {"face 44: small head of block 2", 44, 3, 20, {R("heads0", 64, 224, 16, 16, 99, 49)}},
      {"face 45: large head", 45, 3, 20, {R("heads1", 0, 0, 20, 20, 97, 45)}},
      {"face 61: large head block 1 line 7", 61, 3, 25, {R("heads1", 60, 140, 20, 20, 97, 49),
                                                          R("body3", 0, 16, 16, 6, 99, 61, true)}},
      {"face 72 and body 56: nothing", 72, 56, 3, {}},
      {"prop sheet 0 mirrors from y 50", 0, 0, 101, {R("props0", 50, 25, 25, 25, 95, 50, true)}},
      {"prop sheet 2 does not", 0, 0, 141, {R("props2", 60, 50, 30, 22, 93, 52)}},
      {"poses 91: pieces under and over", 72, 0, 91,
       {R("props5", 0, 24, 17, 34, 98, 39), R("props5", 19, 15, 18, 8, 91, 72), R("props5", 15, 0, 17, 10, 97, 52),
        R("props5", 33, 0, 11, 11, 115, 63), R("props5", 0, 4, 14, 5, 100, 55)}},
      {"pose 95: the piece under only", 72, 0, 95, {R("props5", 0, 24, 17, 34, 98, 39)}},
      {"pose 161", 72, 0, 161, {R("props3", 0, 24, 36, 24, 90, 50), R("props3", 36, 16, 35, 16, 89, 49)}},
      {"pose 163 sits 2 higher", 72, 0, 163, {R("props3", 0, 24, 36, 24, 90, 50), R("props3", 36, 48, 35, 16, 89, 47)}},
      {"pose 220: no piece over", 72, 0, 220, {R("props4", 0, 0, 37, 23, 95, 54)}},
      {"pose 222", 72, 0, 222, {R("props4", 74, 0, 37, 23, 93, 52), R("props4", 47, 0, 10, 7, 86, 68)}},
      {"pose 256", 5, 0, 256,
       {R("props8", 0, 0, 30, 50, 91, 34), R("heads0", 0, 80, 16, 16, 99, 47), R("props8", 127, 32, 8, 15, 86, 66)}},
      {"pose 281", 72, 0, 281, {R("props9", 0, 51, 12, 15, 101, 78), R("props9", 24, 0, 24, 50, 95, 34)}},
      {"an unregistered pose", 5, 10, 300, {}},
  };
  for (const Case& c : cases) {
    G::DrawMapObject(g, 100, 50, c.face, c.body, c.pose, 0);
    EXPECT_EQ(Take(), c.lines) << c.name;
    // The marker is expected even where nothing is drawn, as for pose 300.
    EXPECT_EQ(G::SimTraceMarker, 30060) << c.name;
  }
}

TEST_F(MapObjects, GlowByTickAndTheDebugNumber) {
  G::FrameCounter = 8;
  // Face 72, body 56 and pose 300 draw nothing themselves, so the glow is the only line recorded.
  G::DrawMapObject(g, 100, 50, 72, 56, 300, 1);
  EXPECT_EQ(Take(), (std::vector<std::string>{R("glow", 40, 0, 20, 32, 97, 44)}));
  G::FrameCounter = 9;
  G::DrawMapObjectAtB(g, 100, 50, 72, 56, 300, 2);
  EXPECT_EQ(Take(), (std::vector<std::string>{R("glow", 0, 0, 20, 32, 97, 44)}));
  G::DrawMapObjectDefault(g, 100, 50, 72, 56, 300);
  EXPECT_TRUE(Take().empty());
  G::ConstantsField03 = 1;
  G::DrawMapObject(g, 100, 50, 72, 56, 300, 0);
  // The pose number is drawn four times in white, one pixel to each side, and then in red on top.
  // The red must come last or the outline would cover it, and it stays the context's colour
  // afterwards.
  EXPECT_EQ(Take(), (std::vector<std::string>{"SetColorRgb FFFFFFFF", "DrawString 300 92 48 FFFFFFFF",
                                              "DrawString 300 94 48 FFFFFFFF", "DrawString 300 93 49 FFFFFFFF",
                                              "DrawString 300 93 47 FFFFFFFF", "SetColorRgb FFFF1E1E",
                                              "DrawString 300 93 48 FFFF1E1E"}));
  EXPECT_EQ(g->GetColor(), vmf::DrawContext::PackRgb(255, 30, 30));
}

TEST_F(MapObjects, GamePoseRowsDrawEveryRegisteredPose) {
  // The master data's rows: every registered pose draws without a failure for a small and a
  // large face and for the grid bodies.
  game::GameMain::InitMasterData();
  int drawn = 0;
  for (int pose = 0; pose < 512; ++pose) {
    bool registered = false;
    // A row of fifteen zeros counts as unregistered; one nonzero column is enough to register a
    // pose.
    for (int i = 0; i < 15; ++i) registered |= G::ConstTablesField02[pose][i] != 0;
    if (!registered) continue;
    ++drawn;
    // Faces from 45 up use the large heads, so 50 covers those while 5 and 30 are small. Bodies 52
    // and 53 use the 20 x 18 grid.
    for (const auto& [face, body] : {std::pair{5, 10}, std::pair{50, 52}, std::pair{30, 53}})
      EXPECT_NO_THROW(G::DrawMapObject(g, 100, 100, face, body, pose, 1)) << pose;
  }
  // Keeps the test from passing on an almost empty table: the fifteen rows from SetUp alone stay
  // far below this floor.
  EXPECT_GE(drawn, 160);
}

TEST_F(MapObjects, AnimatedSpriteTypesAndMirroring) {
  struct Case {
    int code, type, tick;
    std::vector<std::string> lines;
  };
  // The shadow moves one pixel left for a mirrored figure. Its y stays 75 even when type 1 lifts
  // the figure.
  const std::string shadow0 = R("panel", 101, 5, 14, 3, 102, 75), shadow1 = R("panel", 101, 5, 14, 3, 101, 75);
  const Case cases[] = {
      {2, 5, 7, {shadow0, R("animated", 0, 26, 17, 26, 100, 50)}},
      {2, 5, 8, {shadow0, R("animated", 68, 26, 17, 26, 100, 50)}},
      {2, 5, 16, {shadow0, R("animated", 85, 26, 17, 26, 100, 50)}},
      {2, 5, 21, {shadow0, R("animated", 102, 26, 17, 26, 100, 50)}},
      {2, 5, 26, {shadow0, R("animated", 85, 26, 17, 26, 100, 50)}},
      {3, 5, 7, {shadow1, R("animated", 0, 26, 17, 26, 100, 50, true)}},
      {0, 2, 5, {shadow0, R("animated", 102, 0, 17, 26, 100, 50)}},
      {0, 4, 3, {shadow0, R("animated", 51, 0, 17, 26, 100, 50)}},
      {0, 3, 40, {shadow0, R("animated", 0, 0, 17, 26, 100, 50)}},
      {0, 9, 40, {shadow0, R("animated", 0, 0, 17, 26, 100, 50)}},
      // Type 1 from the two tables (fixture: cell i mod 7, lift i mod 5), step i = (tick / 2) mod 47.
      {4, 1, 14, {shadow0, R("animated", 0, 52, 17, 26, 100, 48)}},
      {5, 1, 93, {shadow1, R("animated", 68, 52, 17, 26, 100, 49, true)}},
      {4, 1, 94, {shadow0, R("animated", 0, 52, 17, 26, 100, 50)}},
  };
  for (const Case& c : cases) {
    G::DrawAnimatedSprite(g, 100, 50, c.code, c.type, c.tick);
    EXPECT_EQ(Take(), c.lines) << c.code << " " << c.type << " " << c.tick;
  }
}

}  // namespace
}  // namespace game_test
