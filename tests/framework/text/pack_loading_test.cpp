/*
 * Checks how language packs are listed, chosen by locale, applied, saved and reported. A case
 * ships a small pack archive or resource file through the resource fixture, sets the locale
 * preference, calls LoadPacks or ApplyPack, and then reads the result from the static members of
 * Language and from the stored preferences. That state outlives a single case, so the fixture
 * resets it before and after and points storage at a temporary folder. The order matters: the
 * storage path is swapped first and restored only after the clean-up that still needs it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.h"
#include "engine/core/message_box.h"
#include "engine/core/player_prefs.h"
#include "framework/app/config.h"
#include "framework/base/locale_id.h"
#include "framework/base/percent_encoding.h"
#include "framework/net/usage_log.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/prefs_store.h"
#include "framework/text/language.h"
#include "framework/text/language_pack_format.h"
#include "framework/text/language_texts.h"
#include "runtime/exceptions.h"
#include "tests/framework/media/resource_fixture.h"
#include "tests/support/temp_folder.h"

namespace vmf::testing {
namespace {

namespace pf = pack_format;
namespace pl = pack_loading;
namespace lt = language_texts;

class PackLoadingTest : public ResourceTest {
 protected:
  void SetUp() override {
    // The user pack file and the preferences live in a folder of this test's own (the core takes
    // its storage path when it starts): ctest runs the cases as parallel processes.
    savedPath_ = engine::Application::Facts().persistentDataPath;
    engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(data_.path().string());
    ResourceTest::SetUp();
    FileStorage::InitStatics();
    engine::PlayerPrefs::ResetForTests();
    engine::PlayerPrefs::SetFilePath((data_.path() / "prefs.txt").string());
    Language::ResetForTests();
    Language::ResetState();
    // The tuple order is DefaultLanguage, LanguageOn3, DebugMode; TearDown restores by index, so
    // both places have to change together.
    saved_ = {Config::DefaultLanguage, Config::LanguageOn3, Config::DebugMode};
    Config::DefaultLanguage = 1;
    Config::DebugMode = false;
    // Without these keys a case starts with no selection, no remembered locale and no stored pack
    // id, so LoadPacks has to choose for itself unless the case writes them.
    PrefsStore::DeleteKey(Language::KeySelectedPack);
    PrefsStore::DeleteKey(Language::KeyAutoSelected);
    PrefsStore::DeleteKey(Language::KeyLastLocale);
    PrefsStore::DeleteKey(Language::KeyStoredPackId);
    PrefsStore::DeleteKey(Language::KeyPackCount);
    // The first column is the entry number, which is also the index into PackEntries: 1 is Harbour
    // and 2 is Bridge. The packs below translate by these numbers.
    Ship(pf::kSourceTable, "1,menu,0-1,Harbour\n2,menu,1-1,Bridge\n");
    if (FileStorage::FileExists(1, pl::kUserPackFile)) FileStorage::DeleteFile(1, pl::kUserPackFile);
  }
  // The user pack file has to go while the storage path still points at the temporary folder. Only
  // then is the old path put back, and FileStorage is initialised again to take it up.
  void TearDown() override {
    Config::DefaultLanguage = std::get<0>(saved_);
    Config::LanguageOn3 = std::get<1>(saved_);
    Config::DebugMode = std::get<2>(saved_);
    if (FileStorage::FileExists(1, pl::kUserPackFile)) FileStorage::DeleteFile(1, pl::kUserPackFile);
    engine::PlayerPrefs::DeleteKey(LocaleId::kDefaultLocaleKey);
    LocaleId::ForgetDefaultForTests();
    Language::ResetState();
    Language::ResetForTests();
    ResourceTest::TearDown();
    engine::Application::Facts().persistentDataPath = savedPath_;
    FileStorage::InitStatics();
    engine::PlayerPrefs::ResetForTests();
  }
  // As a member the folder exists before SetUp runs and is destroyed after TearDown, so its path
  // is valid in both.
  vmf_test::TempFolder data_{"vmf_packs"};
  rt::String savedPath_;
  // The default locale is cached, so the cache is dropped after the preference is written;
  // otherwise a locale read earlier would stay in effect.
  static void SetLocale(const char* text) {
    engine::PlayerPrefs::SetString(LocaleId::kDefaultLocaleKey, text);
    LocaleId::ForgetDefaultForTests();
  }
  // The list argument decides rank and flags, while the archive content stays the same. de.pack
  // translates entry 1 and de_base.pack entry 2, so a case can tell whether both were applied.
  // folder/it.pack lies below the top level and is expected in neither the visible nor the hidden
  // list.
  void ShipPacks(const std::string& list) {
    vmf_tools::ArchiveWriter w;
    w.Add(pl::kListEntry, list);
    w.Add("de.pack", "@code,de-DE\n#1,Hafen\n");
    w.Add("de_base.pack", "@code,de-DE\n#2,Brücke\n");
    w.Add("ko.pack", "@code,ko\n#1,항구\n");
    w.Add("fr.pack", "@code,fr-FR\n#1,Port\n");
    w.Add("folder/it.pack", "@code,it\n");
    Ship(pl::kLanguageArchive, w);
    // The 10 is the character code of the newline, which the first case reads back as the
    // RowSeparator of "menu".
    Ship(pl::kResourceEntryFile, "menu,10,9");
  }
  // Joins file name and code of the rows in list order, so one comparison covers order, names and
  // codes. A space follows each pair, hence the trailing space in the expected text.
  static std::string List() {
    std::string out;
    for (const auto& row : Language::PackNames) out += row[1].ToUtf8() + "=" + row[2].ToUtf8() + " ";
    return out;
  }
  std::tuple<int32_t, bool, bool> saved_;
};

// The order follows rank downwards: fr 7, de 5, en 1, then the primary language, which has no row
// in the list. ko has the highest rank, 9, but is moved to the hidden list because LanguageOn3 is
// off.
TEST_F(PackLoadingTest, SortedFilteredPackListAndTheLocaleChoice) {
  ShipPacks("[packs]\nname=de\nrank=5\nflags=menu\nname=fr\nrank=7\nname=ko\nrank=9\nname=en\nrank=1\n");
  Config::LanguageOn3 = false;  // ko, hidden
  // No pack has the code de-CH. de-DE shares the language, so it is chosen even though fr ranks
  // higher.
  SetLocale("de-CH");
  Language::LoadPacks();
  EXPECT_EQ(List(), "fr.pack=fr-FR de.pack,de_base.pack=de-DE builtin.secondary=en builtin.primary=ja ");
  // An assertion rather than an expectation, because the next line indexes element 0.
  ASSERT_EQ(Language::HiddenPackNames.Length(), 1);
  EXPECT_EQ(Language::HiddenPackNames[0][1], rt::String("ko.pack"));
  EXPECT_EQ(PrefsStore::GetString(Language::KeySelectedPack), rt::String("de.pack,de_base.pack"));
  EXPECT_EQ(PrefsStore::GetInt(Language::KeyAutoSelected), 1);
  // The pack and its companion are applied, with the resource entries read.
  EXPECT_EQ(Language::GetCode(), rt::String("de-DE"));
  EXPECT_EQ(Language::PackEntries[1]->Lines[0], rt::String("Hafen"));
  EXPECT_EQ(Language::PackEntries[2]->Lines[0], rt::String("Brücke"));
  EXPECT_EQ(Language::ResourceEntries.at("menu")->RowSeparator, u'\n');
  EXPECT_EQ(Language::PackState.Load(), 2);  // no count stored yet
  EXPECT_TRUE(Language::IsPackActive());
}

// fr-FR equals the code of fr.pack, so the exact match is taken. The later steps change the stored
// selection and then the locale to separate the two reasons for a choice.
TEST_F(PackLoadingTest, ExactMatchWinsAndAStoredSelectionFollowsTheLocale) {
  ShipPacks("[packs]\nname=de\nflags=menu\nname=fr\nflags=menu\n");
  SetLocale("fr-FR");
  Language::LoadPacks();
  EXPECT_EQ(PrefsStore::GetString(Language::KeySelectedPack), rt::String("fr.pack"));
  // Same locale: the stored selection stays.
  Language::ResetState();
  // The locale is still the fr-FR remembered by the first load, so this German selection has to
  // survive although it does not fit the locale.
  PrefsStore::SetString(Language::KeySelectedPack, "de.pack,de_base.pack");
  Language::LoadPacks();
  EXPECT_EQ(Language::GetCode(), rt::String("de-DE"));
  // Another locale: dropped and chosen again.
  Language::ResetState();
  // The locale now differs from the remembered one, which discards the German selection. ko.pack
  // has only the code "ko", so it is found by language.
  SetLocale("ko-KR");
  Language::LoadPacks();
  EXPECT_EQ(PrefsStore::GetString(Language::KeySelectedPack), rt::String("ko.pack"));
}

// LoadPacks has to absorb an error that ApplyPack passes on to its caller; the next case shows the
// throwing side with the same text.
TEST_F(PackLoadingTest, ABrokenStoredPackFallsBackWithoutAnException) {
  ShipPacks("[packs]\nname=user\nflags=menu\n");
  SetLocale("de-DE");
  // The text opens a quote that never closes, so parsing fails.
  FileStorage::WriteFile(1, false, pl::kUserPackFile, ToBytes(std::string("#1,\"")));
  // The remembered locale equals the current one. Otherwise LoadPacks would drop the stored
  // selection and never reach the broken user pack.
  PrefsStore::SetString(Language::KeyLastLocale, "de-DE");
  PrefsStore::SetInt(Language::KeyAutoSelected, 1);
  PrefsStore::SetString(Language::KeySelectedPack, "my pack");
  Language::LoadPacks();
  // A null array means that no pack is applied, so the built-in texts remain.
  EXPECT_TRUE(Language::PackEntries.IsNull());
  EXPECT_TRUE(FileStorage::FileExists(1, pl::kUserPackFile));  // kept
}

// A pack that fails to parse must not replace anything: name, code and entries are still those of
// "mine" after the exception.
TEST_F(PackLoadingTest, AFailingUserPackKeepsTheAppliedState) {
  Ship(pl::kResourceEntryFile, "menu,10,9");
  ASSERT_TRUE(Language::ApplyPack("mine", ToBytes(std::string("@code,de\n#1,Hafen")), false));
  EXPECT_THROW(Language::ApplyPack("broken", ToBytes(std::string("#1,\"")), false), rt::Exception);
  EXPECT_EQ(Language::GetAppliedPackName(), rt::String("mine"));
  EXPECT_EQ(Language::GetCode(), rt::String("de"));
  EXPECT_EQ(Language::PackEntries[1]->Lines[0], rt::String("Hafen"));
  // Null bytes ask for the stored user pack. Neither call above saved one, and that is answered
  // with false, not with an exception.
  EXPECT_FALSE(Language::ApplyPack("absent", nullptr, false));  // no stored user pack
}

TEST_F(PackLoadingTest, SavingANewUserPackAsksOnceAndStoresIt) {
  Ship(pl::kResourceEntryFile, "menu,10,9");
  int32_t asked = 0;
  // The handler counts the questions and answers 4, which counts as yes: KeyReportPackName is 1
  // afterwards.
  engine::MessageBox::SetHandler([&](const rt::String&, const rt::String&, const std::vector<engine::MessageBoxButton>&) {
    ++asked;
    return 4;
  });
  const rt::ByteArray pack = ToBytes(std::string("@code,de\n#1,Hafen"));
  ASSERT_TRUE(Language::ApplyPack("mine", pack, true));
  // The same name is saved again, so the stored pack id already matches and no second question may
  // appear.
  ASSERT_TRUE(Language::ApplyPack("mine", pack, true));
  // The handler holds a reference to the local counter, so it has to be removed before the case
  // ends.
  engine::MessageBox::SetHandler(nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(PrefsStore::GetInt(Language::KeyReportPackName), 1);
  EXPECT_EQ(PrefsStore::GetString(Language::KeyStoredPackId), rt::String("mine"));
  EXPECT_EQ(Text(FileStorage::ReadFile(1, false, pl::kUserPackFile)), "@code,de\n#1,Hafen");
  // Read back from storage.
  Language::ResetState();
  // The state was cleared and the bytes are null, so the text can come only from the file saved
  // above.
  ASSERT_TRUE(Language::ApplyPack("mine", nullptr, false));
  EXPECT_EQ(Language::PackEntries[1]->Lines[0], rt::String("Hafen"));
}

// A record holds the code, and for a user pack also its label and encoded name if the user agreed.
// Four applies follow, and the record index rises with them.
TEST_F(PackLoadingTest, UsageRecordsCarryAUserPackNameOnlyAfterAYes) {
  ShipPacks("[packs]\nname=de\nflags=menu\n");
  UsageLog::ResetForTests();
  auto values = [](size_t i) {
    std::string out;
    const auto q = UsageLog::Queued();
    if (i >= q.size()) return std::string("<none>");
    EXPECT_EQ(q[i].Kind, 1);
    EXPECT_EQ(q[i].Event, rt::String(pl::kUsageEvent));
    for (int32_t k = 0; k < q[i].Values.Length(); ++k) out += (k ? "|" : "") + q[i].Values[k].ToUtf8();
    return out;
  };
  ASSERT_TRUE(Language::ApplyPack(Language::PrimaryEntryId, nullptr, true));
  EXPECT_EQ(values(0), Language::PrimaryEntryId.ToUtf8());
  EXPECT_EQ(UsageLog::FlushCount(), 1);
  ASSERT_TRUE(Language::ApplyPack("de.pack,de_base.pack", nullptr, false));
  EXPECT_EQ(values(1), "de-DE");
  EXPECT_EQ(UsageLog::FlushCount(), 1);  // flushed only when saved
  const rt::ByteArray pack = ToBytes(std::string("@code,de\n@label,Mein Paket\n#1,Hafen"));
  answers = {4};
  ASSERT_TRUE(Language::ApplyPack("my pack", pack, true));
  // The expected name is built with the same encoder, so this checks that the name is sent
  // encoded, not what the encoded form looks like.
  EXPECT_EQ(values(2), "de|Mein Paket|" + PercentEncoding::Encode("my pack").ToUtf8());
  // Without the stored id the next save counts as a new pack and the question is put again.
  PrefsStore::DeleteKey(Language::KeyStoredPackId);
  answers = {8};  // no: the name stays home
  ASSERT_TRUE(Language::ApplyPack("other pack", pack, true));
  EXPECT_EQ(values(3), "de");
  // Of the four applies three were saving ones, so there are three flushes for four records.
  EXPECT_EQ(UsageLog::FlushCount(), 3);
  UsageLog::ResetForTests();
}

TEST_F(PackLoadingTest, PackCountAndNormalizedCodes) {
  // Only the number of rows is compared, so the rows themselves stay empty. An equal stored count
  // gives state 1, a different one (2 against 3) gives state 2, and storing the current count
  // returns it to 1.
  Language::PackNames = rt::Array<Language::PackRow>(3);
  PrefsStore::SetInt(Language::KeyPackCount, 3);
  Language::ComparePackCount();
  EXPECT_EQ(Language::PackState.Load(), 1);
  Language::SetPackState(0);
  PrefsStore::SetInt(Language::KeyPackCount, 2);
  Language::ComparePackCount();
  EXPECT_EQ(Language::PackState.Load(), 2);
  Language::StorePackCount();
  EXPECT_EQ(Language::PackState.Load(), 1);
  EXPECT_EQ(PrefsStore::GetInt(Language::KeyPackCount), 3);
  struct Case {
    const char* text;
    const char* code;
  } cases[] = {{"JA-jp", "ja"}, {"en", "en"}, {"zh-Hant", "zh-tw"}, {"zh-cn", "zh-cn"}, {"ko", "ko"}, {"fr", nullptr}};
  // Case is ignored and a region is dropped for ja, while zh-Hant maps to zh-tw. An unlisted
  // language such as fr gives the null string; only a null argument throws.
  for (const auto& c : cases) EXPECT_EQ(Language::NormalizePackCode(c.text), c.code ? rt::String(c.code) : rt::String()) << c.text;
  EXPECT_THROW(Language::NormalizePackCode(nullptr), rt::Exception);
}

}  // namespace
}  // namespace vmf::testing
