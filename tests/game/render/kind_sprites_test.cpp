// Building-kind pictures, ground kinds, attached parts and the kind card.
#include <gtest/gtest.h>

#include "tests/game/support/draw_kit_record.h"

namespace game_test {
namespace {

// Spells a region draw as the recorder logs it: tag, source corner, size, screen corner. Whole
// lines are compared, so spacing and order must match.
std::string R(const std::string& tag, int sx, int sy, int w, int h, int x, int y) {
  return "DrawRegion " + tag + " " + std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(w) + " " +
         std::to_string(h) + " " + std::to_string(x) + " " + std::to_string(y);
}

class KindSprites : public DrawKitRecord {
 protected:
  // Kind row 2 with the picture columns given.
  static void Kind(int id, int sprite, int w, int h, int ax, int ay, int q0 = 0, int q1 = 0, int footprint = 0) {
    G::BuildingKindId[2] = id;
    G::BuildingKindSpriteId[2] = sprite;
    G::BuildingKindWidth[2] = w;
    G::BuildingKindHeight[2] = h;
    G::BuildingKindAnchorX[2] = ax;
    G::BuildingKindAnchorY[2] = ay;
    G::BuildingKindQuad[2][0] = static_cast<int16_t>(q0);
    G::BuildingKindQuad[2][1] = static_cast<int16_t>(q1);
    // Each call rewrites the quad and footprint too, so an earlier case in the same test leaves
    // nothing behind.
    G::BuildingKindFootprint[2] = footprint;
  }
};

// A picture is centred 30 right of the cell's x and ends 29 below its y, before AX and AY. For 45
// x 60 at (100, 50): x is 100 + 30 - 22 = 108, with 45 / 2 cut to 22, and y is 50 + 29 - 60 = 19.
TEST_F(KindSprites, PicturesAnchorOnTheCellWithTheStripOfKind116) {
  Kind(5, 3, 45, 60, 0, 0);
  G::DrawBuildingKindSprite(g, 100, 50, 2);
  EXPECT_EQ(Take(), std::vector<std::string>{R("kind3", 0, 0, 45, 60, 108, 19)});
  Kind(5, 3, 44, 60, -4, 6);
  G::DrawKindSpriteAt(g, 100, 50, 2);
  EXPECT_EQ(Take(), std::vector<std::string>{R("kind3", 0, 0, 44, 60, 104, 25)});
  Kind(116, 7, 45, 60, 0, 0);
  G::ProgressField35 = 2;
  G::DrawBuildingKindSprite(g, 100, 50, 2);
  EXPECT_EQ(Take(), (std::vector<std::string>{R("kind7", 0, 0, 45, 60, 108, 19), R("props9", 50, 0, 24, 50, 118, 26)}));
}

TEST_F(KindSprites, EveryGroundKind) {
  const std::string d = "decor";
  struct Case {
    int sprite;
    std::vector<std::string> lines;
  };
  // Kinds -12, -13, -14 and -18 take their source corner from the quad, here (7, 9). Where the
  // ground is drawn 4 higher, as in -8 and -9, the two decor pieces rise with it: 31 becomes 27
  // and 46 becomes 42.
  const Case cases[] = {
      {-1, {R("season0", 0, 29, 60, 29, 100, 50)}},
      {-2, {R("season2", 0, 0, 60, 29, 100, 50)}},
      {-3, {R("season1", 60, 0, 60, 29, 100, 50)}},
      {-5, {R("flat15", 0, 0, 60, 29, 100, 50), R(d, 0, 34, 32, 34, 99, 31), R(d, 0, 34, 32, 34, 129, 46)}},
      {-6, {R("season2", 0, 29, 60, 29, 100, 50), R(d, 64, 34, 32, 34, 99, 31), R(d, 64, 34, 32, 34, 129, 46)}},
      {-7, {R("season2", 60, 29, 60, 29, 100, 50), R(d, 0, 68, 32, 34, 99, 31), R(d, 0, 68, 32, 34, 129, 46)}},
      {-8, {R("season0", 0, 29, 60, 29, 100, 46), R(d, 64, 34, 32, 34, 99, 27), R(d, 64, 34, 32, 34, 129, 42)}},
      {-9, {R("flat14", 180, 0, 60, 29, 100, 46), R(d, 64, 68, 32, 34, 99, 27), R(d, 64, 68, 32, 34, 129, 42)}},
      {-12, {R("flat14", 7, 9, 60, 29, 100, 50)}},
      {-13, {R("kind13", 7, 9, 60, 29, 100, 50)}},
      {-14, {R("flat15", 7, 9, 60, 29, 100, 50)}},
      {-15, {R("season0", 0, 58, 60, 29, 100, 46)}},
      {-18, {R("kind30", 7, 9, 60, 29, 100, 50)}},
      {-10, {}},
      {-11, {}},
      {-16, {}},
      {-17, {}},
      {-19, {}},
  };
  for (const Case& c : cases) {
    // Ground kinds sit on the cell's own x: W and AX play no part.
    Kind(5, c.sprite, 60, 29, 13, 0, 7, 9);
    G::DrawBuildingKindSprite(g, 100, 50, 2);
    EXPECT_EQ(Take(), c.lines) << c.sprite;
  }
  // Set only after the loop, because -15 is expected there without decor pieces.
  G::GameFlag772 = 1;
  Kind(5, -15, 60, 29, 0, 0);
  G::DrawBuildingKindSprite(g, 100, 50, 2);
  EXPECT_EQ(Take(), (std::vector<std::string>{R("season0", 0, 58, 60, 29, 100, 46), R(d, 64, 0, 32, 34, 99, 27),
                                              R(d, 64, 0, 32, 34, 129, 42)}));
  // -4 takes the first sloped piece by the slope tables (fixture: A 1, B 2, C -3), without H and AY.
  Kind(5, -4, 60, 80, 0, 9);
  // The picture rule would give y 50 + 29 - 80 + 9 = 8; the expected 47 is 50 plus C, -3.
  G::DrawBuildingKindSprite(g, 100, 50, 2);
  EXPECT_EQ(Take(), std::vector<std::string>{R("season5", 0, 2, 60, 1, 100, 47)});
}

TEST_F(KindSprites, TableLPartsOnlyForPictureKinds) {
  G::TableLCount = 2;
  // Parts are matched by kind id, so entry 1 with id 6 stays out although the count covers it.
  // Fields 01 and 02 are offsets from the picture's corner: 108 + 3 and 19 + 4.
  G::TableLKind[0] = 5;
  G::TableLField01[0] = 3, G::TableLField02[0] = 4, G::TableLField03[0] = 10, G::TableLField04[0] = 11;
  G::TableLField05[0] = 12, G::TableLField06[0] = 13;
  G::TableLKind[1] = 6;
  Kind(5, 3, 45, 60, 0, 0);
  G::DrawBuildingKindSprite(g, 100, 50, 2);
  EXPECT_EQ(Take(), (std::vector<std::string>{R("kind3", 0, 0, 45, 60, 108, 19), R("kind3", 10, 11, 12, 13, 111, 23)}));
  Kind(5, -1, 60, 29, 0, 0);
  G::DrawBuildingKindSprite(g, 100, 50, 2);
  EXPECT_EQ(Take().size(), 1u);
}

TEST_F(KindSprites, KindCardClipsShiftsAndResetsTheClip) {
  // Adds the clip in force at the moment of each draw, which the plain lines do not show.
  g->Recorder = [this](const std::string& line) {
    const rt::Array<int32_t>& c = g->GetClip();
    calls.push_back(line + " @" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
                    std::to_string(c[3]));
  };
  // Each footprint with the cell corner expected for a card at (10, 20).
  const std::pair<int, std::pair<int, int>> shapes[] = {{0, {35, 50}}, {1, {50, 55}}, {2, {20, 55}}, {3, {35, 60}}};
  for (const auto& [shape, cell] : shapes) {
    Kind(5, 3, 60, 60, 0, 0, 0, 0, shape);
    g->ClipRect(0, 0, 50, 50);  // a caller's clip is not restored
    G::DrawKindCard(g, 10, 20, 2);
    const std::vector<std::string> lines = Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R("frame6", 0, 0, 110, 75, 10, 20) + " @0,0,50,50");
    // The card's window is 93 x 59, starting 8 right of and 5 below its corner. The caller's clip
    // ends at 50, which leaves 50 - 18 = 32 by 50 - 25 = 25.
    EXPECT_EQ(lines[1], R("kind3", 0, 0, 60, 60, cell.first, cell.second - 60 + 29) + " @18,25,32,25") << shape;
    const rt::Array<int32_t>& clip = g->GetClip();
    EXPECT_EQ((std::vector<int32_t>{clip[0], clip[1], clip[2], clip[3]}), (std::vector<int32_t>{0, 0, 240, 280}));
  }
  // Without a caller's clip the card's window is the clip.
  Kind(5, 3, 60, 60, 0, 0, 0, 0, 3);
  G::DrawKindCard(g, 10, 20, 2);
  EXPECT_EQ(Take()[1], R("kind3", 0, 0, 60, 60, 35, 29) + " @18,25,93,59");
}

}  // namespace
}  // namespace game_test
