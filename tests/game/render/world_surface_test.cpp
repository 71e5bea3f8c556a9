// The world surface of a started map scene: the layer draws the ground as its second drawing
// only on its first pass, after RequestRedraw and when its retained drawing is lost.
#include <gtest/gtest.h>

#include "framework/draw/offscreen_layer.h"
#include "tests/game/support/draw_kit_record.h"

namespace game_test {
namespace {

class WorldSurface : public DrawKitRecord {
 protected:
  void SetUp() override {
    DrawKitRecord::SetUp();
    scene = rt::New<game::GameMain>();
    ASSERT_TRUE(scene->Start());
    layer = G::WorldSurface;
    ASSERT_TRUE(layer);
    G::MapRows = G::MapCols = 8;
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        G::TileGrid[r][c] = 0;
        G::ObjectGrid[r][c] = 0;
        G::HeightGrid[r][c] = 0;
      }
    layer->GetSecondaryContext()->Recorder = [this](const std::string& line) {
      if (line.rfind("DrawRegion flat14", 0) == 0) ++groundPieces;
    };
  }
  void TearDown() override {
    if (layer) layer->GetSecondaryContext()->Recorder = nullptr;
    vmf::OffscreenLayer::DestroyAll();
    G::WorldSurface = nullptr;
    layer = nullptr;
    scene = nullptr;
    DrawKitRecord::TearDown();
  }
  // Ground pieces drawn by one pass of the layer.
  int Pass() {
    groundPieces = 0;
    layer->RenderCamera();
    return groundPieces;
  }
  // The test hook: the retained ground loses its materials, as when the device drops them.
  void DropRetainedGround() {
    int batches = 0;
    for (const auto& set : layer->GetSecondaryContext()->BatchSets)
      if (set) batches += static_cast<int>(set->batches.size());
    ASSERT_GT(batches, 0);
    for (const auto& set : layer->GetSecondaryContext()->BatchSets)
      if (set)
        for (auto& [entry, batch] : set->batches) batch->material->Release();
  }
  rt::Ref<game::GameMain> scene;
  rt::Ref<vmf::OffscreenLayer> layer;
  int groundPieces = 0;
};

TEST_F(WorldSurface, TheGroundIsRebuiltOnlyOnRequest) {
  // The 4 x 4 inner cells of the 8 x 8 map, each one flat piece.
  EXPECT_EQ(Pass(), 16);
  EXPECT_EQ(Pass(), 0);
  EXPECT_EQ(Pass(), 0);
  G::RequestRedraw();
  EXPECT_TRUE(G::GroundDirty);
  EXPECT_EQ(Pass(), 16);
  EXPECT_FALSE(G::GroundDirty);
  EXPECT_EQ(Pass(), 0);
  // The world itself is drawn on every pass and follows the scroll.
  G::ScrollX = 37;
  G::ScrollY = -12;
  Pass();
  EXPECT_EQ(G::ProgressField50, 37);
  EXPECT_EQ(G::ProgressField51, -12);
}

TEST_F(WorldSurface, ALostGroundIsRebuiltOnceWithoutARequest) {
  // A sheet with pixels, so the ground is kept in batches that can be lost.
  rt::Array<int32_t> argb(64 * 32);
  for (int32_t i = 0; i < argb.Length(); ++i) argb[i] = static_cast<int32_t>(0xFF408020u);
  G::ImagesField14 = rt::New<vmf::PixelImage>(argb, 64, 32, 5, 0);
  G::ImagesField14->SetTag(rt::String::FromUtf8("flat14"));
  EXPECT_EQ(Pass(), 16);
  EXPECT_EQ(Pass(), 0);
  DropRetainedGround();
  EXPECT_FALSE(G::GroundDirty);
  EXPECT_EQ(Pass(), 16);
  EXPECT_EQ(Pass(), 0);
  // A request and a loss together still rebuild it once.
  G::RequestRedraw();
  DropRetainedGround();
  EXPECT_EQ(Pass(), 16);
  EXPECT_EQ(Pass(), 0);
}

}  // namespace
}  // namespace game_test
