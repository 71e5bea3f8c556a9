// States 32 and 26 of handler C: the role list and the role change with its price, roll and
// penalty.
#include "game/state/game_main.h"
#include "game/windows/menu_handler_c.h"

namespace game {
namespace handler_c {

using G = GameMain;
using K = Keys;

namespace {

// Collects the actor slots whose character holds role r into UiTextField05 and opens the character
// list on them.
void ListHolders(int32_t r) {
  G::UiTextField04 = 0;
  auto add = [](int32_t a) {
    G::UiTextField05[G::UiTextField04] = a;
    G::UiTextField04 = G::UiTextField04 + 1;
  };
  // The character of row 0 comes first.
  for (int32_t a = 0; a < G::ActorHighWater; ++a)
    if (G::ActorActive[a] == 1 && G::ActorCharacter[a] == 0 && G::CharacterFlag[0] == r) add(a);
  for (int32_t a = 0; a < G::ActorHighWater; ++a) {
    // Row 0 is left out because the loop above has already added it; negative rows are left out
    // before they could index CharacterFlag.
    if (G::ActorActive[a] != 1 || G::ActorCharacter[a] <= 0) continue;
    if (G::CharacterFlag[G::ActorCharacter[a]] == r) add(a);
  }
  // Runs ahead of the empty test, so the buildings' stored figures are renewed even when nobody
  // holds the role.
  for (int32_t s = 0; s < G::BuildingSlots; ++s)
    if (G::BuildingInUse[s] != 0)
      G::BuildingsField05[s] = static_cast<int16_t>(G::GetTileBuildingInfo(G::BuildingRow[s], G::BuildingCol[s]));
  if (G::UiTextField04 == 0) return;
  // The position has to be saved before ListTop and ListCursor are zeroed, or the way back would
  // lead to the top of the role list.
  G::SaveListPosition(MenuWindow::kRoleList);
  G::ListTop = G::ListCursor = 0;
  G::MenuField14 = 0;
  G::MenuCursor = 0;
  G::ReturnMenuState = StateNumber(MenuWindow::kRoleList);
  G::SetMenu(MenuWindow::kCharacterList);
}

// Refuses a role the character already has; otherwise it clears the exam's state and stores the
// price and the chance that Decide will use.
void OfferRole(int32_t r) {
  if (r == G::CharacterFlag[G::ActorCharacter[G::FreeActorSlot]]) {
    OpenMessageWindow(100);
    return;
  }
  G::SaveListPosition(MenuWindow::kRoleList);
  G::RoleTableField01 = r;
  G::TickCount = 0;
  G::MenuTimer2 = 0;
  G::MenuField03[0] = 0;
  G::MenuField06[0] = 0;
  G::MenuField04[0] = 0;
  G::MenuField05[0] = 0;
  G::MenuField02 = 0;
  G::ListTop = 0;
  G::MenuField13 = 0;
  G::EventsField07 = 0;
  G::SwapImage(4, 0);
  const int32_t c = G::RoleGrade[r];
  // The factor grows with the grade, so the price jumps at the band edges: grade 30 costs 60, 31
  // costs 93, 50 costs 150 and 51 costs 255.
  G::RoleTableField05 = c <= 30 ? c * 2 : c <= 50 ? c * 3 : c * 5;
  G::RoleTableField04 = G::CountQualifiedParams(G::FreeActorSlot, r);
  G::SetMenu(MenuWindow::kRoleExam);
}

void BackToList() {
  G::SetMenu(MenuWindow::kRoleList);
  G::RestoreListPosition(MenuWindow::kRoleList);
}

// Settles the exam but does not change the role. It leaves the outcome in RoleTableField02, and
// RoleChange applies it once the result has been shown.
void Decide() {
  const int32_t r = G::RoleTableField01;
  const int32_t price = G::RoleTableField05;
  if (G::Money < price) {
    OpenMessageWindow(52);
    return;
  }
  // Paid before the roll, so a failed attempt costs the same as a successful one.
  G::AddMoney(-static_cast<int64_t>(price), 6);
  bool success;
  // With ViewField14 still 0, a role of grade 40 or less succeeds without a roll. The field goes
  // up after each paid attempt, so later ones go through the chance below.
  if (G::ViewField14 == 0 && G::RoleGrade[r] <= 40) {
    success = true;
  } else {
    const int32_t s = G::RoleTableField04;
    // A chance under 30 fails without a roll. From 30 up it works as a percentage: with 45, the
    // draws 0 to 44 succeed.
    if (s < 30) {
      success = false;
    } else {
      success = G::Rand(100) < s;
      // A streak of failures is broken for a well-qualified character.
      if (G::EventInts200[64] > 0 && s > 69) {
        success = true;
        G::EventInts200[64] = 0;
      }
    }
  }
  G::RoleTableField02 = success ? 1 : 0;
  if (!success) {
    G::EventInts200[64] = G::EventInts200[64] + 1;
    // One draw from 0 to 7 sets both the loss and, by its remainder of 4, the parameter that
    // suffers. A draw of 6 hits parameter 2: a value of 80 drops to 74, but a value of 45 loses
    // only 2 and ends at 43. The result never falls below 1.
    int32_t p = G::Rand(8);
    G::RoleTableField03 = static_cast<int16_t>(p);
    rt::Array<int16_t> q = G::CharacterBaseParams[G::ActorCharacter[G::FreeActorSlot]];
    const int32_t k = p % 4;
    if (q[k] <= 50 && p > 3) p -= 4;
    if (p < 1) p = 0;
    int32_t v = q[k] - p;
    if (v < 1) v = 1;
    q[k] = static_cast<int16_t>(v);
  }
  G::ViewField14 = G::ViewField14 + 1;
  G::ProgressField20 = -9999;
  // Moves RoleChange on to its result phase, where the answer keys no longer reach Decide.
  G::MenuField13 = 2;
}

}  // namespace

// MenuCursor gives the list its purpose: 0 shows who holds the chosen role, 1 offers it to the
// actor in FreeActorSlot. Leaving therefore closes the menu in the first case and returns to the
// character in the second.
void RoleList(Keys& keys) {
  const int32_t n = G::MenuEntryCount;
  PagedList(keys, n);
  if (keys.Repeat(K::kRight) || keys.Repeat(K::kLeft)) G::ListTop = (G::ListTop + 1) % 2;
  if (keys.Pressed(K::kRightSoft)) {
    if (G::MenuCursor == 0) {
      G::SetMenu(MenuWindow::kNone);
    } else if (G::MenuCursor == 1) {
      G::ListTop = G::ListCursor = 0;
      G::MenuField14 = 0;
      G::SetMenu(MenuWindow::kCharacter);
    }
    return;
  }
  if (!keys.Pressed(K::kSelect)) return;
  const int32_t i = PagedChoice(n);
  if (i < 0) return;
  const int32_t r = G::MenuEntries[i];
  G::RoleSelection = r;
  if (G::MenuCursor == 0)
    ListHolders(r);
  else if (G::MenuCursor == 1)
    OfferRole(r);
}

// MenuField13 is the phase: 0 asks for the answer, 2 waits for the result to be confirmed.
void RoleChange(Keys& keys) {
  if (G::MenuField13 == 0) {
    if (keys.Repeat(K::kRight) || keys.Repeat(K::kLeft)) G::ListTop = (G::ListTop + 1) % 2;
    if (keys.Pressed(K::kSelect)) {
      if (G::ListTop == 1)
        BackToList();
      else if (G::ListTop == 0)
        Decide();
    }
    if (keys.Pressed(K::kRightSoft)) BackToList();
  } else if (G::MenuField13 == 2) {
    // Input counts only once MenuField15 is 1. Clearing it makes sure the outcome is applied a
    // single time.
    if (!(keys.Pressed(K::kSelect) || keys.Pressed(K::kTap)) || G::MenuField15 != 1) return;
    G::MenuField15 = 0;
    if (G::RoleTableField02 == 0) {
      BackToList();
    } else {
      // The role is written here and not in Decide. The category counts and the map sprites depend
      // on it, so both are refreshed right after the change.
      G::CharacterFlag[G::ActorCharacter[G::FreeActorSlot]] = static_cast<int8_t>(G::RoleTableField01);
      G::CountByCategory();
      G::MapSpritesDirty = 1;
      G::SetMenu(MenuWindow::kNone);
    }
  }
}

}  // namespace handler_c
}  // namespace game
