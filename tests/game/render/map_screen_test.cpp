// The map screen's frame: zoom limits and centre, view and surface sizes, the composition's
// invalidations and resets, the touch items, the grabbed cursor's arrows and the edge indicators,
// and the frame nobody sees, which changes the state as a drawn one does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "framework/app/ui_node.h"
#include "framework/input/touch_layer.h"
#include "framework/media/sprite_pack.h"
#include "game/app/app_manager.h"
#include "tests/game/support/draw_kit_record.h"
#include "tools/archive_writer/archive_writer.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"

namespace game_test {
namespace {

// Each test starts from a new GameMain hosted at 240 x 280 with zoom 100, calls the zoom, size or
// draw methods, and reads the outcome from the G statics or from the recorded draw commands. G is
// static state that outlives a single frame, so a test that runs several cases in a row writes
// again the fields its cases depend on.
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
  // The touch layer's size is the host size from which zoom limits and view sizes are worked out.
  // Replacing the layer also drops the contacts pushed on the old one, so push them after the last
  // call.
  void Host(int w, int h) { scene->ButtonLayer = rt::New<vmf::TouchLayer>(w, h); }
  rt::Ref<game::GameMain> scene;
};

TEST_F(MapScreen, ZoomLimitsFollowTheHostWidth) {
  // The lower limit jumps between widths 240 and 241: a host up to 240 wide may zoom out to 60
  // percent, a wider one only to 75.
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
    // A request outside the range is clamped, not refused: 10 lands on the minimum and 999 on 200.
    scene->SetZoom(10);
    EXPECT_EQ(G::ZoomPercent, c.min);
    scene->SetZoom(999);
    EXPECT_EQ(G::ZoomPercent, 200);
  }
}

TEST_F(MapScreen, SetZoomKeepsTheCentrePoint) {
  // Scroll and stored centre agree here: the 240 x 280 view at (-100, 40) has its centre at (-100
  // + 120, 40 + 140) = (20, 180). At 200 percent the view is 120 x 140, so the scroll becomes (20
  // - 60, 180 - 70) = (-40, 110).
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
  // The old view is still 120 x 140, so scroll (0, 0) means centre (60, 70). The new 240 x 280
  // view then puts the scroll at (60 - 120, 70 - 140) = (-60, -70).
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
  // At zoom 100 the view is 281 high and its half is 140, so scroll -141 still matches centre -1.
  // At 150 the height is 281 * 100 / 150 = 187, its half 93, and the scroll ends at -94.
  scene->SetZoom(150);
  EXPECT_EQ(scene->GetViewWidth(), 160);
  EXPECT_EQ(scene->GetViewHeight(), 187);
  EXPECT_EQ(G::ScrollY, -1 - 93);
}

TEST_F(MapScreen, SetZoomToTheSameValueChangesNothing) {
  // Scroll and centre disagree on purpose: scroll 7 would give centre 127, and centre 1000 would
  // give scroll 880. If either were derived again, one of the two checks would notice.
  G::ScrollX = 7;
  G::CameraCentreX = 1000;
  scene->SetZoom(100);
  EXPECT_EQ(G::ScrollX, 7);
  EXPECT_EQ(G::CameraCentreX, 1000);
}

TEST_F(MapScreen, TheFrameClampsTo240AndSetZoomTo200) {
  // The frame leaves zooms up to 240 alone, even those above SetZoom's 200. Only past 240 does it
  // clamp, and then to 200, which is why 250 ends lower than 240 does.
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
  // A view side is host * 100 / zoom, cut to a whole number: 280 * 100 / 60 gives 466 and 320 *
  // 100 / 75 gives 426. Zoom 0 has to give an empty view instead of a division by zero. The
  // getters also store their results in G::ViewWidth and G::ViewHeight.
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
  // The zoom is still 0 from the last case, so the size cannot come from the current view. It is
  // the largest view, 400 x 466 at the minimum zoom of 60, plus one pixel each way.
  scene->GetSurfaceSize(w, h, a, b);
  EXPECT_EQ(w, 401);
  EXPECT_EQ(h, 467);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 0);
}

TEST_F(MapScreen, MenuChangesAndScrollMovesInvalidateTheWorld) {
  // WorldDirty reads against its name: 1 is the state that survives a frame in which nothing
  // changed, and 0 is what an invalidation leaves. MenuField11 starts at 7, so a 0 shows that the
  // frame reset it.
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
    // These two fields hold the scroll position the frame compares with the current one.
    // Offsetting them imitates a move without touching the scroll itself. The limit of 20 is
    // inclusive and applies to each axis in both directions.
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
    // The stored -1 matches neither state, so the next frame sees a change although the menu
    // stayed the same. Setting WorldDirty back to 1 in between shows that the second frame
    // invalidates too.
    EXPECT_EQ(G::PreviousMenuState, -1);
    G::WorldDirty = 1;
    scene->DrawScreen(g);
    EXPECT_EQ(G::WorldDirty, 0);
  }
}

TEST_F(MapScreen, AChangedPoolResetsTheDrawOrder) {
  G::MapSpriteHighWater = 4;
  // Five entries are filled with 9 down to 5 although the high water mark is 4. The reset must
  // write 0 to 3 into the first four and leave the fifth at 5.
  for (int i = 0; i < 5; ++i) G::MapSpritesField02[i] = static_cast<int16_t>(9 - i);
  // With the flag clear the order has to survive the frame. A set flag is cleared by the frame
  // that handles it, so one change causes one reset.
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
  // The zoom is written directly, without SetZoom, so the logical size has to be worked out again
  // by the frame itself: 240 * 100 / 60 = 400 and 280 * 100 / 60 = 466.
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


// The glyph pack of the arrows: set 0 (the bars) without parts, set 1 the edge arrows at x 10 f,
// set 2 the cursor arrows at x 100 + 10 f, cells of 8 x 8 in image 0.
rt::Ref<vmf::SpritePack> ArrowPack() {
  // The source x of a part tells both its set and its frame in a recorded command: 110 is base 100
  // plus 10 * 1, so set 2, frame 1. Set 0 gets a layer without keys and adds no commands that
  // would disturb the arrow lists.
  auto set = [](int32_t base, bool parts) {
    vmf_tools::SpriteSetWriter w;
    w.frameCount = 4;
    auto& layer = w.AddLayer();
    if (parts)
      for (int32_t f = 0; f < 4; ++f) {
        vmf_tools::SpriteKey k;
        k.frame = f, k.kind = 0, k.sx = base + 10 * f, k.w = 8, k.h = 8;
        layer.keys.push_back(k);
      }
    return w.Build();
  };
  const std::vector<std::vector<uint8_t>> sets = {set(0, false), set(0, true), set(100, true)};
  vmf_tools::ArchiveWriter w;
  // The order of names in the list gives the set numbers, so it has to match the order of the sets
  // vector.
  w.Add("sprites.lst", "s0.spr\ns1.spr\ns2.spr\n");
  for (size_t i = 0; i < sets.size(); ++i)
    w.Add(vmf_tools::ArchiveEntry{"s" + std::to_string(i) + ".spr", sets[i], false, std::nullopt, 0, std::nullopt});
  auto pack = rt::New<vmf::SpritePack>();
  pack->Load(rt::ByteArray::FromVector(w.Build()));
  rt::Array<rt::Ref<vmf::PixelImage>> images(1);
  images[0] = rt::New<vmf::PixelImage>(0, 0);
  images[0]->SetTag(rt::String::FromUtf8("glyph0"));
  pack->set_Images(images);
  return pack;
}

std::string Arrow(int32_t sx, int32_t x, int32_t y) {
  return "DrawRegion glyph0 " + std::to_string(sx) + " 0 8 8 " + std::to_string(x) + " " + std::to_string(y);
}

class MapScreenArrows : public MapScreen {
 protected:
  void SetUp() override {
    MapScreen::SetUp();
    App().GlyphPack = ArrowPack();
    G::ScreenWidth = 240;
    G::ScreenHeight = 280;
    G::MenuState = G::PreviousMenuState = 0;
    G::SimMode = 1;
    scene->CursorGrabbed = 1;
    G::CursorRow = 5;
    G::CursorCol = 3;
    G::ScrollX = 10;
    G::ScrollY = 20;
    // The map area pressed: a contact on its region.
    auto region = rt::New<vmf::TouchRegion>();
    region->Type = G::kMapAreaItemType;
    region->Node = vmf::UiNode::get_Current();
    auto contact = rt::New<vmf::TouchContact>();
    contact->Region = region;
    scene->ButtonLayer->PressedContacts.push_back(contact);
    // The middle of the 240 x 280 screen is clear of all four edge thresholds, so a test that
    // leaves the pointer here sees the cursor arrows alone.
    Pointer(120, 140);
  }
  void Pointer(int32_t x, int32_t y) {
    scene->ButtonLayer->PointerX = x;
    scene->ButtonLayer->PointerY = y;
  }
  // Take empties the record, so a call returns just the arrows drawn since the last Take and a
  // second call in a row returns nothing.
  std::vector<std::string> Arrows() {
    std::vector<std::string> out;
    for (const std::string& c : Take())
      if (c.rfind("DrawRegion glyph0", 0) == 0) out.push_back(c);
    return out;
  }
};

TEST_F(MapScreenArrows, TheGrabbedCursorShowsFourArrowsThenFadesThemOut) {
  // Tile (5, 3) at height 0: centre ((5 - 3) * 30 - 10 + 30, (5 + 3) * 15 - 20 + 15) = (80, 115).
  const std::vector<std::string> four = {Arrow(100, 140, 85), Arrow(110, 140, 145), Arrow(120, 20, 145),
                                         Arrow(130, 18, 78)};
  // The arrows are placed around the centre (80, 115): the first three at 60 across and 30 up or
  // down, the fourth slightly further out at (-62, -37).
  scene->CursorFade = 0;
  Take();
  scene->DrawScreen(g);
  EXPECT_EQ(Arrows(), four);
  EXPECT_EQ(scene->CursorFade, 1);
  // Fading from the 21st frame: still drawn while the eased alpha is above 0, then skipped.
  scene->CursorFade = 30;
  scene->DrawScreen(g);
  EXPECT_EQ(Arrows(), four);
  // The counter goes on after the arrows have vanished, from 39 to 40. The edge indicator test
  // relies on this range to keep the cursor arrows out of its results.
  scene->CursorFade = 39;
  scene->DrawScreen(g);
  EXPECT_TRUE(Arrows().empty());
  EXPECT_EQ(scene->CursorFade, 40);
  // Height and zoom: one level up lifts the centre by 15, the zoom scales it.
  scene->CursorFade = 0;
  G::HeightGrid[5][3] = 20;
  // The lift comes first and the zoom second: (80, 115 - 15) * 2 = (160, 200). The arrow's own
  // offset of (60, -30) is not scaled, which gives (220, 170).
  G::ZoomPercent = 200;
  scene->DrawScreen(g);
  const std::vector<std::string> lifted = Arrows();
  ASSERT_EQ(lifted.size(), 4u);
  EXPECT_EQ(lifted[0], Arrow(100, 220, 170));
}

TEST_F(MapScreenArrows, NoArrowsOutsideTheInnerAreaOrWithoutTheGrab) {
  const struct {
    const char* name;
    int row, col, mode, grabbed;
  } cases[] = {
      {"row 1", 1, 3, 1, 1}, {"last inner row + 1", 0, 3, 1, 1}, {"mode 0", 5, 3, 0, 1}, {"not grabbed", 5, 3, 1, 0},
  };
  for (const auto& c : cases) {
    // Row 0 in the table stands for MapRows - 2, which is known only at run time. Together with
    // row 1 it tests the first row outside the inner area at both ends.
    G::CursorRow = c.row == 0 ? G::MapRows - 2 : c.row;
    G::CursorCol = c.col;
    G::SimMode = c.mode;
    scene->CursorGrabbed = c.grabbed;
    scene->CursorFade = 0;
    Take();
    scene->DrawScreen(g);
    EXPECT_TRUE(Arrows().empty()) << c.name;
    // Outside the inner area the fade counter stands still, although the mode and the grab would
    // allow the arrows.
    if (c.mode == 1 && c.grabbed == 1) EXPECT_EQ(scene->CursorFade, 0) << c.name;
  }
  // Mode 3 is a placement too.
  G::CursorRow = 5;
  G::SimMode = 3;
  scene->CursorGrabbed = 1;
  scene->CursorFade = 0;
  Take();
  scene->DrawScreen(g);
  EXPECT_EQ(Arrows().size(), 4u);
}

TEST_F(MapScreenArrows, EdgeIndicatorsAtTheirThresholds) {
  // The cursor arrows are off (faded out) so only the edge arrows draw.
  const std::string top = Arrow(0, 120, 23), right = Arrow(10, 240, 152), bottom = Arrow(20, 120, 257),
                    left = Arrow(30, 0, 152);
  // Each threshold is tested on both sides: top up to y 46, bottom from 236, left up to x 23,
  // right from 217. The arrows keep fixed places and do not follow the pointer, so at (10, 10) the
  // top one is still at x 120. Corners list two arrows in drawing order.
  const struct {
    int x, y;
    std::vector<std::string> arrows;
  } cases[] = {
      {120, 46, {top}},     {120, 47, {}},       {217, 140, {right}}, {216, 140, {}},
      {120, 236, {bottom}}, {120, 235, {}},      {23, 140, {left}},   {24, 140, {}},
      {10, 10, {top, left}}, {230, 270, {right, bottom}},
  };
  for (const auto& c : cases) {
    scene->CursorFade = 40;
    Pointer(c.x, c.y);
    Take();
    scene->DrawScreen(g);
    EXPECT_EQ(Arrows(), c.arrows) << c.x << " " << c.y;
  }
}

TEST_F(MapScreenArrows, AFrameNobodySeesChangesWhatADrawnOneChanges) {
  // The snapshot is the whole basis of the comparison. A field that a frame changes but that is
  // not listed here could differ between the two kinds of frame unnoticed.
  auto state = [this] {
    std::vector<int32_t> v = {G::ZoomPercent,      G::ViewWidth,       G::ViewHeight,         G::ViewWidthLogical,
                              G::ViewHeightLogical, G::ScreenWidth,     G::ScreenHeight,       G::WorldDirty,
                              G::MenuField11,       G::MapSpritesDirty, G::MenuItemCount,      G::ProgressField62,
                              G::PreviousMenuState, scene->CursorFade,  G::ViewField05,        G::ViewField06,
                              G::InfoObject,        G::InfoObjectKind,  G::HistoryCount,       G::HistoryBuffer[0],
                              G::HistoryBuffer[1],  G::DrawTraceMarker, scene->DrawCount,      G::ScrollX,
                              G::BuildingKindCounts[6], G::RoleTableField07[0]};
    for (int i = 0; i < 4; ++i) v.push_back(G::MapSpritesField02[i]);
    return v;
  };
  // A home of kind row 2 (id 6) in slot 4 with walkers 1 and 3, its panel's texts named.
  auto home = [] {
    G::BuildingKindTextKey[2] = rt::String("kind");
    G::RoleTextKey[0] = rt::String("role");
    G::CharacterTextKey[0] = rt::String("name");
    G::BuildingKind[4] = 2;
    G::BuildingKindId[2] = 6;
    G::BuildingKindClass[2] = 1;
    G::BuildingInUse[4] = 1;
    G::ActorHighWater = 4;
    // Both walkers point to slot 4 through ActorsField13, and the high water mark of 4 takes in
    // index 3.
    for (int a : {1, 3}) {
      G::ActorActive[a] = 1;
      G::ActorsField13[a] = 4;
    }
  };
  const struct {
    const char* name;
    std::function<void()> set;
  } cases[] = {
      {"the grabbed cursor in placement", [] {}},
      {"a menu opened", [] {
         G::SimMode = 0;
         G::MenuState = 3;
         G::MenuField11 = 7;
       }},
      {"the view moved away", [] { G::ProgressField50 = G::ScrollX + 30; }},
      {"a zoom past the frame's bound", [] { G::ZoomPercent = 250; }},
      {"menu state 21", [] { G::MenuState = 21; }},
      {"a changed pool", [&] {
         home();
         G::MapSpriteHighWater = 4;
         for (int i = 0; i < 4; ++i) G::MapSpritesField02[i] = static_cast<int16_t>(9 - i);
         G::MapSpritesDirty = 1;
       }},
      {"a home selected on the map", [&] {
         home();
         G::SimMode = 0;
         G::CursorVisible = 1;
         G::SelectedObjectKind = 4;
         // The information panel is caught part way through opening, so the frame still has a step
         // to make.
         G::ViewField05 = 2;
       }},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> after[2];
    for (int unseen : {0, 1}) {
      // Both runs need the same starting state, and the first one leaves its changes in G.
      // Rebuilding the fixture by hand stays balanced, because the framework's own SetUp comes
      // before the first TearDown and its TearDown after the last SetUp.
      TearDown();
      SetUp();
      G::WorldDirty = 1;
      c.set();
      // Commands recorded during the setup are dropped, so the emptiness check below judges
      // DrawUnseen alone.
      Take();
      if (unseen)
        scene->DrawUnseen();
      else
        scene->Draw(g);
      after[unseen] = state();
      if (unseen) EXPECT_TRUE(Take().empty()) << c.name;
    }
    EXPECT_EQ(after[1], after[0]) << c.name;
  }
  EXPECT_TRUE(scene->HasUnseenDraw());
}

}  // namespace
}  // namespace game_test
