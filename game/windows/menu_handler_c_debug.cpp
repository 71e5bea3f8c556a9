// The developer states of handler C: the debug menu (99) with its unlocks, cheats and events,
// the viewers 95 to 98, the position tweak, and the map and building dump.
#include <string>

#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/menu_handler_c.h"
#include "runtime/intmath.h"

namespace game {
namespace handler_c {

using G = GameMain;
using K = Keys;

namespace {

// Fixed notices that need no walker (0 to 10) and the two walker notices with walker 0.
constexpr int32_t kEvent11Params[kEvent11ParamCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 27, 29};
// Town news sub-cases: the town cases, the walker cases and the milestones (about slot 0).
constexpr int32_t kEvent8Params[kEvent8ParamCount] = {4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                                      18, 19, 20, 21, 22, 26, 53, 56, 59, 60, 61, 63, 65, 66,
                                                      67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80};

// GameRunning while the position tweak runs (99) and before it.
int32_t RunningBeforeTweak = 0;

// Handles a value that has left the range 0 to n - 1 by a single step: Wrap(-1, 11) is 10 and
// Wrap(11, 11) is 0. It is not a general modulo, since 13 would also become 0.
int32_t Wrap(int32_t v, int32_t n) { return v < 0 ? n - 1 : v >= n ? 0 : v; }

// LEFT -1, RIGHT +1 by repeat, 0 when neither.
int32_t Step(Keys& keys) {
  // Both keys in one frame cancel to 0, which callers treat as no step.
  int32_t d = 0;
  if (keys.Repeat(K::kLeft)) d -= 1;
  if (keys.Repeat(K::kRight)) d += 1;
  return d;
}

// Page0 keeps the mode within 0 to 3, one for each case: building kinds with their counts, roles,
// kinds at stage 1 or 2, and the flags of active actors.
void Unlock(int32_t mode) {
  switch (mode) {
    case 0:
      for (int32_t k = 0; k < G::BuildingKindCount; ++k) {
        // Kinds at stage 0 or below stay locked; this mode advances those already under way.
        if (G::BuildingKindUnlockStage[k] <= 0) continue;
        if (G::BuildingKindUnlockStage[k] < 3) G::BuildingKindUnlockStage[k] = 3;
        // A negative count is left as it is, just as KindList declines to raise one.
        if (G::BuildingKindPlacedCount[k] < 0) continue;
        int32_t v = G::BuildingKindPlacedCount[k] + 5;
        const int32_t count = G::BuildingKindCounts[G::BuildingKindId[k]];
        // Caps the count so that it and the buildings already counted come to 99 at most. With 10
        // buildings and a count of 87, v is 92, the sum 102 is too high, and v becomes 89.
        if (count + v > 99) v = 99 - count;
        G::BuildingKindPlacedCount[k] = static_cast<int8_t>(v);
      }
      break;
    case 1:
      for (int32_t r = 0; r < G::RoleCount; ++r) {
        if (G::RoleTableField06[r] >= 1) continue;
        G::RoleTableField06[r] = 1;
        // Values of 2 and above are kept, so a role's progress in this field is not lowered.
        if (G::RoleTableField09[r] < 2) G::RoleTableField09[r] = 1;
      }
      break;
    case 2:
      for (int32_t k = 0; k < G::BuildingKindCount; ++k) {
        // Limiting this to stages 1 and 2 keeps a kind already at stage 3 from being set back to
        // 2.
        if (G::BuildingKindUnlockStage[k] != 1 && G::BuildingKindUnlockStage[k] != 2) continue;
        G::BuildingKindFlagA[k] = 1;
        G::BuildingKindUnlockStage[k] = 2;
      }
      break;
    case 3:
      for (int32_t a = 0; a < G::ActorHighWater; ++a) {
        if (G::ActorActive[a] != 1) continue;
        rt::Array<int8_t> flags = G::ActorsField36[a];
        // Starts at 1, so element 0 is left as it was.
        for (int32_t j = 1; j < flags.Length(); ++j) flags[j] = 1;
      }
      break;
    default:
      break;
  }
}

// Page0 keeps the mode within 0 to 7. Some modes add to a value and others replace it: mode 1 adds
// 10000 to the money, while mode 6 sets it to -999 whatever it was.
void Cheat(int32_t mode) {
  switch (mode) {
    case 0:
      G::Money = rt::AddWrap(G::Money, 50000);
      // The chained assignment gives both arrays 999, so the four entries of ProgressField41 end
      // up equal to those of ProgressField42.
      for (int32_t k = 0; k < 4; ++k) G::ProgressField41[k] = G::ProgressField42[k] = 999;
      break;
    case 1: G::Money = rt::AddWrap(G::Money, 10000); break;
    case 2:
      for (int32_t k = 0; k < 4; ++k) G::ProgressField41[k] = rt::AddWrap(G::ProgressField41[k], 50);
      break;
    case 3:
      for (int32_t i = 0; i < G::TableICount; ++i)
        if (G::TableIUnlock[i] > 0) G::TableIField01[i] = 99;
      break;
    case 4:
      for (int32_t a = 0; a < G::ActorHighWater; ++a)
        if (G::ActorActive[a] > 0) G::ActorBonusRow[a] = 0;
      break;
    case 5:
      for (int32_t k = 0; k < 4; ++k) G::ProgressField41[k] = 0;
      break;
    case 6: G::Money = -999; break;
    case 7: G::DebugBonus = rt::AddWrap(G::DebugBonus, 200); break;
    default: break;
  }
  Log(rt::String(("debug: cheat " + std::to_string(mode) + ", money " + std::to_string(G::Money)).c_str()));
}

// Fills MenuEntries in three passes, class 5 first, then class 2, then the rest, with kinds at
// stage 0 or below left out. Unlocked kinds 0, 1, 2 of classes 2, 5, 1 are listed as 1, 0, 2.
// KindList then browses the result through ListTop.
void ListKindsForDebug() {
  G::MenuEntryCount = 0;
  auto add = [](int32_t k) {
    G::MenuEntries[G::MenuEntryCount] = k;
    G::MenuEntryCount = G::MenuEntryCount + 1;
  };
  for (int32_t k = 0; k < G::BuildingKindCount; ++k)
    if (G::BuildingKindUnlockStage[k] > 0 && G::BuildingKindClass[k] == 5) add(k);
  for (int32_t k = 0; k < G::BuildingKindCount; ++k)
    if (G::BuildingKindUnlockStage[k] > 0 && G::BuildingKindClass[k] == 2) add(k);
  for (int32_t k = 0; k < G::BuildingKindCount; ++k) {
    const int32_t c = G::BuildingKindClass[k];
    if (G::BuildingKindUnlockStage[k] > 0 && c != 5 && c != 2) add(k);
  }
  G::MenuField13 = G::MenuField14 = G::ListTop = G::ListCursor = 0;
  G::SetMenu(MenuWindow::kKindInspector);
}

// LEFT and RIGHT change the row's value and SELECT acts on it. The change comes first, so pressing
// both in one frame acts on the new value.
void Page0(Keys& keys, int32_t row) {
  const int32_t d = Step(keys);
  if (d != 0) {
    // Adding LabelCount before the remainder keeps the result from going negative: with 5 labels,
    // LEFT from 0 gives Rem(4, 5) = 4. The test for an empty list avoids a division by zero.
    if (row == 0) G::Const388 = G::LabelCount <= 0 ? 0 : rt::Rem(G::Const388 + d + G::LabelCount, G::LabelCount);
    // The two values are switches, so LEFT and RIGHT do the same. These rows use slots 0 and 1,
    // whereas rows 3 and 4 below use the slot of their own number.
    if (row == 1 || row == 2) G::DrawConstants10[row - 1] = (G::DrawConstants10[row - 1] + 1) % 2;
    if (row == 3 || row == 4) G::DrawConstants10[row] = Wrap(G::DrawConstants10[row] + d, 11) ;
    if (row == 5) G::DebugUnlockMode = rt::Rem(G::DebugUnlockMode + d + 4, 4);
    if (row == 6) G::DebugCheatMode = rt::Rem(G::DebugCheatMode + d + 8, 8);
  }
  if (!keys.Pressed(K::kSelect)) return;
  switch (row) {
    case 0:
      G::DebugLabelA = 0;
      G::DebugLabelB = 1;
      break;
    case 3: {
      const int32_t number = G::DrawConstants10[3];
      if (G::SystemInts[0] == 0) G::SystemInts[0] = 3;
      // Has to follow the line above: choosing 10 leaves SystemInts[0] at 0 even if it was 0
      // before, and other numbers make sure it is not 0.
      if (number == 10) G::SystemInts[0] = 0;
      G::CurrentBgm = number;
      G::PlaySound(0, number);
      break;
    }
    case 4:
      if (G::SystemInts[1] == 0) G::SystemInts[1] = 3;
      if (G::DrawConstants10[4] == 10) G::SystemInts[1] = 0;
      break;
    case 5: Unlock(G::DebugUnlockMode); break;
    case 6: Cheat(G::DebugCheatMode); break;
    case 7: G::QueueEvent(4, 0, 0); break;
    case 8: ListKindsForDebug(); break;
    case 9:
      G::SetMenu(MenuWindow::kObjectGallery);
      // SpriteViewer uses the same field for its own row. Without the reset it would start with
      // this menu's row 9.
      G::ConstantsField01 = 0;
      break;
    case 10:
      // Lists the characters in index order, which lets CharacterPlacement read its choice from
      // MenuEntries[ListTop].
      for (int32_t i = 0; i < G::CharacterCount; ++i) G::MenuEntries[i] = i;
      G::MenuEntryCount = G::CharacterCount;
      G::SetMenu(MenuWindow::kCharacterInspector);
      G::ListTop = 0;
      break;
    case 11:
      // If the tweak is already running, the saved value is kept. Saving 99 over it would leave
      // PositionTweak with no earlier state to return to.
      if (G::GameRunning != 99) RunningBeforeTweak = G::GameRunning;
      G::GameRunning = 99;
      G::SetMenu(MenuWindow::kNone);
      break;
    default: break;
  }
  // These rows go back to the saved state after a SELECT. Rows 3 and 4 stay in the menu so that
  // further numbers can be tried, and rows 8 to 11 have chosen their own state above.
  if (row == 0 || row == 1 || row == 2 || row == 5 || row == 6 || row == 7) G::MenuState = G::SavedMenuState;
}

// SELECT is the one key used here. Rows that do not return early end in the shared SetMenu(kNone)
// below, including those without a case.
void Page1(Keys& keys, int32_t row) {
  if (!keys.Pressed(K::kSelect)) return;
  switch (row) {
    case 0: G::ProfileField10 = 1; break;
    case 1: G::QueueEvent(5, 0, 0); break;
    case 2: G::QueueEvent(20, 0, 0); break;
    case 3:
      for (int32_t j = 0; j < G::TableJCount; ++j) G::TableJUnlock[j] = 2;
      break;
    case 4:
      for (int32_t i = 0; i < G::TableCCount; ++i) G::MapFlagsA[i] = 1;
      break;
    case 5:
      // Goes further than Unlock's mode 1, which passes over roles already at 1 or more; here
      // RoleTableField09 is raised for those too.
      for (int32_t r = 0; r < G::RoleCount; ++r) {
        G::RoleTableField06[r] = 1;
        if (G::RoleTableField09[r] < 2) G::RoleTableField09[r] = 1;
      }
      break;
    case 6: G::QueueEvent(10, 0, 0); break;
    case 7: G::QueueEvent(14, 0, 0); break;
    case 8:
      G::ListTop = 0;
      G::SetMenu(MenuWindow::kGridInspector);
      // Leaving here is needed because the shared close at the end would replace the window just
      // opened.
      return;
    case 10: DumpMapAndBuildings(); break;
    case 11: G::DebugFlag = G::DebugFlag == 0 ? 1 : 0; break;
    default: break;
  }
  G::SetMenu(MenuWindow::kNone);
}

// LEFT and RIGHT change the row's value. SELECT has an effect on rows 0 to 2, where it queues an
// event and closes the menu.
void Page2(Keys& keys, int32_t row) {
  const int32_t d = Step(keys);
  switch (row) {
    case 0:
      // Stops at 0 on the way down and has no upper limit here.
      if (d != 0) G::MenuField22 = G::MenuField22 + d < 0 ? 0 : G::MenuField22 + d;
      if (keys.Pressed(K::kSelect)) {
        G::QueueEvent(9, G::MenuField22, 0);
        G::SetMenu(MenuWindow::kNone);
      }
      break;
    case 1:
      // The pick is a position in the list, not the value sent. LEFT from 0 gives position 12, so
      // SELECT queues 29.
      if (d != 0) G::DebugEventPick = rt::Rem(G::DebugEventPick + d + kEvent11ParamCount, kEvent11ParamCount);
      if (keys.Pressed(K::kSelect)) {
        G::QueueEvent(11, kEvent11Params[G::DebugEventPick], 0);
        G::SetMenu(MenuWindow::kNone);
      }
      break;
    case 2:
      // Works like the row above over 42 entries: LEFT from 0 gives position 41, whose value is
      // 80.
      if (d != 0) G::MenuField23 = rt::Rem(G::MenuField23 + d + kEvent8ParamCount, kEvent8ParamCount);
      if (keys.Pressed(K::kSelect)) {
        G::QueueEvent(8, kEvent8Params[G::MenuField23], 0);
        G::SetMenu(MenuWindow::kNone);
      }
      break;
    case 3:
      if (d != 0) G::ConstantsField09 = rt::Rem(G::ConstantsField09 + d + 4, 4);
      break;
    // Changes in steps of two, so an even number of rows stays even and an odd one odd.
    case 9: G::MapRows = G::MapRows + 2 * d; break;
    case 10: G::MapCols = G::MapCols + 2 * d; break;
    default: break;
  }
}

// Writes one layer as the row count, the column count and then pairs of value and run length. Two
// rows by two columns filled with 1 read 2, 2, 1, 4. Cells are taken column by column, and a run
// may carry on from one column into the next.
rt::String Layer(int32_t layer) {
  const rt::String sep = Text(texts::DigitGroupSeparator);
  const int32_t rows = G::MapRows, cols = G::MapCols;
  std::string out = std::to_string(rows) + sep.ToUtf8() + std::to_string(cols);
  int32_t runValue = 0, runCount = 0;
  const std::string s = sep.ToUtf8();
  // The test skips the call made at the first cell, when there is no finished run to write.
  auto flush = [&]() {
    if (runCount > 0) out += s + std::to_string(runValue) + s + std::to_string(runCount);
  };
  for (int32_t c = 0; c < cols; ++c)
    for (int32_t r = 0; r < rows; ++r) {
      // Tile value 3 marks a building and is split over two layers: layer 0 writes 0 for it and
      // layer 1 writes 1 in place of the object. Layer 2 gives the height in either case.
      const bool building = G::TileGrid[r][c] == 3;
      int32_t v = layer == 0 ? (building ? 0 : G::TileGrid[r][c])
                 : layer == 1 ? (building ? 1 : G::ObjectGrid[r][c])
                              : G::HeightGrid[r][c];
      if (runCount > 0 && v == runValue) {
        ++runCount;
      } else {
        flush();
        runValue = v;
        runCount = 1;
      }
    }
  // The loop writes a run when the value changes, so the last run still has to be written here.
  flush();
  return rt::String::FromUtf8(out);
}

// The sprite is found in two steps: BuildingsField04 gives the building's map sprite slot, and
// MapSpritesField01 the value stored for that slot.
void LogBuilding(int32_t s) {
  const int32_t kind = G::BuildingKind[s];
  const int32_t sprite = G::MapSpritesField01[G::BuildingsField04[s]];
  Log(rt::String::FromUtf8("building " + std::to_string(G::BuildingKindId[kind]) + " at " +
                           std::to_string(G::BuildingRow[s]) + "," + std::to_string(G::BuildingCol[s]) + " sprite " +
                           std::to_string(sprite) + " ") +
      G::GetText(G::BuildingKindTextKey[kind]));
}

}  // namespace

const int32_t* DebugEvent11Params() { return kEvent11Params; }
const int32_t* DebugEvent8Params() { return kEvent8Params; }

rt::String MapDumpText() {
  const rt::String sep = Text(texts::MapLayerSeparator);
  return Layer(0) + sep + Layer(1) + sep + Layer(2);
}

// Logs the map first and then the occupied slots in three groups: kinds of class 1, other kinds
// with id 11, and the rest. The conditions exclude one another, so a building appears once.
void DumpMapAndBuildings() {
  Log(MapDumpText());
  for (int32_t s = 0; s < G::BuildingSlots; ++s)
    if (G::BuildingInUse[s] != 0 && G::BuildingKindClass[G::BuildingKind[s]] == 1) LogBuilding(s);
  for (int32_t s = 0; s < G::BuildingSlots; ++s)
    if (G::BuildingInUse[s] != 0 && G::BuildingKindClass[G::BuildingKind[s]] != 1 &&
        G::BuildingKindId[G::BuildingKind[s]] == 11)
      LogBuilding(s);
  for (int32_t s = 0; s < G::BuildingSlots; ++s)
    if (G::BuildingInUse[s] != 0 && G::BuildingKindClass[G::BuildingKind[s]] != 1 &&
        G::BuildingKindId[G::BuildingKind[s]] != 11)
      LogBuilding(s);
}

// MenuField14 is the page, 0 to 2, and ConstantsField01 the row, 0 to 11. The page's handler runs
// after the cursor has moved, so SELECT in the same frame acts on the new row.
void DebugMenu(Keys& keys) {
  if (keys.Repeat(K::kUp)) {
    G::ConstantsField01 = G::ConstantsField01 - 1;
    if (G::ConstantsField01 < 0) {
      // UP from row 0 lands on row 0 of the page before, not on its last row. On page 0 it goes to
      // row 11 of the same page.
      G::ConstantsField01 = 0;
      G::MenuField14 = G::MenuField14 - 1;
      if (G::MenuField14 < 0) {
        G::MenuField14 = 0;
        G::ConstantsField01 = 11;
      }
    }
  }
  if (keys.Repeat(K::kDown)) {
    G::ConstantsField01 = G::ConstantsField01 + 1;
    if (G::ConstantsField01 > 11) {
      G::ConstantsField01 = 0;
      // On the last page DOWN past row 11 stays on page 2 and begins again at row 0.
      G::MenuField14 = G::MenuField14 + 1 > 2 ? 2 : G::MenuField14 + 1;
    }
  }
  // A copy, because Page0 may reset ConstantsField01 while it is still testing the row.
  const int32_t row = G::ConstantsField01;
  if (G::MenuField14 == 0)
    Page0(keys, row);
  else if (G::MenuField14 == 1)
    Page1(keys, row);
  else if (G::MenuField14 == 2)
    Page2(keys, row);
  // Comes last, so the right soft key closes the menu even when a page's action has just set
  // another state.
  if (keys.Pressed(K::kRightSoft)) G::SetMenu(MenuWindow::kNone);
}

void GridViewer(Keys& keys) { Cycle(keys, G::ValueGrid.Length()); }

// UP and DOWN move MenuField14 between 0 and 4 without wrapping, and LEFT and RIGHT go through the
// entries made by ListKindsForDebug. SELECT acts on the kind in ViewField18.
void KindList(Keys& keys) {
  if (keys.Repeat(K::kUp) && G::MenuField14 > 0) G::MenuField14 = G::MenuField14 - 1;
  if (keys.Repeat(K::kDown) && G::MenuField14 < 4) G::MenuField14 = G::MenuField14 + 1;
  Cycle(keys, G::MenuEntryCount);
  if (!keys.Pressed(K::kSelect)) return;
  const int32_t k = G::ViewField18;
  const rt::String name = G::GetText(G::BuildingKindTextKey[k]);
  // The first SELECT opens the kind at stage 3 with a count of 5 and closes the viewer. At stage
  // 3, further ones add 10 and leave it open, so 5 becomes 15. Negative counts are not touched in
  // either branch.
  if (G::BuildingKindUnlockStage[k] <= 2) {
    G::BuildingKindUnlockStage[k] = 3;
    if (G::BuildingKindPlacedCount[k] >= 0) G::BuildingKindPlacedCount[k] = 5;
    G::OpenMessage(0, -1, G::GetTextWith(Text(texts::MenuCDebugKindOpened), name), 0);
    G::SetMenu(MenuWindow::kNone);
  } else if (G::BuildingKindUnlockStage[k] == 3 && G::BuildingKindPlacedCount[k] >= 0) {
    G::BuildingKindPlacedCount[k] = static_cast<int8_t>(G::BuildingKindPlacedCount[k] + 10);
    G::OpenMessage(0, -1, G::GetTextWith(Text(texts::MenuCDebugKindRaised), name), 0);
  }
}

// Puts the chosen character in place of a building whose kind id is 28. It goes through the slots
// in order and stops at the first that works; if none does, the viewer stays open.
void CharacterPlacement(Keys& keys) {
  Cycle(keys, G::MenuEntryCount);
  if (!keys.Pressed(K::kSelect)) return;
  const int32_t character = G::MenuEntries[G::ListTop];
  const int32_t id = G::CharacterId[character];
  for (int32_t s = 0; s < G::BuildingSlots; ++s) {
    if (G::BuildingInUse[s] == 0 || G::BuildingKindId[G::BuildingKind[s]] != 28) continue;
    const int32_t row = G::BuildingRow[s], col = G::BuildingCol[s];
    const int32_t sprite = G::MapSpritesField01[G::BuildingsField04[s]];
    // The result of this first call is tested for its sign alone. A negative one moves on to the
    // next building while the present one is still in place.
    if (G::PlaceBuilding(39, row, col, 2, 0, sprite) < 0) continue;
    G::CharacterTableField01 = id;
    Log(rt::String(("debug: character " + std::to_string(id) + " placed").c_str()));
    // A character in state 3 is not placed, and the old building keeps its slot.
    if (G::CharacterState[character] == 3) continue;
    // The building and its map sprite are released before the second PlaceBuilding call, which
    // uses the same tile.
    G::BuildingInUse[s] = 0;
    G::MapSpriteInUse[G::BuildingsField04[s]] = 0;
    // Six times the tile's figure, worked out before the new building is placed: 100 gives 600.
    // NoticeReader later books the amount from EventsField02 and EventsField03.
    G::EventsField02 = G::GetTileBuildingInfo(row, col) * 6;
    G::EventsField03 = 4;
    G::FreeBuildingSlot = G::PlaceBuilding(39, row, col, 0, 0, sprite);
    // The new building's slot leads to its actor, which the message and the queued event below
    // both need.
    G::FreeActorSlot = G::BuildingsField07[G::FreeBuildingSlot];
    G::SetSlotStatus(0, 25, 0, 50, G::BuildingsField04[G::FreeBuildingSlot]);
    G::OpenMessage(0, G::FreeActorSlot,
                   Text(texts::MenuCDebugPlaced) + G::FormatMoney(Text(texts::MoneyUnit), G::EventsField02), 0);
    G::CharacterTableField01 = 0;
    G::QueueEvent(2, G::FreeActorSlot, 0);
    G::SetMenu(MenuWindow::kNone);
    // Without this return the loop would go on to the next building of this kind and place the
    // character again.
    return;
  }
}

// ConstantsField02 tells where the focus is: 0 is the block of settings, with its row in
// ConstantsField01, and 1 to 7 are the positions below it.
void SpriteViewer(Keys& keys) {
  const int32_t s = G::ConstantsField02;
  if (s == 0) {
    int32_t& row = G::ConstantsField01;
    if (keys.Repeat(K::kUp)) row = row - 1 < 0 ? 4 : row - 1;
    if (keys.Repeat(K::kDown)) {
      row = row + 1;
      // DOWN from row 5 moves the focus out of the settings. The row is held at 5, so UP from
      // position 1 returns to the row that was left.
      if (row > 5) {
        row = 5;
        G::ConstantsField02 = 1;
      }
    }
    const int32_t d = Step(keys);
    if (d == 0) return;
    switch (row) {
      case 0: G::DebugViewSet = G::CapacitiesField03 <= 0 ? 0 : rt::Rem(G::DebugViewSet + d + G::CapacitiesField03, G::CapacitiesField03); break;
      case 1: G::DebugViewItem = G::CapacitiesField01 <= 0 ? 0 : rt::Rem(G::DebugViewItem + d + G::CapacitiesField01, G::CapacitiesField01); break;
      // Moves by 3 around 13 values. As 3 and 13 share no factor, repeated steps reach every
      // value: 0, 3, 6, 9, 12, 2 and so on.
      case 2: G::DebugViewStep = rt::Rem(G::DebugViewStep + 3 * d + 13, 13); break;
      case 3: G::ConstantsField04 = rt::Rem(G::ConstantsField04 + d + 4, 4); break;
      case 4: G::ConstantsField03 = G::ConstantsField03 == 0 ? 1 : 0; break;
      case 5: G::DebugViewToggleB = G::DebugViewToggleB == 0 ? 1 : 0; break;
      default: break;
    }
    return;
  }
  if (keys.Repeat(K::kUp)) G::ConstantsField02 = s - 1;
  if (keys.Repeat(K::kDown) && G::ConstantsField02 < 7) G::ConstantsField02 = G::ConstantsField02 + 1;
  // While the focus is on positions 1 to 5 the counter is put back to 0 every frame; on 6 and 7 it
  // is left to run.
  if (G::ConstantsField02 >= 1 && G::ConstantsField02 <= 5) G::FrameCounter = 0;
}

// Moves the offset by one per key repeat, with UP lowering the Y value. Opposite keys in one frame
// cancel out, and no limit is applied here.
void PositionTweak(Keys& keys) {
  if (keys.Repeat(K::kRight)) G::DebugOffsetX = G::DebugOffsetX + 1;
  if (keys.Repeat(K::kLeft)) G::DebugOffsetX = G::DebugOffsetX - 1;
  if (keys.Repeat(K::kUp)) G::DebugOffsetY = G::DebugOffsetY - 1;
  if (keys.Repeat(K::kDown)) G::DebugOffsetY = G::DebugOffsetY + 1;
  // Left for the state it was entered from: over a running game the map takes its input again.
  if (keys.Pressed(K::kRightSoft)) G::GameRunning = RunningBeforeTweak;
}

}  // namespace handler_c
}  // namespace game
