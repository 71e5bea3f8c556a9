// The world render: statics it writes, the sky, the stable depth sort on the kept order, culling
// at the exact view bounds (with a lift), the translucent pass, the selection marker, the
// footprint highlight by shape, and a failing painter.
#include <gtest/gtest.h>

#include "framework/input/touch_layer.h"
#include "tests/game/support/draw_kit_record.h"

namespace game_test {
namespace {

std::string R(const std::string& tag, int sx, int sy, int w, int h, int x, int y) {
  return "DrawRegion " + tag + " " + std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(w) + " " +
         std::to_string(h) + " " + std::to_string(x) + " " + std::to_string(y);
}

class WorldRender : public DrawKitRecord {
 protected:
  void SetUp() override {
    DrawKitRecord::SetUp();
    scene = rt::New<game::GameMain>();
    scene->ButtonLayer = rt::New<vmf::TouchLayer>(240, 280);
    G::ZoomPercent = 100;
    G::MapRows = G::MapCols = 10;
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 10; ++c) G::TileGrid[r][c] = 0;
    G::ScrollX = G::ScrollY = 0;
    G::MapSpriteHighWater = 0;
    G::SelectedObject = -1;
    G::SelectedObjectKind = -1;
  }
  void TearDown() override {
    scene = nullptr;
    DrawKitRecord::TearDown();
  }
  // A building sprite whose picture tags its slot by source x.
  static void Building(int s, int x, int y, int w, int h, int depth = 0) {
    G::MapSpriteInUse[s] = 1;
    G::MapSpritesField14[s] = 1;
    G::MapSpritesField04[s] = 1;
    G::MapSpriteX[s] = x;
    G::MapSpriteY[s] = y;
    G::MapSpritesField11[s] = static_cast<int16_t>(w);
    G::MapSpritesField12[s] = static_cast<int16_t>(h);
    G::MapSpritesField13[s] = static_cast<int16_t>(depth);
    G::MapSpritesField05[s] = 0;
    G::MapSpritesField06[s] = 0;
    G::MapSpritesField07[s] = static_cast<int16_t>(s);
  }
  // Slots in drawing order, from the building pictures drawn.
  std::vector<int> Drawn() {
    std::vector<int> out;
    for (const std::string& l : Only("DrawRegion kind0 ")) out.push_back(std::stoi(l.substr(17)));
    return out;
  }
  bool Render() { return G::RenderWorld(*scene, g, nullptr); }
  rt::Ref<game::GameMain> scene;
};

TEST_F(WorldRender, WritesItsStaticsAndFillsTheSkyOverTheView) {
  G::ZoomPercent = 60;
  G::WorldDirty = 0;
  G::ScrollX = -33;
  G::ScrollY = 12;
  G::ScreenWidth = 240;
  G::ScreenHeight = 280;
  EXPECT_TRUE(Render());
  EXPECT_EQ(G::ViewWidthLogical, 400);
  EXPECT_EQ(G::ViewHeightLogical, 466);
  // The host size the tick latched is left alone: the edge scroll reads it after the draw.
  EXPECT_EQ(G::ScreenWidth, 240);
  EXPECT_EQ(G::ScreenHeight, 280);
  EXPECT_EQ(G::WorldDirty, 1);
  EXPECT_EQ(G::ProgressField50, -33);
  EXPECT_EQ(G::ProgressField51, 12);
  EXPECT_EQ(G::SimTraceMarker, 10600);
  const std::vector<std::string> fills = Only("FillRect");
  ASSERT_FALSE(fills.empty());
  EXPECT_NE(fills[0].find("400"), std::string::npos) << fills[0];
}

TEST_F(WorldRender, TheSortIsStableOnTheKeptOrder) {
  // Keys: slot 0: 50, slot 1: 40, slot 2: 50, slot 3: 10 (depth offset).
  Building(0, 0, 50, 10, 10);
  Building(1, 0, 40, 10, 10);
  Building(2, 0, 50, 10, 10);
  Building(3, 0, 60, 10, 10, -50);
  G::MapSpriteHighWater = 4;
  for (int i = 0; i < 4; ++i) G::MapSpritesField02[i] = static_cast<int16_t>(i);
  Render();
  EXPECT_EQ(Drawn(), (std::vector<int>{3, 1, 0, 2}));
  // Equal keys keep the previous render's order, whatever their slot numbers.
  G::MapSpritesField02[2] = 2;
  G::MapSpritesField02[3] = 0;
  Render();
  EXPECT_EQ(Drawn(), (std::vector<int>{3, 1, 2, 0}));
  EXPECT_EQ(G::MapSpritesField02[2], 2);
}

TEST_F(WorldRender, CullingAtTheExactBoundsWithTheLift) {
  const struct {
    int x, y, w, h, lift;
    bool drawn;
  } cases[] = {
      {-10, 50, 10, 10, 0, true},   // sx + w = 0
      {-11, 50, 10, 10, 0, false},  // sx + w = -1
      {239, 50, 10, 10, 0, true},   {240, 50, 10, 10, 0, false},  // sx = VW
      {0, -9, 10, 10, 0, true},     {0, -10, 10, 10, 0, false},   // sy - lift + h = 0
      {0, 279, 10, 10, 0, true},    {0, 280, 10, 10, 0, false},   // sy - lift = VH
      {0, 289, 10, 10, 10, true},   {0, 0, 10, 10, 10, false},    // lifted rectangle
  };
  G::MapSpriteHighWater = 1;
  G::MapSpritesField02[0] = 0;
  for (const auto& c : cases) {
    Building(0, c.x, c.y, c.w, c.h);
    G::MapSpritesField15[0] = static_cast<int16_t>(c.lift);
    Render();
    EXPECT_EQ(Drawn().size(), c.drawn ? 1u : 0u) << c.x << " " << c.y << " " << c.lift;
  }
  // Not in use or not shown: skipped.
  G::MapSpritesField15[0] = 0;
  Building(0, 0, 50, 10, 10);
  G::MapSpritesField14[0] = 0;
  Render();
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(WorldRender, TheTranslucentPassDrawsWalkersOnlyWithTheFlag) {
  G::MapSpriteHighWater = 2;
  G::MapSpritesField02[0] = 0;
  G::MapSpritesField02[1] = 1;
  Building(0, 0, 50, 10, 10);
  Building(1, 20, 60, 10, 10);
  G::MapSpritesField04[1] = 0;  // a walker
  G::MapSpritesField03[1] = 0;
  G::ActorsField09[0] = 3;
  const int16_t row[15] = {0, 13, 0, 16, 16, 16, 0, 2, 16, 0, 16, 16, 0, 2, -1};
  for (int i = 0; i < 15; ++i) G::ConstTablesField02[3][i] = row[i];
  auto figureDraws = [&] {
    int n = 0;
    for (const std::string& l : Take())
      if (l.rfind("DrawRegion body", 0) == 0 || l.rfind("DrawRegion heads", 0) == 0) ++n;
    return n;
  };
  G::GameFlag772 = 0;
  Render();
  const int once = figureDraws();
  ASSERT_GT(once, 0);
  G::GameFlag772 = 1;
  Render();
  EXPECT_EQ(figureDraws(), 2 * once);
  EXPECT_EQ(g->GetBlendMode(), 0);
  G::GameFlag772 = 2;
  Render();
  EXPECT_EQ(figureDraws(), once);
}

TEST_F(WorldRender, SelectionMarkerAboveTheLiftedSprite) {
  G::MapSpriteHighWater = 1;
  G::MapSpritesField02[0] = 0;
  Building(0, 40, 60, 10, 10);
  G::MapSpritesField15[0] = 5;
  G::SelectedObject = 0;
  Render();
  EXPECT_EQ(Only("DrawRegion panel 122 "), (std::vector<std::string>{R("panel", 122, 0, 10, 16, 44, 38)}));
  // A walker whose row holds a value of 1 or more shows none; neither does a mode other than 0.
  G::MapSpritesField04[0] = 0;
  G::MapSpritesField17[0][5] = 1;
  Render();
  EXPECT_TRUE(Only("DrawRegion panel 122 ").empty());
  G::MapSpritesField17[0][5] = 0;
  G::SimMode = 4;
  Render();
  EXPECT_TRUE(Only("DrawRegion panel 122 ").empty());
}

// Sky 0, sprites 2 (the ground is 1), and what lies over every sprite 3: the layer clears the depth
// between orders, so a see-through sheet's clear texels drawn there cannot hide a sprite.
TEST_F(WorldRender, WhatLiesOverTheSpritesIsDrawnInAnOrderOfItsOwn) {
  G::MapSpritesField02[0] = 0;
  G::MapSpriteHighWater = 1;
  Building(0, 40, 60, 10, 10);
  G::SelectedObject = 0;
  std::vector<std::string> drawn;
  g->Recorder = [this, &drawn](const std::string& line) {
    if (line.rfind("DrawRegion", 0) == 0 || line.rfind("FillRect", 0) == 0)
      drawn.push_back(line.substr(0, line.find(' ', 11)) + " @" + std::to_string(g->GetRenderTarget().GetOrder()));
  };
  Render();
  EXPECT_EQ(drawn, (std::vector<std::string>{"FillRect 0 0 @0", "DrawRegion kind0 @2", "DrawRegion panel @3"}));
}

TEST_F(WorldRender, FootprintHighlightPerShape) {
  // Building slot 3 with its origin at (5, 3); the cursor on (5, 4), height 41 (level 2, shape 1).
  G::CursorRow = 5;
  G::CursorCol = 4;
  G::CursorVisible = 1;
  G::SelectedObjectKind = 3;
  G::TileGrid[5][4] = 3;
  G::ObjectGrid[5][4] = 3;
  G::HeightGrid[5][4] = 41;
  G::BuildingKind[3] = 7;
  G::BuildingRow[3] = 5;
  G::BuildingCol[3] = 3;
  G::WorldConstTables[1][0] = 2;
  G::WorldConstTables[1][1] = -3;
  G::FrameCounter = 10;  // the second frame: f = 62
  // X = 60 + 2 = 62, B = 120 - 30 - 3 = 87.
  const std::pair<int, std::vector<std::string>> cases[] = {
      {0, {R("frame4", 62, 0, 60, 29, 62, 63)}},
      {1,
       {R("frame4", 78, 15, 28, 14, 78, 78), R("frame4", 106, 0, 16, 29, 106, 63), R("frame4", 78, 0, 28, 15, 48, 48),
        R("frame4", 62, 0, 16, 29, 32, 48)}},
      {2,
       {R("frame4", 78, 15, 28, 14, 78, 78), R("frame4", 106, 0, 16, 29, 136, 48), R("frame4", 78, 0, 28, 15, 108, 48),
        R("frame4", 62, 0, 16, 29, 62, 63)}},
      {3,
       {R("frame4", 78, 15, 28, 14, 78, 78), R("frame4", 106, 0, 16, 29, 136, 48), R("frame4", 78, 0, 28, 15, 78, 33),
        R("frame4", 62, 0, 16, 29, 32, 48)}},
      {4, {}},
  };
  for (const auto& [fp, lines] : cases) {
    G::BuildingKindFootprint[7] = fp;
    Render();
    EXPECT_EQ(Only("DrawRegion frame4"), lines) << fp;
  }
  // Not drawn on the border rows or on a tile of another type.
  G::BuildingKindFootprint[7] = 0;
  for (int row : {1, 8}) {
    G::CursorRow = row;
    G::TileGrid[row][4] = 3;
    G::ObjectGrid[row][4] = 3;
    Render();
    EXPECT_TRUE(Only("DrawRegion frame4").empty()) << row;
  }
  G::CursorRow = 5;
  G::TileGrid[5][4] = 1;
  Render();
  EXPECT_TRUE(Only("DrawRegion frame4").empty());
}

TEST_F(WorldRender, AFailingPainterEndsTheRenderButResetsTheClip) {
  G::MapSpriteHighWater = 2;
  G::MapSpritesField02[0] = 0;
  G::MapSpritesField02[1] = 1;
  Building(0, 0, 50, 10, 10);
  Building(1, 0, 60, 10, 10);
  G::MapSpritesField05[0] = 9999;  // a kind row outside the table
  G::SimTraceMarker = 0;
  G::CursorVisible = 1;
  G::CameraCentreX = 100;
  G::CameraCentreY = 120;
  EXPECT_TRUE(Render());
  EXPECT_EQ(G::SimTraceMarker, 10050);
  EXPECT_TRUE(Only("DrawRegion").empty());
  // The overlay was not reached (no centre marker); the clip, the view's during the render, is reset.
  G::CursorVisible = 1;
  G::CameraCentreX = 100;
  G::CameraCentreY = 120;
  G::ZoomPercent = 200;
  Render();
  EXPECT_TRUE(Only("DrawRegion panel 0 8 12 21").empty());
  EXPECT_EQ(g->GetClip()[2], 240);
  EXPECT_EQ(g->GetClip()[3], 280);
}

TEST_F(WorldRender, AnEmptyPoolDrawsSkyWaterAndOverlayOnly) {
  G::CursorVisible = 1;
  G::CameraCentreX = 100;
  G::CameraCentreY = 120;
  Render();
  EXPECT_EQ(G::SimTraceMarker, 10600);
  const std::vector<std::string> all = Take();
  const std::vector<std::string> want = {"SetColorRgb FF6ADDF6", "FillRect 0 0 240 280 FF6ADDF6",
                                         R("panel", 0, 8, 12, 21, 100, 120)};
  EXPECT_EQ(all, want);
}

}  // namespace
}  // namespace game_test
