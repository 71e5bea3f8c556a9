/*
 * Checks the job that turns a source table into a language pack template and, on request, merges
 * in translations from a pack in the shipped archive. RunPackJob yields a file name, a main text
 * and an extra text; most cases go through it, while others call the merge, the row parser and the
 * stem splitter directly. Locale, test language, Config flags and the shipped resources steer the
 * output, so the fixture sets a known start for them. One case feeds a template back into
 * ApplyPack to show that its references resolve to the original texts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/application.h"
#include "engine/core/player_prefs.h"
#include "framework/app/config.h"
#include "framework/base/locale_id.h"
#include "framework/base/string_ops.h"
#include "framework/storage/file_storage.h"
#include "framework/text/language.h"
#include "framework/text/language_pack_format.h"
#include "runtime/exceptions.h"
#include "tests/framework/media/resource_fixture.h"
#include "tests/framework/app/native_log_capture.h"
#include "tests/support/temp_folder.h"

namespace vmf::testing {
namespace {

namespace pf = pack_format;
namespace pl = pack_loading;
namespace pt = pack_template;

// A primary source table: known pairs (はい), quotes, a two-line entry, a code-table text, a text
// the cleaning empties, stems with and without tails, and a text the shipped pack carries.
const char* const kPrimarySource =
    "1,menu,0-1,はい\n"
    "2,menu,1-1,港\n"
    "3,menu,2-1,港2\n"
    "4,menu,3-1,\"引用\"の例\n"
    "5,notes,4-1,一行目\n"
    ",,,二行目\n"
    "6,menu,5-1,言語を選んでください\n"
    "7,menu,6-1,\x07\n"
    "8,menu,7-1,ステージ1\n"
    "9,menu,8-1,ステージ12\n"
    "12,menu,9-1,倉庫\n"
    "13,menu,10-1,橋\r\n";

// The shipped archive's folder: its own numbering, two packs of which the exact locale wins.
const char* const kFolderSource = "11,menu,0-1,倉庫\n13,menu,1-1,橋\n";
// The numbers follow kFolderSource, where 倉庫 is 11; in the primary table the same text is 12. A
// translation therefore has to be carried over by source text, not by number. Entry 13 refers to
// entry 11 and so has the same translation.
const char* const kExactPack =
    "\"@base\",\"ko\"\n\"@code\",\"ko-KR\"\n\"@scale\",\"90%\"\n\"@label\",\"한국어\"\n"
    "\"#00011\",\"창고\"\n\"#00013\",\"=#00011\"\n";
// This pack shares only the language with ko-KR. Its text "wrong" would show up in the output if
// it were preferred to the exact match.
const char* const kLanguagePack = "\"@code\",\"ko\"\n\"@label\",\"other\"\n\"#00011\",\"wrong\"\n";

// Binary mode keeps the line ends as they are stored. A file that cannot be opened gives an empty
// string, so the comparison with a real template fails.
std::string Golden(const std::string& name) {
  std::ifstream in(std::string(VMF_SOURCE_DIR) + "/tests/framework/text/golden/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PackTemplateTest : public ResourceTest {
 protected:
  void SetUp() override {
    savedPath_ = engine::Application::Facts().persistentDataPath;
    engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(data_.path().string());
    ResourceTest::SetUp();
    FileStorage::InitStatics();
    engine::PlayerPrefs::SetFilePath((data_.path() / "prefs.txt").string());
    Language::ResetForTests();
    Language::ResetState();
    Config::DebugMode = false;
    // Off-device mode starts switched off, so no test language applies until a case asks for one.
    Config::OffDevice = false;
    Config::VersionCode = 25;
    // The prefix ends in one underscore and a suffix brings its own, hence the double underscore
    // in names such as langpack__ko_kr.pack. Without a suffix the name is langpack_.pack.
    Config::LanguagePackPrefix = "langpack_";
    Ship(pt::kPrimarySourceTable, kPrimarySource);
  }
  void TearDown() override {
    engine::PlayerPrefs::DeleteKey(LocaleId::kDefaultLocaleKey);
    LocaleId::ForgetDefaultForTests();
    Language::ResetState();
    Language::ResetForTests();
    ResourceTest::TearDown();
    engine::Application::Facts().persistentDataPath = savedPath_;
    FileStorage::InitStatics();
  }
  static void SetLocale(const char* text) {
    engine::PlayerPrefs::SetString(LocaleId::kDefaultLocaleKey, text);
    LocaleId::ForgetDefaultForTests();
  }
  // The stored code takes effect together with the off-device flag, so both are set here.
  static void SetTestLanguage(const char* code) {
    Config::OffDevice = true;
    engine::PlayerPrefs::SetString(pt::kTestLanguageKey, code);
  }
  // The ko pack is added before the ko_kr pack, so simply taking the first one found would pick
  // the wrong pack.
  void ShipFolderPacks() {
    vmf_tools::ArchiveWriter w;
    w.Add("root.pack", "@code,de\n");  // the loader's, not the merge's
    w.Add("v1/langpack__ko.pack", kLanguagePack);
    w.Add("v1/langpack__ko_kr.pack", kExactPack);
    w.Add("v1/source.csv", kFolderSource);
    Ship(pl::kLanguageArchive, w);
  }
  struct Result {
    std::string name, main, extra;
  };
  static Result Run(bool fromPrimary, int32_t version, bool merge) {
    // The extra text starts as "unset", so an untouched output can be told from one the job set to
    // null, which is returned as "<null>".
    rt::String name, main, extra = "unset";
    Language::RunPackJob(fromPrimary, version, name, main, extra, merge);
    return {name.ToUtf8(), main.ToUtf8(), extra.IsNull() ? "<null>" : extra.ToUtf8()};
  }
  vmf_test::TempFolder data_{"vmf_templates"};
  rt::String savedPath_;
};

// Covers the whole path: template from the primary table, known pairs for the test language, merge
// with the shipped pack, and the split into main and extra text.
TEST_F(PackTemplateTest, TheJobWritesTheGoldenTemplateAndItsSplitFromTheShippedPacks) {
  ShipFolderPacks();
  SetLocale("ko-KR");
  SetTestLanguage("ko");
  const Result r = Run(true, 216, true);
  EXPECT_EQ(r.main, Golden("template_ko_main.pack"));
  EXPECT_EQ(r.extra, Golden("template_ko_extra.pack"));
  // The exact-locale pack names the suffix.
  EXPECT_EQ(r.name, "langpack__ko_kr.pack");
  // The unmerged template is kept in the dump.
  const std::string dump = Text(FileStorage::ReadFile(1, true, pt::kTemplateDump));
  // The dump still has the source text of entry 12, although the shipped pack translates it, which
  // shows that it was written before the merge.
  EXPECT_NE(dump.find("\"#00012\",\"倉庫\""), std::string::npos);
  EXPECT_NE(dump.find("\"#00003\",\"港2\""), std::string::npos);
}

// With no archive to merge there is nothing to split off, so the extra text is null, and no pack
// supplies a suffix for the name.
TEST_F(PackTemplateTest, WithoutShippedPacksTheTemplateIsOneTextAndTheNameTakesThePlaceholder) {
  const Result r = Run(true, 205, true);
  EXPECT_EQ(r.extra, "<null>");
  EXPECT_EQ(r.name, "langpack__LANG.pack");
  EXPECT_NE(r.main.find("\"@product\",\"2.05\""), std::string::npos);
  EXPECT_NE(r.main.find("\"@code\",\"ja\""), std::string::npos);
  EXPECT_NE(r.main.find("\"#00001\",\"はい\""), std::string::npos);  // no test language: no known pairs
  // Entry 8 is ステージ1. Taking it from character 1 and leaving off the last one gives ステージ, and
  // adding '12' gives entry 9, so a translator has to handle the stem only once.
  EXPECT_NE(r.main.find("\"#00009\",\"=mid(#00008,1,-1) '12'\""), std::string::npos);
}

// The version is divided by 100 and the rest is written with two digits: 7 becomes 0.07 and 1999
// becomes 19.99. The suffix is the language part of the test language, except for zh, where the
// region is used.
TEST_F(PackTemplateTest, FileNamesAndVersionTexts) {
  struct Case {
    const char* testLanguage;
    bool fromPrimary;
    int32_t version;
    const char* name;
    const char* versionRow;
  } cases[] = {
      {"ZH-tw", true, 216, "langpack__tw.pack", "\"@product\",\"2.16\""},
      {"zh-cn", true, 7, "langpack__cn.pack", "\"@product\",\"0.07\""},
      {"xx-YY", true, 1999, "langpack__xx.pack", "\"@product\",\"19.99\""},
      {nullptr, false, 216, "langpack_.pack", "\"@product\",\"2.16\""},
  };
  // The last row runs with fromPrimary off and reads this table; the others use the primary table
  // shipped in SetUp.
  Ship(pf::kSourceTable, "1,menu,0-1,Harbour\n");
  for (const Case& c : cases) {
    Config::OffDevice = c.testLanguage != nullptr;
    engine::PlayerPrefs::SetString(pt::kTestLanguageKey, c.testLanguage ? c.testLanguage : "");
    const Result r = Run(c.fromPrimary, c.version, false);
    EXPECT_EQ(r.name, c.name) << (c.testLanguage ? c.testLanguage : "none");
    EXPECT_NE(r.main.find(c.versionRow), std::string::npos) << r.main;
  }
}

// The source mixes repeated texts, shared stems, quotes and a two-line entry, the forms in which
// the template differs from a plain copy.
TEST_F(PackTemplateTest, TheMergedTemplateLoadsBackAsTheTextsItWasMadeFrom) {
  Ship(pf::kSourceTable,
       "1,menu,0-1,Harbour\n2,menu,1-1,Harbour 2\n3,menu,2-1,Level 1\n4,menu,3-1,Level 12\n"
       "5,menu,4-1,Say \"hi\", twice\n6,notes,5-1,First line\n,,,second line\n7,menu,6-1,Done\n8,menu,7-1,Done!\n"
       "9,menu,8-1,Harbour\n");
  const Result r = Run(false, 216, false);
  EXPECT_NE(r.main.find("\"#00004\",\"=mid(#00003,1,-1) '12'\""), std::string::npos) << r.main;
  // A same text refers to the first; a text with its own tail keeps that tail.
  EXPECT_NE(r.main.find("\"#00009\",\"=#00001\""), std::string::npos);
  // "Done" has no tail to cut, so the count is -0 and the whole of entry 7 is taken before '!' is
  // added.
  EXPECT_NE(r.main.find("\"#00008\",\"=mid(#00007,1,-0) '!'\""), std::string::npos);
  ASSERT_TRUE(Language::ApplyPack("mine", StringOps::ToUtf8(rt::String::FromUtf8(r.main)), false));
  const auto& entries = Language::PackEntries;
  // The array index is the entry number, so 1 to 9 covers the source table. Once the references
  // are resolved, the lines of an entry have to equal its source lines.
  for (int32_t n = 1; n <= 9; ++n) {
    ASSERT_TRUE(entries[n]) << n;
    EXPECT_EQ(entries[n]->Lines, entries[n]->Source) << n;
  }
  EXPECT_EQ(Language::GetCode(), rt::String("en"));
}

// In debug mode the template takes its texts from the pack in memory, and its @base and @code rows
// from PackBaseCode and PackCode.
TEST_F(PackTemplateTest, ALoadedPackIsExportedWithItsLinesInDebugMode) {
  Ship(pf::kSourceTable, "1,menu,0-1,Harbour\n,,,more\n2,menu,1-1,Bridge\n3,menu,2-1,Crane\n");
  Config::DebugMode = true;
  // Four slots reach entry 3. Slot 2 stays empty on purpose, so that entry 2 falls back to its
  // source text "Bridge".
  Language::PackEntries = rt::Array<rt::Ref<PackText>>(4);
  auto e1 = rt::New<PackText>(1, "menu", "Harbour");
  // A single quote mark is doubled on export, while a pair that is already doubled stays as it is:
  // a"b becomes a""b, but c""d is unchanged.
  e1->Lines = {"a\"b", "c\"\"d"};
  Language::PackEntries[1] = e1;
  auto e3 = rt::New<PackText>(3, "menu", "Crane");
  e3->Lines = {"Kran"};
  Language::PackEntries[3] = e3;
  Language::PackCode = rt::String("de-DE");
  Language::PackBaseCode = "de";
  const Result r = Run(false, 216, false);
  // The source's continuation of an exported entry is skipped; unexported entries keep their text.
  EXPECT_NE(r.main.find("\"@base\",\"de\"\n\"@code\",\"de-DE\""), std::string::npos) << r.main;
  EXPECT_NE(r.main.find("\n\"#00001\",\"a\"\"b\"\n\"\",\"c\"\"d\"\n\"#00002\",\"Bridge\"\n\"#00003\",\"Kran\""),
            std::string::npos)
      << r.main;
  EXPECT_EQ(r.main.find("more"), std::string::npos);
  // With a loaded pack the suffix comes from its code, with the hyphen turned into an underscore.
  EXPECT_EQ(r.name, "langpack__de_DE.pack");
}

TEST_F(PackTemplateTest, AFailedMergeKeepsTheTemplateOutsideDebugMode) {
  // Every text is cleaned away: the template has no entry row, which the merge refuses.
  Ship(pf::kSourceTable, "1,menu,0-1,\x01\n");
  const Result r = Run(false, 216, true);
  // The result is the unmerged template, the same text that was written to the dump before the
  // merge failed.
  EXPECT_EQ(r.main, Text(FileStorage::ReadFile(1, true, pt::kTemplateDump)));
  EXPECT_EQ(r.extra, "<null>");
  Config::DebugMode = true;
  // In debug mode the same failure reaches the caller instead of being absorbed.
  EXPECT_THROW(Run(false, 216, true), rt::FormatException);
  // A source line short of commas fails the job whatever the mode.
  Ship(pf::kSourceTable, "1,menu\n");
  EXPECT_THROW(Run(false, 216, true), rt::Exception);
}

// A pack is carried over if its code equals the locale or names only the language. ko-jp has the
// right language but another region, and that rules it out for ko-KR.
TEST_F(PackTemplateTest, ShippedPacksScoreByTheLocale) {
  struct Case {
    const char* locale;
    const char* code;
    bool carried;
  } cases[] = {{"ko-KR", "ko-kr", true}, {"ko-KR", "ko", true}, {"ko-KR", "ko-jp", false}, {"ja-JP", "ko", false}};
  const rt::String templ = "\"@label\",\"Custom\"\n\"#00001\",\"倉庫\"";
  for (const Case& c : cases) {
    vmf_tools::ArchiveWriter w;
    w.Add("f/a.pack", std::string("\"@code\",\"") + c.code + "\"\n\"@label\",\"L\"\n\"#00001\",\"창고\"\n");
    w.Add("f/source.csv", "1,menu,0-1,倉庫\n");
    Ship(pl::kLanguageArchive, w);
    SetLocale(c.locale);
    rt::String suffix, main, extra;
    Language::MergePackTemplate(templ, "1,menu,0-1,倉庫\n", suffix, main, extra, true);
    // A carried pack shows in two places: the extra text is filled, and the first row of the main
    // text has the label "L" of the pack instead of "Custom".
    EXPECT_EQ(!extra.IsEmpty(), c.carried) << c.locale << " " << c.code;
    EXPECT_EQ(main.ToUtf8().find(c.carried ? "\"@label\",\"L\"" : "\"@label\",\"Custom\""), 0u) << main.ToUtf8();
  }
}

// The three texts have 7, 7 and 6 characters, 20 in all. Level 2 can be built from Level 1, so its
// 7 count as filled in and 13 remain. An empty template has to report 0% without dividing by zero.
TEST_F(PackTemplateTest, TheMergeLogsHowMuchIsFilledIn) {
  struct Case {
    const char* templ;
    const char* source;
    const char* line;
  } cases[] = {
      {"\"#00001\",\"\"", "1,menu,0-1,x\n", "Language template: 0 characters, 0 to translate, 0% filled in"},
      {"\"#00001\",\"Level 1\"\n\"#00002\",\"Level 2\"\n\"#00003\",\"Bridge\"", "1,menu,0-1,Level 1\n2,menu,0-2,Level 2\n3,menu,0-3,Bridge\n",
       "Language template: 20 characters, 13 to translate, 35% filled in"},  // 7 of 20, truncated
  };
  Config::LogEnabled = true;
  for (const Case& c : cases) {
    // A new capture for each row of the table, so a line logged for one cannot satisfy the next.
    NativeLogCapture log;
    rt::String suffix, main, extra;
    Language::MergePackTemplate(rt::String("\"@label\",\"x\"\n") + c.templ, c.source, suffix, main, extra, false);
    bool found = false;
    for (const auto& l : log.Lines()) found = found || l == c.line;
    EXPECT_TRUE(found) << c.line;
  }
}

// The array reaches up to the highest entry number, here 2, which makes three slots. Setting rows,
// a continuation before the first entry and a key that is not a number are dropped; a repeated
// number adds its text to the lines already there.
TEST_F(PackTemplateTest, PackRowsAndStems) {
  const auto rows = Language::ParsePackRows(
      "\"@code\",\"ko\"\n,orphan\n\"#00002\",\"a\"\r\n\"\",\"b\"\n#x,ignored\n#2,again\n#0,\"\"\n");
  ASSERT_EQ(rows.Length(), 3);
  ASSERT_TRUE(rows[0]);
  // An empty text still counts as one line, unlike entry 1, which never occurs and stays null.
  EXPECT_EQ(rows[0]->Lines, std::vector<rt::String>{rt::String::Empty()});
  EXPECT_FALSE(rows[1]);
  EXPECT_EQ(rows[2]->Lines, (std::vector<rt::String>{"a", "b", "again"}));
  EXPECT_TRUE(rows[2]->Key.IsNull());
  EXPECT_THROW(Language::ParsePackRows("#1,\""), rt::FormatException);

  // The tail is the run of digits and punctuation at the end. "42!" consists of nothing else, so
  // its stem is empty, and stem plus tail always has to give the text back.
  struct Stem {
    const char* text;
    const char* stem;
    const char* tail;
  } stems[] = {{"Level 12", "Level ", "12"}, {"Done!", "Done", "!"}, {"42!", "", "42!"}, {"Harbour", "Harbour", ""}};
  for (const Stem& s : stems) {
    StemRecord r("7", s.text);
    EXPECT_EQ(r.Stem, rt::String(s.stem)) << s.text;
    EXPECT_EQ(r.Tail, rt::String(s.tail)) << s.text;
    EXPECT_EQ(r.Join(), rt::String(s.text));
  }
  // A whole-tail text is left alone; a template without entry rows is refused.
  rt::String suffix, main, extra;
  // An empty stem must not link two texts: "42!" is not written as a reference to "42", so the
  // main text comes back unchanged.
  Language::MergePackTemplate("\"@label\",\"x\"\n\"#00001\",\"42\"\n\"#00002\",\"42!\"", "1,menu,0-1,42\n2,menu,0-2,42!\n",
                              suffix, main, extra, false);
  EXPECT_EQ(main, rt::String("\"@label\",\"x\"\n\"#00001\",\"42\"\n\"#00002\",\"42!\""));
  EXPECT_TRUE(suffix.IsNull());
  EXPECT_THROW(Language::MergePackTemplate("\"@label\",\"x\"", "", suffix, main, extra, false), rt::FormatException);
}

}  // namespace
}  // namespace vmf::testing
