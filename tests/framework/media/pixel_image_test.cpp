/*
 * Checks PixelImage over its whole life: making an image in memory or from encoded bytes, reading
 * and writing pixels, classifying opacity, resizing, and unloading or releasing it. Callers count
 * rows from the top while the texture stores them from the bottom, so several expected values
 * depend on that flip. The loaded list, the limits and the frame number are shared state, hence a
 * fixture that resets them around each test. Helpers build small PNG, GIF and JPEG arrays, and the
 * last tests replace the processor count, clock and sleep to make threaded work repeatable.
 */
#include "framework/media/pixel_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/core/system_info.h"
#include "framework/app/config.h"
#include "framework/base/worker_thread.h"
#include "framework/draw/draw_context.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

// Packed as alpha, red, green, blue from the top byte down; as unsigned literals the values exceed
// INT32_MAX, so they are cast to the signed type the image methods use.
constexpr int32_t kRed = static_cast<int32_t>(0xFFFF0000u);
constexpr int32_t kBlue = static_cast<int32_t>(0xFF0000FFu);
constexpr int32_t kGreen = static_cast<int32_t>(0xFF00FF00u);

rt::Array<uint8_t> Bytes(std::vector<uint8_t> v) { return rt::Array<uint8_t>::FromVector(v); }

// An RGBA PNG of the given ARGB pixels, top row first.
rt::Array<uint8_t> Png(int32_t w, int32_t h, const std::vector<uint32_t>& argb) {
  engine::RgbaImage img(w, h);
  for (int32_t i = 0; i < w * h; ++i) {
    uint8_t* p = img.At(i % w, i / w);
    p[0] = static_cast<uint8_t>(argb[i] >> 16), p[1] = static_cast<uint8_t>(argb[i] >> 8);
    p[2] = static_cast<uint8_t>(argb[i]), p[3] = static_cast<uint8_t>(argb[i] >> 24);
  }
  return rt::Array<uint8_t>::FromVector(engine::EncodePng(img));
}

// Signature, IHDR of the size and colour type, an optional tRNS, then an empty IDAT.
rt::Array<uint8_t> PngHeader(uint32_t w, uint32_t h, uint8_t colorType, bool trns) {
  std::vector<uint8_t> b = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // Both sizes go in with the high byte first, so 640 becomes 0, 0, 2, 128.
  for (uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  // The last four zeros take the place of the checksum; the header readers tested with these bytes
  // do not depend on it.
  for (uint8_t v : {uint8_t{8}, colorType, uint8_t{0}, uint8_t{0}, uint8_t{0}, uint8_t{0}, uint8_t{0}, uint8_t{0},
                    uint8_t{0}})
    b.push_back(v);
  auto chunk = [&](const char* tag) {
    for (uint8_t v : {0, 0, 0, 0}) b.push_back(v);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
    for (uint8_t v : {0, 0, 0, 0}) b.push_back(v);
  };
  if (trns) chunk("tRNS");
  chunk("IDAT");
  return Bytes(b);
}

// A 1 x 1 GIF whose only pixel is colour 0 of a two-entry table, global or local (after a
// graphic control extension).
rt::Array<uint8_t> Gif(bool globalTable) {
  std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
  const std::vector<uint8_t> table = {10, 20, 30, 200, 210, 220};
  if (globalTable) {
    // The table then starts at index 13: 6 signature bytes, 4 of size and these 3.
    b.insert(b.end(), {0x80, 0, 0});
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x00});
  } else {
    b.insert(b.end(), {0x00, 0, 0});
    // These 8 bytes and the 10 of the image descriptor below move the table from index 13 to 31.
    b.insert(b.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x80});
    b.insert(b.end(), table.begin(), table.end());
  }
  b.insert(b.end(), {2, 2, 0x44, 0x01, 0, 0x3B});
  return Bytes(b);
}

// The segment before the frame declares 16 bytes, its 2 length bytes and 14 zeros, so the frame
// marker falls at index 20. The frame holds the height first: 0x01E0 is 480 and 0x0280 is 640.
std::vector<uint8_t> JpegHeader(uint8_t frameMarker) {
  std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16};
  for (int i = 0; i < 14; ++i) b.push_back(0);
  b.insert(b.end(), {0xFF, frameMarker, 0, 17, 8, 0x01, 0xE0, 0x02, 0x80, 3});
  return b;
}

std::vector<int32_t> Vec(const rt::Array<int32_t>& a) { return a.ToVector(); }

// Runs Reset before and after each test because the loaded list, the limits and the frame number
// are static and would carry over between tests.
class PixelImageTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    for (const auto& p : PixelImage::GetLoadedImages()) p->Release();
    PixelImage::SetMaxLoadedCount(0);
    PixelImage::SetMaxLoadedPixels(0);
    PixelImage::SetDefaultExpiry(0);
    Config::DrawFrame = 0;
  }
  // 2 x 2: red top row, blue bottom row.
  static rt::Ref<PixelImage> RedOverBlue(int32_t format = 5) {
    // Format 5 has an alpha channel and format 3 has none, which the colour key test uses to start
    // from either.
    auto img = PixelImage::CreateEmpty(2, 2, format, -1);
    img->SetPixelsArgb(0, 0, 2, 2, rt::Array<int32_t>{kRed, kRed, kBlue, kBlue}, 0);
    return img;
  }
};

TEST_F(PixelImageTest, RowsCountFromTheTopOverTheBottomUpTexture) {
  auto img = RedOverBlue();
  EXPECT_EQ(Vec(img->GetPixelsArgb(0, 0, 2, 2, nullptr, 0)), (std::vector<int32_t>{kRed, kRed, kBlue, kBlue}));
  EXPECT_EQ(img->GetPixelArgb(0, 0), kRed);
  auto t = img->GetTexture2D();
  EXPECT_EQ(DrawContext::ColorToArgb(t->GetPixel(0, 1)), kRed);  // the top row is texture row 1
  // An offset places the block; the RGB form forces alpha.
  auto out = img->GetPixelsArgb(0, 1, 2, 1, rt::Array<int32_t>(3), 1);
  EXPECT_EQ(Vec(out), (std::vector<int32_t>{0, kBlue, kBlue}));
  img->SetPixelsArgb(1, 1, 1, 1, rt::Array<int32_t>{0x1200FF00}, 0);
  EXPECT_EQ(img->GetPixelRgb(1, 1), kGreen);
  // Raw blocks keep the engine order both ways.
  rt::Array<engine::Color> raw = img->GetPixelsRaw(0, 0, 2, 2);
  // Raw blocks start at the bottom row, so element 0 is blue although the top row is red.
  EXPECT_EQ(DrawContext::ColorToArgb(raw[0]), kBlue);
  img->SetPixelsRaw(0, 0, 2, 2, raw);
  rt::Array<engine::Color> again = img->GetPixelsRaw(0, 0, 2, 2);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(DrawContext::ColorToArgb(again[i]), DrawContext::ColorToArgb(raw[i]));
  // A block outside the texture is refused.
  EXPECT_THROW(img->GetPixelsArgb(1, 1, 2, 2, nullptr, 0), rt::Exception);
}

TEST_F(PixelImageTest, FillsAndBilinearSampling) {
  auto img = PixelImage::CreateEmpty(3, 3, 5, -1);
  // The arguments run alpha, red, green, blue, so 300 is the blue channel and is cut to 255.
  img->Fill(255, 0, 0, 300);  // clamped channel
  EXPECT_EQ(img->GetPixelArgb(2, 2), static_cast<int32_t>(0xFF0000FFu));
  // Column 1, row 0, two wide and one high: just the last two pixels of the top row turn red.
  img->FillRect(1, 0, 2, 1, kRed);
  EXPECT_EQ(Vec(img->GetPixelsArgb(0, 0, 3, 2, nullptr, 0)),
            (std::vector<int32_t>{kBlue, kRed, kRed, kBlue, kBlue, kBlue}));
  img->FillApply(kGreen);
  EXPECT_EQ(img->GetPixelArgb(0, 2), kGreen);

  // Two columns, black and white: halfway between their centres is mid grey.
  auto ramp = PixelImage::CreateEmpty(2, 1, 5, 1);
  ramp->SetPixelsArgb(0, 0, 2, 1, rt::Array<int32_t>{static_cast<int32_t>(0xFF000000u), -1}, 0);
  // Pixel centres lie at 0.5 and 1.5, so x = 1 weighs both equally: (0 + 1) / 2 = 0.5.
  const engine::Color mid = ramp->GetPixelBilinear(1.0f, 0.0f);
  EXPECT_NEAR(mid.r, 0.5f, 0.02f);
  // Without a texture reads are opaque white.
  EXPECT_EQ(rt::New<PixelImage>()->GetPixelArgb(0, 0), -1);
}

TEST_F(PixelImageTest, OpacityClassFromPixelsAndAlphaTransitions) {
  struct Case {
    std::vector<int32_t> pixels;
    int32_t expected;
  };
  // Class 0 is fully opaque, 1 has no partial alpha but some fully transparent pixels, 2 has
  // partial alpha without an opaque pixel, and 3 has partial alpha beside opaque ones.
  const Case cases[] = {
      {{kRed, kRed}, 0},
      {{kRed, 0}, 1},
      {{0x40FF0000, 0}, 2},
      {{0x40FF0000, kRed}, 3},
  };
  for (const Case& c : cases) {
    auto img = PixelImage::CreateEmpty(2, 1, 5, -1);
    img->SetPixelsArgb(0, 0, 2, 1, rt::Array<int32_t>::FromVector(c.pixels), 0);
    EXPECT_EQ(img->GetOpacityClass(), c.expected) << c.expected;
  }
  auto img = RedOverBlue();
  EXPECT_EQ(img->GetOpacityClass(), 0);
  img->SetAlpha(255);  // unchanged alpha: nothing happens
  EXPECT_EQ(img->GetPixelArgb(0, 0), kRed);
  img->SetAlpha(128);
  EXPECT_EQ(static_cast<uint32_t>(img->GetPixelArgb(0, 0)) >> 24, 128u);
  EXPECT_EQ(img->GetOpacityClass(), 2);
  img->SetAlpha(255);
  EXPECT_EQ(img->GetOpacityClass(), 0);  // undetermined again, found from the pixels
  img->SetAlpha(0);
  EXPECT_EQ(img->GetOpacityClass(), 1);
}

TEST_F(PixelImageTest, ColourKeyBothWays) {
  auto rgb = RedOverBlue(3);
  rgb->SetColorKey(kBlue);
  // Format 3 cannot hold transparency, so applying the key also changes the texture to format 5.
  rgb->ApplyColorKey(true);
  EXPECT_EQ(static_cast<int32_t>(rgb->GetTexture2D()->format()), 5);
  // Key pixels lose their alpha but keep their colour: opaque blue 0xFF0000FF becomes 0x000000FF.
  EXPECT_EQ(Vec(rgb->GetPixelsArgb(0, 0, 2, 2, nullptr, 0)), (std::vector<int32_t>{kRed, kRed, 0xFF, 0xFF}));
  EXPECT_EQ(rgb->GetOpacityClass(), 1);

  auto argb = RedOverBlue(5);
  // A partly transparent pixel that is not the key colour, to show below that the first call keeps
  // its alpha and the second discards it.
  argb->SetPixelsArgb(0, 0, 1, 1, rt::Array<int32_t>{0x40FF0000}, 0);
  argb->SetColorKey(kBlue);
  argb->ApplyColorKey(true);  // only the key pixels change
  EXPECT_EQ(Vec(argb->GetPixelsArgb(0, 0, 2, 2, nullptr, 0)), (std::vector<int32_t>{0x40FF0000, kRed, 0xFF, 0xFF}));
  // Turning the key off drops the alpha channel, so all four pixels come back opaque; blue returns
  // because its colour stayed under alpha 0.
  argb->ApplyColorKey(false);
  EXPECT_EQ(static_cast<int32_t>(argb->GetTexture2D()->format()), 3);
  EXPECT_EQ(Vec(argb->GetPixelsArgb(0, 0, 2, 2, nullptr, 0)), (std::vector<int32_t>{kRed, kRed, kBlue, kBlue}));
  EXPECT_EQ(argb->GetOpacityClass(), 0);
}

TEST_F(PixelImageTest, ResizeSampledPicksTheRegionsPixels) {
  auto img = PixelImage::CreateEmpty(4, 4, 5, 0);
  rt::Array<int32_t> px(16);
  // The low bits carry the pixel's index from the top left, so each sampled value tells where it
  // was taken.
  for (int32_t i = 0; i < 16; ++i) px[i] = static_cast<int32_t>(0xFF000000u) | i;
  img->SetPixelsArgb(0, 0, 4, 4, px, 0);
  const int32_t before = PixelImage::GetLoadedPixels();
  img->ResizeSampled(2, 2);
  EXPECT_EQ(img->GetWidth(), 2);
  // The running pixel total follows the size: 16 pixels become 4, so 12 go.
  EXPECT_EQ(PixelImage::GetLoadedPixels(), before - 12);
  auto id = [](int32_t v) { return static_cast<int32_t>(0xFF000000u) | v; };
  // Sampling steps over texture rows 0 and 2 from the bottom, which are rows 3 and 1 from the top;
  // with columns 0 and 2 that gives 12, 14 and 4, 6.
  EXPECT_EQ(Vec(img->GetPixelsArgb(0, 0, 2, 2, nullptr, 0)), (std::vector<int32_t>{id(4), id(6), id(12), id(14)}));
  img->ResizeSampled(1, 1, 1, 0, 1, 1);  // a one-pixel region
  EXPECT_EQ(img->GetPixelArgb(0, 0), id(6));
  // A single number is a percentage: 300 makes 3 x 3 out of 1 x 1.
  img->ResizeSampled(300.0f);
  EXPECT_EQ(img->GetHeight(), 3);
  EXPECT_THROW(img->ResizeSampled(0, 2), rt::Exception);
}

TEST_F(PixelImageTest, HeadersGiveSizeAndClass) {
  struct Case {
    const char* name;
    rt::Array<uint8_t> bytes;
    int32_t w, h, opacity;
    const char* format;
  };
  auto jpeg = [](uint8_t m) { return Bytes(JpegHeader(m)); };
  // Class -1 means that the header alone cannot settle it, as with an alpha channel or a tRNS
  // chunk. Palette images without tRNS and GIFs get 1; plain grey, RGB and JPEG images get 0.
  const Case cases[] = {
      {"grey png", PngHeader(640, 480, 0, false), 640, 480, 0, "png"},
      {"grey png with tRNS", PngHeader(640, 480, 0, true), 640, 480, -1, "png"},
      {"grey alpha png", PngHeader(1, 2, 4, false), 1, 2, -1, "png"},
      {"rgb png", PngHeader(3, 4, 2, false), 3, 4, 0, "png"},
      {"rgb png with tRNS", PngHeader(3, 4, 2, true), 3, 4, -1, "png"},
      {"palette png", PngHeader(5, 6, 3, false), 5, 6, 1, "png"},
      {"palette png with tRNS", PngHeader(5, 6, 3, true), 5, 6, -1, "png"},
      {"rgba png", PngHeader(7, 8, 6, false), 7, 8, -1, "png"},
      {"gif", Bytes({'G', 'I', 'F', '8', '9', 'a', 0x40, 0x01, 0xF0, 0x00}), 320, 240, 1, "gif"},
      {"baseline jpeg", jpeg(0xC0), 640, 480, 0, "jpg"},
      {"progressive jpeg", jpeg(0xC2), 640, 480, 0, "jpg"},
      {"other data", Bytes({1, 2, 3}), 0, 0, -1, nullptr},
  };
  for (const Case& c : cases) {
    // Bytes with no known signature, as in the last case, give 0 x 0 instead of an exception; the
    // failures below come from data with a recognised start.
    const rt::Array<int32_t>& size = PixelImage::ReadImageSize(c.bytes);
    EXPECT_EQ(size[0], c.w) << c.name;
    EXPECT_EQ(size[1], c.h) << c.name;
    EXPECT_EQ(PixelImage::HeaderOpacityClass(c.bytes), c.opacity) << c.name;
    EXPECT_EQ(PixelImage::DetectFormat(c.bytes), c.format ? rt::String(c.format) : rt::String()) << c.name;
  }
  // Cut short or corrupt headers fail cleanly.
  std::vector<uint8_t> noFrame = JpegHeader(0xC0);
  // Index 20 is where the first segment ends and the frame marker begins: one copy stops there,
  // the other has a wrong byte in its place.
  noFrame.resize(20);
  std::vector<uint8_t> noMarker = JpegHeader(0xC0);
  noMarker[20] = 0x12;
  const rt::Array<uint8_t> bad[] = {Bytes(noFrame), Bytes(noMarker), Bytes({'G', 'I', 'F', '8', '9'}),
                                    Bytes({137, 80, 78, 71, 13, 10, 26, 10, 0, 0})};
  for (const auto& b : bad) EXPECT_THROW(PixelImage::ReadImageSize(b), rt::Exception);
}

TEST_F(PixelImageTest, GifPaletteGlobalLocalAndPatched) {
  for (bool global : {true, false}) {
    rt::Array<uint8_t> gif = Gif(global);
    rt::Array<int32_t> found = PixelImage::FindGifPalette(gif);
    ASSERT_FALSE(found.IsNull()) << global;
    // found[0] is the byte index of the table and found[1] its number of colours, not of bytes.
    EXPECT_EQ(found[0], global ? 13 : 31);
    EXPECT_EQ(found[1], 2);
    EXPECT_EQ(PixelImage::Load(gif, -1, -1)->GetPixelArgb(0, 0), static_cast<int32_t>(0xFF0A141Eu)) << global;
    // Swapping the two entries turns the pixel into the other colour.
    PixelImage::ApplyPalette(gif, Bytes({200, 210, 220, 10, 20, 30}));
    // The palette was written into the same array, so a new load of it shows 200, 210, 220.
    EXPECT_EQ(PixelImage::Load(gif, -1, -1)->GetPixelArgb(0, 0), static_cast<int32_t>(0xFFC8D2DCu)) << global;
  }
  EXPECT_TRUE(PixelImage::FindGifPalette(PngHeader(1, 1, 6, false)).IsNull());
  // A table cut off by the end of the data raises the range failure and writes nothing.
  rt::Array<uint8_t> cut = Bytes({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x81, 0, 0, 1, 2, 3});
  EXPECT_THROW(PixelImage::ApplyPalette(cut, Bytes({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9})), rt::Exception);
  // Index 13 is the first table byte. The flags 0x81 announce four colours, 12 bytes, but three
  // are there; the old value 1 shows that the range is checked before this byte is written.
  EXPECT_EQ(cut[13], 1);
  // Broken data of every format fails with a clear error.
  for (const auto& b : {Bytes({'G', 'I', 'F', '8', '9', 'a', 1, 0}), Bytes(JpegHeader(0xC0)),
                        Bytes({137, 80, 78, 71, 13, 10, 26, 10, 1})})
    EXPECT_THROW(PixelImage::Load(b, -1, -1), rt::FormatException);
}

TEST_F(PixelImageTest, LifeCycleOfSourcedImages) {
  auto png = Png(3, 2, {static_cast<uint32_t>(kRed), 0, 0, 0, 0, static_cast<uint32_t>(kBlue)});
  // The size is known as soon as the image is constructed; the texture, and the place in the
  // loaded list, come with EnsureTexture.
  auto img = rt::New<PixelImage>(png, -1, -1);
  EXPECT_EQ(img->GetWidth(), 3);
  EXPECT_TRUE(img->GetTexture().IsNull());
  EXPECT_EQ(PixelImage::GetLoadedImages().Length(), 0);
  img->EnsureTexture();
  ASSERT_FALSE(img->GetTexture().IsNull());
  EXPECT_EQ(img->GetPixelArgb(2, 1), kBlue);
  EXPECT_EQ(PixelImage::GetLoadedImages().Length(), 1);
  EXPECT_EQ(img->GetOpacityClass(), 1);
  // Unload drops the texture but keeps the source, so the image can load again.
  img->Unload();
  EXPECT_TRUE(img->GetTexture().IsNull());
  EXPECT_EQ(PixelImage::GetLoadedPixels(), 0);
  img->EnsureTexture();  // loads again
  EXPECT_FALSE(img->GetTexture().IsNull());

  // A missing file: the placeholder size and no texture, whether logging is on or off.
  auto missing = rt::New<PixelImage>(rt::String("no/such/image.png"), -1, -1);
  EXPECT_EQ(missing->GetWidth(), PixelImage::kPlaceholderSide);
  missing->EnsureTexture();
  EXPECT_TRUE(missing->GetTexture().IsNull());

  // Images of Load have no source and never join the loaded list.
  auto loaded = PixelImage::Load(png, -1, -1);
  EXPECT_EQ(PixelImage::GetLoadedImages().Length(), 1);
  // Without a source the texture could not be made again, so Unload leaves it.
  loaded->Unload();
  EXPECT_FALSE(loaded->GetTexture().IsNull());

  // Other images are alive here too, so the test compares with the count before the release.
  const int32_t live = PixelImage::GetLiveImages().Length();
  EXPECT_TRUE(img->Release());
  EXPECT_FALSE(img->Release());
  EXPECT_TRUE(img->IsReleased());
  EXPECT_EQ(img->GetWidth(), 0);
  EXPECT_EQ(PixelImage::GetLiveImages().Length(), live - 1);
  img->EnsureTexture();  // a released image stays empty
  EXPECT_TRUE(img->GetTexture().IsNull());
}

TEST_F(PixelImageTest, CreateEmptyMarksAndSmallStatics) {
  // Format -1 falls back to 3, and an image made in memory counts its 4 x 2 = 8 pixels from the
  // start.
  auto img = PixelImage::CreateEmpty(4, 2, -1, -1);
  EXPECT_EQ(static_cast<int32_t>(img->GetTexture2D()->format()), 3);
  EXPECT_TRUE(img->IsMadeInMemory());
  EXPECT_TRUE(img->IsHeldByHand());
  EXPECT_EQ(PixelImage::GetLoadedPixels(), 8);
  EXPECT_EQ(img->GetTag(), PixelImage::kDefaultTag);
  img->SetTag("tree");
  EXPECT_EQ(img->GetQualifiedTag(), "tree");
  // A static hook turns the owner into the prefix of the tag. It is cleared after use so that
  // other tests do not see it.
  PixelImage::AtlasStemOf = [](const rt::Ref<rt::Object>& o) { return o->ToString(); };
  img->SetOwner(rt::BoxValue(rt::String("pack")));
  EXPECT_EQ(img->GetQualifiedTag(), "pack/tree");
  img->SetOwner(rt::BoxValue(rt::String("")));
  EXPECT_EQ(img->GetQualifiedTag(), "tree");
  PixelImage::AtlasStemOf = nullptr;

  // Powers of two stay as they are and others go up to the next one; zero and negative values come
  // back unchanged.
  for (auto [n, p] : std::vector<std::pair<int32_t, int32_t>>{{-3, -3}, {0, 0}, {1, 1}, {5, 8}, {8, 8}, {1000, 1024}})
    EXPECT_EQ(PixelImage::NextPowerOfTwo(n), p) << n;
  for (auto [f, alpha, render] : std::vector<std::tuple<int32_t, bool, int32_t>>{
           {2, true, 5}, {3, false, 0}, {5, true, 0}, {7, false, 4}})
    EXPECT_TRUE(PixelImage::HasAlphaFormat(f) == alpha && PixelImage::ToRenderFormat(f) == render) << f;
  EXPECT_THROW(PixelImage::CreateEmpty(2, 2, 6, -1), rt::Exception);

  // Task arrays grow by one.
  img->AddTextTask({"a", 1, 2, 0, 0, nullptr});
  img->AddTextTask({"b", 1, 2, 0, 0, nullptr});
  EXPECT_EQ(img->GetTextTasks().Length(), 2);
  EXPECT_EQ(img->GetTextTaskCount(), 2);
  img->Release();
  EXPECT_EQ(img->GetTextTaskCount(), 2);  // release leaves them
}

// A context drawing into an image exists only while the image has its texture.
TEST_F(PixelImageTest, DrawContextsNeedTheTexture) {
  auto target = PixelImage::CreateRenderTarget(8, 4);
  const rt::Ref<DrawContext> g = target->CreateDrawContext();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->TargetImage.Get(), target.Get());
  auto sourced = rt::New<PixelImage>(Png(1, 1, {static_cast<uint32_t>(kRed)}), -1, -1);
  EXPECT_TRUE(sourced->CreateDrawContext().IsNull());  // not loaded yet
  sourced->EnsureTexture();
  EXPECT_FALSE(sourced->CreateDrawContext().IsNull());
  sourced->Release();
  EXPECT_TRUE(sourced->CreateDrawContext().IsNull());
  target->Release();
}

class PixelImageBudget : public PixelImageTest {
 protected:
  // A sourced image of the size loaded in the given paint frame.
  rt::Ref<PixelImage> LoadAt(int32_t frame, int32_t side) {
    // The frame is set before the load, because idle time counts from the frame in which the image
    // was last used.
    Config::DrawFrame = frame;
    auto img = rt::New<PixelImage>(Png(side, side, std::vector<uint32_t>(side * side, 0xFF102030u)), -1, -1);
    img->EnsureTexture();
    return img;
  }
};

TEST_F(PixelImageBudget, EvictionOrder) {
  // No budget: nothing goes.
  for (int32_t i = 0; i < 4; ++i) LoadAt(i, 2);
  EXPECT_EQ(PixelImage::GetLoadedImages().Length(), 4);
  Reset();

  PixelImage::SetMaxLoadedCount(2);
  // The initialisers run from left to right, so loading c exceeds the limit of 2 and the image
  // idle longest, a from frame 10, gives way.
  auto a = LoadAt(10, 2), b = LoadAt(20, 2), c = LoadAt(30, 2);
  EXPECT_TRUE(a->GetTexture().IsNull());  // unloaded, not released: it can load again
  EXPECT_FALSE(a->IsReleased());
  EXPECT_FALSE(b->GetTexture().IsNull());
  Reset();

  // Equally idle: the smaller goes first.
  PixelImage::SetMaxLoadedCount(2);
  auto big = LoadAt(5, 200), small = LoadAt(5, 100);
  // Both are idle for 4 frames here, so size decides: 10000 pixels go before 40000.
  auto next = LoadAt(9, 1);
  EXPECT_TRUE(small->GetTexture().IsNull());
  EXPECT_FALSE(big->GetTexture().IsNull());
  Reset();

  // The image just loaded is never its own victim, even alone over the pixel budget.
  PixelImage::SetMaxLoadedPixels(10);
  auto huge = LoadAt(1, 8);
  EXPECT_FALSE(huge->GetTexture().IsNull());
  // 64 + 1 pixels exceed 10, and now the older image can be the victim.
  auto other = LoadAt(2, 1);
  EXPECT_TRUE(huge->GetTexture().IsNull());
  EXPECT_FALSE(other->GetTexture().IsNull());
}

TEST_F(PixelImageBudget, StrictExpiryAndHandJoins) {
  auto sourced = LoadAt(0, 2);
  sourced->SetExpiry(true, 20);
  auto held = LoadAt(0, 2);
  held->SetExpiry(false, 20);
  auto blank = PixelImage::CreateEmpty(2, 2, -1, -1);
  blank->SetExpiry(true, 20);
  Config::DrawFrame = 20;
  PixelImage::ExpireIdle();
  EXPECT_FALSE(sourced->GetTexture().IsNull());  // idle exactly 20: stays
  Config::DrawFrame = 21;
  PixelImage::ExpireIdle();
  EXPECT_TRUE(sourced->GetTexture().IsNull());
  EXPECT_FALSE(sourced->IsReleased());
  EXPECT_FALSE(held->GetTexture().IsNull());
  EXPECT_TRUE(blank->IsReleased());  // made in memory: released

  // An image over a texture joins and leaves by hand; expiring releases it.
  auto own = rt::New<PixelImage>(rt::Ref<engine::Texture>(rt::New<engine::Texture2D>(2, 2)));
  own->SetExpiry(true, 5);
  // The other one is held; sourced was unloaded and blank released, so both have left the list.
  EXPECT_EQ(PixelImage::GetLoadedImages().Length(), 2);
  own->SetExpiry(false, 5);
  EXPECT_EQ(PixelImage::GetLoadedImages().Length(), 1);
  own->SetExpiry(true, 5);
  // Frame 40 is at least 19 past the last use, well over the allowed 5.
  Config::DrawFrame = 40;
  PixelImage::ExpireIdle();
  EXPECT_TRUE(own->IsReleased());
}

TEST_F(PixelImageTest, ResizeParallelNearestBilinearAndItsJobs) {
  auto texture = [](int32_t w, int32_t h) {
    auto t = rt::New<engine::Texture2D>(w, h, engine::TextureFormat::ARGB32, false);
    rt::Array<engine::Color> px(w * h);
    for (int32_t i = 0; i < w * h; ++i) px[i] = engine::Color(static_cast<float>(i * 16) / 255.0f, 0, 0, 1);  // whole bytes
    t->SetPixels(px);
    return t;
  };
  // Nearest 4 x 4 -> 2 x 2 takes the engine-order pixels 0, 2, 8 and 10.
  engine::SystemInfo::SetProcessorCountForTests(4);
  auto t = texture(4, 4);
  PixelImage::ResizeParallel(t, 2, 2, false);
  EXPECT_EQ(PixelImage::LastResizeJobs(), 2);  // fewer rows than processors: one job a row
  ASSERT_EQ(t->width(), 2);
  const rt::Array<engine::Color> out = t->GetPixels();
  for (int32_t i = 0; i < 4; ++i) {
    // The step is 2 in both directions: rows 0 and 2 begin at 0 and 4 x 2 = 8, and columns 0 and 2
    // are taken from each.
    const float expected[4] = {0, 2, 8, 10};
    EXPECT_NEAR(out[i].r * 255.0f / 16.0f, expected[i], 1e-4);
  }

  // Bilinear 2 x 2 -> 4 x 4: steps of a quarter between the corners; the same on one processor
  // as on many.
  std::vector<std::vector<float>> runs;
  for (int32_t cpus : {1, 3, 16}) {
    engine::SystemInfo::SetProcessorCountForTests(cpus);
    auto b = texture(2, 2);  // reds 0, 1, 2, 3 (x 16)
    PixelImage::ResizeParallel(b, 4, 4, 1);
    // One job per processor, but no more than the 4 target rows: 1, 3 and 4 jobs.
    EXPECT_EQ(PixelImage::LastResizeJobs(), std::min(cpus, 4));
    std::vector<float> reds;
    for (const engine::Color& c : b->GetPixels()) reds.push_back(std::round(c.r * 255.0f) / 16.0f);
    // Rounding to a byte and dividing by 16 brings the value back to the units of the source, 0 to
    // 3.
    runs.push_back(reds);
  }
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(runs[0], runs[2]);
  EXPECT_FLOAT_EQ(runs[0][0], 0);
  EXPECT_FLOAT_EQ(runs[0][1], 0.25f);
  EXPECT_FLOAT_EQ(runs[0][4], 0.5f);   // a quarter of the way up: a quarter of 2
  EXPECT_FLOAT_EQ(runs[0][15], 2.25f);  // (0.75, 0.75): 0.75 + 0.75 x 2
  // A bilinear source below 2 x 2 is refused and left as it was; so is an empty target.
  auto thin = texture(1, 4);
  EXPECT_THROW(PixelImage::ResizeParallel(thin, 2, 2, true), rt::ArgumentException);
  EXPECT_EQ(thin->width(), 1);
  EXPECT_THROW(PixelImage::ResizeParallel(thin, 0, 2, false), rt::ArgumentException);
  // Nearest upscaling of a one-pixel-wide source reads only inside it.
  PixelImage::ResizeParallel(thin, 3, 7, false);
  EXPECT_EQ(thin->width(), 3);
  // The forced processor count is static and would carry over to later tests.
  engine::SystemInfo::SetProcessorCountForTests(0);
}

// The resize's formulas pixel by pixel on engine colours, as the jobs must give them.
rt::Array<engine::Color32> ReferenceResize(const rt::Array<engine::Color32>& src, int32_t tw, int32_t th, int32_t W,
                                           int32_t H, bool bilinear) {
  rt::Array<engine::Color32> out(W * H);
  if (!bilinear) {
    const float rx = static_cast<float>(tw) / static_cast<float>(W), ry = static_cast<float>(th) / static_cast<float>(H);
    for (int32_t y = 0; y < H; ++y) {
      // The row is truncated to a whole number before it is multiplied by the width; otherwise a
      // fraction of a row would shift the columns.
      const int32_t base = static_cast<int32_t>(ry * static_cast<float>(y)) * tw;
      for (int32_t x = 0; x < W; ++x)
        out[y * W + x] = src[std::min(static_cast<int32_t>(static_cast<float>(x) * rx + static_cast<float>(base)),
                                      src.Length() - 1)];
    }
    return out;
  }
  // The step is (tw - 1) / W: from 2 to 4 columns it is 0.25, so the last column samples at 0.75.
  // The double division matters, because float rounding can make it differ from the plain quotient
  // and the results are compared exactly.
  const float rx = 1.0f / (static_cast<float>(W) / static_cast<float>(tw - 1));
  const float ry = 1.0f / (static_cast<float>(H) / static_cast<float>(th - 1));
  for (int32_t y = 0; y < H; ++y) {
    const int32_t yf = static_cast<int32_t>(std::floor(static_cast<float>(y) * ry));
    // Row numbers become the start index of their rows here, and the limit keeps both rows inside
    // the source.
    const int32_t y1 = std::min(yf, th - 1) * tw, y2 = std::min(yf + 1, th - 1) * tw;
    for (int32_t x = 0; x < W; ++x) {
      const int32_t xf = static_cast<int32_t>(std::floor(static_cast<float>(x) * rx));
      const int32_t x1 = std::min(xf, tw - 1), x2 = std::min(xf + 1, tw - 1);
      const float tx = static_cast<float>(x) * rx - static_cast<float>(xf);
      // Two blends along the rows, then one between them. The intermediate colours stay in floats,
      // since rounding them to bytes could give a different final byte.
      const engine::Color top = PixelImage::LerpColor(src[y1 + x1], src[y1 + x2], tx);
      const engine::Color bottom = PixelImage::LerpColor(src[y2 + x1], src[y2 + x2], tx);
      out[y * W + x] =
          PixelImage::LerpColor(top, bottom, static_cast<float>(y) * ry - static_cast<float>(yf)).ToColor32();
    }
  }
  return out;
}

TEST_F(PixelImageTest, ResizeParallelGivesTheFormulasExactly) {
  struct Case {
    int32_t tw, th, w, h;
    bool bilinear;
  } cases[] = {{37, 23, 50, 17, true}, {64, 48, 20, 31, true}, {5, 3, 11, 7, true},
               {37, 23, 50, 17, false}, {64, 48, 20, 31, false}, {3, 5, 7, 2, false}};
  for (const Case& c : cases)
    for (int32_t cpus : {1, 4, 7}) {
      SCOPED_TRACE(testing::Message() << c.tw << "x" << c.th << " -> " << c.w << "x" << c.h
                                      << (c.bilinear ? " bilinear" : " nearest") << ", " << cpus << " processors");
      engine::SystemInfo::SetProcessorCountForTests(cpus);
      // Every channel, alpha too, takes bytes all over 0..255.
      rt::Array<engine::Color32> src(c.tw * c.th);
      // A fixed start value per size makes the same bytes on each run; the unsigned arithmetic
      // below wraps around on overflow by definition.
      uint32_t seed = static_cast<uint32_t>(c.tw * 131 + c.th);
      for (engine::Color32& p : src) {
        seed = seed * 1664525u + 1013904223u;
        p = engine::Color32::FromPacked(seed);
      }
      auto t = rt::New<engine::Texture2D>(c.tw, c.th, engine::TextureFormat::ARGB32, false);
      t->SetPixels32(src);
      PixelImage::ResizeParallel(t, c.w, c.h, c.bilinear);
      ASSERT_EQ(t->width(), c.w);
      ASSERT_EQ(t->height(), c.h);
      const rt::Array<engine::Color32> want = ReferenceResize(src, c.tw, c.th, c.w, c.h, c.bilinear);
      const rt::Array<engine::Color32> got = t->GetPixels32();
      for (int32_t i = 0; i < want.Length(); ++i) ASSERT_EQ(got[i], want[i]) << "pixel " << i;
      EXPECT_EQ(t->Sampled().pixels, t->Pixels().pixels);  // applied
    }
  engine::SystemInfo::SetProcessorCountForTests(0);
}

TEST_F(PixelImageTest, DeferredFillKeepsTheFrameBudget) {
  // A fake clock that only sleeps and the factories advance; the sleeps are recorded.
  static std::atomic<int64_t> now{1000};
  // Fills run on worker threads and sleep there, so the list is guarded. The variables are static
  // so that the lambdas can use them without a capture.
  static std::mutex sleepsLock;
  static std::vector<int32_t> sleeps;
  rt::Clock::SetSource([] { return now.load(); });
  rt::SetSleepHook([](int32_t ms) {
    std::lock_guard<std::mutex> g(sleepsLock);
    sleeps.push_back(ms);
    // A sleep costs no real time; it just moves the fake clock on.
    now += ms;
    // The main thread's next frame starts after the third back-off.
    if (std::count(sleeps.begin(), sleeps.end(), 10) == 3) PixelImage::ClearFrameWorkTime();
  });
  auto factory = [](int64_t work) {
    return [work] {
      // Advancing the clock is the factory's measured work, so the budget sees exactly this many
      // milliseconds.
      now += work;
      auto made = PixelImage::CreateEmpty(3, 2, 5, -1);
      made->Fill(kRed);
      made->SetTag("made");
      return made;
    };
  };
  PixelImage::ClearFrameWorkTime();
  auto first = rt::New<PixelImage>();
  first->StartDeferredFill(factory(12))->Join();
  EXPECT_EQ(PixelImage::GetFrameWorkTime(), 12);
  EXPECT_EQ(first->GetWidth(), 3);
  EXPECT_EQ(first->GetTag().ToUtf8(), "made");
  EXPECT_EQ(first->GetPixelArgb(2, 1), kRed);
  // The factory's image stays registered; the filled one shares its texture.
  auto loaded = PixelImage::GetLoadedImages();
  ASSERT_EQ(loaded.Length(), 1);
  EXPECT_EQ(loaded[0]->GetTexture(), first->GetTexture());
  EXPECT_EQ(sleeps, std::vector<int32_t>{50});

  // 12 ms spent this frame: the next fill waits in 10 ms steps for the next frame.
  auto second = rt::New<PixelImage>();
  second->StartDeferredFill(factory(4))->Join();
  EXPECT_EQ(sleeps, (std::vector<int32_t>{50, 50, 10, 10, 10}));
  // Just this fill's 4 ms: the earlier 12 were cleared when the new frame began.
  EXPECT_EQ(PixelImage::GetFrameWorkTime(), 4);
  EXPECT_EQ(second->GetWidth(), 3);

  // A failing factory leaves its image empty and the lock free for the next fill.
  auto failed = rt::New<PixelImage>();
  // The exception stays inside the worker, and Join returns normally.
  failed->StartDeferredFill([]() -> rt::Ref<PixelImage> { throw rt::InvalidOperationException("no"); })->Join();
  EXPECT_TRUE(failed->GetTexture().IsNull());
  auto third = rt::New<PixelImage>();
  // This fill completes only if the failed one gave its lock back.
  third->StartDeferredFill(factory(1))->Join();
  EXPECT_EQ(third->GetWidth(), 3);
  // Both hooks are global, and the fake clock would stand still for later tests.
  rt::SetSleepHook(nullptr);
  rt::Clock::SetSource(nullptr);
}

}  // namespace
}  // namespace vmf
