// The map panels: the message box's height over its timer, lead and colour; the placement cost
// line summing the tiles the placement charges; the information panel's steps; the top bar's
// date layout and the counter badge.
#include <gtest/gtest.h>

#include "framework/input/touch_layer.h"
#include "tests/game/support/draw_kit_record.h"

namespace game_test {
namespace {

std::string R(const std::string& tag, int sx, int sy, int w, int h, int x, int y) {
  return "DrawRegion " + tag + " " + std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(w) + " " +
         std::to_string(h) + " " + std::to_string(x) + " " + std::to_string(y);
}

class MapPanels : public DrawKitRecord {
 protected:
  void SetUp() override {
    DrawKitRecord::SetUp();
    scene = rt::New<game::GameMain>();
    scene->ButtonLayer = rt::New<vmf::TouchLayer>(240, 280);
    G::ScreenWidth = 240;
    G::ScreenHeight = 280;
    G::GameRunning = 0;
    G::SelectedObject = G::SelectedObjectKind = -1;
  }
  void TearDown() override {
    scene = nullptr;
    DrawKitRecord::TearDown();
  }
  std::vector<std::string> Draw() {
    scene->DrawPanels(g);
    return Take();
  }
  static std::vector<std::string> Starting(const std::vector<std::string>& all, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : all)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  rt::Ref<game::GameMain> scene;
};

TEST_F(MapPanels, MessageBoxHeightOverItsTimer) {
  G::MessageText = rt::String("hello");
  G::MessageValue = 99;  // no lead
  const struct {
    int timer, h;
  } cases[] = {{55, 0}, {54, 7}, {53, 14}, {52, 21}, {30, 21}, {4, 21}, {3, 21}, {2, 14}, {1, 7}};
  for (const auto& c : cases) {
    G::MessageTimer = c.timer;
    const std::vector<std::string> strips = Starting(Draw(), "DrawRegionScaled frame0 0 25 240 ");
    ASSERT_EQ(strips.size(), 1u) << c.timer;
    EXPECT_EQ(strips[0], "DrawRegionScaled frame0 0 25 240 " + std::to_string(c.h) + " 0 " +
                             std::to_string(240 - c.h) + " 240 " + std::to_string(c.h))
        << c.timer;
  }
  // Not while a menu is open or the map is blocked.
  G::MessageTimer = 30;
  G::MenuState = 2;
  EXPECT_TRUE(Starting(Draw(), "DrawRegionScaled frame0").empty());
}

TEST_F(MapPanels, MessageLeadAndColourByValueAndKind) {
  G::MessageTimer = 30;
  G::MessageText = rt::String("hello");
  const struct {
    int value;
    std::string lead;
  } cases[] = {{-1, R("panel", 101, 11, 6, 14, 8, 223)}, {-2, R("panel", 83, 11, 17, 14, 8, 223)}, {7, ""}};
  for (const auto& c : cases) {
    G::MessageValue = c.value;
    const std::vector<std::string> leads = Starting(Draw(), "DrawRegion panel");
    if (c.lead.empty())
      EXPECT_TRUE(leads.empty());
    else
      EXPECT_EQ(leads, (std::vector<std::string>{c.lead})) << c.value;
  }
  const struct {
    int kind;
    const char* colour;
  } colours[] = {{0, "SetColorRgb FF1E1E1E"}, {1, "SetColorRgb FFCD1A27"}};
  for (const auto& c : colours) {
    G::MessageKind = c.kind;
    EXPECT_EQ(Starting(Draw(), "SetColorRgb"), (std::vector<std::string>{c.colour})) << c.kind;
  }
  G::MessageKind = 2;
  EXPECT_TRUE(Starting(Draw(), "SetColorRgb").empty());
}

TEST_F(MapPanels, TheCostLineSumsTheTilesThePlacementCharges) {
  // A shape-3 kind beside tiles of different values: the placement charges (r, c), (r, c - 1),
  // (r - 1, c) and (r - 1, c - 1).
  G::MapRows = G::MapCols = 12;
  G::SimMode = 1;
  G::CursorMode = 30;
  G::BuildingKindRowOfId[30] = 2;
  G::BuildingKindClass[2] = 0;
  G::BuildingKindFootprint[2] = 3;
  G::BuildingKindPrice[2] = 1000;
  // The cursor on the last inner row: the tiles below it lie in the border ring and count otherwise.
  G::CursorRow = 9;
  G::CursorCol = 6;
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 12; ++c) {
      G::TileGrid[r][c] = 0;
      G::ObjectGrid[r][c] = 0;
    }
  // Above the cursor a building tile beside water, worth more than the plain tiles.
  G::TileGrid[8][6] = 3;
  G::BuildingRow[0] = 8;
  G::BuildingCol[0] = 6;
  G::TileGrid[7][6] = 2;
  auto v = [](int r, int c) { return G::GetTileBuildingInfo(r, c); };
  const int32_t charged = v(9, 6) + v(9, 5) + v(8, 6) + v(8, 5);
  const int32_t beside = v(9, 6) + v(9, 5) + v(10, 6) + v(10, 5);
  ASSERT_NE(charged, beside);
  G::Money = 1000 + charged;
  std::vector<std::string> colours = Starting(Draw(), "SetColorRgb");
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[1], "SetColorRgb FF0024AA");  // affordable
  G::Money = 1000 + charged - 1;
  colours = Starting(Draw(), "SetColorRgb");
  EXPECT_EQ(colours[1], "SetColorRgb FFCD1A27");
}

TEST_F(MapPanels, InformationPanelSteps) {
  G::SimMode = 0;
  G::CursorVisible = 1;
  G::SelectedObjectKind = 4;
  G::BuildingKind[4] = 0;
  const int open[] = {1, 2, 3, 3};
  for (int want : open) {
    Draw();
    EXPECT_EQ(G::ViewField05, want);
    EXPECT_EQ(G::ViewField06, 1);
  }
  EXPECT_EQ(G::InfoObjectKind, 4);
  // Pinned at 30 while the finger is down.
  scene->TouchDown = 1;
  Draw();
  EXPECT_EQ(G::ViewField05, 30);
  scene->TouchDown = 0;
  G::SelectedObjectKind = -1;
  Draw();
  EXPECT_EQ(G::ViewField05, 29);
  EXPECT_EQ(G::ViewField06, 0);
  // Closing only in menu state 0; a menu pins it.
  G::MenuState = 3;
  Draw();
  EXPECT_EQ(G::ViewField05, 30);
  G::MenuState = 0;
  // Placement closes and resets it.
  G::SimMode = 1;
  Draw();
  EXPECT_EQ(G::ViewField05, 0);
}

TEST_F(MapPanels, TopBarDateLayout) {
  G::GameRunning = 1;
  G::Season = 2;
  game::GameMain::Money = 5;
  auto digits = [&] { return Starting(Draw(), "DrawRegion digits"); };
  const struct {
    int week;
    std::vector<std::string> lines;
  } cases[] = {
      // Year 1, month 1, week 1.
      {0, {R("digits", 10, 52, 10, 14, 32, 5), R("digits", 10, 52, 10, 14, 58, 5), R("digits", 10, 52, 10, 14, 85, 5)}},
      // Year 1000, month 12, week 4.
      {999 * 48 + 47,
       {R("digits", 10, 52, 10, 14, 32, 5), R("digits", 0, 52, 10, 14, 42, 5), R("digits", 0, 52, 10, 14, 52, 5),
        R("digits", 0, 52, 10, 14, 62, 5), R("digits", 10, 52, 10, 14, 88, 5), R("digits", 20, 52, 10, 14, 98, 5),
        R("digits", 40, 52, 10, 14, 125, 5)}},
      // The year stops at 9999.
      {480000 + 5,
       {R("digits", 90, 52, 10, 14, 32, 5), R("digits", 90, 52, 10, 14, 42, 5), R("digits", 90, 52, 10, 14, 52, 5),
        R("digits", 90, 52, 10, 14, 62, 5), R("digits", 20, 52, 10, 14, 88, 5), R("digits", 20, 52, 10, 14, 115, 5)}},
  };
  Language(0);
  for (const auto& c : cases) {
    G::Week = c.week;
    EXPECT_EQ(digits(), c.lines) << c.week;
  }
  // The marks follow the digits: year 1000 in month 12.
  G::Week = 999 * 48 + 47;
  EXPECT_EQ(Starting(Draw(), "DrawRegion panel"),
            (std::vector<std::string>{R("panel", 185, 26, 18, 18, 7, 3), R("panel", 97, 31, 13, 13, 74, 5),
                                      R("panel", 110, 31, 13, 13, 109, 5), R("panel", 123, 31, 14, 13, 136, 5)}));
  // The counter badge: colour row 1 below 100, 3 from it.
  G::ProgressField23 = 1;
  G::ProgressField25 = 100;
  const std::vector<std::string> tabs = Starting(Draw(), "DrawRegion tabs");
  EXPECT_EQ(tabs, (std::vector<std::string>{R("tabs", 28, 124, 44, 17, 190, 29), R("tabs", 79, 124, 2, 17, 234, 29),
                                            R("tabs", 126, 0, 18, 16, 194, 29)}));
  // Nothing while no game runs.
  G::GameRunning = 0;
  EXPECT_TRUE(Starting(Draw(), "DrawRegion").empty());
}

}  // namespace
}  // namespace game_test
