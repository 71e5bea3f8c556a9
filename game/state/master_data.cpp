/*
 * Copies the rows of a master data set into the table columns of GameMain. InitMasterData takes
 * the installed set, resets the row counters and sends each list through RegisterAll to a
 * registrar, which writes at the table's current count and then raises it. Where a table has ids,
 * a second array leads from id to row, and later steps depend on it: kind levels need the building
 * kinds, and the starting roles need both roles and characters. If the game is running, map 0 is
 * loaded last from the finished tables.
 */
#include "game/state/master_data.h"

#include <string>

#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"
#include "runtime/throw.h"

namespace game {
namespace {

// Not owned. Null means that no set was chosen and InstalledMasterData falls back to the built-in
// one.
const MasterDataSet* installed = nullptr;

// The last fallback: its lists are empty, so InitMasterData registers no rows from them, and the
// reference stays valid until the program ends.
const MasterDataSet& EmptySet() {
  static const MasterDataSet empty{};
  return empty;
}

rt::String Key(const std::string& text) { return rt::String::FromUtf8(text); }

// Each bound belongs to the next step: 499 gives 100, 500 gives 300, 1000 gives 1000 and 3000
// gives 2000.
int32_t PriceStep(int32_t price) {
  if (price < 500) return 100;
  if (price < 1000) return 300;
  if (price < 3000) return 1000;
  return 2000;
}

// Runs the registrations of one table, turning an index failure into one that names the row.
template <typename Row, typename Fn>
void RegisterAll(const char* table, const std::vector<Row>& rows, Fn register_row) {
  // Row numbers in the message count from 0. Only index failures gain the table and row; other
  // exceptions pass through unchanged, and the rows registered before a failure stay in the table.
  for (size_t i = 0; i < rows.size(); ++i) {
    try {
      register_row(rows[i]);
    } catch (const rt::IndexOutOfRangeException& e) {
      throw rt::IndexOutOfRangeException(
          rt::String::FromUtf8(std::string(table) + " row " + std::to_string(i) + ": ") + e.Message());
    }
  }
}

}  // namespace

// Keeps only the pointer and copies nothing. Passing null returns to the built-in set. Tables
// already registered do not change until InitMasterData runs again.
void InstallMasterData(const MasterDataSet* set) { installed = set; }

// The choice is made anew on every call, so InitMasterData, AddTableERow and LoadMap must run
// under the same installed set to get matching data.
const MasterDataSet& InstalledMasterData() {
  if (installed) return *installed;
  if (const MasterDataSet* builtIn = BuiltInMasterData()) return *builtIn;
  return EmptySet();
}

// The count is read first and raised last, as in the other registrars, so a row whose writing
// fails partway is not counted and the next registration writes over it.
void GameMain::AddLabel(int32_t flag, const rt::String& textKey, int32_t x, int32_t y, int32_t width) {
  const int32_t row = LabelCount;
  LabelFlag[row] = static_cast<int16_t>(flag);
  LabelTextKey[row] = textKey;
  LabelX[row] = static_cast<int16_t>(x);
  LabelY[row] = static_cast<int16_t>(y);
  LabelWidth[row] = static_cast<int16_t>(width);
  LabelCount = row + 1;
}

void GameMain::AddBuildingKind(int32_t id, const rt::String& textKey, int32_t price, int32_t unlockStage, int32_t icon,
                               int32_t upkeep, int32_t counted, int32_t spare, int32_t kindClass, int32_t spriteId,
                               int32_t upkeepCategory, int32_t width, int32_t height, int32_t footprint,
                               int32_t stageTicks, int32_t q0, int32_t q1, int32_t q2, int32_t q3) {
  const int32_t row = BuildingKindCount;
  // If an id is registered twice, both rows stay in the table, but the lookup leads to the later
  // one.
  BuildingKindRowOfId[id] = static_cast<int16_t>(row);
  BuildingKindId[row] = id;
  BuildingKindTextKey[row] = textKey;
  BuildingKindPrice[row] = price;
  BuildingKindUnlockStage[row] = static_cast<int8_t>(unlockStage);
  BuildingKindIcon[row] = static_cast<int16_t>(icon);
  BuildingKindUpkeep[row] = static_cast<int16_t>(upkeep);
  BuildingKindCounted[row] = static_cast<int8_t>(counted);
  BuildingKindSpare[row] = spare;
  BuildingKindClass[row] = kindClass;
  BuildingKindSpriteId[row] = spriteId;
  BuildingKindUpkeepCategory[row] = static_cast<int8_t>(upkeepCategory);
  BuildingKindWidth[row] = width;
  BuildingKindHeight[row] = height;
  BuildingKindFootprint[row] = footprint;
  BuildingKindStageTicks[row] = stageTicks;
  const int32_t quad[4] = {q0, q1, q2, q3};
  for (int32_t i = 0; i < 4; ++i) BuildingKindQuad[row][i] = static_cast<int16_t>(quad[i]);

  BuildingKindPriceStep[row] = PriceStep(BuildingKindPrice[row]);
  // A kind that is not counted is marked with -1, and LoadMap leaves that mark alone because it
  // adds only where the counted column is 1. For other kinds the present count is left as it is.
  if (BuildingKindCounted[row] == 0) BuildingKindPlacedCount[row] = -1;
  BuildingKindAvailable[row] = 1;
  // The top is the height less an amount that depends on the footprint: a height of 60 gives 45
  // for footprint 0, 40 for 1 and 2, and 30 for 3. Footprint 3 leaves the anchors untouched, and
  // any other value leaves all three columns as they were.
  switch (footprint) {
    case 0:
      BuildingKindAnchorX[row] = 0;
      BuildingKindAnchorY[row] = 0;
      BuildingKindTop[row] = height - 15;
      break;
    case 1:
    case 2:
      BuildingKindAnchorX[row] = footprint == 1 ? -15 : 15;
      BuildingKindAnchorY[row] = 0;
      BuildingKindTop[row] = height - 20;
      break;
    case 3:
      BuildingKindTop[row] = height - 30;
      break;
    default:
      break;
  }
  // Rounds down to a ten and adds 9, so a positive value always ends in 9: 5 becomes 9, 25 becomes
  // 29 and 30 becomes 39. Zero and negative values stay as they are.
  if (BuildingKindStageTicks[row] > 0) BuildingKindStageTicks[row] = BuildingKindStageTicks[row] / 10 * 10 + 9;
  BuildingKindCount = row + 1;
}

// Expects two rows for each kind, in order. The first gives the values of level 0; the second
// gives the far end, from which levels 1 to 4 are interpolated. The kind must already be
// registered, since its row is looked up by id.
void GameMain::AddTableERow(int32_t kindId, int32_t points, int32_t b0, int32_t b1, int32_t b2, int32_t b3,
                            int32_t second, int32_t e0, int32_t e1, int32_t e2, int32_t e3) {
  const int32_t k = BuildingKindRowOfId[kindId];
  // This counter alone tells the first row from the second, which is why InitMasterData clears it
  // before registering again.
  const int32_t n = TableERowsOfKind[k] + 1;
  TableERowsOfKind[k] = static_cast<int8_t>(n);
  const int32_t bonus[4] = {b0, b1, b2, b3};
  const int32_t extra[4] = {e0, e1, e2, e3};
  if (n == 1) {
    TableEGridA[k][0] = points;
    TableEGridB[k][0] = second;
    for (int32_t p = 0; p < 4; ++p) {
      TableEParamBonus[k][p][0] = static_cast<int16_t>(bonus[p]);
      TableEExtraBonus[k][p][0] = static_cast<int8_t>(extra[p]);
    }
  } else if (n == 2) {
    const MasterDataSet& set = InstalledMasterData();
    const std::array<int32_t, 4> wa = set.weightsA;
    const std::array<int32_t, 4> wb = set.weightsB;
    // Level j uses weight j - 1. Level 0 is only read here, so each level is worked out from the
    // same base and rounding does not build up from one level to the next.
    for (int32_t j = 1; j <= 4; ++j) {
      const int32_t w = wa[j - 1];
      const int32_t v = wb[j - 1];
      // Multiplies before dividing, to keep the percentage exact until the end. With 100 at level
      // 0, 250 in the second row and a weight of 35, 35 * 150 / 100 is 52, which makes 152 and is
      // cut to 150 below.
      int32_t a = rt::AddWrap(rt::MulWrap(w, rt::SubWrap(points, TableEGridA[k][0])) / 100, TableEGridA[k][0]);
      // Results of 9 or less are kept exactly, since cutting them to tens would turn them into 0.
      if (a > 9) a = a / 10 * 10;
      TableEGridA[k][j] = a;
      // Uses the second set of weights, as the bonuses below do, and does not round to tens: 10
      // and 30 with a weight of 35 give 17.
      TableEGridB[k][j] = rt::AddWrap(rt::MulWrap(v, rt::SubWrap(second, TableEGridB[k][0])) / 100, TableEGridB[k][0]);
      for (int32_t p = 0; p < 4; ++p) {
        const int32_t b0v = TableEParamBonus[k][p][0];
        TableEParamBonus[k][p][j] = static_cast<int16_t>(b0v + rt::MulWrap(v, bonus[p] - b0v) / 100);
        const int32_t e0v = TableEExtraBonus[k][p][0];
        TableEExtraBonus[k][p][j] = static_cast<int8_t>(e0v + rt::MulWrap(v, extra[p] - e0v) / 100);
      }
    }
  } else {
    // Further rows of a kind change no level; the values from the first two stay.
    DebugLog(rt::String("kind levels: kind id ") + rt::String(std::to_string(kindId).c_str()) +
             " registered more than twice; ignored");
  }
}

void GameMain::AddTableCRow(int32_t id, const rt::String& textKey, int32_t totalBonus, int32_t amount, int32_t k0,
                            int32_t k1, int32_t k2, int32_t k3) {
  const int32_t row = TableCCount;
  // LoadMap finds its flagged rows through this lookup, so the table must be complete before a map
  // is loaded.
  TableCRowOfId[id] = row;
  TableCId[row] = id;
  TableCTextKey[row] = textKey;
  TableCTotalBonus[row] = totalBonus;
  TableCAmount[row] = amount;
  const int32_t kinds[4] = {k0, k1, k2, k3};
  for (int32_t i = 0; i < 4; ++i) TableCQuad[row][i] = static_cast<int16_t>(kinds[i]);
  TableCCount = row + 1;
}

void GameMain::AddRole(int32_t id, const rt::String& textKey, int32_t grade, int32_t r0, int32_t r1, int32_t r2,
                       int32_t r3, int32_t v0, int32_t v1, int32_t v2, int32_t v3) {
  const int32_t row = RoleCount;
  RoleRowOfId[id] = row;
  RoleId[row] = id;
  RoleTextKey[row] = textKey;
  RoleGrade[row] = static_cast<int8_t>(grade);
  const int32_t req[4] = {r0, r1, r2, r3};
  const int32_t val[4] = {v0, v1, v2, v3};
  // Requirements and values are stored in eight bits, so the data must stay within -128 to 127.
  for (int32_t i = 0; i < 4; ++i) RoleRequirements[row][i] = static_cast<int8_t>(req[i]);
  for (int32_t i = 0; i < 4; ++i) RoleQuadB[row][i] = static_cast<int8_t>(val[i]);
  RoleCount = row + 1;
}

void GameMain::AddCharacter(int32_t id, const rt::String& nameKey, int32_t type, int32_t value, int32_t icon,
                            int32_t body, int32_t baseValue, int8_t p0, int8_t p1, int8_t p2, int8_t p3) {
  const int32_t row = CharacterCount;
  CharacterRowOfId[id] = static_cast<int16_t>(row);
  CharacterId[row] = id;
  // The name is looked up now and stored as finished text, while the other registrars store the
  // text key.
  CharacterName[row] = GetText(nameKey) + Text(texts::CharacterNameSuffix);
  CharacterType[row] = static_cast<int8_t>(type);
  CharacterValue[row] = static_cast<int16_t>(value);
  CharacterIcon[row] = static_cast<int16_t>(icon);
  CharacterBody[row] = static_cast<int8_t>(body);
  CharacterBaseValue[row] = static_cast<int8_t>(baseValue);
  const int8_t params[4] = {p0, p1, p2, p3};
  // Both copies start out equal; the base copy keeps the registered values apart from the working
  // one.
  for (int32_t i = 0; i < 4; ++i) {
    CharacterBaseParams[row][i] = params[i];
    CharacterParams[row][i] = params[i];
  }
  // Registering again puts these two columns back to their starting values, whatever they held
  // before.
  CharacterState[row] = 2;
  CharacterActor[row] = -1;
  CharacterCount = row + 1;
}

void GameMain::AddTableGRow(int32_t id, const rt::String& textKey, int32_t spare, int32_t walkerValue,
                            int32_t compositeBonus) {
  const int32_t row = TableGCount;
  TableGRowOfId[id] = row;
  TableGId[row] = id;
  TableGTextKey[row] = textKey;
  TableGSpare[row] = spare;
  TableGWalkerValue[row] = walkerValue;
  TableGCompositeBonus[row] = compositeBonus;
  TableGCount = row + 1;
}

void GameMain::AddParamBonus(int32_t id, const rt::String& textKey, int32_t badge, int32_t b0, int32_t b1, int32_t b2,
                             int32_t b3) {
  const int32_t row = ParamBonusCount;
  ParamBonusRowOfId[id] = row;
  ParamBonusId[row] = id;
  ParamBonusTextKey[row] = textKey;
  ParamBonusBadge[row] = badge;
  const int32_t bonus[4] = {b0, b1, b2, b3};
  for (int32_t i = 0; i < 4; ++i) ParamBonusValues[row][i] = bonus[i];
  ParamBonusCount = row + 1;
}

void GameMain::AddTableIRow(int32_t id, int32_t unlock, const rt::String& textKey, int32_t unlockStage, int32_t icon,
                            int32_t target, int32_t spare, int32_t q0, int32_t q1, int32_t q2, int32_t q3,
                            const rt::String& textKey2) {
  const int32_t row = TableICount;
  // Both the row and the id are stored in eight bits, so neither may exceed 127.
  TableIRowOfId[id] = static_cast<int8_t>(row);
  TableIId[row] = static_cast<int8_t>(id);
  TableIUnlock[row] = static_cast<int8_t>(unlock);
  TableITextKey[row] = textKey;
  TableIUnlockStage[row] = static_cast<int8_t>(unlockStage);
  TableIIcon[row] = static_cast<int8_t>(icon);
  TableITarget[row] = static_cast<int8_t>(target);
  TableISpare[row] = static_cast<int8_t>(spare);
  const int32_t quad[4] = {q0, q1, q2, q3};
  for (int32_t i = 0; i < 4; ++i) TableIQuad[row][i] = static_cast<int16_t>(quad[i]);
  TableITextKey2[row] = textKey2;
  TableICount = row + 1;
}

void GameMain::AddTableJRow(int32_t id, int32_t unlock, const rt::String& textKey, int32_t cappedValue, int32_t spare,
                            int32_t face, int32_t body, int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t b0,
                            int32_t b1, int32_t b2, int32_t b3, const rt::String& textKey2,
                            const rt::String& textKey3) {
  const int32_t row = TableJCount;
  TableJRowOfId[id] = row;
  TableJId[row] = id;
  // LoadMap reads this column: from 2 upward it sets the row's TableJState to 3.
  TableJUnlock[row] = unlock;
  TableJTextKey[row] = textKey;
  TableJCappedValue[row] = cappedValue;
  TableJSpare[row] = spare;
  TableJFace[row] = face;
  TableJBody[row] = body;
  const int32_t qa[4] = {a0, a1, a2, a3};
  const int32_t qb[4] = {b0, b1, b2, b3};
  for (int32_t i = 0; i < 4; ++i) TableJQuadA[row][i] = qa[i];
  for (int32_t i = 0; i < 4; ++i) TableJQuadB[row][i] = qb[i];
  TableJTextKey2[row] = textKey2;
  TableJTextKey3[row] = textKey3;
  TableJCount = row + 1;
}

// The row number is the frame number. InitMasterData moves the count to the start of each group
// beforehand, so rows land at fixed numbers.
void GameMain::AddSpriteFrame(const std::array<int32_t, 15>& values) {
  const int32_t row = SpriteFrameCount;
  for (int32_t i = 0; i < 15; ++i) SpriteFrameRows[row][i] = static_cast<int16_t>(values[i]);
  SpriteFrameCount = row + 1;
}

void GameMain::AddTableLRow(int16_t kind, int16_t f1, int16_t f2, int16_t f3, int16_t f4, int16_t f5, int16_t f6,
                            int16_t f7) {
  const int32_t row = TableLCount;
  TableLKind[row] = kind;
  TableLField01[row] = f1;
  TableLField02[row] = f2;
  TableLField03[row] = f3;
  TableLField04[row] = f4;
  TableLField05[row] = f5;
  TableLField06[row] = f6;
  TableLField07[row] = f7;
  TableLCount = row + 1;
}

// The arrays must already exist, as after InitializeRecord, because this method fills them but
// does not create them.
void GameMain::InitMasterData() {
  const MasterDataSet& set = InstalledMasterData();
  for (int32_t i = 0; i < BuildingName.Length(); ++i) BuildingName[i] = rt::String::Empty();
  for (int32_t i = 0; i < RoleTableField08.Length(); ++i) RoleTableField08[i] = -1;
  for (int32_t i = 0; i < RoleTableField10.Length(); ++i) RoleTableField10[i] = -1;
  for (int32_t i = 0; i < ProgressField14.Length(); ++i) ProgressField14[i] = -10000;
  // The boot scene runs this again when the game starts over in the same process (after a
  // transfer): the tables are registered anew, not appended to.
  LabelCount = 0;
  RoleCount = 0;
  CharacterCount = 0;
  TableGCount = 0;
  ParamBonusCount = 0;
  TableICount = 0;
  TableJCount = 0;
  SpriteFrameCount = 0;
  // Without this, the first level row of a kind would count as its third on a second run, and the
  // new data would be ignored.
  for (int32_t i = 0; i < TableERowsOfKind.Length(); ++i) TableERowsOfKind[i] = 0;

  const bool base = IsBaseLanguage();
  const auto label = [](const LabelRow& r) { AddLabel(r.flag, Key(r.textKey), r.x, r.y, r.width); };
  RegisterAll("labels", base ? set.labelsBase : set.labelsOther, label);
  // Wrapped in a list of one so that it takes the same path; it gets the highest label row because
  // it is registered last.
  RegisterAll("labels (last)", std::vector<LabelRow>{base ? set.lastLabelBase : set.lastLabelOther}, label);

  BuildingKindCount = 0;
  RegisterAll("building kinds", set.kinds, [](const BuildingKindRow& r) {
    AddBuildingKind(r.id, Key(r.textKey), r.price, r.unlockStage, r.icon, r.upkeep, r.counted, r.spare, r.kindClass,
                    r.spriteId, r.upkeepCategory, r.width, r.height, r.footprint, r.stageTicks, r.quad[0], r.quad[1],
                    r.quad[2], r.quad[3]);
  });
  // Must come after the registrations, since AddBuildingKind sets this column to 1 for every kind.
  BuildingKindAvailable[BuildingKindRowOfId[9]] = 2;

  TableCCount = 0;
  RegisterAll("TableC", set.tableC, [](const TableCRow& r) {
    AddTableCRow(r.id, Key(r.textKey), r.totalBonus, r.amount, r.kinds[0], r.kinds[1], r.kinds[2], r.kinds[3]);
  });

  RegisterAll("roles", set.roles, [](const RoleRow& r) {
    AddRole(r.id, Key(r.textKey), r.grade, r.requirements[0], r.requirements[1], r.requirements[2], r.requirements[3],
            r.values[0], r.values[1], r.values[2], r.values[3]);
  });
  RoleTableField06[0] = 1;

  // Comes after the building kinds because each row is attached through its kind id. The order
  // within the list decides which row of a kind is level 0.
  RegisterAll("kind levels", set.kindLevels, [](const KindLevelRow& r) {
    AddTableERow(r.kindId, r.points, r.bonus[0], r.bonus[1], r.bonus[2], r.bonus[3], r.second, r.extra[0], r.extra[1],
                 r.extra[2], r.extra[3]);
  });

  RegisterAll("characters", set.characters, [](const CharacterRow& r) {
    AddCharacter(r.id, Key(r.nameKey), r.type, r.value, r.icon, r.body, r.baseValue, static_cast<int8_t>(r.params[0]),
                 static_cast<int8_t>(r.params[1]), static_cast<int8_t>(r.params[2]), static_cast<int8_t>(r.params[3]));
  });
  // The six characters that start with a role: character id, role id.
  static constexpr int32_t startingRoles[6][2] = {{2, 35}, {3, 20}, {5, 40}, {11, 38}, {12, 66}, {92, 50}};
  // Stores the table row of the role, not its id, so both the roles and the characters must be
  // registered by now.
  for (const auto& pair : startingRoles)
    CharacterFlag[CharacterRowOfId[pair[0]]] = static_cast<int8_t>(RoleRowOfId[pair[1]]);

  RegisterAll("TableG", set.tableG,
              [](const TableGRow& r) { AddTableGRow(r.id, Key(r.textKey), r.spare, r.walkerValue, r.compositeBonus); });
  RegisterAll("param bonus", set.paramBonus, [](const ParamBonusRow& r) {
    AddParamBonus(r.id, Key(r.textKey), r.badge, r.bonus[0], r.bonus[1], r.bonus[2], r.bonus[3]);
  });
  RegisterAll("TableI", set.tableI, [](const TableIRow& r) {
    AddTableIRow(r.id, r.unlock, Key(r.textKey), r.unlockStage, r.icon, r.target, r.spare, r.quad[0], r.quad[1],
                 r.quad[2], r.quad[3], Key(r.textKey2));
  });
  RegisterAll("TableJ", set.tableJ, [](const TableJRow& r) {
    AddTableJRow(r.id, r.unlock, Key(r.textKey), r.cappedValue, r.spare, r.face, r.body, r.quadA[0], r.quadA[1],
                 r.quadA[2], r.quadA[3], r.quadB[0], r.quadB[1], r.quadB[2], r.quadB[3], Key(r.textKey2),
                 Key(r.textKey3));
  });

  // Groups start at fixed frame numbers whatever their size: if group 1 has ten rows it fills
  // frames 16 to 25, and group 2 still starts at 90. A group longer than its space would have its
  // last rows overwritten by the next. Group 0 relies on the count having been set to 0 above.
  for (size_t g = 0; g < set.frameGroups.size(); ++g) {
    if (g >= SpriteFrameGroupStarts.size()) rt::ThrowIndexOutOfRange();  // more groups than the table has
    if (g > 0) SpriteFrameCount = SpriteFrameGroupStarts[g];
    RegisterAll("sprite frames", set.frameGroups[g], [](const SpriteFrameRow& r) { AddSpriteFrame(r.values); });
  }

  TableMCount = 0;
  // This table has no registrar of its own; the count is raised after both keys are written, as
  // elsewhere.
  RegisterAll("TableM", set.tableM, [](const TableMRow& r) {
    TableMTextKey[TableMCount] = Key(r.textKey);
    TableMTextKey2[TableMCount] = Key(r.textKey2);
    TableMCount = TableMCount + 1;
  });

  // Has to stay last, because LoadMap reads the kinds, TableC and TableJ. When the game is not
  // running, the caller loads a map itself, as CheckMapStarts does.
  if (GameRunning == 1) LoadMap(0);
}

}  // namespace game
