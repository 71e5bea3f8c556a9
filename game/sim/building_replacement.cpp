// Every 800 simulated ticks at most one building is replaced by one that brings a character, and
// while walkers are few and no kind-28 building is left one of two once-per-game events follows.
#include "game/sim/pass_record.h"
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {
namespace {

using G = GameMain;

bool Available(int32_t id) { return G::CharacterState[G::CharacterRowOfId[id]] == 2; }
bool Combo(int32_t id) { return G::TableCCounts[id] >= 1; }
bool Role(int32_t id, int32_t least) { return G::RoleActorCounts[id] >= least; }

// The character a new kind-39 building brings: the first row that holds, in this order.
struct Choice {
  int32_t id, money;
  bool (*others)();
};
const Choice kChoices[] = {
    {1, 0, [] { return true; }},
    {3, 1000, [] { return Combo(13) && Combo(3); }},
    {8, 1000, [] { return Combo(5) && Combo(12); }},
    {5, 0, [] { return Combo(8) && Combo(2); }},
    {6, 2000, [] { return Combo(18) && Combo(16); }},
    {4, 500, [] { return Combo(22) && Role(36, 5); }},
    {7, 500, [] { return Combo(21) && Role(9, 5); }},
    {9, 1000, [] { return Combo(28) && Combo(24); }},
    {10, 2000, [] { return Combo(23) && Combo(13) && Role(61, 2); }},
    {11, 3000, [] { return Combo(8) && Combo(26) && Role(38, 10); }},
    {12, 5000, [] { return Combo(16) && Combo(25) && Role(55, 10); }},
    {13, 2000, [] { return Combo(25) && Combo(29) && Role(56, 3); }},
    {92, 0, [] { return G::EventShorts200[64] == 2; }},
};

void ChooseCharacter() {
  for (const Choice& c : kChoices)
    if (Available(c.id) && G::Money >= c.money && c.others()) {
      G::CharacterTableField01 = c.id;
      return;
    }
}

int32_t ActiveWalkers() {
  int32_t n = 0;
  for (int32_t a = 0; a < G::ActorHighWater; ++a) n += G::ActorActive[a] == 1;
  return n;
}

// Releases the old building and books the message's amount from the tile it leaves.
void Release(int32_t b, int32_t r, int32_t c) {
  G::BuildingInUse[b] = 0;
  G::MapSpriteInUse[G::BuildingsField04[b]] = 0;
  G::EventsField02 = 6 * G::GetTileBuildingInfo(r, c);
  G::EventsField03 = 4;
}

}  // namespace

void GameMain::RunReplacement() {
  PendingSections::Note("RunReplacement");
  SimTraceMarker = 16000;
  ProgressField54 += 1;
  if (ProgressField54 < 800) return;
  ProgressField54 = 0;
  int32_t b = 0;
  bool replaced = false;
  for (; b < BuildingSlots && !replaced; ++b) {
    if (BuildingInUse[b] != 1) continue;
    const int32_t r = BuildingRow[b], c = BuildingCol[b];
    const int32_t v = MapSpritesField01[BuildingsField04[b]];
    const int32_t id = BuildingKindId[BuildingKind[b]];
    if (id == 28 && ActiveWalkers() < ProgressField53 && PlaceBuilding(39, r, c, 2, 0, v) >= 0) {
      Release(b, r, c);
      ChooseCharacter();
      FreeBuildingSlot = PlaceBuilding(39, r, c, 0, 0, v);
      FreeActorSlot = BuildingsField07[FreeBuildingSlot];
      SetSlotStatus(0, 25, 0, 50, BuildingsField04[FreeBuildingSlot]);
      OpenMessage(0, FreeActorSlot,
                  GetTextWith(Text(texts::ReplacementMessage), FormatMoney(Text(texts::MoneyUnit), EventsField02)), 0);
      replaced = true;
    } else if (id == 9 && Available(2) && BuildingsField06[b] == 0 && Money >= 3000 && GameStage >= 4 &&
               TableCCounts[0] >= 1 && TableCCounts[9] >= 1 && TableCCounts[19] >= 1 &&
               PlaceBuilding(77, r, c, 2, 0, v) >= 0) {
      Release(b, r, c);
      CharacterTableField01 = 2;
      FreeBuildingSlot = PlaceBuilding(77, r, c, 0, 0, v);
      SetSlotStatus(0, 25, 0, 50, BuildingsField04[FreeBuildingSlot]);
      replaced = true;
    }
    if (replaced) {
      CharacterTableField01 = 0;
      QueueEvent(2, FreeActorSlot, 0);
      PassRecord::Replacements += 1;
      break;
    }
  }
  // The slot where the scan stopped: the replaced building's, or BuildingSlots at the end.
  const int32_t e = b;
  if (ActiveWalkers() < ProgressField53 && BuildingKindCounts[28] == 0) {
    if (Week >= 48 && Week <= 383)
      RaiseOnce(EventShorts200, 9, 62, e);
    else if (Week >= 384)
      RaiseOnce(EventShorts200, 9, 63, e);
  }
}

}  // namespace game
