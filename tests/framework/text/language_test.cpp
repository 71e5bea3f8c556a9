/*
 * Tests the static Language class: how it picks a language index, looks a text up through its
 * tables and rules, caches results, converts script text and loads tables per code. Language and
 * Config hold process-wide state, so the fixtures reset Language around each test and most tests
 * then force an index and install small tables of their own. Tests about ageing run on a real core
 * whose updates advance the frame count. The last test runs translations on worker threads while
 * the main thread keeps replacing the tables.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/player_prefs.h"
#include "framework/app/app_core.h"
#include "framework/app/scene.h"
#include "framework/app/scene_stack.h"
#include "framework/app/config.h"
#include "framework/base/locale_id.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "framework/text/language_texts.h"
#include "framework/text/text_box.h"
#include "tests/framework/app/app_core_fixture.h"
#include "tools/archive_writer/archive_writer.h"

namespace vmf {
namespace {

// Rows may differ in length, which the tests use to give a key more than one value column.
TextRows Rows(std::initializer_list<std::initializer_list<const char*>> rows) {
  std::vector<TextRow> out;
  for (auto r : rows) {
    std::vector<rt::String> cells;
    for (const char* c : r) cells.emplace_back(c);
    out.push_back(TextRow::FromVector(cells));
  }
  return TextRows::FromVector(out);
}

rt::ByteArray Bytes(const std::vector<uint8_t>& v) { return rt::ByteArray::FromVector(v); }

// Saves the Config values that the selection tests change and puts them back afterwards. Derived
// fixtures must call this SetUp first, because the reset in it would undo a forced index set
// earlier.
class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Language::ResetForTests();
    savedDefault_ = Config::DefaultLanguage;
    savedMulti_ = Config::MultiLanguage;
    savedFollow_ = Config::FollowDeviceLanguage;
    savedVersion_ = Config::VersionCode;
  }
  void TearDown() override {
    Config::DefaultLanguage = savedDefault_;
    Config::MultiLanguage = savedMulti_;
    Config::FollowDeviceLanguage = savedFollow_;
    Config::VersionCode = savedVersion_;
    // An archive installed by one test would otherwise still be read by the next test that builds
    // pack texts.
    Language::EmbeddedArchiveOverride = nullptr;
    Language::ResetForTests();
  }
  int32_t savedDefault_ = -1, savedVersion_ = 25;
  bool savedMulti_ = true, savedFollow_ = true;
};

// ---- built-in data

TEST_F(LanguageTest, BuiltInTablesHaveTheirSizesAndRelations) {
  // The tables are read directly here, without a Language call that might fill them first, so they
  // have to be initialised by hand.
  Language::StaticInit();
  EXPECT_EQ(Language::LanguageNames.Length(), 2);
  ASSERT_EQ(Language::TextPairs.Length(), 318);
  ASSERT_EQ(Language::LabelPairs.Length(), 94);
  ASSERT_EQ(Language::CodeTable.Length(), 16);
  EXPECT_EQ(Language::ExtraPairs.Length(), 0);
  // Rows 0 to 5 hold a key and four columns, rows 6 to 14 a key and one value, and the last row
  // alone reaches column 5. The pack text test depends on these shapes for its fallback to column
  // 1.
  const int32_t lengths[16] = {5, 5, 5, 5, 5, 5, 2, 2, 2, 2, 2, 2, 2, 2, 2, 6};
  for (int32_t r = 0; r < 16; ++r) EXPECT_EQ(Language::CodeTable[r].Length(), lengths[r]) << r;
  for (const auto& row : Language::TextPairs) EXPECT_EQ(row.Length(), 2);
  for (const auto& row : Language::LabelPairs) EXPECT_EQ(row.Length(), 2);
  // Compares the first two cells by text, while comparing two rows directly tells whether they are
  // the same row object.
  auto same = [](const TextRow& a, const TextRow& b) { return a[0] == b[0] && a[1] == b[1]; };
  EXPECT_TRUE(same(Language::TextPairs[277], Language::TextPairs[316]));
  EXPECT_NE(Language::TextPairs[277], Language::TextPairs[316]);  // equal texts, separate rows
  EXPECT_EQ(Language::TextPairs[58][0], Language::TextPairs[58][1]);
  EXPECT_EQ(Language::LabelPairs[90][0], Language::LabelPairs[90][1]);
  // These labels also occur as text pairs, so a change to one table has to be repeated in the
  // other.
  for (int32_t r : {3, 4, 6, 11, 12, 17, 24, 27, 33}) {
    bool found = false;
    for (const auto& row : Language::TextPairs) found = found || same(row, Language::LabelPairs[r]);
    EXPECT_TRUE(found) << r;
  }
  // Row 6 must match text pair 297, and row 14 must match 297 + 14 - 6 = 305.
  for (int32_t r = 6; r <= 14; ++r) EXPECT_TRUE(same(Language::CodeTable[r], Language::TextPairs[297 + r - 6])) << r;
  for (int32_t c = 2; c <= 4; ++c) EXPECT_EQ(Language::CodeTable[4][c], Language::CodeTable[4][1]);
  EXPECT_EQ(Language::ScriptFrom.Length(), 217);
  EXPECT_EQ(Language::ScriptTo.Length(), 217);
  EXPECT_EQ(Language::ScriptExcluded.Length(), 29);
  // One source text stands at 17, 209 and 210, so code must not assume that a source identifies a
  // single pair.
  EXPECT_EQ(Language::ScriptFrom[17], Language::ScriptFrom[209]);
  EXPECT_EQ(Language::ScriptFrom[17], Language::ScriptFrom[210]);
  // A target is recoded before the check. If the result still held its own source, replacing that
  // pair would leave something for the same pair to match again.
  for (int32_t u = 0; u < 217; ++u)
    EXPECT_FALSE(Language::RecodeScriptText(Language::ScriptTo[u]).Contains(Language::ScriptFrom[u])) << u;
  for (const auto& key : {Language::KeySelectedPack, Language::KeyAutoSelected, Language::KeyLastLocale,
                          Language::KeyStoredPackId, Language::KeyReportPackName, Language::KeyPackCount})
    EXPECT_FALSE(rt::String::IsNullOrEmpty(key));
  EXPECT_NE(Language::PrimaryEntryId, Language::SecondaryEntryId);
}

TEST_F(LanguageTest, InitialStateAndInitOnceUnderThreads) {
  // Four threads race to initialise, and each reads the table length straight after its own call
  // returns. A thread let through too early would see a shorter table and the sum would miss 4 *
  // 318 = 1272.
  std::vector<std::thread> threads;
  std::atomic<int32_t> lengths{0};
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      Language::StaticInit();
      lengths += Language::TextPairs.Length();
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(lengths.load(), 4 * 318);
  // Minus one means not set, for the cached and the forced index alike.
  EXPECT_EQ(static_cast<int32_t>(Language::CachedIndex), -1);
  EXPECT_EQ(static_cast<int32_t>(Language::ForcedIndex), -1);
  EXPECT_TRUE(Language::GetTextMode());
  EXPECT_TRUE(Language::IsShapingEnabled());
  EXPECT_FALSE(Language::ScriptPrepared);
}

// ---- selection

TEST_F(LanguageTest, IndexOrderForcedCachedDefaultLocale) {
  // The first call takes 1 from the configuration and caches it, so the later change to 0 has no
  // effect.
  Config::DefaultLanguage = 1;
  EXPECT_EQ(Language::GetIndex(), 1);
  Config::DefaultLanguage = 0;
  EXPECT_EQ(Language::GetIndex(), 1);  // cached until the reset
  // A forced index wins without touching the cache, which is why the cached 1 shows again once the
  // force is lifted.
  Language::ForcedIndex = 0;
  EXPECT_EQ(Language::GetIndex(), 0);
  EXPECT_EQ(static_cast<int32_t>(Language::CachedIndex), 1);
  Language::ForcedIndex = -1;
  EXPECT_TRUE(Language::IsSecondary());
  Language::ResetForTests();
  // A default of -1 names no language. With the device locale ignored as well, the choice falls to
  // the primary index 0.
  Config::DefaultLanguage = -1;
  Config::FollowDeviceLanguage = false;
  EXPECT_EQ(Language::GetIndex(), 0);
}

// A stored preference plays the part of the device locale. LocaleId remembers its default, so each
// change to the preference is followed by ForgetDefaultForTests, or the old locale would still
// answer.
TEST_F(LanguageTest, TheDeviceLocaleAndTheSwitches) {
  engine::PlayerPrefs::SetString(LocaleId::kDefaultLocaleKey, "en-US");
  LocaleId::ForgetDefaultForTests();
  struct Case {
    bool multi, follow;
    // Index 1 needs both switches on. With either one off the en-US locale is not consulted and
    // the answer is 0.
    int32_t index;
  } cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
  for (const auto& c : cases) {
    Language::ResetForTests();
    Config::MultiLanguage = c.multi;
    Config::FollowDeviceLanguage = c.follow;
    EXPECT_EQ(Language::GetIndex(), c.index) << c.multi << c.follow;
  }
  engine::PlayerPrefs::DeleteKey(LocaleId::kDefaultLocaleKey);
  LocaleId::ForgetDefaultForTests();
  Language::ResetForTests();
  Config::MultiLanguage = Config::FollowDeviceLanguage = true;
  // Caching this fallback would pin the primary language before the locale is known, so the cached
  // index has to stay at -1.
  EXPECT_EQ(Language::GetIndex(), 0);  // no core and no stored locale: the primary language, not cached
  EXPECT_EQ(static_cast<int32_t>(Language::CachedIndex), -1);
  EXPECT_EQ(Language::GetIndex(), 0);
  // A locale stored after those answers is followed at the next call.
  engine::PlayerPrefs::SetString(LocaleId::kDefaultLocaleKey, "en-US");
  LocaleId::ForgetDefaultForTests();
  EXPECT_EQ(Language::GetIndex(), 1);
  engine::PlayerPrefs::DeleteKey(LocaleId::kDefaultLocaleKey);
  LocaleId::ForgetDefaultForTests();
}

TEST_F(LanguageTest, LocalesChooseTheIndex) {
  struct Case {
    const char* language;
    const char* country;
    int32_t index;
  } cases[] = {{"ja", "JP", 0}, {"ja", "", 0}, {"ja", "US", 0}, {"en", "US", 1}, {"fr", "FR", 1}, {"JA", "", 1}};
  // The language part alone decides and the country does not matter: ja with US still gives 0. The
  // match is case-sensitive, so JA counts as another language and gives 1.
  for (const auto& c : cases) EXPECT_EQ(Language::IndexForLocale(rt::New<LocaleId>(c.language, c.country)), c.index) << c.language;
  // A forced index overrides even an explicit locale.
  Language::ForcedIndex = 1;
  EXPECT_EQ(Language::IndexForLocale(rt::New<LocaleId>("ja", "JP")), 1);
}

TEST_F(LanguageTest, CodesNumbersAndBuildVariant) {
  Language::ForcedIndex = 0;
  EXPECT_EQ(Language::GetCode(), rt::String("ja"));
  // With an empty pack code the code follows the index, so index 1 gives en.
  Language::PackCode = rt::String::Empty();
  Language::ForcedIndex = 1;
  EXPECT_EQ(Language::GetCode(), rt::String("en"));
  struct Case {
    const char* code;
    int32_t number;
  } cases[] = {{"ja-JP", 0}, {"EN", 1}, {"ko", 4}, {"es", 5}, {"fr-CA", 6}, {"de", 7}, {"it", 8},
               {"pt", 9}, {"ar", 14}, {"nl", 15}, {"ZH-TW", 2}, {"zh-cn", 3}, {"zh", 3}};
  // The number ignores letter case and, for most codes, the region: fr-CA gives 6 as French.
  // Chinese is the exception, where ZH-TW gives 2 while zh-cn and plain zh give 3.
  for (const auto& c : cases) {
    Language::PackCode = rt::String(c.code);
    EXPECT_EQ(Language::GetLanguageNumber(), c.number) << c.code;
  }
  Language::PackCode = nullptr;
  Config::VersionCode = 122;
  EXPECT_FALSE(Language::IsPrimaryBuild());  // the bundle identifier is ignored: the index decides
  // The forced index is still 1 here, so the true result comes from version code 8 and not from
  // the language.
  Config::VersionCode = 8;
  EXPECT_TRUE(Language::IsPrimaryBuild());
}

TEST_F(LanguageTest, TextModePurgesOnlyOnAChange) {
  // The counter runs on across tests, so it is compared with its value at the start.
  const int32_t purges = TextBox::PurgeCount;
  Language::SetTextMode(true);
  EXPECT_EQ(TextBox::PurgeCount, purges);
  Language::SetTextMode(false);
  EXPECT_EQ(TextBox::PurgeCount, purges + 1);
  EXPECT_FALSE(Language::GetTextMode());
  Language::SetTextMode(true);
  EXPECT_EQ(TextBox::PurgeCount, purges + 2);
}

TEST_F(LanguageTest, ThreadSwitchReadsOnInAFreshThread) {
  // The switch belongs to a thread: turning it off here must not reach a new thread, which starts
  // with it on.
  Language::SetThreadSwitch(false);
  bool other = false;
  std::thread([&] { other = Language::GetThreadSwitch(); }).join();
  EXPECT_TRUE(other);
  EXPECT_FALSE(Language::GetThreadSwitch());
  // Later tests run on this same thread, so the switch is turned back on by hand.
  Language::SetThreadSwitch(true);
}

// ---- tables

TEST_F(LanguageTest, LengthIndexNormalisesKeysStripsTagsAndAddsVariants) {
  // The index matters while the table is built: at 1 the wave dash U+301C becomes U+FF5E in keys
  // and values, at 0 it stays, as the last check shows.
  Language::ForcedIndex = 1;
  const TextRows rows = Rows({{"赤[color=RED]", "<cl=ff0000>Red"},
                              {"-", "x", "y"},
                              {"色<cl=1, 2,3>", "Colour"},
                              {"波\u301C", "Wave\u301C"}});
  const LengthIndex index = Language::BuildLengthIndex(rows);
  // Looks in the bucket for the key's length and scans it in order. A length past the end or a
  // null bucket means that no key has that length.
  auto find = [&](const char* key) -> TextRow {
    const rt::String k(key);
    if (k.Length() >= index.Length() || index[k.Length()].IsNull()) return nullptr;
    for (const auto& row : index[k.Length()])
      if (row[0] == k) return row;
    return nullptr;
  };
  // The key was written with [color=RED], which normalises to <cl=red>, so a lookup has to use the
  // normalised form.
  ASSERT_FALSE(find("赤<cl=red>").IsNull());
  EXPECT_EQ(find("赤<cl=red>")[1], rt::String("Red"));  // a value's leading tag goes
  // The row for a lone hyphen has its values replaced by the full-width hyphen U+FF0D, in all its
  // value columns, so x and y are gone.
  EXPECT_EQ(find("-")[1], rt::String("\uFF0D"));
  EXPECT_EQ(find("-")[2], rt::String("\uFF0D"));
  ASSERT_FALSE(find("色<cl=1,2,3>").IsNull());            // the key as normalised
  EXPECT_FALSE(find("色<cl=1, 2, 3></cl>").IsNull());     // the closed, spaced variant
  EXPECT_FALSE(find("色<c2=1, 2, 3></cl>").IsNull());     // and its second-colour copy
  // Bucketed by the key's length before A becomes B.
  const rt::String wave(u"波\uFF5E");
  ASSERT_FALSE(index[2].IsNull());
  EXPECT_EQ(index[2][0][0], wave);
  EXPECT_EQ(index[2][0][1], rt::String(u"Wave\uFF5E"));
  Language::ForcedIndex = 0;
  EXPECT_EQ(Language::BuildLengthIndex(Rows({{"波\u301C", "w"}}))[2][0][0], rt::String(u"波\u301C"));
}

TEST_F(LanguageTest, CloseOpenTagsAndTextTableSetter) {
  // One closing tag is added for each tag left open: two cl tags with one close get one more. A
  // closing tag without an opener is left as it is.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"<cl=1>a<sz=2>b</sz>", "<cl=1>a<sz=2>b</sz></cl>"},
               {"plain", "plain"},
               {"<c2=1>x</c2>", "<c2=1>x</c2>"},
               {"<cl=1><cl=2>x</cl>", "<cl=1><cl=2>x</cl></cl>"},
               {"</cl>x", "</cl>x"}};
  for (const auto& c : cases) EXPECT_EQ(Language::CloseOpenTags(c.in), rt::String(c.out)) << c.in;
  // A null table stays null, while an empty one becomes an index with a single null bucket, for
  // length zero.
  Language::SetTextTable(nullptr);
  EXPECT_TRUE(Language::GetTextTable().IsNull());
  Language::SetTextTable(TextRows(0));
  ASSERT_EQ(Language::GetTextTable().Length(), 1);
  EXPECT_TRUE(Language::GetTextTable()[0].IsNull());
  Language::SetTextTable(Rows({{"鍵", "<cl=FF0000>Key"}}));
  // The indices are key length, row in the bucket, then column: a key of one character lands in
  // bucket 1, and its value has lost the leading colour tag.
  EXPECT_EQ(Language::GetTextTable()[1][0][1], rt::String("Key"));
}

// ---- translation

struct TranslateCase {
  const char* name;
  int32_t index;
  // May be null, and a null input is expected to give a null result.
  const char* in;
  // Allows a text with tabs to be translated part by part when the whole has no entry.
  bool split;
  const char* out;
};

TEST_F(LanguageTest, TranslationPipelineInBothIndexes) {
  Language::SetTextTable(Rows({{"りんご", "apple"},
                               {"みかん", "<cl=FF8000>orange"},
                               {"一\u2409二", "one-two whole"},
                               {"行\n目", "line break"},
                               {"完了", "done"}}));
  Language::SetRegexRules({RegexRule{"(\\d+)個", "$1 pieces", nullptr}});
  Language::SetRegexStage(true);
  // A tab is looked up as U+2409, so the whole text is tried before its parts. Line separators
  // such as CR LF or U+2028 match a key written with a plain newline. A trailing part like !! is
  // cut off for the lookup and put back, turning 完了!! into done!!. In the primary language the
  // table and the built-in pairs are skipped, but the regex rules still run.
  const TranslateCase cases[] = {
      {"table hit", 1, "りんご", false, "apple"},
      {"leading tag kept", 1, "<sz=3>りんご", false, "<sz=3>apple"},
      {"value tag stripped", 1, "みかん", false, "orange"},
      {"whole lookup of parts", 1, "一\t二", false, "one-two whole"},
      {"parts unsplit", 1, "りんご\tみかん", false, "りんご\tみかん"},
      {"parts split", 1, "りんご\tみかん", true, "apple\torange"},
      {"separator variant", 1, "行\r\n目", false, "line break"},
      {"second variant", 1, "行\u2028目", false, "line break"},
      {"trailing part cut", 1, "完了!!", false, "done!!"},
      {"regex rule", 1, "3個", false, "3 pieces"},
      {"marker trimmed", 1, "\bりんご\b", false, "apple"},
      {"null", 0, nullptr, false, nullptr},
      {"empty", 0, "", false, ""},
      {"no entry", 0, "なし", false, "なし"},
      {"built-in pairs unused in primary", 0, "はい", false, "はい"},
      {"table unused in primary", 0, "りんご", false, "りんご"},
      {"table unused in primary, tagged", 0, "<sz=3>みかん", false, "<sz=3>みかん"},
      {"regex rule in primary", 0, "3個", false, "3 pieces"},
      {"built-in pairs", 1, "はい", false, "Yes"},
      {"labels", 1, "サイドボタン", false, "Side button"},
      {"table first in secondary", 1, "りんご", false, "apple"},
      {"leading tag in secondary", 1, "<sz=3>はい", false, "<sz=3>Yes"},
      {"parts split in secondary", 1, "はい\tいいえ", true, "Yes\tNo"},
      {"trailing part in secondary", 1, "はい!?", false, "Yes!?"},
  };
  for (const auto& c : cases) {
    // The reset keeps a translation cached under one index from answering a later case under the
    // other. It also clears the forced index, so that is set after it.
    Language::ResetForTests();
    Language::SetTextTable(Rows({{"りんご", "apple"},
                                 {"みかん", "<cl=FF8000>orange"},
                                 {"一\u2409二", "one-two whole"},
                                 {"行\n目", "line break"},
                                 {"完了", "done"}}));
    Language::SetRegexRules({RegexRule{"(\\d+)個", "$1 pieces", nullptr}});
    Language::SetRegexStage(true);
    Language::ForcedIndex = c.index;
    const rt::String got = Language::Translate(c.in ? rt::String(c.in) : rt::String(), c.split);
    EXPECT_EQ(got, c.out ? rt::String(c.out) : rt::String()) << c.name;
  }
}

// The shipped text table pairs each game text of the base language with its translation; some of
// those texts are also framework labels of the built-in pairs. The base language keeps them all.
TEST_F(LanguageTest, GameTextsThatAreAlsoBuiltInPairKeys) {
  // At index 1 the game's table comes before the built-in pairs: はい gives "Yes, please" and not
  // the built-in Yes, while いいえ, absent from the table, still falls through to No.
  const TranslateCase cases[] = {
      {"label in primary", 0, "キャンセル", false, "キャンセル"},
      {"label of a choice in primary", 0, "はい", false, "はい"},
      {"game text in primary", 0, "ゲーム終了", false, "ゲーム終了"},
      {"the game's translation first", 1, "はい", false, "Yes, please"},
      {"same translation", 1, "キャンセル", false, "Cancel"},
      {"game text", 1, "ゲーム終了", false, "Quit the game"},
      {"pair outside the table", 1, "いいえ", false, "No"},
  };
  for (const auto& c : cases) {
    Language::ResetForTests();
    Language::SetTextTable(Rows({{"キャンセル", "Cancel"}, {"はい", "Yes, please"}, {"ゲーム終了", "Quit the game"}}));
    Language::ForcedIndex = c.index;
    EXPECT_EQ(Language::Translate(c.in, c.split), rt::String(c.out)) << c.name;
  }
}

TEST_F(LanguageTest, MarkerWithoutRegexStageAndTextModeOff) {
  Language::SetTextTable(Rows({{"りんご", "apple"}}));
  EXPECT_EQ(Language::Translate("\bりんご", false), rt::String("りんご"));  // stage off: marks go, no lookup
  Language::ResetForTests();
  Language::SetTextTable(Rows({{"りんご", "apple"}}));
  // The replacements work on the text itself and need no table, so with text mode off the result
  // is APPLE and not the table's apple. TranslateExact does not apply them and returns its input.
  Language::SetReplacements({{"りんご", "APPLE"}});
  Language::SetTextMode(false);
  EXPECT_EQ(Language::Translate("りんご", false), rt::String("APPLE"));  // only the replacements
  EXPECT_EQ(Language::TranslateExact("りんご"), rt::String("りんご"));
  Language::SetTextMode(true);
}

TEST_F(LanguageTest, RegexReplacementTranslatedWithTheStageOff) {
  Language::ForcedIndex = 1;
  Language::SetTextTable(Rows({{"犬", "dog"}}));
  Language::SetRegexRules({RegexRule{"^犬$", "犬", nullptr}, RegexRule{"dog", "猫", nullptr}});
  Language::SetRegexStage(true);
  // "犬" hits the table, so go through a text that misses it.
  Language::SetRegexRules({RegexRule{"X", "犬", nullptr}});
  // The rule turns X into 犬, and that replacement is itself translated to dog before it is put
  // between a and b.
  EXPECT_EQ(Language::Translate("aXb", false), rt::String("adogb"));
  // The stage is off while the replacement is translated and must be on again afterwards, or later
  // texts would skip the rules.
  EXPECT_TRUE(Language::GetRegexStage());
}

TEST_F(LanguageTest, PackOverrideKeepBuiltInAndExactOrder) {
  Language::ForcedIndex = 1;
  // An empty array is used rather than null, since null is the state without a pack, to which the
  // test returns at its end.
  Language::PackEntries = rt::Array<rt::Ref<PackText>>(0);
  // The texts are filed under a code, so they are stored under the current one to be found.
  Language::SetPackTexts(Language::GetCode(), {{"はい", "Oui"}, {"いいえ", "Non"}, {"ラベル01", "Étiquette"}});
  // A key listed here ignores the pack's text: いいえ gives No although the pack says Non.
  Language::KeepBuiltIn = std::unordered_map<rt::String, bool>{{"いいえ", true}};
  EXPECT_EQ(Language::Translate("はい", false), rt::String("Oui"));   // the pack wins
  EXPECT_EQ(Language::Translate("いいえ", false), rt::String("No"));  // kept built in
  EXPECT_EQ(Language::TranslateExact("ラベル01"), rt::String("Étiquette"));  // pack before labels
  Language::SetOverrideTable(Rows({{"ラベル01", "Override"}}));
  EXPECT_EQ(Language::TranslateExact("ラベル01"), rt::String("Override"));  // override first
  // At the primary index an exact lookup of a label gives back the label itself.
  Language::ForcedIndex = 0;
  EXPECT_EQ(Language::TranslateExact("ラベル02"), rt::String("ラベル02"));
  Language::PackEntries = nullptr;
}

TEST_F(LanguageTest, RowColumnChoice) {
  Language::ForcedIndex = 1;
  // The table must exist before a row of it is replaced, and an initialisation coming later could
  // overwrite the new row.
  Language::StaticInit();
  Language::LabelPairs[5] = TextRow({"ラベル05", "Label 05", "Pack label"});
  EXPECT_EQ(Language::TranslateExact("ラベル05"), rt::String("Label 05"));
  // With a pack in place, column 2 of a row is preferred over column 1, so the same label now
  // answers with its third cell.
  Language::PackEntries = rt::Array<rt::Ref<PackText>>(0);
  Language::SetPackTexts(Language::GetCode(), {});
  EXPECT_EQ(Language::TranslateExact("ラベル05"), rt::String("Pack label"));
  Language::PackEntries = nullptr;
  // The label has two cells, so index 2 lies past its end and column 1 is used instead of reading
  // out of range.
  Language::ForcedIndex = 2;
  EXPECT_EQ(Language::TranslateExact("ラベル07"), rt::String("Label 07"));  // index past the row: column 1
}

// The string and integer variants go through one cache keyed by text and argument together.
// Repeating the call with "3" therefore adds nothing, while the argument 4 makes new entries.
TEST_F(LanguageTest, FormatVariantsShareTheCache) {
  Language::ForcedIndex = 1;
  Language::SetTextTable(Rows({{"{0}本", "{0} sticks"}}));
  EXPECT_EQ(Language::TranslateFormat("{0}本", "3"), rt::String("3 sticks"));
  // Measured after the first call, so that what this call stored does not count in the differences
  // below.
  const size_t after = Language::GetCacheSize();
  EXPECT_EQ(Language::TranslateFormatInt("{0}本", 4), rt::String("4 sticks"));
  // Another argument, another entry (and the argument's own translation).
  EXPECT_EQ(Language::GetCacheSize(), after + 2);
  EXPECT_EQ(Language::TranslateFormat("{0}本", "3"), rt::String("3 sticks"));
  EXPECT_EQ(Language::GetCacheSize(), after + 2);
  EXPECT_EQ(Language::Translate("", false), rt::String(""));
  EXPECT_EQ(Language::GetCacheSize(), after + 2);  // the empty text is not cached
}

// A core with one scene on its stack, so its updates run whole and count frames.
class StackCore : public AppCore {
  RT_CLASS("vmf.TextTestCore")

 public:
  // Members are initialised before the constructor body runs, so the stack already exists here
  // although it is declared further down.
  StackCore() { stack->Push(rt::New<Scene>(0)); }
  // Hands out a plain pointer, and the core keeps the stack alive through its own reference.
  SceneStack* GetSceneStack() override { return stack.Get(); }
  rt::Ref<SceneStack> stack = rt::New<SceneStack>();
};

// With a running core: frame stamps and the per-frame trim.
class LanguageCoreTest : public testing::AppCoreTest {
 protected:
  void SetUp() override {
    AppCoreTest::SetUp();
    Language::ResetForTests();
    core = MakeCore<StackCore>();
    // Set after the reset, which puts the forced index back to -1.
    Language::ForcedIndex = 0;
  }
  void TearDown() override {
    // Language is reset first, while the core fixture it was used with is still standing.
    Language::ResetForTests();
    AppCoreTest::TearDown();
  }
  // Each update of the core counts as one frame, so this ages the cache entries by n.
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) core->Update();
  }
  rt::Ref<StackCore> core;
};

TEST_F(LanguageCoreTest, CacheHitRenewsItsStampAndTrimDropsOldEntries) {
  // Trimming is tied to the updates of this core, so entries disappear through Frames without a
  // direct call.
  Language::AttachTrimCache(core);
  Language::Translate("ひとつ", false);
  Language::Translate("ふたつ", false);
  EXPECT_EQ(Language::GetCacheSize(), 2u);
  Frames(19);  // 19 frames old: both stay
  EXPECT_EQ(Language::GetCacheSize(), 2u);
  // The entry drops when its age reaches 20. This hit at frame 19 restamps ひとつ, so at frame 20
  // only ふたつ goes. ひとつ is 19 frames old at frame 38 and goes at frame 39.
  Language::Translate("ひとつ", false);  // a hit renews the stamp
  Frames(1);  // ふたつ is 20 frames old now
  EXPECT_EQ(Language::GetCacheSize(), 1u);
  Frames(18);
  EXPECT_EQ(Language::GetCacheSize(), 1u);
  Frames(1);
  EXPECT_EQ(Language::GetCacheSize(), 0u);
}

// A pair stored twice answers with its first entry; once that is trimmed, with the next. A null
// and an empty argument are different pairs.
TEST_F(LanguageCoreTest, CachePairStoredTwiceAnswersInListOrder) {
  Language::AttachTrimCache(core);
  Language::StoreCached("鍵", nullptr, "first");
  Language::StoreCached("鍵", "", "empty argument");
  Frames(10);
  Language::StoreCached("鍵", nullptr, "second");
  // This lookup also renews the stamp to frame 10. That is why two entries are left at frame 20:
  // this one and "second", both 10 frames old, while "first" has gone.
  EXPECT_EQ(Language::FindCached("鍵", ""), rt::String("empty argument"));
  Frames(10);  // "first" is 20 frames old
  EXPECT_EQ(Language::GetCacheSize(), 2u);
  EXPECT_EQ(Language::FindCached("鍵", nullptr), rt::String("second"));
  // The last hit on "second" was at frame 20, so 20 more frames bring it to the limit. The
  // empty-argument entry is older still.
  Frames(20);
  EXPECT_EQ(Language::GetCacheSize(), 0u);
  EXPECT_TRUE(Language::FindCached("鍵", nullptr).IsNull());
  // Storing does not replace an equal pair: both are kept and the earlier one answers.
  Language::StoreCached("鍵", nullptr, "third");
  Language::StoreCached("鍵", nullptr, "fourth");
  EXPECT_EQ(Language::FindCached("鍵", nullptr), rt::String("third"));
  Language::ClearCache();
  EXPECT_TRUE(Language::FindCached("鍵", nullptr).IsNull());
}

// ---- script conversion

class ScriptTest : public LanguageTest {
 protected:
  void SetUp() override {
    LanguageTest::SetUp();
    Language::PackCode = rt::String("th");
    Language::ForcedIndex = 1;
  }
};

TEST_F(ScriptTest, RecodeAndOtherCodesUntouched) {
  // Codes from U+0040 to U+007D move up by 0xC0: 0x40 becomes 0x100 and 0x7D becomes 0x13D. The
  // neighbours 0x3F and 0x7E mark the two ends and stay.
  EXPECT_EQ(Language::RecodeScriptText(u"\u0040\u007D\u007E\u003F"), rt::String(u"\u0100\u013D\u007E\u003F"));
  Language::PackCode = rt::String("en");
  // For other codes the text comes back before the cache or the pair tables are touched.
  EXPECT_EQ(Language::ConvertScript(u"x\u0E31"), rt::String(u"x\u0E31"));
  EXPECT_TRUE(Language::ScriptCache.empty());
  EXPECT_FALSE(Language::ScriptPrepared);
}

TEST_F(ScriptTest, ConversionSteps) {
  // Initialised first so that the pairs set below are not overwritten. They must also be in place
  // before the first conversion, which prepares the tables once.
  Language::StaticInit();
  // A pair table of our own: one enabled pair, one disabled by an excluded code.
  Language::ScriptFrom = rt::Array<rt::String>({u"\u0E01\u0E01", u"\u0E02\u0E02"});
  Language::ScriptTo = rt::Array<rt::String>({"AB", "C!"});
  // A mark after a letter moves in front of it, and in front of the whole chain when U+0E3A links
  // letters. A run of prefixes moves behind the cluster that follows, unless it starts the text.
  // The target AB comes out as U+0101 U+0102, since the recoding adds 0xC0 to 0x41 and 0x42.
  struct Case {
    const char16_t* in;
    const char16_t* out;
    const char* name;
  } cases[] = {
      {u"x\u0E31", u"\uF710x", "mark moves in front"},
      {u"a\u0E3Ab\u0E31", u"\uF710a\u0E3Ab", "mark moves with the link chain"},
      {u"\u0E31x", u"\u0E31x", "mark at the start stays"},
      {u"y\u0E41\u0E41\u0E05z", u"y\u0E05z\uF711\uF711", "prefix moves behind the cluster"},
      {u"\u0E41\u0E41\u0E05z", u"\u0E41\u0E41\u0E05z", "prefix at index 0 stays"},
      {u"\u0E01\u0E01", u"\u0101\u0102", "an enabled pair, recoded"},
      {u"\u0E02\u0E02", u"\u0E02\u0E02", "a pair disabled by an excluded code"},
      {u"plain", u"plain", "untouched"},
  };
  for (const auto& c : cases) EXPECT_EQ(Language::ConvertScript(c.in), rt::String(c.out)) << c.name;
  EXPECT_TRUE(Language::ScriptPrepared);
  // Preparation disables a pair by setting its source to null in the table itself, so code walking
  // the table has to expect nulls.
  EXPECT_TRUE(Language::ScriptFrom[1].IsNull());
}

TEST_F(LanguageCoreTest, ScriptConvertedOnceOverConsecutiveFramesAndPurgedWhenStale) {
  Language::PackCode = rt::String("th");
  Language::ConvertScript(u"x\u0E31");
  ASSERT_EQ(Language::ScriptCache.size(), 1u);
  // The stored text is altered on purpose: getting it back proves that the cache answered.
  Language::ScriptCache.begin()->second.Text = "marked";  // a second conversion would not see this
  core->Update();
  EXPECT_EQ(Language::ConvertScript(u"x\u0E31"), rt::String("marked"));
  // The last hit was one frame after the first conversion, so 21 more updates make the entry 21
  // frames old, just over the limit. No trim is attached here, so it stays until a miss clears it.
  for (int i = 0; i < 21; ++i) core->Update();
  Language::ConvertScript(u"other");  // a miss in a new frame purges what is over 20 frames old
  EXPECT_EQ(Language::ScriptCache.count(u"x\u0E31"), 0u);
}

// ---- per-code tables

TEST_F(LanguageTest, ResourceDictionaryFromAnArchive) {
  vmf_tools::ArchiveWriter w;
  // Each line holds a number and a text. The base file gives the key and the language file the
  // translation, joined by number, with surrounding quotes removed.
  w.Add("base_primary.lng", "1,はい\n2,\"いいえ\"\n3,戻る\n");
  w.Add("fr.lng", "1,Oui\n2,Non\n2,\"Non merci\"\n");
  w.Add("zh-tw.lng", "1,是\n");
  Language::EmbeddedArchiveOverride = Bytes(w.Build());
  const TextMap fr = Language::BuildResourceDictionary("fr-CA", true);
  // Number 3 has no line in the French file, so 戻る is left out rather than mapped to an empty
  // text. The code fr-CA found the file of its language, fr.
  EXPECT_EQ(fr.size(), 2u);
  EXPECT_EQ(fr.at("はい"), rt::String("Oui"));
  EXPECT_EQ(fr.at("いいえ"), rt::String("Non merci"));  // the later equal number wins
  EXPECT_EQ(Language::BuildResourceDictionary("zh-Hant", true).at("はい"), rt::String("是"));  // the alias
  // A code without a file in the archive gives an empty map and no exception.
  EXPECT_TRUE(Language::BuildResourceDictionary("ko", true).empty());
  // A number that cannot be read, a missing comma and a negative number each raise a
  // FormatException.
  for (const char* line : {"one,Oui\n", "Oui\n", "-1,Oui\n"}) {
    vmf_tools::ArchiveWriter bad;
    bad.Add("base_primary.lng", "1,はい\n");
    bad.Add("fr.lng", line);
    Language::EmbeddedArchiveOverride = Bytes(bad.Build());
    EXPECT_THROW(Language::BuildResourceDictionary("fr", true), rt::FormatException) << line;
  }
  // The number still fits in 32 bits but is far too large to size an array by, so the lines have
  // to be matched without one slot per number.
  vmf_tools::ArchiveWriter far;
  far.Add("base_primary.lng", "2000000000,はい\n");
  far.Add("fr.lng", "2000000000,Oui\n");
  Language::EmbeddedArchiveOverride = Bytes(far.Build());
  EXPECT_EQ(Language::BuildResourceDictionary("fr", true).at("はい"), rt::String("Oui"));  // no rows in between
}

TEST_F(LanguageTest, PackTextsByFamily) {
  Language::ForcedIndex = 0;
  Language::PackCode = rt::String("ja");
  Language::BuildPackTexts();
  // The primary code needs no pack texts, yet its code is recorded, which tells an empty result
  // for ja from texts built for another code.
  EXPECT_TRUE(Language::GetPackTexts().empty());
  EXPECT_EQ(Language::GetPackTextsCode(), rt::String("ja"));
  Language::PackCode = rt::String("ko");
  Language::BuildPackTexts();
  // Taken as a copy, so that the next build cannot change the map being checked.
  const TextMap ko = Language::GetPackTexts();
  EXPECT_EQ(ko.at(Language::CodeTable[0][0]), Language::CodeTable[0][4]);   // family 4 column
  EXPECT_EQ(ko.at(Language::CodeTable[6][0]), Language::CodeTable[6][1]);   // a short row: column 1
  EXPECT_EQ(ko.at("はい"), rt::String("예"));                                // the embedded archive
  Language::PackCode = rt::String("fr");
  Language::BuildPackTexts();
  const TextMap fr = Language::GetPackTexts();
  // French uses column 5. Row 0 has cells 0 to 4 only, so it falls back to column 1, while the
  // six-cell last row has the column.
  EXPECT_EQ(fr.at(Language::CodeTable[0][0]), Language::CodeTable[0][1]);   // family 5 only in the last row
  EXPECT_EQ(fr.at(Language::CodeTable[15][0]), Language::CodeTable[15][5]);
}

// ---- threads

TEST_F(LanguageTest, WorkersTranslateWhileTablesAndPackTextsChange) {
  Language::ForcedIndex = 1;
  std::atomic<bool> stop{false};
  std::atomic<int64_t> done{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w)
    workers.emplace_back([&, w] {
      for (int i = 0; !stop.load() && i < 200000; ++i) {
        // The numbers run from 0 to 49, so a few texts match one of the tables and the rest miss,
        // and both paths run during the changes.
        const rt::String t = Language::Translate(rt::String("りんご") + rt::String(std::to_string((i + w) % 50).c_str()), true);
        if (!t.IsNull()) ++done;
      }
    });
  // Until every worker has translated a good while (bounded, so a stuck worker fails the test).
  for (int round = 0; round < 200000 && (round < 200 || done.load() < 30000); ++round) {
    Language::SetTextTable(Rows({{"りんご1", "apple"}, {"りんご2", "apples"}}));
    Language::SetOverrideTable(Rows({{"りんご3", "pomme"}}));
    // The code alternates, so the pack texts belong to the current language in some rounds and to
    // another code in the others.
    Language::SetPackTexts(round % 2 ? "en" : "xx", {{"りんご4", "pack"}});
    Language::SetReplacements({{"apple", "APPLE"}});
    Language::ClearCache();
    Language::TrimCache();
  }
  // Must come before the joins, or they would wait for each worker to use up its 200000 passes.
  stop = true;
  for (auto& t : workers) t.join();
  EXPECT_GT(done.load(), 0);
}

}  // namespace
}  // namespace vmf
