/*
 * Compares the static game record with its field index, its start values and the data tables it is
 * built from. InitializeRecord rebuilds the record from the installed StateData and the current
 * language, so a test that changes either one has to initialise again before the change shows. The
 * FreshRecord tests read an initialised record, whereas the StateData tests install, parse and
 * check tables themselves. ParseStateData turns text into tables, InstallStateData puts them in
 * place, and CheckStateData names the tables that are missing or do not fit.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "game/state/field_index.h"
#include "game/state/game_main.h"
#include "game/state/state_data.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

using game_test::FreshRecord;

// The length a declared type implies: "short[400][3]" -> "400x3", "sbyte[2][25/34]" ->
// "2x(25/34)", a single value -> "-"; empty for the data-sized grids.
std::string ExpectedLength(const std::string& type) {
  // The pattern takes the text between brackets and also matches an empty pair, which is how a
  // grid sized by data is recognised further down.
  std::vector<std::string> dims;
  std::regex dim(R"(\[([^\]]*)\])");
  for (auto it = std::sregex_iterator(type.begin(), type.end(), dim); it != std::sregex_iterator(); ++it)
    dims.push_back((*it)[1]);
  if (dims.empty()) return "-";
  std::string out;
  for (const std::string& d : dims) {
    if (d.empty()) return "";
    // A slash lists several lengths for one dimension, and the parentheses keep them together:
    // "25/34" after "2" gives "2x(25/34)".
    const std::string part = d.find('/') != std::string::npos ? "(" + d + ")" : d;
    out += (out.empty() ? "" : "x") + part;
  }
  return out;
}

int32_t ExpectedWidth(const std::string& type) {
  // Without a bracket find returns npos and substr keeps the whole name, so single values and
  // arrays share this path. Types that are not plain numbers get width 0.
  const std::string base = type.substr(0, type.find('['));
  if (base == "int") return 4;
  if (base == "short") return 2;
  if (base == "sbyte" || base == "bool") return 1;
  if (base == "long") return 8;
  return 0;
}

// An unknown name gives a readable text and not an empty one, which also makes a failed comparison
// explain itself.
std::string LengthOf(const std::string& name) {
  for (const FieldInfo& f : FieldIndex())
    if (f.Name == name) return f.Length();
  return "no such field";
}

TEST_F(FreshRecord, EveryFieldHasItsDeclaredLengthAndElementWidth) {
  std::set<std::string> names;
  for (const FieldInfo& f : FieldIndex()) {
    SCOPED_TRACE(f.Name);
    // insert reports false for a name already in the set, which catches a field listed twice.
    EXPECT_TRUE(names.insert(f.Name).second) << "declared twice";
    EXPECT_EQ(f.Width, ExpectedWidth(f.Type));
    const std::string expected = ExpectedLength(f.Type);
    // An empty expectation means that the type does not fix the length, so such grids are skipped
    // here and two of them are compared by name after the loop.
    if (!expected.empty()) {
      EXPECT_EQ(f.Length(), expected);
    }
  }
  // The grids sized by data take the fixture's dimensions.
  EXPECT_EQ(LengthOf("Ledger"), "7x2x3");
  EXPECT_EQ(LengthOf("ValueGrid"), "3x5x4");
  // The loop would pass on an empty index, so the number of names needs a lower limit.
  EXPECT_GT(names.size(), 700u);
}

// Fields are held by pointer so that one loop can both spoil and read them. 777 is none of the
// listed values, so a field that InitializeRecord leaves alone fails its check.
TEST_F(FreshRecord, FieldsStartWithTheirListedValues) {
  struct Case {
    const char* name;
    int32_t* field;
    int32_t value;
  };
  const Case cases[] = {
      {"Money", &GameMain::Money, 3000},
      {"Week", &GameMain::Week, 12},
      {"DeadlineWeek", &GameMain::DeadlineWeek, 684},
      {"StepOfWeek", &GameMain::StepOfWeek, 6},
      {"TickOfStep", &GameMain::TickOfStep, 0},
      {"CalendarField01", &GameMain::CalendarField01, -1},
      {"CameraCentreX", &GameMain::CameraCentreX, -32},
      {"CameraCentreY", &GameMain::CameraCentreY, 278},
      {"SelectedObject", &GameMain::SelectedObject, -1},
      {"SelectedObjectKind", &GameMain::SelectedObjectKind, -1},
      {"SelectedTableJRow", &GameMain::SelectedTableJRow, -1},
      {"SelectedItem", &GameMain::SelectedItem, -1},
      {"ScreenWidth", &GameMain::ScreenWidth, 240},
      {"ScreenHeight", &GameMain::ScreenHeight, 240},
      {"DataVersion", &GameMain::DataVersion, 105},
      {"Progress984", &GameMain::Progress984, 2},
      {"Progress2288", &GameMain::Progress2288, 101},
      {"MapRows", &GameMain::MapRows, 22},
      {"MapCols", &GameMain::MapCols, 22},
      {"NoticeStyle", &GameMain::NoticeStyle, -1},
      {"ConstantsField01", &GameMain::ConstantsField01, 9},
      {"ConstantsField02", &GameMain::ConstantsField02, 6},
      {"ConstantsField04", &GameMain::ConstantsField04, 1},
      {"MenuField27", &GameMain::MenuField27, -330},
      {"MenuField34", &GameMain::MenuField34, 1},
      {"MenuField35", &GameMain::MenuField35, 2},
      {"ZoomPercent", &GameMain::ZoomPercent, 0},
      {"MapSpritePoolSize", &GameMain::MapSpritePoolSize, 2000},
      {"ActorPoolSize", &GameMain::ActorPoolSize, 80},
      {"ActorHighWater", &GameMain::ActorHighWater, 0},
  };
  for (const Case& c : cases) {
    *c.field = 777;  // a changed record is reset by the initialisation
    GameMain::InitializeRecord();
    EXPECT_EQ(*c.field, c.value) << c.name;
  }
  EXPECT_EQ(GameMain::SoftKeyLeftText, rt::String::Empty());
  EXPECT_TRUE(GameMain::NoticeTitle.IsNull());
  EXPECT_TRUE(GameMain::Rng.IsNull());
  EXPECT_FALSE(GameMain::RedrawRequested);
}

TEST_F(FreshRecord, ListedTablesAndFixtureTablesAreInPlace) {
  // The order goes round the four sides, so directions two apart are opposite: entry 0 is (0, -1)
  // and entry 2 is (0, 1).
  const std::pair<int32_t, int32_t> neighbours[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(GameMain::NeighbourDeltaRow[k], neighbours[k].first);
    EXPECT_EQ(GameMain::NeighbourDeltaCol[k], neighbours[k].second);
  }
  EXPECT_EQ(GameMain::ConstTablesField01.ToVector(), (std::vector<int32_t>{0, 1, 0, 2}));
  ASSERT_EQ(GameMain::SoftKeyPairs.Length(), 1);
  EXPECT_EQ(GameMain::SoftKeyPairs[0].ToVector(), (std::vector<int32_t>{7, 8}));
  // The two entries checked below fit 16 * row + column, 16*1 + 0 = 16 and 16*15 + 15 = 255, but
  // row 0 is 0 throughout.
  for (int32_t c = 0; c < 16; ++c) EXPECT_EQ(GameMain::ArcTanTable[0][c], 0);
  EXPECT_EQ(GameMain::ArcTanTable[1][0], 16);
  EXPECT_EQ(GameMain::ArcTanTable[15][15], 255);
  EXPECT_EQ(GameMain::WorldConstTables[12][11], 1211);
  EXPECT_EQ(GameMain::ConstByteTables[1][1], 3);
  // Narrow columns keep the low bits of the data's values.
  EXPECT_EQ(GameMain::ConstByteTables[0][0], -56);
  EXPECT_EQ(GameMain::ConstByteTables[1][0], 127);
  EXPECT_EQ(GameMain::WalkTableA[0], 4464);
  // Text constants come in the current language.
  EXPECT_EQ(GameMain::ProfileTexts.Length(), 7);
  EXPECT_EQ(GameMain::ProfileTexts[0], Text(texts::ProfileText0));
  EXPECT_EQ(GameMain::ProgressField36[4], Text(texts::StageName4));
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(GameMain::SystemTexts[i], Text(texts::SystemText));
  // Texts are chosen while the record is initialised, so the new language shows after a second
  // initialisation and not before.
  vmf::Language::ForcedIndex = 1;
  GameMain::InitializeRecord();
  EXPECT_EQ(GameMain::MenuItemsField03[0], rt::String("Wealth"));
  // Fresh pools and queues are empty.
  EXPECT_EQ(GameMain::NoticeLines.Length(), 32);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(GameMain::EventQueueType[i], 0);
  for (int32_t i = 0; i < 80; ++i) EXPECT_EQ(GameMain::ActorActive[i], 0);
  EXPECT_EQ(GameMain::MessageLogCount, 0);
}

TEST_F(FreshRecord, SecondNamesAreTheDeclaredStatics) {
  // Comparing addresses proves that two names share one variable; equal values would not. A write
  // through either name is therefore seen through the other, as the last check shows with a text.
  EXPECT_EQ(&GameMain::BuildingArrayLength, &GameMain::MapSpritePoolSize);
  EXPECT_EQ(&GameMain::GridRowsCapacity, &GameMain::BuildingPoolSize);
  EXPECT_EQ(&GameMain::GridColsCapacity, &GameMain::TableCCapacity);
  EXPECT_EQ(&GameMain::BuildingCapacity, &GameMain::BuildingKindCapacity);
  EXPECT_EQ(&GameMain::RoleCountLength, &GameMain::RoleCapacity);
  EXPECT_EQ(&GameMain::Capacity700, &GameMain::CharacterCapacity);
  EXPECT_EQ(&GameMain::ConstTablesField02, &GameMain::SpriteFrameRows);
  EXPECT_EQ(&GameMain::CharacterTextKey, &GameMain::CharacterName);
  GameMain::SelectionLong = "chosen";
  EXPECT_EQ(GameMain::ProfileName, rt::String("chosen"));
}

TEST_F(FreshRecord, AccessOutsideAnArrayOrThroughANullOneRaises) {
  EXPECT_THROW(GameMain::EventQueueType[16], rt::IndexOutOfRangeException);
  // The row index 31 is valid, so it is the column index 32 that raises.
  EXPECT_THROW(GameMain::TileGrid[31][32], rt::IndexOutOfRangeException);
  EXPECT_THROW(GameMain::BuildingInUse[-1], rt::IndexOutOfRangeException);
  GameMain::RoleActorCounts = nullptr;
  EXPECT_THROW(GameMain::RoleActorCounts[0], rt::NullReferenceException);
  // A replaced array is the one every user sees.
  const rt::Array<int32_t> old = GameMain::EventQueueType;
  // The queue takes its limit from the array's own length: with two entries the third event is
  // refused, not the seventeenth. The old array stays at 0 because the events went to the new one.
  GameMain::EventQueueType = rt::Array<int32_t>(2);
  EXPECT_TRUE(GameMain::QueueEvent(7, 0, 0));
  EXPECT_TRUE(GameMain::QueueEvent(8, 0, 0));
  EXPECT_FALSE(GameMain::QueueEvent(9, 0, 0));
  EXPECT_EQ(old[0], 0);
}

TEST(StateData, MissingTablesLeaveZerosAndNullGridsAndAreNamed) {
  // An empty set makes all tables missing. Plain arrays still get their declared length, filled
  // with zeros, but a grid sized by data has no dimensions to use and stays null.
  InstallStateData({});
  GameMain::InitializeRecord();
  EXPECT_EQ(GameMain::WalkTableA.Length(), 240);
  EXPECT_EQ(GameMain::WalkTableA[5], 0);
  EXPECT_TRUE(GameMain::Ledger.IsNull());
  // The access to the null ledger raises before the money is changed, so the balance stays at its
  // starting 3000.
  EXPECT_THROW(GameMain::AddMoney(5, 0), rt::NullReferenceException);
  EXPECT_EQ(GameMain::Money, 3000);
  const std::vector<std::string> missing = CheckStateData();
  EXPECT_EQ(missing.size(), StateTables().size());
  EXPECT_EQ(missing.front(), "ValueGridDimensions");
  // After the empty set, the fixture tables and then the built-in ones are installed, and both
  // have to pass the same check.
  game_test::InstallFixtureTables();
  EXPECT_TRUE(CheckStateData().empty());
  InstallStateData(BuiltInStateData());
  EXPECT_TRUE(CheckStateData().empty());
}

TEST(StateData, BadTableTextRaisesAFormatErrorNamingTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"LedgerDimensions 7 2", "line 1: table 'LedgerDimensions' needs 3 values, has 2"},
      {"# note\nNoSuchTable 1", "line 2: unknown table 'NoSuchTable'"},
      {"LedgerDimensions 7 2 x", "line 1: 'x' is not a 32-bit number"},
      {"LedgerDimensions 7 2 4294967296", "line 1: '4294967296' is not a 32-bit number"},
      {"LedgerDimensions 7 2 3\nLedgerDimensions 7 2 3", "line 2: table 'LedgerDimensions' given twice"},
      {"LedgerDimensions 6 2 3", "line 1: table 'LedgerDimensions' is smaller than the game indexes"},
      {"ValueGridDimensions 1 5 3", "line 1: table 'ValueGridDimensions' is smaller than the game indexes"},
  };
  // Good tables are installed first, so that the check after the loop can show that the failed
  // parses left them in place.
  game_test::InstallFixtureTables();
  for (const auto& [text, message] : cases) {
    try {
      ParseStateData(text);
      // ADD_FAILURE records the failure and goes on, so the remaining cases still run when one
      // text is accepted.
      ADD_FAILURE() << text;
    } catch (const rt::FormatException& e) {
      EXPECT_NE(e.Message().ToUtf8().find(message), std::string::npos) << e.Message().ToUtf8();
    }
  }
  // A failed parse installs nothing.
  EXPECT_TRUE(CheckStateData().empty());
  // Installed tables that do not fit are named too.
  StateData small = ParseStateData(game_test::ReadFixture("state_tables.txt"));
  // The last dimension is 2 where the game indexes 3. InstallStateData accepts the set without
  // raising, and CheckStateData is what names the table.
  small["LedgerDimensions"] = {7, 2, 2};
  InstallStateData(small);
  EXPECT_EQ(CheckStateData(), std::vector<std::string>{"LedgerDimensions"});
}

}  // namespace
}  // namespace game
