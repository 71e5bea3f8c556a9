/*
 * Checks text from the font up to finished pictures: finding and loading fonts, measuring and
 * wrapping lines, keeping layouts for reuse, and rendering to images and byte blobs. Expected
 * widths are built from the font's own glyph advances, so most layout checks hold for whichever
 * Japanese font is installed. Only the comparison with stored pictures depends on one font, and it
 * is skipped without it. The font is shared between tests, so layouts kept by one may still be
 * there in the next.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/font.h"
#include "engine/gfx/text_image_renderer.h"
#include "engine/gfx/text_layout.h"
#include "runtime/exceptions.h"
#include "tests/engine/gfx/text_golden.h"

namespace engine {
namespace {

std::u16string U(const char* utf8) { return rt::Utf8ToUtf16(utf8); }

TEST(Font, JapaneseFontCoversKanaAndKanjiAndBadFilesAreRefused) {
  rt::Ref<Font> font = Font::Japanese();
  EXPECT_TRUE(font->HasGlyph(U'あ'));
  EXPECT_TRUE(font->HasGlyph(U'語'));
  EXPECT_TRUE(font->HasGlyph(U'A'));
  EXPECT_EQ(Font::Default().Get(), font.Get());
  EXPECT_THROW(Font::LoadFile("/nonexistent/font.ttf"), rt::FileNotFoundException);
  {
    // A fontconfig set-up that knows no fonts at all.
    std::string conf = ::testing::TempDir() + "/vmf_no_fonts.conf";
    FILE* f = std::fopen(conf.c_str(), "w");
    ASSERT_TRUE(f);
    // Only a cache folder is named and no font folder, so a search through this set-up has nothing
    // to find.
    std::fputs("<?xml version=\"1.0\"?><fontconfig><cachedir>", f);
    std::fputs((::testing::TempDir() + "/vmf_fc_cache").c_str(), f);
    std::fputs("</cachedir></fontconfig>", f);
    std::fclose(f);
    const char* old = std::getenv("FONTCONFIG_FILE");
    // The text is copied because setenv may invalidate the pointer that getenv returned. After
    // that, old only tells whether the variable was set, since restoring an unset variable as an
    // empty one would not be the same.
    std::string saved = old ? old : "";
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    try {
      Font::FindJapanese();
      ADD_FAILURE() << "a font was found with no fonts configured";
    } catch (const rt::FileNotFoundException& e) {
      EXPECT_NE(std::string(e.what()).find("fonts-ipafont-gothic"), std::string::npos);
    }
    if (old)
      setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else
      unsetenv("FONTCONFIG_FILE");
  }
  // A file that exists but is no font gives a different exception from a missing one, so callers
  // can tell the two apart.
  EXPECT_THROW(Font::LoadFile(std::string(VMF_SOURCE_DIR) + "/CMakeLists.txt"), rt::FormatException);
}

TEST(TextLayout, MeasuresAdvancesLinesAndSizes) {
  Font& f = *Font::Japanese();
  int32_t a = f.GetGlyph(U'a', 16, FontStyle::kNormal).advance;
  int32_t b = f.GetGlyph(U'b', 16, FontStyle::kNormal).advance;
  TextLayout ab = MeasureText(f, 16, FontStyle::kNormal, u"ab");
  EXPECT_EQ(ab.width, static_cast<float>(a + b));
  EXPECT_EQ(ab.lines, 1);
  EXPECT_EQ(ab.height, static_cast<float>(f.Metrics(16).lineHeight));
  // Advances are whole pixels at each size, so doubling the size need not double the width
  // exactly; 1.8 leaves room for the rounding.
  EXPECT_GT(MeasureText(f, 32, FontStyle::kNormal, u"ab").width, ab.width * 1.8f);
  EXPECT_GT(MeasureText(f, 16, FontStyle::kNormal, u"   ").width, 0.f);

  TextLayout two = MeasureText(f, 16, FontStyle::kNormal, u"ab\nabab");
  EXPECT_EQ(two.lines, 2);
  // The width is that of the widest line, here "abab" with two of each letter, not the sum over
  // lines.
  EXPECT_EQ(two.width, static_cast<float>(2 * (a + b)));
  EXPECT_EQ(two.height, 2.f * static_cast<float>(f.Metrics(16).lineHeight));

  // Size 0 stands for the default size rather than for text of no width.
  EXPECT_EQ(MeasureText(f, 0, FontStyle::kNormal, u"ab").width,
            MeasureText(f, kDefaultFontSize, FontStyle::kNormal, u"ab").width);
  EXPECT_EQ(MeasureText(f, 16, FontStyle::kNormal, u"").width, 0.f);
  // A pair of surrogates is one character; a lone one is the replacement character.
  EXPECT_EQ(CodePoints(u"\U0001F600x"), std::u32string(U"\U0001F600x"));
  EXPECT_EQ(CodePoints(std::u16string(1, char16_t(0xD800))), std::u32string(U"\uFFFD"));
}

TEST(TextLayout, WrapsAtSpacesOrAnywhereInJapaneseAndAligns) {
  Font& f = *Font::Japanese();
  int32_t kana = f.GetGlyph(U'あ', 20, FontStyle::kNormal).advance;
  // The limit is exactly four characters wide, so this also checks that a line which just fits is
  // not broken early.
  TextLayout jp = LayoutText(f, 20, FontStyle::kNormal, U("あいうえおかきくけこ"), TextAnchor::kUpperLeft, 0,
                             static_cast<float>(kana * 4));
  EXPECT_EQ(jp.lines, 3);  // 4 + 4 + 2
  EXPECT_EQ(jp.width, static_cast<float>(kana * 4));

  TextLayout words = LayoutText(f, 16, FontStyle::kNormal, u"one two three", TextAnchor::kUpperLeft, 0,
                                MeasureText(f, 16, FontStyle::kNormal, u"one two").width + 1);
  EXPECT_EQ(words.lines, 2);
  // The space where the line broke is not counted, so the width is that of "one two" alone.
  EXPECT_EQ(words.width, MeasureText(f, 16, FontStyle::kNormal, u"one two").width);

  float w = MeasureText(f, 16, FontStyle::kNormal, u"ab").width;
  TextLayout left = LayoutText(f, 16, FontStyle::kNormal, u"ab", TextAnchor::kUpperLeft, 100);
  TextLayout centre = LayoutText(f, 16, FontStyle::kNormal, u"ab", TextAnchor::kMiddleCenter, 100);
  TextLayout right = LayoutText(f, 16, FontStyle::kNormal, u"ab", TextAnchor::kLowerRight, 100);
  // Subtracting the left-aligned position cancels the glyph's own offset and leaves the shift. It
  // is cut to whole pixels: a text 17 wide in 100 moves by 41, not 41.5.
  EXPECT_EQ(centre.glyphs[0].x - left.glyphs[0].x, static_cast<int32_t>((100 - w) * 0.5f));
  EXPECT_EQ(right.glyphs[0].x - left.glyphs[0].x, static_cast<int32_t>(100 - w));
}

// A kept layout is the one LayoutText makes, kept apart by every argument, and stays right once
// the font has dropped its layouts to take more.
TEST(TextLayout, KeptLayoutsAnswerAsFreshOnesForEveryArgument) {
  Font& f = *Font::Japanese();
  const auto same = [](const TextLayout& a, const TextLayout& b) {
    // The glyph counts are compared first so that the loop can index both lists. Floats are
    // compared exactly, since both layouts should come from the same arithmetic.
    if (a.width != b.width || a.height != b.height || a.lines != b.lines || a.glyphs.size() != b.glyphs.size())
      return false;
    for (size_t i = 0; i < a.glyphs.size(); ++i)
      if (a.glyphs[i].glyph != b.glyphs[i].glyph || a.glyphs[i].x != b.glyphs[i].x || a.glyphs[i].y != b.glyphs[i].y)
        return false;
    return true;
  };
  struct Case {
    int32_t size;
    FontStyle style;
    std::u16string text;
    TextAnchor anchor;
    float align, wrap;
  };
  // NaN is not equal to itself, so a lookup that compared this argument with == would never find
  // the layout again and would fail the pointer check below.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {16, FontStyle::kNormal, u"one two three", TextAnchor::kUpperLeft, 0, 0},
      {16, FontStyle::kNormal, u"one two three", TextAnchor::kUpperLeft, 0, 60},
      {16, FontStyle::kNormal, u"one two three", TextAnchor::kMiddleCenter, 200, 0},
      {16, FontStyle::kNormal, u"one two three", TextAnchor::kLowerRight, 200, 0},
      {16, FontStyle::kBold, u"one two three", TextAnchor::kUpperLeft, 0, 0},
      {24, FontStyle::kNormal, u"one two three", TextAnchor::kUpperLeft, 0, 0},
      {0, FontStyle::kNormal, u"one two", TextAnchor::kUpperLeft, 0, 0},
      {16, FontStyle::kNormal, u"one two", TextAnchor::kUpperCenter, nan, 0},
      {20, FontStyle::kNormal, U("あいうえお\nかきくけこ"), TextAnchor::kUpperLeft, 0, 50},
      {16, FontStyle::kNormal, u"", TextAnchor::kUpperLeft, 0, 0},
  };
  std::vector<std::shared_ptr<const TextLayout>> kept;
  for (const Case& c : cases) {
    const auto layout = CachedLayout(f, c.size, c.style, c.text, c.anchor, c.align, c.wrap);
    EXPECT_TRUE(same(*layout, LayoutText(f, c.size, c.style, c.text, c.anchor, c.align, c.wrap)));
    // Asked again, the same layout answers (a view of other units with the same text finds it too).
    const std::u16string copy = c.text;
    EXPECT_EQ(CachedLayout(f, c.size, c.style, copy, c.anchor, c.align, c.wrap).get(), layout.get());
    // Each case differs from the others in at least one argument, so sharing a layout with an
    // earlier one would mean that an argument was left out of the lookup.
    for (const auto& other : kept) EXPECT_NE(other.get(), layout.get());
    kept.push_back(layout);
  }
  // Texts that change every frame: many more than the font keeps, each still laid out right, and
  // the layouts handed out before stay whole.
  for (int32_t i = 0; i < 5000; ++i) {
    // The largest product, 4999 * 7919, is under 40 million and fits an int32_t, and the texts are
    // all different. Every 500th is compared with a fresh layout, ten in all.
    const std::u16string text = rt::Utf8ToUtf16(std::to_string(i * 7919));
    const auto layout = CachedLayout(f, 12, FontStyle::kNormal, text);
    if (i % 500 == 0) EXPECT_TRUE(same(*layout, LayoutText(f, 12, FontStyle::kNormal, text)));
  }
  for (size_t k = 0; k < kept.size(); ++k) {
    const Case& c = cases[k];
    EXPECT_TRUE(same(*kept[k], LayoutText(f, c.size, c.style, c.text, c.anchor, c.align, c.wrap)));
    // Compares contents and not pointers, because the font may have dropped its own copy and laid
    // the text out anew. The pointers in kept still own theirs.
    EXPECT_TRUE(same(*CachedLayout(f, c.size, c.style, c.text, c.anchor, c.align, c.wrap), *kept[k]));
  }
}

TEST(TextImage, PlainAndOutlinedPicturesMatchTheirReferences) {
  if (!testing::ReferenceFontPresent()) GTEST_SKIP() << "references were drawn with IPAGothic";
  EXPECT_TRUE(
      testing::MatchesGolden(TextImageRenderer::Render("Harbour 16px", int32_t(0xFF203060), 16), "text_latin_16.png"));
  EXPECT_TRUE(
      testing::MatchesGolden(TextImageRenderer::Render("Harbour 32px", int32_t(0xFF802010), 32), "text_latin_32.png"));
  EXPECT_TRUE(testing::MatchesGolden(TextImageRenderer::Render("港町の日曜日", int32_t(0xFF000000), 24),
                                     "text_japanese_24.png"));
  EXPECT_TRUE(testing::MatchesGolden(TextImageRenderer::RenderOutlined("縁取り Edge", int32_t(0xFF0040FF), 20, 2, 1),
                                     "text_outlined_20.png"));
}

TEST(TextImage, OutlineGrowsThePictureAndTakesTheOneColour) {
  RgbaImage plain = TextImageRenderer::Render("I", int32_t(0x80FF0000), 20);
  EXPECT_EQ(plain.width, static_cast<int32_t>(TextImageRenderer::Measure("I", 20).first));
  EXPECT_EQ(plain.height, static_cast<int32_t>(TextImageRenderer::Measure("I", 20).second));
  int32_t maxAlpha = 0;
  for (size_t i = 0; i < plain.pixels.size(); i += 4) {
    EXPECT_EQ(plain.pixels[i], 255);  // colour everywhere, coverage only in alpha
    maxAlpha = std::max<int32_t>(maxAlpha, plain.pixels[i + 3]);
  }
  // The maximum reaches 128 only if at least one pixel is fully covered, since lesser coverage is
  // scaled to less.
  EXPECT_EQ(maxAlpha, 128);  // the colour's alpha scales the coverage

  RgbaImage none = TextImageRenderer::RenderOutlined("I", int32_t(0xFF00FF00), 20, 0, 0);
  EXPECT_EQ(none.width, plain.width);
  for (int32_t width : {1, 3}) {
    RgbaImage o = TextImageRenderer::RenderOutlined("I", int32_t(0xFF00FF00), 20, width, 2);
    EXPECT_EQ(o.width, plain.width + 2 * width);
    EXPECT_EQ(o.height, plain.height + 2 * width);
    // Every covered pixel of the text, moved by the outline width in each direction, is covered.
    for (int32_t y = 0; y < plain.height; ++y)
      for (int32_t x = 0; x < plain.width; ++x) {
        // The plain text was drawn with alpha 128, so this keeps only its fully covered pixels.
        // Moved by up to width either way they stay inside the outlined picture, which is 2 *
        // width larger in both directions.
        if (plain.At(x, y)[3] < 128) continue;
        for (int32_t dy : {-width, 0, width})
          for (int32_t dx : {-width, 0, width}) ASSERT_EQ(o.Argb(x + width + dx, y + width + dy), 0xFF00FF00u);
      }
  }
  // A huge last argument has to be accepted without an exception.
  EXPECT_NO_THROW(TextImageRenderer::RenderOutlined("I", int32_t(0xFF00FF00), 20, 2, 2000000000));
  RgbaImage empty = TextImageRenderer::Render(rt::String(), int32_t(0xFFFFFFFF), 20);
  EXPECT_GE(empty.width, 1);
}

TEST(TextImage, BlobsAreBigEndianArgbRowsFromTheTop) {
  RgbaImage img(2, 1);
  img.At(0, 0)[0] = 255, img.At(0, 0)[3] = 255;
  img.At(1, 0)[1] = 255, img.At(1, 0)[3] = 128;
  std::vector<uint8_t> blob = TextImageRenderer::PixelBlob(img);
  // Width 2 and height 1 as four bytes each, then a pixel as alpha, red, green, blue: the second
  // one, with green 255 and alpha 128, becomes 0x80, 0, 0xFF, 0.
  std::vector<uint8_t> expect = {0, 0, 0, 2, 0, 0, 0, 1, 0xFF, 0xFF, 0, 0, 0x80, 0, 0xFF, 0};
  EXPECT_EQ(blob, expect);

  std::vector<uint8_t> m = TextImageRenderer::MeasureBlob("ab", 16);
  ASSERT_EQ(m.size(), 8u);
  // Bytes are widened to uint32_t before shifting, since a byte promoted to int and shifted by 24
  // could reach the sign bit. The bits are then read back as the float they encode.
  uint32_t wbits = uint32_t{m[0]} << 24 | uint32_t{m[1]} << 16 | uint32_t{m[2]} << 8 | m[3];
  EXPECT_EQ(std::bit_cast<float>(wbits), TextImageRenderer::Measure("ab", 16).first);
}

}  // namespace
}  // namespace engine
