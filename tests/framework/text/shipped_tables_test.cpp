/*
 * Ships small archives and text files as resources, runs the loaders of Language on them and reads
 * back the override, text, regex and replacement tables. These tables are static, so the fixture
 * resets Language before and after a case. ForcedIndex has to be set before a load, because it
 * decides which rules and texts are kept: 0 is the primary language here, 1 a translated one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/player_prefs.h"
#include "framework/app/config.h"
#include "framework/text/language.h"
#include "framework/text/language_texts.h"
#include "tests/framework/media/resource_fixture.h"

namespace vmf::testing {
namespace {

namespace lt = language_texts;

class ShippedTablesTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    Language::ResetForTests();
  }
  void TearDown() override {
    Language::ResetForTests();
    ResourceTest::TearDown();
  }
  // Rows are grouped by key length, so the search looks just at the group for k.Length() and the
  // first row with that key answers. A null index, a length past its end and a null group give
  // "<missing>" too.
  static rt::String Cell(const LengthIndex& index, const char* key, int32_t column) {
    const rt::String k(key);
    if (index.IsNull() || k.Length() >= index.Length() || index[k.Length()].IsNull()) return "<missing>";
    for (const auto& row : index[k.Length()])
      if (row[0] == k) return row[column];
    return "<missing>";
  }
};

TEST_F(ShippedTablesTest, SecondaryTablesFromTheTablesArchive) {
  vmf_tools::ArchiveWriter w;
  w.Add(lt::kOverrideEntry, "港\tharbour\n");
  w.Add(lt::kTextEntry, "行\\n目\tline two\n橋\tbridge\n");
  Ship(lt::kTablesArchive, w);
  bool hooked = false;
  Language::LoadSecondaryTables();
  EXPECT_EQ(Language::GetOverrideTable()[0][1], rt::String("harbour"));
  EXPECT_EQ(Cell(Language::GetTextTable(), "橋", 1), rt::String("bridge"));
  // The entry holds a backslash and an n, while the loaded key holds a carriage return and a line
  // feed.
  EXPECT_EQ(Cell(Language::GetTextTable(), "行\r\n目", 1), rt::String("line two"));  // X stands for S1
  Language::ListLoadHook = [&] { hooked = true; };
  // The table from the first load has to go, or the null check below could not show that a load
  // with the hook set fills nothing.
  Language::SetTextTable(nullptr);
  Language::LoadSecondaryTables();
  EXPECT_TRUE(hooked);
  EXPECT_TRUE(Language::GetTextTable().IsNull());
}

TEST_F(ShippedTablesTest, PairsRulesAndThePrimaryFilter) {
  vmf_tools::ArchiveWriter pairs;
  // Six tab-separated cells pair up by position, with the line break inside the fifth. The third
  // pair maps 港 to itself and does not undo the first one's harbour.
  pairs.Add("src/a.pair.txt", "港\tplain\t港\t長い\tx\r\ny\t船");
  pairs.Add("dst/a.pair.txt", "harbour\tplain\t港\tlong\tz\tship one");
  pairs.Add("src/b.pair.txt", "船");
  pairs.Add("dst/b.pair.txt", "ship two");
  pairs.Add("src/only.pair.txt", "橋");
  Ship(lt::kPairArchive, pairs);
  Ship(lt::kRulesFile, "# comment\n\n(\\d+)円\t$1 yen\nabc\n(\\d+)pt\t $1 points \n");
  Language::ForcedIndex = 1;
  Language::LoadShippedTables();
  const LengthIndex table = Language::GetTextTable();
  EXPECT_EQ(Cell(table, "港", 1), rt::String("harbour"));
  EXPECT_EQ(Cell(table, "船", 1), rt::String("ship two"));  // a later pair replaces the earlier
  EXPECT_EQ(Cell(table, "長い", 1), rt::String("long"));
  EXPECT_EQ(Cell(table, "plain", 1), rt::String("<missing>"));  // nothing at or above U+0100
  EXPECT_EQ(Cell(table, "橋", 1), rt::String("<missing>"));     // no translated twin
  // Five lines give two rules: the comment, the blank line and abc, which has no tab, give none.
  EXPECT_EQ(Language::GetRegexRules().size(), 2u);
  EXPECT_TRUE(Language::GetRegexStage());
  Language::ResetForTests();
  Language::ForcedIndex = 0;
  Language::LoadShippedTables();
  ASSERT_EQ(Language::GetRegexRules().size(), 1u);  // the primary language keeps narrow patterns only
  // Shipped with a space on either side, which the loader trims.
  EXPECT_EQ(Language::GetRegexRules()[0].Replacement, rt::String("$1 points"));
  EXPECT_TRUE(Language::GetTextTable().IsNull());
}

TEST_F(ShippedTablesTest, ABrokenPairArchiveRestoresThePackEntries) {
  Ship(lt::kPairArchive, "not an archive");
  Language::ForcedIndex = 1;
  const auto entries = rt::Array<rt::Ref<PackText>>(1);
  Language::PackEntries = entries;
  EXPECT_ANY_THROW(Language::LoadShippedTables());
  EXPECT_EQ(Language::PackEntries, entries);
  Language::PackEntries = nullptr;
}

TEST_F(ShippedTablesTest, OffDeviceReplacementFile) {
  Config::OffDevice = true;
  engine::PlayerPrefs::SetString(lt::kReplacementTestKey, lt::kReplacementEnabled);
  Ship(std::string(lt::kReplacementPrefix) + "en" + lt::kReplacementEnding,
       "// comment\r\nA\r\nB\n\n<cl=1>C\nD\nE\n");
  Language::ForcedIndex = 1;
  Language::BuildPackTexts();
  const TextMap map = Language::GetReplacements();
  // Comment and blank lines are skipped before lines are paired, and both line endings work: A
  // goes with B, C with D.
  EXPECT_EQ(map.size(), 2u);  // a pending line left at the end is dropped
  EXPECT_EQ(map.at("A"), rt::String("B"));
  EXPECT_EQ(map.at("C"), rt::String("D"));  // the leading tag goes
  // A leading tag is set aside for the lookup and put back before the result.
  EXPECT_EQ(Language::LookupReplacement("<sz=2>A"), rt::String("<sz=2>B"));
  engine::PlayerPrefs::DeleteKey(lt::kReplacementTestKey);
  Language::BuildPackTexts();
  EXPECT_TRUE(Language::GetReplacements().empty());  // without the preference: none
}

}  // namespace
}  // namespace vmf::testing
