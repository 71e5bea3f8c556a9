// The overlay: cursor cell, pulse and sparkle, the blinking kind picture with its remaining count,
// the line's direction, cells, outlines and stored end cell, floating objects over their shadows,
// the dust puff and the centre marker.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/game/support/draw_kit_record.h"

namespace game_test {
namespace {

// Builds the full text of a recorded draw: image tag, source x, y, width and height, then
// destination x and y. Tests compare whole lines, so spacing and the mirrored suffix must match
// the recorder exactly.
std::string R(const std::string& tag, int sx, int sy, int w, int h, int x, int y, bool mirrored = false) {
  return "DrawRegion " + tag + " " + std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(w) + " " +
         std::to_string(h) + " " + std::to_string(x) + " " + std::to_string(y) + (mirrored ? " mirrored" : "");
}

// Each test sets map, cursor and camera fields in G, runs RenderOverlay once per step and compares
// the recorded draws in order. The map is 24 x 24, flat and unscrolled at first, so the cell (r,
// c) has its origin at (30 (r - c), 15 (r + c)) and expected positions can be worked out by hand.
class OverlayRender : public DrawKitRecord {
 protected:
  void SetUp() override {
    DrawKitRecord::SetUp();
    G::OverlayImage = Sheet("overlay");
    G::ImagesField04 = Sheet("icon");
    G::ImagesField08 = Sheet("floats");
    G::ImagesField09 = Sheet("effects");
    G::MapRows = G::MapCols = 24;
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < 24; ++c) G::HeightGrid[r][c] = 0;
    G::ScrollX = G::ScrollY = 0;
    G::CursorVisible = 0;  // no centre marker unless a case asks
    G::ViewWidthLogical = 240;
    G::ViewHeightLogical = 280;
    // Moves the floating objects far left of the view, where they are culled, so tests about other
    // parts do not see them.
    for (int i = 0; i < G::ProgressField14.Length(); ++i) G::ProgressField14[i] = -100000;
  }
  // The space at the end of the prefix matters: it leaves out the DrawRegionScaled lines of the
  // cursor's glow, which are read through Take instead.
  std::vector<std::string> Run() {
    G::RenderOverlay(g);
    return Only("DrawRegion ");
  }
  // The cells outlined by the line, as (row, col) from their flat outlines' origins.
  std::vector<std::pair<int, int>> LineCells() {
    std::vector<std::pair<int, int>> out;
    for (const std::string& l : Run()) {
      // Only the flat outline is recognised, and the inverse below holds only for height 0 and
      // scroll 0. The prefix is 32 characters long, which is where the destination starts.
      // Example: (30, 285) gives 1 and 19, so row (1 + 19) / 2 = 10 and column (19 - 1) / 2 = 9.
      if (l.rfind("DrawRegion overlay 180 29 60 29 ", 0) != 0) continue;
      std::istringstream in(l.substr(32));
      int x, y;
      in >> x >> y;
      // x = 30 (r - c), y = 15 (r + c)
      out.emplace_back((x / 30 + y / 15) / 2, (y / 15 - x / 30) / 2);
    }
    return out;
  }
};

TEST_F(OverlayRender, CursorCellSparkleAndPulse) {
  G::SimMode = 1;
  G::CursorRow = 6;
  G::CursorCol = 4;  // origin (60, 150)
  G::CursorMode = 2;
  const struct {
    int phase;
    std::string sparkle;
  } cases[] = {{0, R("overlay", 158, 74, 18, 18, 97, 149)},
               {5, R("overlay", 140, 74, 18, 18, 86, 150)},
               {12, R("overlay", 122, 74, 18, 18, 82, 153)}};
  for (const auto& c : cases) {
    // Adding 13 * 7 frames must not change the picture, which shows that the phase is the frame
    // counter modulo 13.
    G::FrameCounter = c.phase + 13 * 7;
    const std::vector<std::string> lines = Run();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], R("overlay", 0, 0, 60, 29, 60, 150));
    EXPECT_EQ(lines[1], c.sparkle) << c.phase;
    // The 22 x 22 icon is centred in the 60 x 29 cell: (60 - 22) / 2 = 19 and (29 - 22) / 2 = 3
    // give (79, 153).
    EXPECT_EQ(lines[2], R("icon", 0, 0, 22, 22, 79, 153));
  }
  // The glow, scaled about the cell's centre by the phase's single-precision scale.
  for (int kind : {2, 5}) {
    G::CursorMode = kind;
    G::BuildingKindRowOfId[5] = 1;
    G::BuildingKindClass[1] = 10;  // no picture
    for (int phase : {0, 6, 12}) {
      G::FrameCounter = phase;
      // The flag is set for one phase and clear for the others, so the check below proves that the
      // earlier value comes back and not merely a fixed one.
      g->SetFlagByte(phase == 6);
      G::RenderOverlay(g);
      // The scale grows by 0.03 per phase, so phases 0, 6 and 12 give 1.00, 1.18 and 1.36, and
      // phase / 6 picks the entry.
      const float scales[] = {1.00f, 1.18f, 1.36f};
      const float s = scales[phase / 6];
      bool found = false;
      for (const std::string& l : Take()) {
        if (l.rfind("DrawRegionScaled overlay ", 0) != 0) continue;
        std::istringstream in(l.substr(25));
        int sx, sy, w, h;
        float x, y, dw, dh;
        in >> sx >> sy >> w >> h >> x >> y >> dw >> dh;
        EXPECT_EQ(sx, kind == 2 ? 0 : 60);
        EXPECT_EQ(h, 30);
        EXPECT_FLOAT_EQ(dw, 60.0f * s);
        EXPECT_FLOAT_EQ(dh, 30.0f * s);
        // Half of the growth goes to each side, which keeps the centre in place. At phase 12 the
        // width is 81.6, so x is 60 - 10.8 = 49.2, and the height is 40.8, so y is 150 - 5.4 =
        // 144.6.
        EXPECT_FLOAT_EQ(x, 60.0f - (60.0f * s - 60.0f) / 2.0f);
        EXPECT_FLOAT_EQ(y, 150.0f - (30.0f * s - 30.0f) / 2.0f);
        found = true;
      }
      EXPECT_TRUE(found) << kind << " " << phase;
      EXPECT_EQ(g->GetBlendMode(), 0);
      EXPECT_EQ(g->GetFlagByte(), phase == 6);  // restored
    }
  }
}

TEST_F(OverlayRender, NoCursorOutsideThePlacementModes) {
  G::CursorRow = G::CursorCol = 6;
  // The line is switched on as well, so an empty result shows that these modes suppress the line
  // along with the cursor.
  G::ViewField16 = 1;
  for (int mode : {0, 2, 4}) {
    G::SimMode = mode;
    EXPECT_TRUE(Run().empty()) << mode;
  }
}

TEST_F(OverlayRender, BlinkingKindPictureAndRemainingCount) {
  G::SimMode = 3;
  G::CursorRow = 6;
  G::CursorCol = 4;
  G::HeightGrid[6][4] = 20;  // origin (60, 135)
  G::CursorMode = 40;
  G::BuildingKindRowOfId[40] = 3;
  G::BuildingKindClass[3] = 1;
  G::BuildingKindWidth[3] = 31;
  G::BuildingKindAnchorX[3] = 4;
  G::BuildingKindAnchorY[3] = -6;
  auto kindLines = [&](const std::vector<std::string>& all) {
    std::vector<std::string> out;
    for (const std::string& l : all)
      if (l.rfind("DrawRegion kind", 0) == 0) out.push_back(l);
    return out;
  };
  G::BuildingKindPlacedCount[3] = -1;  // no limit
  // The picture is visible at counter 0 and 24 and hidden at 12. Tests that need it, or need it
  // gone, have to set the counter first.
  G::FrameCounter = 0;
  std::vector<std::string> all = Run();
  ASSERT_FALSE(kindLines(all).empty());
  EXPECT_EQ(kindLines(all)[0].find("mirrored"), std::string::npos);
  for (const std::string& l : all) EXPECT_EQ(l.rfind("DrawRegion digits 108 0 9 10", 0), std::string::npos);
  G::FrameCounter = 12;
  EXPECT_TRUE(kindLines(Run()).empty());
  G::FrameCounter = 24;
  G::ViewField17 = 1;
  all = Run();
  ASSERT_FALSE(kindLines(all).empty());
  for (const std::string& l : kindLines(all)) EXPECT_NE(l.find("mirrored"), std::string::npos) << l;
  // The mirroring must be undone after the picture, or later draws on the same graphics object
  // would be flipped too.
  EXPECT_EQ(g->Flags, 0);
  // R = 60 + 30 + 4 + 16 = 110; the mark sits 10 per character of the count to the left.
  const struct {
    // The count shown is limit minus placed. One character puts the mark at 110 and a second moves
    // it to 100: 3 - 1 = 2 has one, 20 - 5 = 15 has two, and so does 3 - 5 = -2, where the minus
    // sign takes a place.
    int limit, count;
    int markX;
  } cases[] = {{3, 3, 110}, {3, 1, 110}, {3, 5, 100}, {20, 5, 100}};
  for (const auto& c : cases) {
    // The two tables have different keys: the limit is found by the kind's row, 3, and the placed
    // count by its id, 40.
    G::BuildingKindPlacedCount[3] = static_cast<int8_t>(c.limit);
    G::BuildingKindCounts[40] = static_cast<int16_t>(c.count);
    G::FrameCounter = 12;  // hidden picture: the count still shows
    bool mark = false;
    for (const std::string& l : Run())
      if (l == R("digits", 108, 0, 9, 10, c.markX, 147)) mark = true;
    EXPECT_TRUE(mark) << c.limit << " " << c.count;
  }
  // On the border the cell is at height 0 and shows no picture and no count.
  G::CursorRow = 1;
  G::HeightGrid[1][4] = 40;
  G::FrameCounter = 0;
  all = Run();
  // The stored height of 40 would raise the cell by 30. The expected origin is the flat one, 30 *
  // (1 - 4) = -90 and 15 * (1 + 4) = 75.
  EXPECT_EQ(all[0], R("overlay", 60, 0, 60, 29, -90, 75));
  EXPECT_TRUE(kindLines(all).empty());
  for (const std::string& l : all) EXPECT_EQ(l.rfind("DrawRegion digits", 0), std::string::npos);
}

TEST_F(OverlayRender, LineDirectionCellsAndEndCell) {
  G::SimMode = 1;
  G::CursorMode = 2;
  G::ViewField16 = 1;
  G::LineStartRow = 10;
  G::LineStartCol = 10;
  // The start's point is (30, 315); the camera above and right of it: quadrant 3 -> C.
  G::CameraCentreX = 100;
  G::CameraCentreY = 100;
  using Cells = std::vector<std::pair<int, int>>;
  // When the cursor shares a row or column with the start, that axis decides the direction.
  // Otherwise the camera's position relative to the start's point decides it. A and C run along
  // the start's row and end at the cursor's column, B and D run along its column and end at the
  // cursor's row.
  const struct {
    int cr, cc, camX, camY;
    Cells cells;
    int endRow, endCol;
  } cases[] = {
      {10, 7, 100, 100, {{10, 10}, {10, 9}, {10, 8}, {10, 7}}, 10, 7},  // A by the axis
      {13, 10, 100, 100, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}, 13, 10},  // B
      {10, 12, 0, 0, {{10, 10}, {10, 11}, {10, 12}}, 10, 12},  // C
      {8, 10, 0, 0, {{10, 10}, {9, 10}, {8, 10}}, 8, 10},      // D
      {12, 14, 100, 400, {{10, 10}, {11, 10}, {12, 10}}, 12, 10},  // off the axes: quadrant 2 -> B
      {12, 14, 0, 400, {{10, 10}, {10, 11}, {10, 12}, {10, 13}, {10, 14}}, 10, 14},  // quadrant 3 -> C
      {12, 14, 0, 0, {}, 12, 10},  // quadrant 4 -> D: the cursor below the start, nothing outlined
      {10, 10, 100, 100, {{10, 10}}, 10, 10},       // on the start: quadrant 1 -> A, one cell
      // Quadrant 1 -> A with the cursor's column beyond: a negative bound outlines nothing, the
      // end cell is still stored.
      {8, 14, 100, 100, {}, 10, 14},
  };
  for (const auto& c : cases) {
    G::CursorRow = c.cr;
    G::CursorCol = c.cc;
    G::CameraCentreX = c.camX;
    G::CameraCentreY = c.camY;
    // LineCells renders the frame, and that frame stores the end cell, so it has to come before
    // the two checks on LineEndRow and LineEndCol.
    EXPECT_EQ(LineCells(), c.cells) << c.cr << " " << c.cc << " " << c.camX << " " << c.camY;
    EXPECT_EQ(G::LineEndRow, c.endRow) << c.cr << " " << c.cc;
    EXPECT_EQ(G::LineEndCol, c.endCol);
  }
}

TEST_F(OverlayRender, OutlinesBySlopeShape) {
  G::SimMode = 1;
  G::CursorMode = 2;
  G::ViewField16 = 1;
  // With start and cursor on the same cell the line is one cell long, so there is at most one
  // outline, and it is drawn last.
  G::LineStartRow = G::CursorRow = 6;
  G::LineStartCol = G::CursorCol = 4;
  const struct {
    // The height holds 20 per level plus a slope shape. 43 is level 2 with shape 3, so the cell's
    // y is 150 - 30 = 120 and the outline starts one pixel above it. 5 is shape 5 on level 0,
    // which has no outline.
    int h;
    std::string outline;
  } cases[] = {
      {0, R("overlay", 180, 29, 60, 29, 60, 150)},  {21, R("overlay", 0, 60, 60, 40, 60, 123)},
      {22, R("overlay", 60, 60, 60, 40, 60, 123)},  {43, R("overlay", 120, 58, 60, 14, 60, 119)},
      {4, R("overlay", 180, 58, 60, 14, 60, 150)},  {5, ""},
  };
  for (const auto& c : cases) {
    G::HeightGrid[6][4] = static_cast<int8_t>(c.h);
    const std::vector<std::string> lines = Run();
    ASSERT_FALSE(lines.empty());
    // Without an outline the cursor's icon remains the last command, which shows that nothing was
    // drawn after it.
    if (c.outline.empty())
      EXPECT_EQ(lines.back().rfind("DrawRegion icon", 0), 0u) << lines.back();
    else
      EXPECT_EQ(lines.back(), c.outline) << c.h;
  }
  // Cells outside the inner area are skipped and the walk goes on.
  G::HeightGrid[6][4] = 0;
  G::LineStartRow = 1;
  G::CursorRow = 3;
  G::CameraCentreX = G::CameraCentreY = 0;
  EXPECT_EQ(LineCells(), (std::vector<std::pair<int, int>>{{2, 4}, {3, 4}}));
}

TEST_F(OverlayRender, FloatingObjectsOverTheirShadows) {
  G::GameFlag772 = 1;
  G::AnimCounterA = 0;
  // Positions are kept in tenths of a pixel and the fraction is cut off, so 809 becomes 80. Object
  // 0 is set up to draw a trailing frame and object 1 is not, which makes five commands with the
  // two shadows.
  G::ProgressField14[0] = 1000;
  G::ProgressField15[0] = 809;  // (100, 80) in tenths
  G::ProgressField16[0] = 1;
  G::ProgressField17[0] = 1;
  G::ProgressField18[0] = 30;
  G::ProgressField14[1] = 505;
  G::ProgressField15[1] = 500;
  G::ProgressField16[1] = 0;
  G::ProgressField17[1] = 0;
  G::ProgressField18[1] = 20;
  const std::vector<std::string> lines = Run();
  ASSERT_EQ(lines.size(), 5u);
  // Both shadows first, then the trailing frame and the objects.
  EXPECT_EQ(lines[0].substr(0, 18), "DrawRegion floats ");
  EXPECT_NE(lines[0].find(" 63 "), std::string::npos);
  EXPECT_NE(lines[1].find(" 63 "), std::string::npos);
  EXPECT_EQ(lines[2].rfind("DrawRegion floats 186 0 41 41", 0), 0u);
  EXPECT_EQ(lines[3].rfind("DrawRegion floats 79 0 ", 0), 0u);
  EXPECT_NE(lines[3].find(" 100 81"), std::string::npos) << lines[3];  // the bob
  EXPECT_EQ(lines[4].rfind("DrawRegion floats 0 0 ", 0), 0u);
  // In the editing modes and without the flag: none.
  for (int mode : {1, 2, 3, 4}) {
    G::SimMode = mode;
    // Some of these modes still draw the cursor, so the check looks for the floats image instead
    // of an empty list.
    for (const std::string& l : Run()) EXPECT_EQ(l.rfind("DrawRegion floats", 0), std::string::npos) << mode;
  }
  G::SimMode = 0;
  G::GameFlag772 = 0;
  EXPECT_TRUE(Run().empty());
  // Culled against the view.
  G::GameFlag772 = 1;
  // 2400 tenths are x 240, exactly the view's width, so the right edge itself already counts as
  // outside. The shadows are culled along with the objects.
  G::ProgressField14[0] = G::ProgressField14[1] = 2400;
  EXPECT_TRUE(Run().empty());
}

TEST_F(OverlayRender, DustPuffFramesAndCells) {
  G::RemovalPuffRow = 6;
  G::RemovalPuffCol = 4;
  G::HeightGrid[6][4] = 20;  // origin (60, 135)
  // The cell's own puff comes first and again at the end, with the neighbours in between.
  // Neighbours use the height of the cell (6, 4), not their own: (5, 4) is flat and would lie at y
  // 135, but its puff is expected from 120.
  const struct {
    int shape;
    std::vector<std::pair<int, int>> origins;
  } cases[] = {
      {0, {{60, 135}, {60, 135}}},
      {1, {{60, 135}, {30, 120}, {60, 135}}},
      {2, {{60, 135}, {90, 120}, {60, 135}}},
      {3, {{60, 135}, {30, 120}, {90, 120}, {60, 105}, {60, 135}}},
  };
  for (const auto& c : cases) {
    G::RemovalPuffFootprint = c.shape;
    // Each run advances the frame, so it is set back to 1 for every shape.
    G::RemovalPuffFrame = 1;
    std::vector<std::string> want;
    for (const auto& [x, y] : c.origins) want.push_back(R("effects", 0, 0, 55, 38, x + 2, y - 6));
    EXPECT_EQ(Run(), want) << c.shape;
    EXPECT_EQ(G::RemovalPuffFrame, 2);
  }
  G::RemovalPuffFootprint = 0;
  // The rows show where the picture changes: frame 3 still uses the first piece, 4 the second and
  // 7 the third. After frame 9 the counter returns to 0, the idle value, at which nothing is drawn
  // and the counter stays put.
  const struct {
    int frame;
    std::string piece;
    int next;
  } frames[] = {{3, R("effects", 0, 0, 55, 38, 62, 129), 4},
                {4, R("effects", 55, 0, 69, 43, 58, 127), 5},
                {7, R("effects", 124, 0, 88, 48, 47, 124), 8},
                {9, R("effects", 124, 0, 88, 48, 47, 124), 0}};
  for (const auto& f : frames) {
    G::RemovalPuffFrame = f.frame;
    EXPECT_EQ(Run(), (std::vector<std::string>{f.piece, f.piece})) << f.frame;
    EXPECT_EQ(G::RemovalPuffFrame, f.next);
  }
  G::RemovalPuffFrame = 0;
  EXPECT_TRUE(Run().empty());
  EXPECT_EQ(G::RemovalPuffFrame, 0);
}

TEST_F(OverlayRender, CentreMarkerConditionsAndTraceMarkers) {
  G::CameraCentreX = 130;
  G::CameraCentreY = 150;
  G::ScrollX = 10;
  G::ScrollY = 20;
  G::CursorVisible = 1;
  // The marker's corner is the camera centre minus the scroll: (130 - 10, 150 - 20) = (120, 130).
  EXPECT_EQ(Run(), (std::vector<std::string>{R("panel", 0, 8, 12, 21, 120, 130)}));
  EXPECT_EQ(G::SimTraceMarker, 10600);
  // Each row breaks one condition and keeps the other three as they were in the visible case, so
  // every condition is shown to hide the marker alone.
  const struct {
    int menu, blocked, visible, mode;
  } hidden[] = {{1, 0, 1, 0}, {0, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 1, 4}};
  for (const auto& h : hidden) {
    G::MenuState = h.menu;
    G::InputBlocked = h.blocked;
    G::CursorVisible = h.visible;
    G::SimMode = h.mode;
    EXPECT_TRUE(Run().empty());
  }
}

}  // namespace
}  // namespace game_test
