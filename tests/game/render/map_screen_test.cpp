// The map screen's frame: zoom limits and centre, view and surface sizes, the composition's
// invalidations and resets, the touch items, the grabbed cursor's arrows and the edge indicators.
#include <gtest/gtest.h>

#include "framework/input/touch_layer.h"
#include "tests/game/support/draw_kit_record.h"

namespace game_test {
namespace {

class MapScreen : public DrawKitRecord {
 protected:
  void SetUp() override {
    DrawKitRecord::SetUp();
    scene = rt::New<game::GameMain>();
    Host(240, 280);
    G::ZoomPercent = 100;
  }
  void TearDown() override {
    scene = nullptr;
    DrawKitRecord::TearDown();
  }
  void Host(int w, int h) { scene->ButtonLayer = rt::New<vmf::TouchLayer>(w, h); }
  rt::Ref<game::GameMain> scene;
};

TEST_F(MapScreen, ZoomLimitsFollowTheHostWidth) {
  const struct {
    int width, min;
  } cases[] = {{200, 60}, {240, 60}, {241, 75}, {480, 75}};
  for (const auto& c : cases) {
    Host(c.width, 280);
    EXPECT_EQ(scene->GetMinZoom(), c.min) << c.width;
    const rt::Array<int32_t> r = scene->GetZoomRange();
    EXPECT_EQ(r[0], c.min);
    EXPECT_EQ(r[1], 200);
    EXPECT_EQ(scene->ZoomRange[0], c.min);
    scene->SetZoom(10);
    EXPECT_EQ(G::ZoomPercent, c.min);
    scene->SetZoom(999);
    EXPECT_EQ(G::ZoomPercent, 200);
  }
}

TEST_F(MapScreen, SetZoomKeepsTheCentrePoint) {
  G::ScrollX = -100;
  G::ScrollY = 40;
  G::CameraCentreX = 20;
  G::CameraCentreY = 180;
  scene->SetZoom(200);
  EXPECT_EQ(scene->GetViewWidth(), 120);
  EXPECT_EQ(scene->GetViewHeight(), 140);
  EXPECT_EQ(G::CameraCentreX, 20);
  EXPECT_EQ(G::CameraCentreY, 180);
  EXPECT_EQ(G::ScrollX, -40);
  EXPECT_EQ(G::ScrollY, 110);
  // A scroll moved elsewhere re-derives the centre from the old view first.
  G::ScrollX = 0;
  G::ScrollY = 0;
  scene->SetZoom(100);
  EXPECT_EQ(G::CameraCentreX, 60);
  EXPECT_EQ(G::CameraCentreY, 70);
  EXPECT_EQ(G::ScrollX, -60);
  EXPECT_EQ(G::ScrollY, -70);
  // An odd view halves toward zero, negatives included.
  Host(240, 281);
  G::CameraCentreX = -1;
  G::CameraCentreY = -1;
  G::ScrollX = -1 - 120;
  G::ScrollY = -1 - 140;
  scene->SetZoom(150);
  EXPECT_EQ(scene->GetViewWidth(), 160);
  EXPECT_EQ(scene->GetViewHeight(), 187);
  EXPECT_EQ(G::ScrollY, -1 - 93);
}

TEST_F(MapScreen, SetZoomToTheSameValueChangesNothing) {
  G::ScrollX = 7;
  G::CameraCentreX = 1000;
  scene->SetZoom(100);
  EXPECT_EQ(G::ScrollX, 7);
  EXPECT_EQ(G::CameraCentreX, 1000);
}

TEST_F(MapScreen, TheFrameClampsTo240AndSetZoomTo200) {
  const struct {
    int before, after;
  } cases[] = {{230, 230}, {240, 240}, {250, 200}, {10, 60}, {100, 100}};
  for (const auto& c : cases) {
    G::ZoomPercent = c.before;
    scene->Draw(g);
    EXPECT_EQ(G::ZoomPercent, c.after) << c.before;
  }
  EXPECT_EQ(G::ScreenWidth, 240);
  EXPECT_EQ(G::ScreenHeight, 280);
}

TEST_F(MapScreen, ViewAndSurfaceSizes) {
  const struct {
    int w, h, zoom, vw, vh;
  } cases[] = {{240, 280, 100, 240, 280}, {240, 280, 60, 400, 466}, {240, 280, 200, 120, 140},
               {320, 280, 75, 426, 373},  {240, 280, 0, 0, 0}};
  for (const auto& c : cases) {
    Host(c.w, c.h);
    G::ZoomPercent = c.zoom;
    EXPECT_EQ(scene->GetViewWidth(), c.vw) << c.zoom;
    EXPECT_EQ(scene->GetViewHeight(), c.vh) << c.zoom;
    EXPECT_EQ(G::ViewWidth, c.vw);
    EXPECT_EQ(G::ViewHeight, c.vh);
  }
  int32_t w, h, a, b;
  Host(240, 280);
  scene->GetSurfaceSize(w, h, a, b);
  EXPECT_EQ(w, 401);
  EXPECT_EQ(h, 467);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 0);
}

TEST_F(MapScreen, MenuChangesAndScrollMovesInvalidateTheWorld) {
  const struct {
    int previous, menu, dx, dy, dirty, field11;
  } cases[] = {
      {0, 0, 0, 0, 1, 7},     // nothing changed
      {0, 3, 0, 0, 0, 0},     // a menu opened: both reset
      {3, 0, 0, 0, 0, 7},     // back to the map: only the world
      {0, 0, 20, -20, 1, 7},  // moves up to 20 keep it
      {0, 0, 21, 0, 0, 7},
      {0, 0, 0, -21, 0, 7},
  };
  for (const auto& c : cases) {
    G::PreviousMenuState = c.previous;
    G::MenuState = c.menu;
    G::MenuField11 = 7;
    G::WorldDirty = 1;
    G::ProgressField50 = G::ScrollX + c.dx;
    G::ProgressField51 = G::ScrollY + c.dy;
    scene->DrawScreen(g);
    EXPECT_EQ(G::WorldDirty, c.dirty) << c.previous << " " << c.menu << " " << c.dx << " " << c.dy;
    EXPECT_EQ(G::MenuField11, c.field11);
    EXPECT_EQ(G::PreviousMenuState, c.menu);
  }
  // States 21 and 23 count as a change on every frame.
  for (int state : {21, 23}) {
    G::MenuState = state;
    scene->DrawScreen(g);
    EXPECT_EQ(G::PreviousMenuState, -1);
    G::WorldDirty = 1;
    scene->DrawScreen(g);
    EXPECT_EQ(G::WorldDirty, 0);
  }
}

TEST_F(MapScreen, AChangedPoolResetsTheDrawOrder) {
  G::MapSpriteHighWater = 4;
  for (int i = 0; i < 5; ++i) G::MapSpritesField02[i] = static_cast<int16_t>(9 - i);
  G::MapSpritesDirty = 0;
  scene->DrawScreen(g);
  EXPECT_EQ(G::MapSpritesField02[0], 9);
  G::MapSpritesDirty = 1;
  scene->DrawScreen(g);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(G::MapSpritesField02[i], i);
  EXPECT_EQ(G::MapSpritesField02[4], 5);
  EXPECT_EQ(G::MapSpritesDirty, 0);
}

TEST_F(MapScreen, TheWorldSurfaceIsStretchedByTheZoom) {
  G::WorldSurface = nullptr;
  scene->DrawScreen(g);
  EXPECT_EQ(G::DrawTraceMarker, 5400);
  G::ZoomPercent = 60;
  scene->DrawScreen(g);
  EXPECT_EQ(G::ViewWidthLogical, 400);
  EXPECT_EQ(G::ViewHeightLogical, 466);
}

TEST_F(MapScreen, ZoomDebugShowsThePercentRightAligned) {
  G::ZoomPercent = 75;
  Take();
  scene->DrawZoomDebug(g);
  bool found = false;
  for (const std::string& l : Take())
    if (l.find("75%") != std::string::npos) found = true;
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace game_test
