// The settings and game records through save slot store 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/byte_array_output.h"
#include "framework/storage/corrupt_data_exception.h"
#include "framework/storage/save_slot_store.h"
#include "game/app/app_manager.h"
#include "game/app/settings_slots.h"
#include "game/state/game_main.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

// Saves and loads the two records and checks in which file, int, long and string each value lands.
// File 0 of the store holds the settings, and files 1 to 4 hold the manual saves and autosaves of
// slots 0 and 1. A save goes from GameMain's static fields into App().Game and its file and leaves
// a date, name and money summary in the settings; a load goes the other way. Because that memory
// is shared, the tests overwrite or rebuild it before a load they compare, so a match must come
// from the store.
class Records : public game_test::FreshRecord {
 protected:
  // A settings file of n ints (each 100 + its index) and the template's other sections.
  static rt::ByteArray SettingsOfInts(int32_t n) {
    rt::Ref<vmf::RecordTable> r = AppManager::NewSettingsFromTemplate();
    rt::Array<int32_t> ints(n);
    for (int32_t i = 0; i < n; ++i) ints[i] = 100 + i;
    r->Ints = ints;
    auto out = rt::New<vmf::ByteArrayOutput>();
    GameMain::WriteSystemData(out);
    // LoadSettings also reads the system record from block 0, so a hand-made file needs real
    // system data there.
    r->Blobs[0] = out->ToArray();
    return r->ToBytes();
  }
};

TEST_F(Records, DateCodesCountYearsOfFortyEightWeeks) {
  // Four weeks make a month and twelve months a year, each part counted from 1: 100 = 2 * 48 + 4
  // is year 3, month 2, week 1, so 30201; week 47 is the last of year 1 and gives 11204.
  const std::pair<int32_t, int32_t> cases[] = {{0, 10101},  {4, 10201},  {47, 11204},
                                               {48, 20101}, {100, 30201}, {576, 130101}};
  for (const auto& [weeks, code] : cases) EXPECT_EQ(AppManager::DateCode(weeks), code) << weeks;
}

TEST_F(Records, SettingsRoundTripAndLoadIntoTheTemplatesArrays) {
  EXPECT_FALSE(App().LoadSettings());  // no file in the store yet
  App().Settings->Ints[game::settings_slot::kBootCountdown] = 17;
  App().Settings->Strings[game::settings_slot::kCrashNotes] = "note";
  App().Settings->Longs[game::settings_slot::kBestMoney] = 987654321012LL;
  GameMain::SystemArray800[3] = 4242;
  App().SaveSettings();
  // A new record replaces the one in memory; otherwise the checks below would pass on the old
  // values without reading the file.
  App().CreateSettingsRecord();
  GameMain::SystemArray800[3] = 0;
  ASSERT_TRUE(App().LoadSettings());
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kBootCountdown], 17);
  EXPECT_EQ(App().Settings->Strings[game::settings_slot::kCrashNotes], rt::String("note"));
  EXPECT_EQ(App().Settings->Longs[game::settings_slot::kBestMoney], 987654321012LL);
  EXPECT_EQ(GameMain::SystemArray800[3], 4242);  // the system record rides in block 0

  // An older file of 12 ints keeps the template's 12 to 15; a longer one drops the surplus.
  for (int32_t n : {12, 20}) {
    // Written past SaveSettings, which would store the 16 ints in memory. With n = 12, int 11
    // loads as 111 and int 12 stays the template's; with n = 20, int 15 loads as 115 and the
    // values 116 to 119 are dropped.
    vmf::SaveSlotStore::Save(0, 0, SettingsOfInts(n));
    ASSERT_TRUE(App().LoadSettings());
    ASSERT_EQ(App().Settings->Ints.Length(), 16);
    for (int32_t i = 0; i < 16; ++i) {
      const int32_t templ = AppManager::NewSettingsFromTemplate()->Ints[i];
      EXPECT_EQ(App().Settings->Ints[i], i < n ? 100 + i : templ) << n << " ints, int " << i;
    }
  }
}

TEST_F(Records, ATemplateRecordMarksEmptyPositionsAndStartsTheMoney) {
  const rt::Ref<vmf::RecordTable> s = AppManager::NewSettingsFromTemplate();
  // Ints 6 to 9 hold the saved dates of files 1 to 4, and -1 says that no save is there.
  for (int32_t i = 6; i <= 9; ++i) EXPECT_EQ(s->Ints[i], -1);
  EXPECT_EQ(s->Ints[12], -1);
  EXPECT_EQ(s->Ints[15], 0);
  EXPECT_EQ(s->Ints[2], 3);
  EXPECT_EQ(s->Strings.Length(), 11);
  EXPECT_EQ(s->Strings[0], s->Strings[1]);
  EXPECT_EQ(AppManager::NewGameFromTemplate()->Longs[0], 500000);
  EXPECT_EQ(AppManager::NewGameFromTemplate()->Ints.Length(), 10);

  // A new game raises the best money to the fresh record's only when that is higher.
  App().Settings->Longs[game::settings_slot::kBestMoney] = 0;
  App().CreateGameRecord("");
  EXPECT_EQ(App().Settings->Longs[game::settings_slot::kBestMoney], 500000);
  EXPECT_EQ(App().Settings->Strings[game::settings_slot::kBestName], rt::String(""));
  // 600000 is above the new record's 500000, so both the amount and its owner's name stay, while
  // the name Rin goes into the game record alone.
  App().Settings->Longs[game::settings_slot::kBestMoney] = 600000;
  App().Settings->Strings[game::settings_slot::kBestName] = "Mio";
  App().CreateGameRecord("Rin");
  EXPECT_EQ(App().Settings->Longs[game::settings_slot::kBestMoney], 600000);
  EXPECT_EQ(App().Settings->Strings[game::settings_slot::kBestName], rt::String("Mio"));
  EXPECT_EQ(App().Game->Strings[0], rt::String("Rin"));
}

TEST_F(Records, EachSaveGoesToItsFileAndSummaryPosition) {
  struct Case {
    int32_t slot;
    bool autosave;
    int32_t file, dateInt, nameString, moneyString;
  };
  // The file is 1 + slot, plus 2 for an autosave, and its date int is the file number + 5: slot
  // 1's autosave is file 4 and int 9. The money string stands two places after the name string.
  const Case cases[] = {{0, false, 1, 6, 2, 4}, {1, false, 2, 7, 3, 5}, {0, true, 3, 8, 6, 8}, {1, true, 4, 9, 7, 9}};
  int32_t money = 1234567;
  for (const Case& c : cases) {
    AppManager::CurrentSlot = c.slot;
    GameMain::Week = 100;
    GameMain::Money = money;
    GameMain::ProgressField30 = "Aki";
    App().SaveGame(c.autosave);
    EXPECT_GT(StoredFile(c.file).Length(), 0) << c.file;
    EXPECT_EQ(App().Settings->Ints[c.dateInt], 30201) << c.file;
    EXPECT_EQ(App().Settings->Strings[c.moneyString], rt::String(std::to_string(money).c_str())) << c.file;
    EXPECT_EQ(App().Settings->Strings[c.nameString], rt::String("Aki")) << c.file;
    EXPECT_EQ(App().Game->Longs[0], money);
    EXPECT_EQ(App().Settings->Ints[game::settings_slot::kLastSlot], 0);  // a save never changes the last loaded slot
    ++money;
  }
  // The settings were saved with the summaries.
  App().CreateSettingsRecord();
  ASSERT_TRUE(App().LoadSettings());
  EXPECT_EQ(App().Settings->Ints[9], 30201);
}

TEST_F(Records, ASaveWithNoGameLoadedFailsAndKeepsTheSlot) {
  // A slot with an earlier autosave and its summary; then the game record is gone.
  AppManager::CurrentSlot = 0;
  GameMain::Week = 100;
  App().SaveGame(true);
  const std::vector<uint8_t> before = StoredFile(3).ToVector();
  // Without a stored file, the comparison after the failure would hold for two empty vectors.
  ASSERT_FALSE(before.empty());
  App().Game = nullptr;
  // Week 200 would give the date 50301, so a summary written before the failure would show against
  // the 30201 of week 100.
  GameMain::Week = 200;
  for (bool autosave : {true, false}) EXPECT_THROW(App().SaveGame(autosave), std::exception) << autosave;
  EXPECT_EQ(StoredFile(3).ToVector(), before);
  EXPECT_EQ(StoredFile(1).Length(), 0);
  EXPECT_EQ(App().Settings->Ints[8], 30201);  // the summary still names the saved week
}

TEST_F(Records, SaveResetLoadGivesTheSameRecord) {
  AppManager::CurrentSlot = 1;
  GameMain::Money = 4321;
  GameMain::Week = 77;
  GameMain::BuildingSlots = 3;
  GameMain::BuildingInUse[2] = 1;
  GameMain::BuildingName[2] = "Tea house";
  App().SaveGame(false);
  const std::vector<uint8_t> saved = App().Game->Blobs[0].ToVector();
  const int32_t money = GameMain::Money;
  GameMain::InitializeRecord();
  GameMain::AppRef = AppManager::Instance();
  // Proves that the reset changed the money; otherwise the load would have nothing to bring back.
  ASSERT_NE(GameMain::Money, 4321);
  App().LoadGame(1, false);
  EXPECT_EQ(GameMain::Money, money);
  EXPECT_EQ(GameMain::Week, 77);
  EXPECT_EQ(GameMain::BuildingName[2], rt::String("Tea house"));
  // Every saved field is back: the loaded record saves the same bytes.
  const auto out = rt::New<vmf::ByteArrayOutput>();
  GameMain::WriteGameData(out);
  EXPECT_EQ(out->ToArray().ToVector(), saved);
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kLastSlot], 1);
  EXPECT_EQ(App().Game->Longs[0], 4321);
}

TEST_F(Records, AFailedLoadHasAlreadySavedTheSlotAndADamagedFileRaises) {
  App().SaveSettings();
  // LoadGame sets CurrentSlot and writes the last slot to the settings file before it reads the
  // game file, so both keep slot 1 although the load fails.
  EXPECT_THROW(App().LoadGame(1, true), rt::Exception);  // an empty position
  EXPECT_EQ(AppManager::CurrentSlot, 1);
  App().CreateSettingsRecord();
  ASSERT_TRUE(App().LoadSettings());
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kLastSlot], 1);

  // A damaged game file: the corrupt-data failure, and the settings file stays whole.
  AppManager::CurrentSlot = 0;
  App().SaveGame(false);
  const rt::ByteArray settings = vmf::SaveSlotStore::Load(0, 0);
  rt::ByteArray raw = vmf::FileStorage::Open(2, true, nullptr)->ReadAllBytes(vmf::SaveSlotStore::FileName(0, 1));
  ASSERT_GT(raw.Length(), 12);
  raw[raw.Length() - 1] = static_cast<uint8_t>(raw[raw.Length() - 1] ^ 0x5A);
  vmf::FileStorage::Open(2, true, nullptr)->WriteAllBytes(vmf::SaveSlotStore::FileName(0, 1), raw);
  EXPECT_THROW(App().LoadGame(0, false), vmf::CorruptDataException);
  EXPECT_GT(vmf::SaveSlotStore::Load(0, 0).Length(), 0);
  // Lengths are compared, not bytes, since this failed load also stores its slot: the last slot
  // goes from 1 to 0.
  EXPECT_EQ(vmf::SaveSlotStore::Load(0, 0).Length(), settings.Length());
}

TEST_F(Records, TheGameLongFollowsTheBestMoney) {
  App().Settings->Longs[game::settings_slot::kBestMoney] = 500100;
  App().Game->Strings[0] = "Aki";
  // 500000 + 50 stays below the best of 500100; the next 100 gives 500150, which passes it and
  // brings the game's name along. Subtracting lowers the game's long but leaves the best.
  EXPECT_EQ(App().AddToGameLong(50), 500050);
  EXPECT_EQ(App().Settings->Longs[game::settings_slot::kBestMoney], 500100);
  EXPECT_EQ(App().AddToGameLong(100), 500150);
  EXPECT_EQ(App().Settings->Longs[game::settings_slot::kBestMoney], 500150);
  EXPECT_EQ(App().Settings->Strings[game::settings_slot::kBestName], rt::String("Aki"));
  EXPECT_EQ(App().SubtractFromGameLong(150), 500000);
  EXPECT_EQ(App().Settings->Longs[game::settings_slot::kBestMoney], 500150);
}

}  // namespace
}  // namespace game
