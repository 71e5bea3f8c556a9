/*
 * Checks that pictures survive the trip between PNG files, textures and the screen with their rows
 * the right way up. Image rows count from the top while texture and screen rows count from the
 * bottom, so the expected coordinates are flipped. The screen test goes through the hook in
 * FrameOutput, which Screenshot::Install has to set up before a shot is requested.
 */
#include "engine/gfx/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/frame_output.h"
#include "engine/gfx/image_codec_texture.h"
#include "engine/gfx/screen_target.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

TEST(TextureImages, LoadReplacesSizeAndPixelsOrLeavesTheTextureAlone) {
  RgbaImage img(3, 2);
  img.At(0, 0)[0] = 255, img.At(0, 0)[3] = 255;  // top left red
  img.At(2, 1)[2] = 255, img.At(2, 1)[3] = 100;  // bottom right translucent blue
  Texture2D tex(1, 1, TextureFormat::ARGB32, false);
  ASSERT_TRUE(LoadImage(tex, EncodePng(img)));
  EXPECT_EQ(tex.width(), 3);
  EXPECT_EQ(tex.height(), 2);
  EXPECT_EQ(tex.GetPixel(0, 1).ToColor32(), Color32(255, 0, 0, 255));  // engine rows count from the bottom
  EXPECT_EQ(tex.GetPixel(2, 0).ToColor32(), Color32(0, 0, 255, 100));
  EXPECT_EQ(FromTexturePixels(tex.Pixels()).pixels, img.pixels);
  EXPECT_EQ(DecodePng(EncodeToPng(tex)).pixels, img.pixels);

  // Half a PNG cannot be decoded. LoadImage has to report that and leave the 3 by 2 picture from
  // above untouched.
  std::vector<uint8_t> cut = EncodePng(img);
  cut.resize(cut.size() / 2);
  EXPECT_FALSE(LoadImage(tex, cut));
  EXPECT_EQ(tex.width(), 3);
  EXPECT_EQ(FromTexturePixels(tex.Pixels()).pixels, img.pixels);
}

TEST(Screenshot, HostRequestWritesTheScreenAsPng) {
  namespace fs = std::filesystem;
  vmf_test::TempFolder tmp("vmf_shot");
  const fs::path& dir = tmp.path();
  ScreenTarget::Resize(8, 4);
  ScreenTarget::Get().Clear(false, true, Color(0, 1, 0, 1));
  ScreenTarget::Get().Color().Row(0)[0] = Color32(255, 0, 0, 255).Packed();  // bottom-left pixel

  Screenshot::Install();
  std::string path = (dir / "frame.png").string();
  ASSERT_TRUE(FrameOutput::TakeScreenshot(path, 3));
  RgbaImage shot = ReadImageFile(path);
  EXPECT_EQ(shot.width, 8);
  EXPECT_EQ(shot.height, 4);
  // Screen row 0 is the bottom one, so in a picture 4 high it is row 3.
  EXPECT_EQ(shot.Argb(0, 3), 0xFFFF0000u);
  EXPECT_EQ(shot.Argb(0, 0), 0xFF00FF00u);
  EXPECT_EQ(shot.pixels, ScreenTarget::ReadTopDown());

  EXPECT_FALSE(Screenshot::SaveScreen((dir / "missing" / "x.png").string()));

  // A translucent screen is saved as the display shows it: opaque, colours unchanged.
  ScreenTarget::Get().Clear(false, true, Color(0, 1, 0, 0.25f));
  ASSERT_TRUE(FrameOutput::TakeScreenshot(path, 4));
  shot = ReadImageFile(path);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(shot.Argb(x, y), 0xFF00FF00u) << x << "," << y;
  // The hook and the screen's size are shared by the whole process, so both are put back for the
  // tests that follow.
  FrameOutput::SetScreenshotHook(nullptr);
  ScreenTarget::Resize(ScreenTarget::kDefaultWidth, ScreenTarget::kDefaultHeight);
}

}  // namespace
}  // namespace engine
