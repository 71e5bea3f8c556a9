/*
 * Checks pixel storage, format rounding and bounds of textures, and the pooling, size limit and
 * buffers of render textures. A Texture2D behaves as two sets of pixels: SetPixel, SetPixels and
 * SetPixelData change the one GetPixel reads, and Apply carries it over to the one Sampled and
 * AlphaBounds read. The active render target and the device's size limit are global state, so a
 * test that changes either puts it back at its end.
 */
#include "engine/gfx/texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/system_info.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/screen_target.h"
#include "runtime/exceptions.h"

namespace engine {
namespace {

TEST(Texture2D, PixelsAreStoredBottomUpAndApplyUploadsThem) {
  Texture2D t(2, 2, TextureFormat::ARGB32, false);
  t.SetPixel(0, 1, Color(1, 0, 0, 1));  // top-left
  t.SetPixel(1, 0, Color(0, 0, 1, 1));  // bottom-right
  // The block comes row by row from the bottom, so texel (x, y) is at y * 2 + x: (1, 0) lands at 1
  // and (0, 1) at 2.
  rt::Array<Color> block = t.GetPixels(0, 0, 2, 2);
  EXPECT_EQ(block[1], Color(0, 0, 1, 1));
  EXPECT_EQ(block[2], Color(1, 0, 0, 1));
  // The renderer still samples the blank texture until Apply.
  EXPECT_EQ(t.Sampled().At(0, 1), 0u);
  t.Apply();
  EXPECT_EQ(t.Sampled().At(0, 1), Color32(255, 0, 0, 255).Packed());
}

TEST(Texture2D, FormatsRoundWhatTheyCannotHold) {
  // The expected bytes come from rounding to the steps a format has and widening back. ARGB4444:
  // alpha 0.5 * 15 = 7.5 rounds to 8, and 8 * 17 = 136. RGB565: green 0.5 * 63 = 31.5 rounds to
  // 32, which widens to 32 * 4 + 32 / 16 = 130. Formats without alpha read back opaque, and Alpha8
  // reads back white with just the alpha kept.
  struct Case {
    TextureFormat format;
    Color in;
    Color32 out;
  } cases[] = {
      {TextureFormat::RGB24, Color(0.2f, 0.4f, 0.6f, 0.1f), Color32(51, 102, 153, 255)},
      {TextureFormat::ARGB4444, Color(0.2f, 0.4f, 0.6f, 0.5f), Color32(51, 102, 153, 136)},
      {TextureFormat::RGB565, Color(1, 0.5f, 0, 0), Color32(255, 130, 0, 255)},
      {TextureFormat::Alpha8, Color(0, 0, 0, 0.5f), Color32(255, 255, 255, 128)},
      {TextureFormat::ARGB32, Color(0.5f, 0.5f, 0.5f, 0.5f), Color32(128, 128, 128, 128)},
  };
  for (const Case& c : cases) {
    Texture2D t(1, 1, c.format, false);
    t.SetPixel(0, 0, c.in);
    EXPECT_EQ(t.GetPixel(0, 0).ToColor32(), c.out) << int(c.format);
  }
}

TEST(Texture2D, BlocksOutsideTheTextureAreRejected) {
  Texture2D t(4, 4, TextureFormat::ARGB32, false);
  // Columns 2 to 4 are asked for and the last one is 3; a block that sticks out is refused, not
  // cut to fit.
  EXPECT_THROW(t.GetPixels(2, 2, 3, 1), rt::ArgumentException);
  // A 2 x 2 block needs four colours.
  EXPECT_THROW(t.SetPixels(0, 0, 2, 2, rt::Array<Color>(3)), rt::ArgumentException);
  EXPECT_THROW(Texture2D(0, 4), rt::ArgumentOutOfRangeException);
  EXPECT_THROW(Texture2D(4, Texture::kMaxSize + 1), rt::ArgumentOutOfRangeException);
}

TEST(Texture2D, WrapModeDecidesReadsOutsideAndBilinearBlends) {
  Texture2D t(2, 1, TextureFormat::ARGB32, false);
  t.SetPixels32(rt::Array<Color32>{Color32(0, 0, 0, 255), Color32(255, 255, 255, 255)});
  // Column 2 is one past the end: Repeat takes 2 mod 2 = 0, the black texel, while Clamp stays at
  // column 1, the white one.
  t.set_wrapMode(TextureWrapMode::Repeat);
  EXPECT_EQ(t.GetPixel(2, 0).ToColor32(), Color32(0, 0, 0, 255));
  t.set_wrapMode(TextureWrapMode::Clamp);
  EXPECT_EQ(t.GetPixel(2, 0).ToColor32(), Color32(255, 255, 255, 255));
  // Halfway between the two texel centres.
  EXPECT_EQ(t.GetPixelBilinear(0.5f, 0.5f).ToColor32(), Color32(128, 128, 128, 255));
  // Texel centres lie at (x + 0.5) / width, here 0.25 and 0.75, so a read at 0.25 gets the first
  // texel with nothing of its neighbour mixed in.
  EXPECT_EQ(t.GetPixelBilinear(0.25f, 0.5f).ToColor32(), Color32(0, 0, 0, 255));
}

TEST(Texture2D, DestroyedTextureIsNotAlive) {
  auto t = rt::New<Texture2D>(1, 1);
  EXPECT_TRUE(Texture::Alive(t));
  // The handle t still refers to the object afterwards, so callers need Alive to tell; a read
  // through the old handle throws.
  Object::DestroyImmediate(t);
  EXPECT_FALSE(Texture::Alive(t));
  EXPECT_THROW(t->GetPixel(0, 0), rt::NullReferenceException);
}

TEST(Texture2D, ResizeClearsToTheNewSizeAndRefusesBadSizesUnchanged) {
  auto texture = rt::New<Texture2D>(2, 2, TextureFormat::ARGB32, false);
  Texture2D& t = *texture;
  t.SetPixel(1, 1, Color(1, 0, 0, 1));
  EXPECT_TRUE(t.Resize(3, 1, TextureFormat::RGB24, false));
  EXPECT_EQ(t.width(), 3);
  EXPECT_EQ(t.height(), 1);
  EXPECT_EQ(t.format(), TextureFormat::RGB24);
  EXPECT_EQ(t.GetPixel(1, 0).ToColor32(), Color32(0, 0, 0, 255));  // blank, opaque in a format without alpha
  // A bad size must be refused before any field changes, hence the look at the width after the
  // exception.
  EXPECT_THROW(t.Resize(0, 4), rt::ArgumentOutOfRangeException);
  EXPECT_EQ(t.width(), 3);
  Object::DestroyImmediate(texture);
  // The size is valid this time, so the exception can come only from the texture being destroyed.
  EXPECT_THROW(t.Resize(2, 2), rt::NullReferenceException);
}

TEST(Texture2D, ReadPixelsCopiesFromTheActiveTarget) {
  auto target = rt::New<RenderTexture>(8, 8, 0);
  target->Clear(false, true, Color(0, 1, 0, 1));
  RenderTexture::set_active(target);
  Texture2D t(4, 4, TextureFormat::ARGB32, false);
  // Source texels 6 to 7 on both axes go to 1 to 2 in the texture: (2, 2) turns green and (0, 0)
  // stays blank. GetPixel sees them without an Apply.
  t.ReadPixels(Rect(6, 6, 2, 2), 1, 1);
  EXPECT_EQ(t.GetPixel(2, 2).ToColor32(), Color32(0, 255, 0, 255));
  EXPECT_EQ(t.GetPixel(0, 0).ToColor32(), Color32(0, 0, 0, 0));
  // 7 + 2 = 9 goes past the target's side of 8.
  EXPECT_THROW(t.ReadPixels(Rect(7, 7, 2, 2), 0, 0), rt::ArgumentException);
  // With no target active, Current falls back to the screen.
  RenderTexture::set_active(nullptr);
  EXPECT_EQ(&RenderTexture::Current(), &ScreenTarget::Get());
}

// The alpha bounds of blocks of sampled texels against every texel read one by one, over blocks of
// the summary whole, in part, of one alpha or many; the summary follows the sampled pixels.
TEST(Texture2D, AlphaBoundsFollowTheSampledPixels) {
  // Both sides are odd, so summary blocks of any even size leave partial ones along two edges.
  constexpr int32_t kW = 41, kH = 35;
  Texture2D t(kW, kH, TextureFormat::ARGB32, false);
  std::vector<uint32_t> px(size_t(kW * kH));
  uint32_t s = 9;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      // Unsigned overflow wraps, so the fixed seed gives the same pixels on each run. The values
      // are taken from the higher bits because the low bits of such a generator repeat quickly.
      s = s * 1103515245u + 12345u;
      // Opaque on the left, half on the right, scattered alphas in a band, one odd texel.
      uint32_t a = x < 20 ? 255 : 128;
      if (y >= 20 && y < 26) a = (s >> 16) & 255;
      if (x == 7 && y == 3) a = 40;
      px[size_t(y * kW + x)] = a << 24 | (s >> 8 & 0xFFFFFFu);
    }
  uint8_t lo = 0, hi = 0;
  EXPECT_TRUE(t.AlphaBounds(0, 0, kW - 1, kH - 1, lo, hi));
  EXPECT_EQ(0, lo);  // a new texture is transparent
  EXPECT_EQ(0, hi);
  t.SetPixelData(kW, kH, px);
  ASSERT_TRUE(t.AlphaBounds(0, 0, 3, 3, lo, hi));
  EXPECT_EQ(0, hi) << "not sampled before Apply";
  t.Apply();
  struct Block {
    int32_t x0, y0, x1, y1;
  };
  // Corners are inclusive. {0, 0, 15, 15} holds the odd texel and must give 40 to 255, {8, 0, 19,
  // 15} just misses it and gives 255 alone, and {19, 5, 20, 5} straddles the two halves for 128 to
  // 255.
  const Block blocks[] = {{0, 0, kW - 1, kH - 1}, {0, 0, 15, 15}, {8, 0, 19, 15}, {0, 0, 7, 3},  {8, 4, 30, 19},
                          {20, 0, 40, 19},        {19, 5, 20, 5}, {3, 22, 9, 24}, {40, 34, 40, 34}, {16, 16, 31, 31}};
  // More rectangles than the texture keeps answers for, so that they crowd one another out.
  std::vector<Block> all(std::begin(blocks), std::end(blocks));
  for (int32_t k = 0; k < 150; ++k) {
    s = s * 1103515245u + 12345u;
    const int32_t x0 = int32_t(s >> 8) % kW, y0 = int32_t(s >> 16) % kH;
    // The modulus is the room left from the first corner, at least 1: x0 = 40 gives % 1 = 0 and x1
    // = 40, so no rectangle leaves the texture.
    all.push_back({x0, y0, x0 + int32_t(s >> 4) % (kW - x0), y0 + int32_t(s >> 12) % (kH - y0)});
  }
  auto check = [&](const char* when) {
    for (const Block& b : all) {
      uint8_t want0 = 255, want1 = 0;
      for (int32_t y = b.y0; y <= b.y1; ++y)
        for (int32_t x = b.x0; x <= b.x1; ++x) {
          const uint8_t a = uint8_t(t.Sampled().At(x, y) >> 24);
          want0 = std::min(want0, a);
          want1 = std::max(want1, a);
        }
      // Twice: the second answer comes from what the first left behind (the summary, the answer).
      for (int k = 0; k < 2; ++k) {
        // A failed ASSERT returns from the lambda alone; the test body goes on to its next step.
        ASSERT_TRUE(t.AlphaBounds(b.x0, b.y0, b.x1, b.y1, lo, hi));
        EXPECT_EQ(want0, lo) << when << " " << b.x0 << "," << b.y0 << " " << b.x1 << "," << b.y1;
        EXPECT_EQ(want1, hi) << when << " " << b.x0 << "," << b.y0 << " " << b.x1 << "," << b.y1;
      }
    }
  };
  check("decoded");
  // Column kW is one past the last, since the corners are inclusive.
  EXPECT_FALSE(t.AlphaBounds(0, 0, kW, 0, lo, hi));  // outside
  // Both edits change alphas inside blocks already asked about: 128 becomes 0 at (30, 10), and 255
  // becomes 128 and 64 at the start of row 30. Answers kept from the first check would now be
  // wrong.
  t.SetPixel(30, 10, Color(0, 0, 0, 0));
  t.SetPixels(0, 30, 2, 1, rt::Array<Color>({Color(1, 1, 1, 0.5f), Color(1, 1, 1, 0.25f)}));
  t.Apply();
  check("set and applied");
  // No Apply follows. The check compares with whatever Sampled holds, so it asks for agreement,
  // not for particular contents.
  t.Resize(kW, kH);
  check("resized");
  // A render target gives no bounds, even for a rectangle well inside it.
  RenderTexture target(16, 16, 0);
  EXPECT_FALSE(target.AlphaBounds(0, 0, 3, 3, lo, hi));
}

TEST(RenderTexture, TemporariesAreReusedAfterRelease) {
  auto a = RenderTexture::GetTemporary(16, 8);
  auto b = RenderTexture::GetTemporary(16, 8);
  EXPECT_NE(a.Get(), b.Get());
  RenderTexture::ReleaseTemporary(a);
  // The released texture itself is handed out again for the same size; b was still in use when it
  // was made, so it had to be another one.
  EXPECT_EQ(RenderTexture::GetTemporary(16, 8).Get(), a.Get());
  EXPECT_FALSE(RenderTexture::SupportsStencil(b));
  EXPECT_TRUE(RenderTexture::SupportsStencil(rt::New<RenderTexture>(4, 4, 24)));
  EXPECT_THROW(RenderTexture::GetTemporary(0, 8), rt::ArgumentOutOfRangeException);
}

TEST(RenderTexture, ASideBeyondTheDeviceLimitIsMadeAtTheLimit) {
  struct Case {
    int32_t limit, width, height, madeWidth, madeHeight;
  };
  // Each side is cut on its own and the aspect ratio is not kept: 100 x 50 under a limit of 64
  // becomes 64 x 50. A limit of 0 stands for the default.
  for (const Case& c : {Case{64, 100, 50, 64, 50}, Case{64, 64, 65, 64, 64}, Case{4096, 4000, 8192, 4000, 4096},
                        Case{0, 3000, 16, SystemInfo::kDefaultMaxTextureSize, 16}}) {
    SystemInfo::SetMaxTextureSizeForTests(c.limit);
    EXPECT_EQ(SystemInfo::maxTextureSize(), c.limit > 0 ? c.limit : SystemInfo::kDefaultMaxTextureSize);
    RenderTexture t(c.width, c.height, 0);
    EXPECT_EQ(t.width(), c.madeWidth) << c.limit;
    EXPECT_EQ(t.height(), c.madeHeight) << c.limit;
  }
  SystemInfo::SetMaxTextureSizeForTests(0);
}

// A target's buffers are made when first used; whichever reader comes first, and whether a clear
// came before or after, it sees what a target made at once would hold.
TEST(RenderTexture, BuffersReadTheSameWhicheverUseComesFirst) {
  struct Case {
    int32_t width, height;
    RenderTextureFormat format;
  };
  const Color blue(0.2f, 0.4f, 0.8f, 0.5f);
  // 300 x 300: depth and stencil large enough to be mappings of their own.
  for (const Case& c : {Case{4, 4, RenderTextureFormat::ARGB32}, Case{300, 300, RenderTextureFormat::ARGB32},
                        Case{5, 3, RenderTextureFormat::RGB565}}) {
    const size_t n = size_t(c.width) * size_t(c.height);
    // The first use differs: eager starts with Color, lazy with Sampled and then depth and
    // stencil.
    RenderTexture eager(c.width, c.height, 24, c.format), lazy(c.width, c.height, 24, c.format);
    const std::vector<uint32_t> blank = eager.Color().pixels;
    ASSERT_EQ(blank.size(), n);
    EXPECT_EQ(lazy.Sampled().pixels, blank) << c.width;
    std::vector<float> depth(lazy.DepthBuffer(), lazy.DepthBuffer() + n);
    EXPECT_EQ(depth, std::vector<float>(n, 1.0f)) << c.width;
    std::vector<uint8_t> stencil(lazy.StencilBuffer(), lazy.StencilBuffer() + n);
    EXPECT_EQ(stencil, std::vector<uint8_t>(n, 0)) << c.width;

    // The early target has its colour buffer before the clear, while the late one is cleared with
    // no buffer made yet and must remember it.
    RenderTexture early(c.width, c.height, 24, c.format), late(c.width, c.height, 24, c.format);
    (void)early.Color();
    early.Clear(true, true, blue);
    late.Clear(true, true, blue);
    // Without this, a clear that did nothing would pass the comparison below.
    EXPECT_NE(early.Color().pixels, blank) << c.width;
    EXPECT_EQ(late.Sampled().pixels, early.Color().pixels) << c.width;
    // Even at an unchanged size, resizing drops the earlier clear.
    late.ResizeBuffers(c.width, c.height);
    EXPECT_EQ(late.Color().pixels, blank) << c.width;
  }
}

}  // namespace
}  // namespace engine
