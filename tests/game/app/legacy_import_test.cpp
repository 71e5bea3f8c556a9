// The import of the previous generation's saves from user-defaults entries in a test folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "framework/base/byte_array_input.h"
#include "framework/base/io_failure.h"
#include "framework/storage/record_table.h"
#include "framework/storage/save_slot_store.h"
#include "game/app/app_manager.h"
#include "game/app/legacy_import.h"
#include "game/app/settings_slots.h"
#include "game/state/game_main.h"
#include "native/desktop/desktop_plugin.h"
#include "tests/game/app/legacy_writer.h"
#include "tests/game/support/game_data_record.h"
#include "tests/game/support/master_record.h"
#include "tests/support/temp_folder.h"

namespace game_test {
namespace {

using G = game::GameMain;
namespace lw = legacy_writer;

// A payload described with the counts the reader will take from the state: a save of the
// previous generation has the master tables' own counts.
lw::Game DescribedFromState() {
  lw::Game g;
  g.tableICount = G::TableICount;
  g.tableJCount = G::TableJCount;
  g.roleCount = G::RoleCount;
  g.tableCCount = G::TableCCount;
  g.buildingKindCount = G::BuildingKindCount;
  g.characterCount = G::CharacterCount;
  // The first rows give the lengths for all rows, so the master tables must be in place before
  // this is called.
  g.characterParams = G::CharacterBaseParams[0].Length();
  g.actorRow30 = G::ActorsField30[0].Length();
  g.actorRow36 = G::ActorsField36[0].Length();
  // Cells are counted through the real length of each row. The payload holds one 16-bit value per
  // cell and no count, so a wrong total would shift every field after the grid.
  int32_t cells = 0;
  for (int32_t a = 0; a < G::ValueGrid.Length(); ++a)
    for (int32_t b = 0; b < G::ValueGrid[a].Length(); ++b) cells += G::ValueGrid[a][b].Length();
  g.valueGridCells = cells;
  // Names start at row 1 because the payload writes row 0's text separately, as "Chief".
  for (int32_t i = 1; i < G::CharacterCount; ++i) g.characterNames.push_back("Name" + std::to_string(i));
  return g;
}

void PutEntry(const std::filesystem::path& folder, const std::string& key, const std::vector<uint8_t>& bytes) {
  // The file name comes from the plugin's own mapping of keys, so the import finds the entry under
  // the same key.
  std::ofstream(folder / native::desktop::UserDefaultsFileName(key), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes the pair of entries for one slot, with the header's length taken from the payload so that
// the two agree. Tests that need a mismatch write the entries one by one.
void PutSlotEntries(const std::filesystem::path& folder, int32_t slot, const std::vector<uint8_t>& payload) {
  PutEntry(folder, std::string(game::legacy::kSlotHeaderKey) + std::to_string(slot),
           lw::Header(static_cast<int32_t>(payload.size())));
  PutEntry(folder, std::string(game::legacy::kSlotDataKey) + std::to_string(slot), payload);
}

// Points the user defaults at a temporary folder and clears the static import flag around each
// test. The base class is set up first and torn down last, since the tests describe their payloads
// from the state it prepares.
class LegacyImport : public MasteredRecord {
 protected:
  void SetUp() override {
    MasteredRecord::SetUp();
    native::desktop::SetUserDefaultsFolder(folder.path().string());
    game::AppManager::LegacyImported = false;
  }
  void TearDown() override {
    native::desktop::SetUserDefaultsFolder("");
    game::AppManager::LegacyImported = false;
    MasteredRecord::TearDown();
  }
  void Put(const std::string& key, const std::vector<uint8_t>& bytes) { PutEntry(folder.path(), key, bytes); }
  void PutSlot(int32_t slot, const std::vector<uint8_t>& payload) { PutSlotEntries(folder.path(), slot, payload); }
  static lw::Game Described() { return DescribedFromState(); }
  void Import(bool force = false) { App().ImportLegacySave(force); }
  // Reads a game file back through the store, as a record made from the template and then loaded
  // with the bytes. A file with no bytes gives null, which tests use to show that nothing was
  // saved.
  static rt::Ref<vmf::RecordTable> SavedFile(int32_t index) {
    const auto store = vmf::SaveSlotStore::Open(0);
    const rt::ByteArray bytes = store->LoadIndex(index);
    store->Close();
    if (bytes.IsNull() || bytes.Length() == 0) return nullptr;
    const rt::Ref<vmf::RecordTable> record = game::AppManager::NewGameFromTemplate();
    record->Load(bytes);

    return record;
  }
  vmf_test::TempFolder folder{"legacy"};
};

TEST_F(LegacyImport, BothVariantsAtTheLengthBoundary) {
  struct Case {
    bool later;
    size_t padding;
  };
  // 3948 bytes plus 9 is still the earlier variant; the later one needs 3952 and is told by 3958.
  for (const Case c : {Case{false, 9}, Case{true, 6}}) {
    SCOPED_TRACE(c.later);
    lw::System s;
    s.later = c.later;
    s.profile13 = 13;
    s.profile14 = 14;
    s.volumes[0] = 2;
    s.volumes[1] = 1;
    s.profile09Last = 909;
    s.padding = c.padding;
    s.tableCCount = G::TableCCount;
    s.buildingKindCount = G::BuildingKindCount;
    const std::vector<uint8_t> data = lw::SystemData(s);
    // The two lengths differ by a single byte: 3948 + 9 = 3957 and 3948 + 4 + 6 = 3958. This pins
    // the exact point where the import changes from one layout to the other.
    EXPECT_EQ(data.size(), c.later ? 3958u : 3957u);
    Put(game::legacy::kSystemKey, data);
    // The first pass leaves this at 1, and an import that is not forced would then do nothing in
    // the second pass.
    App().Settings->Ints[game::settings_slot::kLegacyImported] = 0;
    Import();
    EXPECT_TRUE(game::AppManager::LegacyImported);
    EXPECT_EQ(G::ProfileField13, 13);
    EXPECT_EQ(G::ProfileField14, 14);
    EXPECT_EQ(G::SystemInts[0], 2);
    EXPECT_EQ(G::SystemInts[1], 1);
    EXPECT_EQ(G::ProfileField09[3], 909);
    // The writer fills these eight values with 1000 + i, so index 7 shows that the fields before
    // it were read at the right offsets in both variants.
    EXPECT_EQ(G::SystemArray800[7], 1007);
    EXPECT_EQ(App().Settings->Ints[game::settings_slot::kLegacyImported], 1);
  }
}

TEST_F(LegacyImport, SummariesNamesAndUsedFlags) {
  lw::System s;
  s.tableCCount = G::TableCCount;
  s.buildingKindCount = G::BuildingKindCount;
  s.slots[0] = {"Ann", 0, 100, 1};
  s.slots[1] = {"Bo", 50, 200, 7};
  s.slots[2] = {"Cy", 99, 300, 0};  // not used: its summary stays
  // The length is passed explicitly because building the string from the pointer alone would stop
  // at the NUL.
  s.slots[3] = {std::string("D\0e", 3), 48, -5, 1};
  s.texts[0] = "first text";
  s.selection = "chosen";
  Put(game::legacy::kSystemKey, lw::SystemData(s));
  const auto& settings = App().Settings;
  // Strings[7] is where the name of legacy slot 2 would go, so a wrongly imported "Cy" would show
  // here.
  settings->Strings[7] = "kept";
  Import();
  // Legacy slots do not map in order: slot 0 goes to Ints[8] with Strings 6 and 8, slot 1 to
  // Ints[6] with Strings 2 and 4, and slot 3 to Ints[7] with Strings 3 and 5.
  EXPECT_EQ(settings->Ints[8], game::AppManager::DateCode(0));
  EXPECT_EQ(settings->Strings[6].ToUtf8(), "Ann");
  EXPECT_EQ(settings->Strings[8].ToUtf8(), "100");
  EXPECT_EQ(settings->Ints[6], game::AppManager::DateCode(50));
  EXPECT_EQ(settings->Strings[2].ToUtf8(), "Bo");
  EXPECT_EQ(settings->Strings[4].ToUtf8(), "200");
  EXPECT_EQ(settings->Ints[9], -1);
  EXPECT_EQ(settings->Strings[7].ToUtf8(), "kept");
  EXPECT_EQ(settings->Ints[7], game::AppManager::DateCode(48));
  EXPECT_EQ(settings->Strings[3].ToUtf8(), std::string("D\0e", 3));  // a NUL inside stays
  EXPECT_EQ(settings->Strings[5].ToUtf8(), "-5");
  EXPECT_EQ(G::SystemTexts[0].ToUtf8(), "first text");
  EXPECT_EQ(G::SelectionLong.ToUtf8(), "chosen");
  // The settings on file hold the summaries.
  ASSERT_TRUE(App().LoadSettings());
  EXPECT_EQ(App().Settings->Strings[2].ToUtf8(), "Bo");
}

TEST_F(LegacyImport, NoEntriesAndTheOneTimeFlag) {
  Import();
  // The two flags differ: the static one tells whether data was brought in, while the one in the
  // settings tells that the attempt was made, even when there was nothing to import.
  EXPECT_FALSE(game::AppManager::LegacyImported);
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kLegacyImported], 1);
  // Done once: a later start does not import again, a forced run does.
  lw::System s;
  s.tableCCount = G::TableCCount;
  s.buildingKindCount = G::BuildingKindCount;
  s.profile13 = 31;
  Put(game::legacy::kSystemKey, lw::SystemData(s));
  Import();
  EXPECT_FALSE(game::AppManager::LegacyImported);
  Import(true);
  EXPECT_TRUE(game::AppManager::LegacyImported);
  EXPECT_EQ(G::ProfileField13, 31);
}

TEST_F(LegacyImport, AShortHeaderIsHandledAndTheSettingsAreKept) {
  App().Settings->Ints[game::settings_slot::kMusicLevel] = 1;  // an option the player set
  App().Settings->Strings[2] = "Current";
  // Saved before the import, so that the reload at the end can tell whether the stored settings
  // were kept as well as those in memory.
  App().SaveSettings();
  // A header of 60 bytes ends before the length field at bytes 76 to 79, so the length 10 given
  // here is cut off and never reaches the entry.
  Put(std::string(game::legacy::kSlotHeaderKey) + "0", lw::Header(10, 60));
  Put(std::string(game::legacy::kSlotDataKey) + "0", std::vector<uint8_t>(10, 0));
  Import(true);
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kMusicLevel], 1);
  EXPECT_EQ(App().Settings->Strings[2].ToUtf8(), "Current");
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kLegacyImported], 1);
  ASSERT_TRUE(App().LoadSettings());
  EXPECT_EQ(App().Settings->Strings[2].ToUtf8(), "Current");
}

TEST_F(LegacyImport, SavedGamesBecomeGameFiles) {
  lw::Game g = Described();
  // The explicit length 6 puts two NULs after the name; the saved game's text is expected without
  // them.
  g.name = std::string("Mori\0\0", 6);
  g.week = 53;
  g.money = 9876;
  PutSlot(1, lw::Payload(g));
  g.name = "Second";
  // The second payload takes the older form without character names, so both forms pass through
  // the whole import.
  g.version = 104;
  PutSlot(2, lw::Payload(g));
  Import();
  const auto first = SavedFile(game::legacy::kFileIndex[1]);
  const auto second = SavedFile(game::legacy::kFileIndex[2]);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(first->Strings[0].ToUtf8(), "Mori");
  EXPECT_EQ(first->Longs[0], 9876);
  // Week 53 lies in the second block of 48 weeks, in the second month of it (53 / 4 = 13, and 13 %
  // 12 = 1), and is the second week of that month: each field is 2.
  EXPECT_EQ(first->Ints[7], 53 / 48 + 1);
  EXPECT_EQ(first->Ints[8], (53 / 4) % 12 + 1);
  EXPECT_EQ(first->Ints[9], 53 % 4 + 1);
  EXPECT_EQ(second->Strings[0].ToUtf8(), "Second");
  // No entries were written for slot 0, so no file may appear for it.
  EXPECT_FALSE(SavedFile(game::legacy::kFileIndex[0]));
  // The game state is the last slot's; the saved game loads back into it.
  EXPECT_EQ(G::ProgressField30.ToUtf8(), "Second");
  // Cleared first, so that 9876 can only come from the saved blob.
  G::Money = 0;
  G::ReadGameData(rt::New<vmf::ByteArrayInput>(second->Blobs[0]));
  EXPECT_EQ(G::Money, 9876);
}

// Reads a payload straight into the static game state, without entries, settings or game files, so
// a test sees the reader's own results and exceptions.
class LegacyGame : public LegacyImport {
 protected:
  void Read(const lw::Game& g) {
    const std::vector<uint8_t> bytes = lw::Payload(g);
    game::legacy::ReadSavedGame(rt::New<vmf::ByteArrayInput>(rt::ByteArray::FromRange(bytes.data(), bytes.data() + bytes.size())));
  }
};

TEST_F(LegacyGame, RecordsByInUseByteSubBlocksAndTheInclusiveGrid) {
  lw::Game g = Described();
  G::BuildingRow[2] = 99;  // slot 2's byte is 200: not read, kept
  G::MapSpritesField16[0][0] = 55;
  Read(g);
  EXPECT_EQ(G::BuildingSlots, 3);
  EXPECT_EQ(G::BuildingName[0].ToUtf8(), "Mill");
  EXPECT_EQ(G::BuildingRow[0], 7);
  // The building's list is written as 40 + j, so its second entry is 41.
  EXPECT_EQ(G::BuildingsField13[0][1], 41);
  EXPECT_EQ(G::BuildingRow[2], 99);
  // As a signed byte 200 is -56, which is below 1; the byte itself is stored but no record follows
  // it in the payload.
  EXPECT_EQ(G::BuildingInUse[2], static_cast<int8_t>(200));
  EXPECT_EQ(G::MapSpriteX[0], 111);
  EXPECT_EQ(G::MapSpritesField16[0][0], 55);  // sub-block 0 held only its count
  // Sub-block 1 has the count 2, so its four values follow, the last of them 12345.
  EXPECT_EQ(G::MapSpritesField17[0][1], 2);
  EXPECT_EQ(G::MapSpritesField20[0][1], 12345);
  // Entry 1 of the progress list is above zero and is followed by the values 1 to 10; these two
  // lines check the first and the last.
  EXPECT_EQ(G::ProgressField02[1], 1);
  EXPECT_EQ(G::ProgressField13[1], 10);
  // The 42 ledger values are numbered from 0 in the order of a 7 by 2 by 3 table: 6 * 6 + 1 * 3 +
  // 2 = 41, the last one.
  EXPECT_EQ(G::Ledger[6][1][2], 41);
  EXPECT_EQ(G::ActorsField49[0][0], 500);
  EXPECT_EQ(G::ActorBonusRow[0], 4);
  EXPECT_EQ(G::MapRows, 2);
  EXPECT_EQ(G::MapCols, 3);
  // Both bounds belong to the grid, so 2 rows and 3 columns mean 3 * 4 cells. The last one holds
  // tile 2 * 10 + 3 = 23 and object 123.
  EXPECT_EQ(G::TileGrid[2][3], 23);
  EXPECT_EQ(G::ObjectGrid[2][3], 123);
  EXPECT_EQ(G::ValueGrid[0][0][1], 1);
  if (G::TableJCount > 1) EXPECT_EQ(G::TableJUnlock[1], 2);
  EXPECT_EQ(G::CharacterTextKey[0].ToUtf8(), "Chief");
  if (G::CharacterCount > 1) EXPECT_EQ(G::CharacterTextKey[1].ToUtf8(), "Name1");
}

TEST_F(LegacyGame, VersionBelow105EndsAfterTheOverrides) {
  lw::Game g = Described();
  g.version = 104;
  // The payload of version 104 ends before the character names, so a name set beforehand must come
  // through the read unchanged.
  G::CharacterTextKey[1] = "Before";
  Read(g);
  EXPECT_EQ(G::CharacterTextKey[1].ToUtf8(), "Before");
}

TEST_F(LegacyGame, BadPayloadsFail) {
  {
    lw::Game g = Described();
    g.messageLogCount = 17;  // beyond the 16 entries
    EXPECT_THROW(Read(g), rt::IndexOutOfRangeException);
  }
  {
    lw::Game g = Described();
    g.cutAt = 700;  // the end of data inside a building record
    EXPECT_THROW(Read(g), vmf::IOFailure);
    // The name stands near the start of the payload, right after the version. The reader writes
    // into the state as it goes and does not undo this when it fails.
    EXPECT_EQ(G::ProgressField30.ToUtf8(), "Aoi");  // read so far stays
  }
  {
    // Version 1, then a text length of 0xFFFFFFFE, which is -2 as a signed number.
    const std::vector<uint8_t> negative = {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_THROW(game::legacy::ReadSavedGame(rt::New<vmf::ByteArrayInput>(
                     rt::ByteArray::FromRange(negative.data(), negative.data() + negative.size()))),
                 rt::FormatException);
  }
}

TEST_F(LegacyGame, ATextLongerThanTheDataIsItsBytes) {
  // The length says 0x7FFF = 32767 bytes but only three follow. The text is made of those three,
  // and the NUL at the end is dropped.
  const std::vector<uint8_t> bytes = {0, 0, 0x7F, 0xFF, 'a', 'b', 0};
  const auto in = rt::New<vmf::ByteArrayInput>(rt::ByteArray::FromRange(bytes.data(), bytes.data() + bytes.size()));
  EXPECT_EQ(game::legacy::ReadText(in).ToUtf8(), "ab");
  const std::vector<uint8_t> empty = {0, 0, 0, 0};
  EXPECT_EQ(game::legacy::ReadText(rt::New<vmf::ByteArrayInput>(rt::ByteArray::FromRange(empty.data(), empty.data() + 4)))
                .ToUtf8(),
            "");
}

TEST_F(LegacyImport, ACorruptSavedGameKeepsTheFilesAlreadySaved) {
  // The player's current save in file 1, which legacy slot 1 would replace.
  const rt::Ref<vmf::RecordTable> current = game::AppManager::NewGameFromTemplate();
  current->Strings[0] = "Current game";
  {
    const auto store = vmf::SaveSlotStore::Open(0);
    store->SaveBytes(1, current->ToBytes());
    // The store is closed before the import runs, because the import writes its game files to the
    // same storage.
    store->Close();
  }
  lw::Game good = Described();
  good.name = "Old zero";
  PutSlot(0, lw::Payload(good));
  lw::Game bad = Described();
  bad.cutAt = 900;
  PutSlot(1, lw::Payload(bad));
  Import();
  // Slots are handled one at a time: slot 0 was complete and saved before slot 1 failed, and that
  // failure does not take its file back.
  EXPECT_EQ(SavedFile(game::legacy::kFileIndex[0])->Strings[0].ToUtf8(), "Old zero");
  EXPECT_EQ(SavedFile(1)->Strings[0].ToUtf8(), "Current game");
  // A failed slot still counts as the one attempt, so a later start does not try again.
  EXPECT_EQ(App().Settings->Ints[game::settings_slot::kLegacyImported], 1);
  // A payload length beyond the data entry fails the same way.
  Put(std::string(game::legacy::kSlotHeaderKey) + "1", lw::Header(1 << 20));
  // The header now claims 1 << 20 = 1048576 bytes over a data entry of 900. The run has to be
  // forced because the earlier one set the one-time flag.
  Import(true);
  EXPECT_EQ(SavedFile(1)->Strings[0].ToUtf8(), "Current game");
}

// The entries of a player of the previous generation over the game's own master data and map 0:
// the system data with two used positions and their saved games, whose map is map 0's with its
// building tiles cleared (the payloads hold no buildings). With VMF_LEGACY_ENTRIES_DIR set they
// are written there, for the program's run over them.
class LegacyGameEntries : public GameDataRecord {
 protected:
  void SetUp() override {
    GameDataRecord::SetUp();
    game::AppManager::LegacyImported = false;
  }
  void TearDown() override {
    native::desktop::SetUserDefaultsFolder("");
    game::AppManager::LegacyImported = false;
    GameDataRecord::TearDown();
  }
  vmf_test::TempFolder temp{"legacy_game"};
};

TEST_F(LegacyGameEntries, ImportOverTheGamesOwnData) {
  NewGame(0);
  // Size and cells are copied out now because the reset below discards the map they come from.
  const int32_t rows = G::MapRows, cols = G::MapCols;
  std::vector<std::array<int32_t, 3>> cells;
  for (int32_t r = 0; r <= rows; ++r)
    for (int32_t c = 0; c <= cols; ++c) {
      const bool building = G::TileGrid[r][c] == 3;
      // The order is tile, height, object, as the payload writes them. A building cell becomes
      // tile 0 with object 1 and keeps its height.
      cells.push_back({building ? 0 : G::TileGrid[r][c], G::HeightGrid[r][c], building ? 1 : G::ObjectGrid[r][c]});
    }
  // The state the boot imports into: a fresh record with the master data registered.
  Reset();
  G::InitMasterData();
  lw::Game game = DescribedFromState();
  // Empty lists are written as a count of zero with no records after it; the defaults would add a
  // building and a sprite that map 0 does not have.
  game.buildingInUse.clear();
  game.spriteInUse.clear();
  game.actorHighWater = 0;
  game.mapRows = rows;
  game.mapCols = cols;
  game.cells = cells;
  lw::System system;
  system.later = true;
  system.padding = 6;
  system.tableCCount = G::TableCCount;
  system.buildingKindCount = G::BuildingKindCount;
  system.volumes[0] = system.volumes[1] = 2;
  struct Save {
    int32_t slot;
    const char* name;
    int32_t weeks, money;
  };
  const char* dir = std::getenv("VMF_LEGACY_ENTRIES_DIR");
  // An unset variable and an empty one both lead to the temporary folder.
  const std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir) : temp.path();
  std::filesystem::create_directories(folder);
  for (const Save save : {Save{1, "Aoi", 100, 4321}, Save{3, "Ren", 30, 12000}}) {
    // The system data collects a summary from each pass, so its entry can only be written after
    // the loop.
    system.slots[save.slot] = {save.name, save.weeks, save.money, 1};
    game.name = save.name;
    game.week = save.weeks;
    game.money = save.money;
    PutSlotEntries(folder, save.slot, lw::Payload(game));
  }
  PutEntry(folder, game::legacy::kSystemKey, lw::SystemData(system));

  native::desktop::SetUserDefaultsFolder(folder.string());
  App().ImportLegacySave(false);
  EXPECT_TRUE(game::AppManager::LegacyImported);
  EXPECT_EQ(App().Settings->Strings[2].ToUtf8(), "Aoi");
  EXPECT_EQ(App().Settings->Strings[3].ToUtf8(), "Ren");
  const auto store = vmf::SaveSlotStore::Open(0);
  const rt::ByteArray bytes = store->LoadIndex(game::legacy::kFileIndex[3]);
  store->Close();
  ASSERT_FALSE(bytes.IsNull());
  const rt::Ref<vmf::RecordTable> record = game::AppManager::NewGameFromTemplate();
  record->Load(bytes);
  EXPECT_EQ(record->Strings[0].ToUtf8(), "Ren");
  EXPECT_EQ(record->Longs[0], 12000);
  // The saved game loads back with map 0's size.
  G::MapRows = 0;
  // The map size was set to zero just before, so the rows checked next can only come from the
  // saved blob.
  G::ReadGameData(rt::New<vmf::ByteArrayInput>(record->Blobs[0]));
  EXPECT_EQ(G::MapRows, rows);
  EXPECT_EQ(G::Money, 12000);
}

}  // namespace
}  // namespace game_test
