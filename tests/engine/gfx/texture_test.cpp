#include "engine/gfx/texture.h"

#include <gtest/gtest.h>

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
  rt::Array<Color> block = t.GetPixels(0, 0, 2, 2);
  EXPECT_EQ(block[1], Color(0, 0, 1, 1));
  EXPECT_EQ(block[2], Color(1, 0, 0, 1));
  // The renderer still samples the blank texture until Apply.
  EXPECT_EQ(t.Sampled().At(0, 1), 0u);
  t.Apply();
  EXPECT_EQ(t.Sampled().At(0, 1), Color32(255, 0, 0, 255).Packed());
}

TEST(Texture2D, FormatsRoundWhatTheyCannotHold) {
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
  EXPECT_THROW(t.GetPixels(2, 2, 3, 1), rt::ArgumentException);
  EXPECT_THROW(t.SetPixels(0, 0, 2, 2, rt::Array<Color>(3)), rt::ArgumentException);
  EXPECT_THROW(Texture2D(0, 4), rt::ArgumentOutOfRangeException);
  EXPECT_THROW(Texture2D(4, Texture::kMaxSize + 1), rt::ArgumentOutOfRangeException);
}

TEST(Texture2D, WrapModeDecidesReadsOutsideAndBilinearBlends) {
  Texture2D t(2, 1, TextureFormat::ARGB32, false);
  t.SetPixels32(rt::Array<Color32>{Color32(0, 0, 0, 255), Color32(255, 255, 255, 255)});
  t.set_wrapMode(TextureWrapMode::Repeat);
  EXPECT_EQ(t.GetPixel(2, 0).ToColor32(), Color32(0, 0, 0, 255));
  t.set_wrapMode(TextureWrapMode::Clamp);
  EXPECT_EQ(t.GetPixel(2, 0).ToColor32(), Color32(255, 255, 255, 255));
  // Halfway between the two texel centres.
  EXPECT_EQ(t.GetPixelBilinear(0.5f, 0.5f).ToColor32(), Color32(128, 128, 128, 255));
  EXPECT_EQ(t.GetPixelBilinear(0.25f, 0.5f).ToColor32(), Color32(0, 0, 0, 255));
}

TEST(Texture2D, DestroyedTextureIsNotAlive) {
  auto t = rt::New<Texture2D>(1, 1);
  EXPECT_TRUE(Texture::Alive(t));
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
  EXPECT_THROW(t.Resize(0, 4), rt::ArgumentOutOfRangeException);
  EXPECT_EQ(t.width(), 3);
  Object::DestroyImmediate(texture);
  EXPECT_THROW(t.Resize(2, 2), rt::NullReferenceException);
}

TEST(Texture2D, ReadPixelsCopiesFromTheActiveTarget) {
  auto target = rt::New<RenderTexture>(8, 8, 0);
  target->Clear(false, true, Color(0, 1, 0, 1));
  RenderTexture::set_active(target);
  Texture2D t(4, 4, TextureFormat::ARGB32, false);
  t.ReadPixels(Rect(6, 6, 2, 2), 1, 1);
  EXPECT_EQ(t.GetPixel(2, 2).ToColor32(), Color32(0, 255, 0, 255));
  EXPECT_EQ(t.GetPixel(0, 0).ToColor32(), Color32(0, 0, 0, 0));
  EXPECT_THROW(t.ReadPixels(Rect(7, 7, 2, 2), 0, 0), rt::ArgumentException);
  RenderTexture::set_active(nullptr);
  EXPECT_EQ(&RenderTexture::Current(), &ScreenTarget::Get());
}

TEST(RenderTexture, TemporariesAreReusedAfterRelease) {
  auto a = RenderTexture::GetTemporary(16, 8);
  auto b = RenderTexture::GetTemporary(16, 8);
  EXPECT_NE(a.Get(), b.Get());
  RenderTexture::ReleaseTemporary(a);
  EXPECT_EQ(RenderTexture::GetTemporary(16, 8).Get(), a.Get());
  EXPECT_FALSE(RenderTexture::SupportsStencil(b));
  EXPECT_TRUE(RenderTexture::SupportsStencil(rt::New<RenderTexture>(4, 4, 24)));
  EXPECT_THROW(RenderTexture::GetTemporary(0, 8), rt::ArgumentOutOfRangeException);
}

TEST(RenderTexture, ASideBeyondTheDeviceLimitIsMadeAtTheLimit) {
  struct Case {
    int32_t limit, width, height, madeWidth, madeHeight;
  };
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

}  // namespace
}  // namespace engine
