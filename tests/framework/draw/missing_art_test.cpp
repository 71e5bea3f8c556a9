/*
 * Draws present and missing images into a small context and checks two separate counters: marks,
 * which are counted only while marking is on, and null images, which are counted regardless.
 * Switches and counters outlive a test, so each test resets the counts before drawing and puts the
 * switches back at the end.
 */
#include "framework/draw/missing_art.h"

#include <gtest/gtest.h>

#include "framework/draw/draw_context.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "tools/sprite_set_writer/sprite_set_writer.h"

namespace vmf {
namespace {

// Frame 0 draws image 0, frame 1 image 5 (past the pack's one image); layer 1 has a key at frame 0 only.
rt::Ref<SpriteSet> TwoFrames() {
  vmf_tools::SpriteSetWriter w;
  w.frameCount = 2;
  vmf_tools::SpriteKey a, b, c;
  a.frame = 0, a.kind = 0, a.w = a.h = 4;
  b.frame = 1, b.kind = 5, b.w = b.h = 4;
  c.frame = 0, c.kind = -2, c.w = c.h = 2;
  w.AddLayer().keys = {a, b};
  w.AddLayer().keys = {c};
  return rt::New<SpriteSet>(rt::ByteArray::FromVector(w.Build()));
}

TEST(MissingArt, NullImagesAndKeylessPartsAreMarkedOnlyWhenSwitchedOn) {
  auto g = rt::New<DrawContext>(64, 64);
  auto pack = rt::New<SpritePack>();
  rt::Array<rt::Ref<PixelImage>> images(1);
  images[0] = rt::New<PixelImage>(8, 8);
  pack->set_Images(images);
  const rt::Ref<SpriteSet> set = TwoFrames();
  set->set_ImageSet(pack);
  // Frame 1 drawn with layer -1 gives one mark in all, although layer 1 has no key there either.
  // Asking for layer 1 by its number is what marks the missing key.
  const struct {
    const char* what;
    std::function<void()> draw;
    int64_t marks;
  } cases[] = {
      {"a present image", [&] { g->DrawRegion(images[0], 0, 0, 4, 4, 0, 0); }, 0},
      {"a null image", [&] { g->DrawRegion(rt::Ref<PixelImage>(), 0, 0, 4, 4, 0, 0); }, 1},
      {"a frame whose image the pack lacks", [&] { set->DrawFrame(g, 1, -1, 10, 10); }, 1},
      {"a frame with every image", [&] { set->DrawFrame(g, 0, -1, 10, 10); }, 0},
      {"a layer without a key at the frame", [&] { set->DrawFrame(g, 1, 1, 10, 10); }, 1},
  };
  for (bool on : {false, true}) {
    missing_art::SetEnabled(on);
    for (const auto& c : cases) {
      // Reset per case, so that each expected number stands for one draw alone.
      missing_art::ResetCount();
      c.draw();
      EXPECT_EQ(missing_art::Count(), on ? c.marks : 0) << c.what << (on ? " (on)" : " (off)");
    }
  }
  missing_art::SetEnabled(false);
  missing_art::ResetCount();
}

// Counted whether marking is on or not, and whether the drawing context writes its line or not.
TEST(MissingArt, NullImagesAreCountedWithOrWithoutTheirLines) {
  auto g = rt::New<DrawContext>(64, 64);
  for (bool lines : {true, false}) {
    missing_art::SetNullImageLines(lines);
    missing_art::ResetNullImages();
    g->DrawRegion(rt::Ref<PixelImage>(), 0, 0, 4, 4, 0, 0);
    g->DrawImage(rt::Ref<PixelImage>(), 1, 1);
    g->DrawImage(rt::New<PixelImage>(8, 8), 1, 1);
    // One from DrawRegion and one from DrawImage; the present 8 x 8 image adds nothing.
    EXPECT_EQ(missing_art::NullImages(), 2) << (lines ? "lines on" : "lines off");
  }
  // Lines go back on and the count to zero, since both would carry over into later tests.
  missing_art::SetNullImageLines(true);
  missing_art::ResetNullImages();
}

}  // namespace
}  // namespace vmf
