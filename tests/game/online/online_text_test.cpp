// The online texts: the language manager first, the override table only outside the base language.
#include "game/online/online_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/resources.h"
#include "framework/media/resource_loader.h"
#include "framework/text/language.h"

namespace game {
namespace {

vmf::TextRows Rows(std::initializer_list<std::initializer_list<const char*>> rows) {
  vmf::TextRows out(static_cast<int32_t>(rows.size()));
  int32_t i = 0;
  for (const auto& row : rows) {
    vmf::TextRow r(static_cast<int32_t>(row.size()));
    int32_t j = 0;
    for (const char* cell : row) r[j++] = cell;
    out[i++] = r;
  }
  return out;
}

class OnlineTexts : public ::testing::Test {
 protected:
  void SetUp() override { vmf::Language::ResetForTests(); }
  void TearDown() override {
    OnlineText::SetOverrides(vmf::TextRows(0));
    vmf::Language::ResetForTests();
  }
};

TEST_F(OnlineTexts, TheTableShipsEmptyAndAnUntranslatedKeyComesBack) {
  EXPECT_EQ(OnlineText::GetOverrides().Length(), 0);
  for (int32_t language : {0, 1}) {
    vmf::Language::ForcedIndex = language;
    EXPECT_EQ(OnlineText::Get("未知のキー"), rt::String("未知のキー")) << language;
  }
}

TEST_F(OnlineTexts, LookupRules) {
  OnlineText::SetOverrides(Rows({{"訳あり", "from the table"},
                                 {},
                                 {"短い"},
                                 {"二度", "first", "ignored"},
                                 {"二度", "second"},
                                 {"改行\\nあり", "escaped row"},
                                 {"実\nの改行", "real row"}}));
  vmf::Language::SetTextTable(Rows({{"訳あり", "translated"}}));
  struct Case {
    int32_t language;
    const char* key;
    const char* text;
  } cases[] = {
      {1, "訳あり", "translated"},     // a translation wins over the table
      {0, "二度", "二度"},             // the base language never reads the table
      {1, "二度", "first"},            // the first of two equal keys
      {1, "短い", "短い"},             // a row with one entry never matches
      {1, "", ""},                     // nor does the empty row
      {1, "改行\nあり", "escaped row"},  // a real line break finds the escaped row
      {1, "実\\nの改行", "real row"},    // and an escaped one the real row
  };
  for (const Case& c : cases) {
    vmf::Language::ForcedIndex = c.language;
    EXPECT_EQ(OnlineText::Get(c.key), rt::String(c.text)) << c.key;
  }
  // The replacement ran once over the whole table.
  EXPECT_TRUE(OnlineText::IsNormalised());
  EXPECT_EQ(OnlineText::GetOverrides()[5][0], rt::String("改行\nあり"));
}

TEST_F(OnlineTexts, TheBaseLanguageLeavesTheTableUnnormalised) {
  OnlineText::SetOverrides(Rows({{"a\\nb", "x"}}));
  vmf::Language::ForcedIndex = 0;
  EXPECT_EQ(OnlineText::Get("a\nb"), rt::String("a\nb"));
  EXPECT_FALSE(OnlineText::IsNormalised());
}

TEST_F(OnlineTexts, FormatsFillThePlaceholders) {
  OnlineText::SetOverrides(Rows({{"{0}人と{1}", "{0} and {1}"}, {"残り{0}", "{0} left"}}));
  vmf::Language::ForcedIndex = 1;
  EXPECT_EQ(OnlineText::Format("{0}人と{1}", "3|b"), rt::String("3 and b"));
  EXPECT_EQ(OnlineText::FormatInt("残り{0}", -5), rt::String("-5 left"));
  vmf::Language::ForcedIndex = 0;
  EXPECT_EQ(OnlineText::FormatInt("残り{0}", -5), rt::String("残り-5"));
}

TEST_F(OnlineTexts, KeysOfTheShippedTableAreTheirBaseTexts) {
  vmf::Language::ForcedIndex = 0;
  EXPECT_EQ(OnlineText::Get(online_texts::OnlineWaiting), rt::String("通信中"));
  EXPECT_EQ(OnlineText::Format(online_texts::OnlineBadgeName, "ミナ"), rt::String("ミナのタウン"));
}

// The shipped tables translate the online texts outside the base language.
TEST_F(OnlineTexts, TheShippedTablesCarryTheEnglishTexts) {
  engine::Resources::SetFolder(std::string(VMF_BUILT_DATA_DIR) + "/resources");
  vmf::ResourceLoader::ResetForTests();
  vmf::Language::ForcedIndex = 1;
  vmf::Language::LoadSecondaryTables();
  EXPECT_EQ(OnlineText::Get(online_texts::OnlineWaiting), rt::String("Connecting"));
  EXPECT_EQ(OnlineText::Format(online_texts::OnlineBadgeName, "Mina"), rt::String("Mina's town"));
  EXPECT_FALSE(OnlineText::IsNormalised());  // translated keys never reach the table
}

// The first lookups of a run may come from several threads at once: each sees the normalised table.
TEST_F(OnlineTexts, ConcurrentFirstLookupsNormaliseOnce) {
  OnlineText::SetOverrides(Rows({{"x\\ny", "found"}}));
  vmf::Language::ForcedIndex = 1;
  std::atomic<int32_t> found{0};
  std::vector<std::thread> threads;
  for (int32_t i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      if (OnlineText::Get("x\ny") == rt::String("found")) ++found;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(found.load(), 4);
  EXPECT_EQ(OnlineText::GetOverrides()[0][0], rt::String("x\ny"));
}

}  // namespace
}  // namespace game
