// The built resource tree read back through the system's own readers: the sound archive and its
// clips, the font table, and the game's texts through both language containers.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/audio.h"
#include "engine/core/resources.h"
#include "engine/gfx/font.h"
#include "framework/base/string_util.h"
#include "framework/media/resource_archive.h"
#include "framework/media/resource_loader.h"
#include "framework/media/sprite_pack.h"
#include "framework/storage/scramble_key_file.h"
#include "framework/storage/xor_scrambler.h"
#include "framework/text/language.h"
#include "framework/text/language_texts.h"
#include "runtime/exceptions.h"
#include "tests/framework/media/resource_fixture.h"
#include "tools/audio_synth/synth.h"
#include "tools/data_build/sound_build.h"
#include "tools/language_data/game_texts.h"
#include "tools/tsv/tsv.h"

namespace vmf::testing {
namespace {

const std::string kSource = VMF_SOURCE_DIR;

// Binary mode keeps the bytes as they are, which the WAV files need. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Rows of a TSV source after its header.
std::vector<std::vector<std::string>> Rows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  for (const vmf_tools::TsvRow& row : vmf_tools::ReadTsv(path).rows) rows.push_back(row.cells);
  return rows;
}

// Points the engine at the built resource tree, while the expected values come from the sources
// under kSource. Language and ResourceLoader keep static state, so both are reset before a test,
// and descrambling is switched off after it, lest one test's key setting reach the next.
class BuiltDataTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    Language::ResetForTests();
    engine::Resources::SetFolder(std::string(VMF_BINARY_DIR) + "/data/resources");
    ResourceLoader::ResetForTests();
  }
  void TearDown() override {
    Language::ResetForTests();
    ResourceLoader::SetDescrambling(nullptr, false);
    ResourceTest::TearDown();
  }
  // Installs the key from the source tree and turns descrambling on. It has to run before an
  // archive is loaded, because the sound table cannot be read without it.
  static void UseTheShippedKey() {
    XorScrambler::SetKeyCopy(ScrambleKeyFile::Read(kSource + "/data/" + ScrambleKeyFile::kSaveKeyFile));
    ResourceLoader::SetDescrambling(nullptr, true);
  }
};

TEST_F(BuiltDataTest, TheSoundArchiveNamesEveryClipByItsNumberAndOpensWithTheKeyOnly) {
  const auto sounds = Rows(kSource + "/data/sounds/sounds.tsv");
  ASSERT_EQ(sounds.size(), 15u);
  UseTheShippedKey();
  auto pack = rt::New<SpritePack>();
  pack->LoadFrom(vmf_tools::kSoundArchive);
  // Part 2 holds the clip names; parts 0 and 1 of this archive must be empty.
  const rt::Array<rt::String> names = pack->GetPartNames(2);
  ASSERT_EQ(names.Length(), 15);
  // The order counts as well as the names: a clip's number is its row in sounds.tsv, so a row
  // moved there renumbers the clips after it.
  for (int32_t k = 0; k < 15; ++k) EXPECT_EQ(names[k].ToUtf8(), sounds[static_cast<size_t>(k)][1] + ".wav") << k;
  EXPECT_EQ(pack->GetPartNames(0).Length(), 0);
  EXPECT_EQ(pack->GetPartNames(1).Length(), 0);
  // Every name finds its clip beside the archive: the built WAV, decoded.
  const auto clips = pack->GetResources();
  ASSERT_EQ(clips.Length(), 15);
  for (int32_t k = 0; k < 15; ++k) {
    ASSERT_TRUE(clips[k]) << k;
    ASSERT_TRUE(clips[k]->GetClip()) << k;
    const std::string wav =
        ReadText(std::string(VMF_BINARY_DIR) + "/data/resources/" + vmf_tools::kSoundFolder + names[k].ToUtf8());
    // The WAV on disk, decoded directly, serves as the reference. Length, rate and channels are
    // compared here; the samples of the music are checked against their scores in the next test.
    const auto built = engine::AudioClip::FromWav("built", rt::ByteArray::FromRange(wav.begin(), wav.end()));
    EXPECT_EQ(clips[k]->GetClip()->samples(), built->samples()) << k;
    EXPECT_EQ(clips[k]->GetClip()->frequency(), built->frequency()) << k;
    EXPECT_EQ(clips[k]->GetClip()->channels(), built->channels()) << k;
  }

  // Without the key the table is noise: no list comes out of it.
  ResourceLoader::SetDescrambling(nullptr, false);
  // Stays null if ReadLines throws, since the assignment is then not reached. Both outcomes pass,
  // an exception and a null result; a list of lines fails.
  rt::Array<rt::String> lines;
  try {
    lines = StringUtil::ReadLines(ResourceArchive::FromPath("sound"), vmf_tools::kSoundList);
  } catch (const rt::Exception&) {  // a table that does not parse
  }
  EXPECT_TRUE(lines.IsNull());
}

TEST_F(BuiltDataTest, EveryClipReadsBackWithItsRateAndLengthAndMusicLoopsSeamlessly) {
  // Cell 0 names the score, cell 1 the clip and cell 2 its kind, "music" or "effect".
  for (const auto& row : Rows(kSource + "/data/sounds/sounds.tsv")) {
    SCOPED_TRACE(row[1]);
    const std::string scoreFile = kSource + "/data/sounds/" + row[0] + ".score";
    const vmf_tools::Score score = vmf_tools::ParseScore(scoreFile, ReadText(scoreFile));
    const auto clip = engine::Resources::LoadAudioClip(rt::String::FromUtf8(vmf_tools::kSoundFolder + row[1]));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), score.rate);
    const int64_t frames = vmf_tools::ScoreFrames(score);
    // Fatal on a mismatch, because the sample loop below indexes the clip up to this length.
    ASSERT_EQ(clip->samples(), frames);
    EXPECT_EQ(score.loop, row[2] == "music");
    if (row[2] == "effect") {
      EXPECT_LE(clip->length(), vmf_tools::kMaxEffectSeconds);
    }
    if (row[2] == "music") {
      EXPECT_GE(clip->length(), 10.0f);
      // Played end to start, the clip is what endless play of the score sounds like.
      const std::vector<int16_t> endless = vmf_tools::RenderPasses(score, 2);
      // Two passes are enough: the second one, from index frames on, already carries the first
      // one's tail.
      const auto& data = clip->Samples()->data;
      int64_t differing = 0;
      // Multiplying by 32768 gives the 16-bit sample back, 0.5 becoming 16384. Differences are
      // counted, so a wrong clip gives one failure and not one for each sample.
      for (int64_t i = 0; i < frames; ++i)
        differing += static_cast<int16_t>(data[static_cast<size_t>(i)] * 32768.0f) != endless[static_cast<size_t>(frames + i)];
      EXPECT_EQ(differing, 0);
    }
  }
}

TEST_F(BuiltDataTest, EveryFontNameOfTheTableResolvesToAFaceWithItsGlyphs) {
  const auto fonts = Rows(kSource + "/data/fonts/fonts.tsv");
  ASSERT_FALSE(fonts.empty());
  for (const auto& row : fonts) {
    const auto font = engine::Resources::LoadFont(rt::String::FromUtf8(row[0]));
    ASSERT_TRUE(font) << row[0] << " (" << row[1] << ") does not resolve; is fonts-ipafont-gothic installed?";
    // A row marked "fixed" has to resolve but is excused from the glyph check, which wants kana,
    // kanji and Latin letters.
    if (row[1] != "fixed") {
      EXPECT_TRUE(font->HasGlyph(U'あ')) << row[0];
      EXPECT_TRUE(font->HasGlyph(U'漢')) << row[0];
      EXPECT_TRUE(font->HasGlyph(U'A')) << row[0];
    }
  }
  for (const char* name : {"fonts/ui", "fonts/ui-primary", "fonts/ui-ja", "fonts/ui-en"})
    EXPECT_TRUE(engine::Resources::LoadFont(name)) << name << ": a name the text style asks for";
}

// Adds the game's texts, reduced to one entry for each Japanese text, since a container can give
// only one English for a key. The check for an empty list is fatal, as the loops of the tests
// would otherwise pass without comparing anything.
class LanguageContainerTest : public BuiltDataTest {
 protected:
  void SetUp() override {
    BuiltDataTest::SetUp();
    texts = vmf_tools::DistinctTexts(vmf_tools::ReadGameTexts(kSource + "/data/texts"));
    ASSERT_FALSE(texts.empty());
  }
  std::vector<vmf_tools::GameText> texts;
};

TEST_F(LanguageContainerTest, TheEmbeddedArchiveNumbersEnglishLikeThePrimaryBase) {
  // Japanese and English are joined by row number. Were the numbers of the two files to drift
  // apart, a text would come out with the English of another, which the comparison below shows
  // along with the source row.
  const TextMap english = Language::BuildResourceDictionary("en", true);
  for (const auto& t : texts) {
    auto it = english.find(rt::String::FromUtf8(t.ja));
    ASSERT_NE(it, english.end()) << t.where;
    EXPECT_EQ(it->second.ToUtf8(), t.en) << t.where;
  }
  // The framework's own built-in rows stay where they were.
  EXPECT_EQ(english.at("はい"), rt::String("Yes"));
  EXPECT_EQ(Language::BuildResourceDictionary("en-gb", true).size(), english.size());  // by its language
}

TEST_F(LanguageContainerTest, TheTablesArchivePairsEveryText) {
  Language::LoadSecondaryTables();
  // Rows are grouped by the length of their Japanese key, so a lookup goes to one group and
  // searches it.
  const LengthIndex table = Language::GetTextTable();
  ASSERT_FALSE(table.IsNull());
  for (const auto& t : texts) {
    const rt::String key = rt::String::FromUtf8(t.ja);
    rt::String found = "<missing>";
    // A key longer than the table reaches, or a length without rows, leaves "<missing>". With
    // several equal keys the first row counts.
    if (key.Length() < table.Length() && !table[key.Length()].IsNull())
      for (const auto& row : table[key.Length()])
        if (row[0] == key && found == rt::String("<missing>")) found = row[1];
    // The two dash keys must be absent from this archive, so for them "<missing>" is the right
    // answer.
    const bool dash = t.ja == language_texts::kDashKey || t.ja == language_texts::kDashKeyWide;
    EXPECT_EQ(found.ToUtf8(), dash ? "<missing>" : t.en) << t.where;
  }
}

TEST_F(LanguageContainerTest, EachTextIsJapaneseInThePrimaryAndEnglishInTheSecondaryLanguage) {
  Language::ForcedIndex = 0;
  for (const auto& t : texts) EXPECT_EQ(Language::Translate(rt::String::FromUtf8(t.ja), false).ToUtf8(), t.ja) << t.where;
  // Without the reset, state from the primary language could carry over into the second half. The
  // index is forced again after it, and the tables are loaded last.
  Language::ResetForTests();
  Language::ForcedIndex = 1;
  Language::LoadSecondaryTables();
  // No exception for the dash keys here: Translate must give their English although the tables
  // archive leaves them out.
  for (const auto& t : texts) EXPECT_EQ(Language::Translate(rt::String::FromUtf8(t.ja), false).ToUtf8(), t.en) << t.where;
}

TEST(GameTextsTest, FaultsNameTheFileAndRow) {
  struct Case {
    std::string row, message;
  } cases[] = {
      {"A\tあ", "a.tsv:2: a row needs id, ja and en"},
      {"A\t\"あ\"\tx", "a.tsv:2: the ja text begins or ends with '\"'"},
      {"A\tあ\tsaid \"x\"", "a.tsv:2: the en text begins or ends with '\"'"},
      {"A\tあ\\nい\tx", "a.tsv:2: the ja text holds \"\\n\""},
      {"A\tあ\tx\r", "a.tsv:2: a carriage return: line ends must be LF only"},
  };
  for (const auto& c : cases) {
    TempFolder dir("vmf_game_texts");
    std::ofstream(dir.path() / "a.tsv") << "id\tja\ten\tnote\n" << c.row << "\n";
    try {
      vmf_tools::ReadGameTexts(dir.path());
      ADD_FAILURE() << c.row << ": accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.row;
    }
  }
}

TEST(GameTextsTest, BothContainersNumberAndPairTheSameRows) {
  TempFolder dir("vmf_game_texts");
  std::ofstream(dir.path() / "b.tsv") << "id\tja\ten\tnote\nB1\t港\tHarbour\nB2\t港\tPort\nB3\tさん\t\n";
  std::ofstream(dir.path() / "a.tsv") << "id\tja\ten\tnote\n# a comment\nA1\t 橋 \t bridge \nA2\t\tno key\n";
  const auto texts = vmf_tools::ReadGameTexts(dir.path());
  // All five rows are kept at this stage, including A2 without Japanese and the second 港. b.tsv is
  // written first, so the order checked next cannot be that of creation.
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0].where, "a.tsv:3");  // files in name order
  // A2 drops out for want of a key, and the first English of 港 wins. Outer spaces survive, and an
  // empty English is kept.
  EXPECT_EQ(vmf_tools::TextEntry(texts), " 橋 \t bridge \n港\tHarbour\nさん\t\n");
  // Numbering goes on after the 7 of the base, quoted or not, and both files give a text the same
  // number, 8 to 10. A base without a final line feed gets one, or row 8 would join the last line.
  const auto files = vmf_tools::NumberedTexts("1,はい\n\"7\",\"いいえ\"", "1,Yes\n7,No\n", texts);
  EXPECT_EQ(files.primaryBase, "1,はい\n\"7\",\"いいえ\"\n8,\" 橋 \"\n9,\"港\"\n10,\"さん\"\n");
  EXPECT_EQ(files.english, "1,Yes\n7,No\n8,\" bridge \"\n9,\"Harbour\"\n10,\"\"\n");
  const auto conflicts = vmf_tools::Conflicts(texts);
  // The repeated 港 is left out of the containers without an error, so this report is what tells
  // that "Port" was lost.
  ASSERT_EQ(conflicts.size(), 1u);
  EXPECT_EQ(conflicts[0].rfind("b.tsv:3: \"港\" is \"Harbour\" at b.tsv:2", 0), 0u) << conflicts[0];
}

}  // namespace
}  // namespace vmf::testing
