/*
 * Tests the language list, a text file of sections with name, rank and flags lines, and the lookup
 * of one language in it. Load keeps the sections that apply to the configured target and turns
 * them into records; Find then returns a copy of a record, completed from defaults. Those defaults
 * depend on static configuration, so the fixture saves and restores it. Flags are bits: menu is 1,
 * store is 2, hidden is 4, and 255 means that none were given.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/app/config.h"
#include "framework/text/language.h"
#include "framework/text/language_list.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

rt::ByteArray Bytes(const std::string& s) { return rt::ByteArray::FromRange(s.begin(), s.end()); }

class LanguageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Language::ResetForTests();
    // The order must match the indexes used in TearDown. All three are saved because the test of
    // the defaults table changes each of them.
    saved_ = {Config::DefaultLanguage, Config::MultiLanguage, Config::LanguageCodeCheck};
    Config::DefaultLanguage = 2;  // the common section; no defaults
  }
  void TearDown() override {
    Config::DefaultLanguage = std::get<0>(saved_);
    Config::MultiLanguage = std::get<1>(saved_);
    Config::LanguageCodeCheck = std::get<2>(saved_);
    Language::ResetForTests();
  }
  // Writes each record as name, rank and flags in list order, so one comparison covers the order
  // as well.
  static std::string Dump(const LanguageList& list) {
    std::string out;
    for (const auto& r : list.Records)
      out += r->Name.ToUtf8() + ":" + std::to_string(r->Rank) + ":" + std::to_string(r->Flags) + " ";
    return out;
  }
  std::tuple<int32_t, bool, bool> saved_;
};

TEST_F(LanguageListTest, SectionsRanksAndFlags) {
  LanguageList list;
  list.Load(Bytes("name=ignored before any section\n"
                  "[Header]\nnumber = 7\nother=1\n"
                  "[language]\nflags=menu\n[language:ja]\nflags=store\n"
                  "# comment\n\n  [packs]  \n"
                  "name = DE \nrank=3\nname=fr\nrank=3\nflags=menu\nflags=store\nname=it\nrank=3\n"
                  "name=ko!\nflags=menu\nname=pt\nrank=\n"
                  "[packs]\nname=skipped\n[packs:ja]\nname=skipped too\n[packs:all]\nname=es\nflags=hidden|Store\n"));
  EXPECT_EQ(list.HeaderNumber, 7);
  // With six records, de at position 0 gets 3 x 100 + 6 = 306. For ko there is no rank line, so -1
  // + 3 = 2, while the empty rank of pt counts as -1 and is multiplied: -100 + 2 = -98. The
  // exclamation mark after ko is dropped and sets hidden, which with menu makes 5. Repeated flags
  // lines add up, so fr has 1 + 2 = 3.
  EXPECT_EQ(list.DefaultFlags, 1);  // the second language section is not the target's
  // Ranks: file value x 100 plus (count - position); no rank ends with the bonus minus one.
  EXPECT_EQ(Dump(list), "de:306:255 fr:305:3 it:304:255 ko:2:5 pt:-98:255 es:0:6 ");
}

TEST_F(LanguageListTest, TheTargetSectionFollowsTheConfiguration) {
  const std::string text = "[packs:en]\nname=a\n[packs:ja]\nname=b\n[packs:all]\nname=c\n";
  // Target 1 takes the en section and 0 the ja section. The section marked all is used only for
  // other targets such as 5, not in addition.
  for (const auto& [language, name] : std::vector<std::pair<int32_t, std::string>>{{1, "a"}, {0, "b"}, {5, "c"}}) {
    Config::DefaultLanguage = language;
    LanguageList list;
    list.Load(Bytes(text));
    ASSERT_EQ(list.Records.size(), 1u) << language;
    EXPECT_EQ(list.Records[0]->Name.ToUtf8(), name);
  }
}

TEST_F(LanguageListTest, BadLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"[packs]\n\n\nname=de\nnot a pair\there", "Language list, line 3: not a pair here"},
      {"[packs]\nrank=2", "Language list, line 2: rank=2"},
      {"[packs]\nflags=menu", "Language list, line 2: flags=menu"},
      {"[packs]\nname=de\nrank=high", "Language list, line 3: rank=high"},
      {"[packs]\nname=de\nflags=menu|loud", "Language list, line 3: flags=menu|loud"},
      {"[header]\nnumber=x", "Language list, line 2: number=x"},
      {"[language]\nflags=odd", "Language list, line 2: flags=odd"},
  };
  for (const auto& c : cases) {
    LanguageList list;
    try {
      list.Load(Bytes(c.text));
      ADD_FAILURE() << c.text;
    } catch (const rt::Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  LanguageList list;
  EXPECT_THROW(list.Load(Bytes("[packs]\nname=de\nrank=1\nname=fr\nbad")), rt::Exception);
  // The factor of 100 is applied while reading, but the position bonus only after the last line,
  // which this text never reaches.
  EXPECT_EQ(Dump(list), "de:100:255 fr:-1:255 ");  // kept, without the position bonus
}

TEST_F(LanguageListTest, FindReturnsACopyCompletedFromTheDefaults) {
  LanguageList list;
  list.Load(Bytes("[packs]\nname=de\nrank=4\nname=de\nflags=store\nname=ko\n"));
  // The code is trimmed, put in lower case and cut back to its base, de. The second de record has
  // no rank, so its rank is -1 plus a bonus of 2.
  const auto de = list.Find(" DE-at ");
  EXPECT_EQ(de->Name.ToUtf8(), "de");  // the base's record, the last of that name
  EXPECT_EQ(de->Rank, 1);
  EXPECT_EQ(de->Flags, 2);
  de->Rank = 99;
  EXPECT_EQ(list.Records[1]->Rank, 1);  // a copy
  const auto none = list.Find("xx");
  EXPECT_EQ(none->Rank, 0);
  EXPECT_EQ(none->Flags, 0);
  list.DefaultFlags = 1;
  // The flags of ko were never given, so the 255 is replaced by the list's default.
  EXPECT_EQ(list.Find("ko")->Flags, 1);
}

TEST_F(LanguageListTest, FindDefaultsTable) {
  // (default language, multi, archive, restrict, primary index?) -> ja, en, de as rank/flags.
  struct Case {
    int32_t language;
    bool multi, archive, restrict, primaryIndex;
    const char* expected;
  } cases[] = {
      {0, true, false, false, false, "0/0 0/4 0/4"},
      {-1, false, true, false, false, "200/3 100/3 0/3"},
      {0, true, true, true, false, "200/0 0/4 0/4"},
      {1, true, false, false, false, "0/4 0/0 0/4"},
      {1, true, true, false, false, "100/3 200/3 0/3"},
      {1, true, true, true, false, "100/4 200/3 0/3"},
      {-1, true, true, false, false, "100/3 200/3 0/3"},
      {-1, true, true, false, true, "200/3 100/3 0/3"},
      {-1, true, false, false, false, "0/4 200/0 0/4"},
      {-1, true, false, false, true, "200/0 0/4 0/4"},
      {7, true, true, false, false, "0/0 0/0 0/0"},
  };
  for (const auto& c : cases) {
    Config::DefaultLanguage = c.language;
    Config::MultiLanguage = c.multi;
    Config::LanguageCodeCheck = c.restrict;
    // The list stays empty, so the results come from the defaults alone. The forced index counts
    // only in the rows with language -1 and multi on, where it decides whether ja or en gets rank
    // 200. Restricting with target 1 turns the flags of ja from 3 into 4, which is hidden.
    Language::ForcedIndex = c.primaryIndex ? 0 : 1;
    LanguageList list;
    list.ArchivePresent = c.archive;
    std::string got;
    for (const char* code : {"ja", "en-US", "de"}) {
      const auto r = list.Find(code);
      got += (got.empty() ? "" : " ") + std::to_string(r->Rank) + "/" + std::to_string(r->Flags);
    }
    EXPECT_EQ(got, c.expected) << c.language << c.multi << c.archive << c.restrict << c.primaryIndex;
  }
}

// Blank input is valid and means not given: -1 for a number, 255 for flags. A bad number leaves 0
// behind. Flags stop at the first unknown word, so store|x|menu fails with 2 and menu is not
// added.
TEST_F(LanguageListTest, ParseHelpers) {
  int32_t v = 5;
  EXPECT_TRUE(LanguageList::ParseNumber("  ", v));
  EXPECT_EQ(v, -1);
  EXPECT_FALSE(LanguageList::ParseNumber("x", v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(LanguageList::ParseFlags("", v));
  EXPECT_EQ(v, 255);
  EXPECT_TRUE(LanguageList::ParseFlags("|MENU||hidden|", v));
  EXPECT_EQ(v, 5);
  EXPECT_FALSE(LanguageList::ParseFlags("store|x|menu", v));
  EXPECT_EQ(v, 2);
}

}  // namespace
}  // namespace vmf
