// States 33 and 37 of handler C: item production and item use with the items' effects.
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/menu_handler_c.h"

namespace game {
namespace handler_c {

using G = GameMain;
using K = Keys;

namespace {

// Takes a table row, not an item id; the two are converted through TableIRowOfId where only the id
// is known.
rt::String ItemName(int32_t row) { return G::GetText(G::TableITextKey[row]); }

// The two draws of a character parameter's raise by its band.
void CharacterRaise(int32_t v, int32_t& a, int32_t& b) {
  // Rand(n) gives 0 to n-1, so the lowest band draws 3 to 7 for a and adds 0 to 4 for b. Because b
  // is built on a, it is never the smaller of the two. From 80 up, both can come out as 0, which
  // the caller treats as an item without effect.
  if (v < 20) {
    a = 3 + G::Rand(5);
    b = a + G::Rand(5);
  } else if (v < 40) {
    a = 2 + G::Rand(4);
    b = a + 1 + G::Rand(4);
  } else if (v < 60) {
    a = 1 + G::Rand(3);
    b = a + G::Rand(3);
  } else if (v < 80) {
    a = 1 + G::Rand(2);
    b = a + G::Rand(2);
  } else {
    a = G::Rand(2);
    b = a + G::Rand(2);
  }
}

// Uses the same bands and ranges as the first draw of CharacterRaise: a value of 45 gains 1 to 3,
// a value of 85 gains 0 or 1.
int32_t KindRaise(int32_t before) {
  if (before < 20) return 3 + G::Rand(5);
  if (before < 40) return 2 + G::Rand(4);
  if (before < 60) return 1 + G::Rand(3);
  if (before < 80) return 1 + G::Rand(2);
  return G::Rand(2);
}

// The sum is formed and capped in 32 bits and only then narrowed to the cell's own type. A cell
// already at 100 stays there, and the callers notice that as an unchanged figure.
template <typename T>
void RaiseCapped(T& cell) {
  int32_t v = cell + 1;
  if (v > 100) v = 100;
  cell = static_cast<T>(v);
}

// Mode 1 aims at the character in FreeActorSlot, mode 2 at a building or its kind. The outcome
// goes back through ItemEffectBefore: a positive value is the figure before the raise, 0 means
// nothing visible changed. UseItem must have set ViewField18 and cleared both effect fields before
// the call.
void ApplyEffect(int32_t id, int32_t mode) {
  const int32_t a = G::FreeActorSlot;
  const int32_t building = G::FreeBuildingSlot;
  const int32_t kind = G::ViewField18;
  if (id >= 1 && id <= 4) {
    const int32_t p = id - 1;
    if (mode == 1) {
      const int32_t c = G::ActorCharacter[a];
      G::ItemEffectBefore = G::GetCharacterParam(c, p);
      // The band is picked from CharacterParams alone, while the figure kept for the result comes
      // from GetCharacterParam.
      const int32_t v = G::CharacterParams[c][p];
      int32_t up = 0, base = 0;
      CharacterRaise(v, up, base);
      // Only a value of exactly 100 is clipped here in the top band: its draw of 1 becomes 0,
      // while 99 can still reach 100.
      if (v + up > 100) up = 100 - v;
      if (G::GetCharacterParam(c, p) + base > 100) base = 100 - G::CharacterBaseParams[c][p];
      G::CharacterBaseParams[c][p] = static_cast<int16_t>(G::CharacterBaseParams[c][p] + base);
      G::CharacterParams[c][p] = static_cast<int16_t>(G::CharacterParams[c][p] + up);
      if (base == 0) G::ItemEffectBefore = 0;
    } else {
      const int32_t before = G::GetKindParam(kind, p);
      G::ItemEffectBefore = before;
      // The step is taken before the raise is stored, so that the two can be compared afterwards.
      // A raise that stays within the same step is still kept in BuildingKindParams, but it is
      // reported as no effect.
      const int32_t step = G::StepBonus(before);
      int32_t v = G::BuildingKindParams[kind][p] + KindRaise(before);
      if (v > 100) v = 100;
      G::BuildingKindParams[kind][p] = static_cast<int8_t>(v);
      if (G::StepBonus(G::GetKindParam(kind, p)) == step) G::ItemEffectBefore = 0;
    }
    return;
  }
  switch (id) {
    case 5: {
      const int32_t row = G::BuildingRow[building], col = G::BuildingCol[building];
      const int32_t before = G::GetTileBuildingInfo(row, col);
      // The figure is read before the cell is raised and computed again afterwards. One point in
      // the cell may not move the computed figure, and then the result is marked as no effect
      // although the point remains.
      G::ItemEffectBefore = before;
      RaiseCapped(G::BuildingsField08[building]);
      if (G::GetTileBuildingInfo(row, col) == before) G::ItemEffectBefore = 0;
      break;
    }
    case 6: {
      const int32_t before = G::GetCompositeValue(a, 0);
      G::ItemEffectBefore = before;
      RaiseCapped(G::ActorsField40[a]);
      if (G::GetCompositeValue(a, 0) == before) G::ItemEffectBefore = 0;
      break;
    }
    case 7: {
      const int32_t before = G::ComputeRank(building);
      G::ItemEffectBefore = before;
      // The cell belongs to the building's kind, not to the slot, so the raise is shared by every
      // building of that kind.
      RaiseCapped(G::BuildingKindTableField01[G::BuildingKind[building]]);
      if (G::ComputeRank(building) == before) G::ItemEffectBefore = 0;
      break;
    }
    case 8:
    case 15: {
      const int32_t c = G::ActorCharacter[a];
      const texts::Key key = id == 8 ? texts::MenuCItemEffect8 : texts::MenuCItemEffect15;
      G::ShowNoticeBox(G::GetTextWith(Text(key), G::CharacterTextKey[c]), MenuWindow::kNone, 0, 14, 3);
      // Set directly, because the test in UseItem that assigns 35 covers ids 1 to 7 only and
      // leaves this value alone.
      G::ItemEffectKind = 34;
      break;
    }
    case 12: {
      const int32_t c = G::ActorCharacter[a];
      G::ItemEffectKind = 59;
      // Holds a week number rather than a flag: used in week 40, it stores 52. The value and icon
      // saved next to it are those of the character at the moment of use.
      G::ValueOverrideActive = G::Week + 12;
      G::ValueOverride = G::CharacterValue[c];
      G::IconOverride = G::CharacterIcon[c];
      G::ShowNoticeBox(G::GetTextWith(Text(texts::MenuCItemEffect12), G::CharacterTextKey[c]), MenuWindow::kNone, 0, 16,
                       3);
      break;
    }
    // Other ids change nothing here, so ItemEffectKind keeps the -1 that UseItem gave it.
    default:
      break;
  }
}

// Checks come first, then the item is taken from stock, the effect applied and the result window
// prepared. The mode is the list's MenuCursor, 1 for a character and 2 for a building.
void UseItem(int32_t row, int32_t mode) {
  if (G::TableIField01[row] < 1) return;
  G::SaveListPosition(MenuWindow::kItemList);
  const int32_t target = G::TableITarget[row];
  // Target 0 is refused for buildings and target 1 for characters; any other value passes in both
  // modes. The check precedes the stock change, so a refused item is not used up.
  if ((mode == 2 && target == 0) || (mode == 1 && target == 1)) {
    const texts::Key key = mode == 2 ? texts::MenuCWrongTargetBuilding : texts::MenuCWrongTargetCharacter;
    G::ShowNotice(G::GetTextWith(Text(key), ItemName(row)), MenuWindow::kItemList);
    return;
  }
  G::TableIField01[row] = static_cast<int8_t>(G::TableIField01[row] - 1);
  // ApplyEffect reads this field as the building kind, so it has to be filled before the call.
  G::ViewField18 = G::BuildingKind[G::FreeBuildingSlot];
  G::EventsField07 = 0;
  G::SwapImage(4, 0);
  // ApplyEffect writes these two only for some ids. Without the reset, a result left from an
  // earlier item would be shown for this one.
  G::ItemEffectBefore = 0;
  G::ItemEffectKind = -1;
  const int32_t id = G::TableIId[row];
  ApplyEffect(id, mode);
  if (id >= 1 && id <= 7 && G::ItemEffectBefore > 0) G::ItemEffectKind = 35;
  if (mode == 1) {
    G::MenuField13 = 3;
    G::EventsField13 = 3;
  } else if (mode == 2) {
    G::MenuField13 = 4;
    G::EventsField10 = G::ViewField18;
    G::EventsField13 = 3;
  }
  // Item 5 raises a building even when used in mode 1, so the character setting made above is
  // replaced by the building one. In mode 2 this repeats the same values.
  if (id == 5) {
    G::MenuField13 = 4;
    G::EventsField10 = G::ViewField18;
  }
  G::TickCount = 0;
  G::SetMenu(MenuWindow::kItemResult);
}

}  // namespace

// Scans from the last resource down, so with resources 1 and 3 both short it returns 3. The result
// -1 means that all four amounts are covered.
int32_t ShortResource(int32_t row) {
  for (int32_t k = 3; k >= 0; --k)
    if (G::TableIQuad[row][k] > G::ProgressField41[k]) return k;
  return -1;
}

namespace {

void InProductionNotice(MenuWindow returnTo) {
  // Progress 45 of 150 gives 30 percent. The zero test guards the division, and the notice names
  // the item in production, not the one just chosen.
  const int32_t percent = G::ProgressField28 == 0 ? 0 : G::ProgressField27 * 100 / G::ProgressField28;
  G::ShowNotice(G::GetTextWith(Text(texts::MenuCInProduction), Args({ItemName(G::ProgressField29), Number(percent)})),
                returnTo);
}

}  // namespace

void StartProduction(int32_t row, MenuWindow returnTo) {
  // A running production is shown, not overwritten: starting over it would lose its cost.
  if (G::ProgressField27 >= 1) {
    InProductionNotice(returnTo);
    return;
  }
  // The refusals run in a fixed order: running production, missing resource, full stock. Each
  // returns before anything is spent.
  const int32_t k = ShortResource(row);
  if (k >= 0) {
    G::ShowNotice(G::GetTextWith(Text(texts::MenuCResourceShort), G::GetText(G::MenuItemsField03[k])), G::Menu());
    return;
  }
  // A stock of 98 may still start, since the finished item brings it to 99, the same limit the
  // contest rewards keep.
  if (G::TableIField01[row] > 98) {
    OpenMessageWindow(59);
    return;
  }
  // ShortResource has already found every amount covered, so no resource falls below zero here.
  for (int32_t i = 0; i < 4; ++i) G::ProgressField41[i] = G::ProgressField41[i] - G::TableIQuad[row][i];
  G::ItemRow = row;
  G::ProgressField29 = row;
  // Progress starts at 1, not 0, because the test at the top of this function takes anything below
  // 1 as idle. The 150 is the total that the percentage is measured against.
  G::ProgressField27 = 1;
  G::ProgressField28 = 150;
  G::OpenMessage(0, -1, G::GetTextWith(Text(texts::MenuCProductionStarted), ItemName(row)), 0);
  G::InputBlocked = 0;
  G::SetMenu(MenuWindow::kNone);
  G::NoticeParam = 0;
}

// Moving to another entry restarts TickCount. Select produces only while MenuCursor is 0.
void ItemProduction(Keys& keys) {
  if (Cycle(keys, G::TableIField03)) G::TickCount = 0;
  if (keys.Pressed(K::kRightSoft)) {
    G::SetMenu(MenuWindow::kNone);
    G::NoticeParam = 0;
    return;
  }
  if (!keys.Pressed(K::kSelect) || G::MenuCursor != 0) return;
  StartProduction(G::TableIField04[G::ListTop], MenuWindow::kItemProduction);
}

void ItemList(Keys& keys) {
  const int32_t n = G::TableIField03;
  PagedList(keys, n, G::MenuCursor == 0 ? 5 : 6);
  // In the production view, left and right flip ListTop between 0 and 1; in the two use views they
  // have no such effect here.
  if (G::MenuCursor == 0 && (keys.Repeat(K::kRight) || keys.Repeat(K::kLeft))) G::ListTop = (G::ListTop + 1) % 2;
  if (!keys.Pressed(K::kSelect)) return;
  const int32_t i = PagedChoice(n);
  if (i < 0) return;
  // TableIField04 turns the position in the list into a table row. The position itself must not be
  // used to index the item tables.
  const int32_t row = G::TableIField04[i];
  G::ItemRow = row;
  if (G::MenuCursor == 0) {
    StartProduction(row, MenuWindow::kItemList);
  } else if (G::MenuCursor == 1 || G::MenuCursor == 2) {
    UseItem(row, G::MenuCursor);
  }
}

}  // namespace handler_c
}  // namespace game
