// Fonts loaded as resources, the fixed-advance test font and the fallback chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/resources.h"
#include "engine/gfx/font.h"
#include "engine/gfx/text_layout.h"
#include "runtime/exceptions.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test its own resource folder holding the same test font under two names and a text
// file posing as a font. The resource folder is shared by the whole program, so it is put back
// after each test.
class FontResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp.path() / "fonts");
    fs::copy_file(VMF_TEST_FONT, tmp.path() / "fonts" / "ui.ttf");
    fs::copy_file(VMF_TEST_FONT, tmp.path() / "fonts" / "ui-ja.ttf");
    std::ofstream(tmp.path() / "fonts" / "broken.ttf") << "no font here";
    // Read before SetFolder replaces it, since TearDown restores from this copy.
    before = Resources::Folder();
    Resources::SetFolder(tmp.path().string());
  }
  void TearDown() override { Resources::SetFolder(before); }
  rt::Ref<Font> Fixed() { return Resources::LoadFont("fonts/ui"); }

  vmf_test::TempFolder tmp{"vmf_fonts"};
  std::string before;
};

TEST_F(FontResourceTest, LoadsByNameAndLanguageVariantAndNamesTheBadOne) {
  auto ja = Resources::LoadFont("fonts/ui-ja");
  ASSERT_TRUE(ja);
  EXPECT_EQ(ja->Name().ToUtf8(), "fonts/ui-ja");
  EXPECT_EQ(ja->Family().ToUtf8(), "VmfFixedTest");
  EXPECT_TRUE(Resources::LoadFont("fonts/ui-fr").IsNull());  // the caller goes on to the next variant
  EXPECT_EQ(Fixed()->Name().ToUtf8(), "fonts/ui");
  try {
    Resources::LoadFont("fonts/broken");
    // Reached only when no exception came. EXPECT_THROW would not let the test look at the
    // message, which has to name the asset.
    ADD_FAILURE() << "accepted";
  } catch (const rt::FormatException& e) {
    EXPECT_NE(e.Message().ToUtf8().find("fonts/broken"), std::string::npos);
  }
  // Unloading ends the object even though ja still refers to it, so Alive reports false for a
  // reference that is not null.
  Resources::UnloadAsset(ja);
  EXPECT_FALSE(Object::Alive(ja));
}

TEST_F(FontResourceTest, TheFontTableComesFirstThenFontFiles) {
  std::ofstream(tmp.path() / "fonts.table") << "# name<TAB>source\nfonts/box\tfixed\nfonts/gone\tfamily:No Such Family\n";
  // Names are kept between loads, so they are dropped here for the new table to count, and again
  // at the end so that these entries do not reach other tests.
  Font::ClearNamedForTests();
  auto box = Resources::LoadFont("fonts/box");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Name().ToUtf8(), "fonts/box");
  // The "fixed" source has no file behind it, hence the empty path.
  EXPECT_EQ(box->Path(), "");
  EXPECT_EQ(Resources::LoadFont("fonts/box").Get(), box.Get());  // cached
  EXPECT_TRUE(Resources::LoadFont("fonts/gone").IsNull());       // listed, not installed
  auto file = Resources::LoadFont("fonts/ui");                   // not listed: the file
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Family().ToUtf8(), "VmfFixedTest");
  EXPECT_TRUE(Resources::LoadFont("fonts/ui-fr").IsNull());
  Font::ClearNamedForTests();
}

TEST_F(FontResourceTest, TheTestFontHasAFixedAdvance) {
  auto font = Fixed();
  const FontMetrics m = font->Metrics(20);
  EXPECT_EQ(m.ascent, 16);
  EXPECT_EQ(m.lineHeight, 20);
  for (char32_t c : {U'A', U'i', U'W', U' ', U'~'}) EXPECT_EQ(font->GetGlyph(c, 20, FontStyle::kNormal).advance, 12);
  // The advance is 0.6 of the size for narrow and wide letters alike: 8 characters at size 20 give
  // 96, and 2 at size 10 give 12, bold included.
  EXPECT_FLOAT_EQ(MeasureText(*font, 20, FontStyle::kNormal, u"Wide iii").width, 8 * 12.0f);
  EXPECT_FLOAT_EQ(MeasureText(*font, 10, FontStyle::kBold, u"ab").width, 2 * 6.0f);
}

TEST_F(FontResourceTest, MissingCharactersComeFromTheFallbacksOrAVisibleBox) {
  auto font = Fixed();
  // Kana and kanji: the installed Japanese face.
  for (char32_t c : {U'あ', U'語'}) {
    // FontFor tells which font supplies a character; the glyph fetched through the first font must
    // then have that font's advance.
    Font* from = font->FontFor(c);
    ASSERT_EQ(from, Font::Japanese().Get());
    const Glyph& g = font->GetGlyph(c, 20, FontStyle::kNormal);
    EXPECT_EQ(g.advance, from->GetGlyph(c, 20, FontStyle::kNormal).advance);
    EXPECT_GT(g.advance, 12);  // a full-width glyph, not the test font's
  }
  // A private-use code point no installed font has: a hollow box that shows.
  const char32_t none = 0x10FFFD;
  EXPECT_EQ(font->FontFor(none), nullptr);
  const Glyph& box = font->GetGlyph(none, 20, FontStyle::kNormal);
  EXPECT_GT(box.advance, 0);
  ASSERT_GT(box.width * box.height, 0);
  EXPECT_EQ(box.alpha.front(), 255);
  // The middle pixel, counted row by row, is empty while the corner is opaque, which makes the box
  // hollow.
  EXPECT_EQ(box.alpha[static_cast<size_t>(box.height / 2) * box.width + box.width / 2], 0);
  // The code point takes two UTF-16 units but must be measured as one box.
  EXPECT_EQ(MeasureText(*font, 20, FontStyle::kNormal, u"A\U0010FFFD").width, 12.0f + box.advance);
}

}  // namespace
}  // namespace engine
