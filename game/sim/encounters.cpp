// The weekly encounter scan: the first walker inside its own building that hits a character or
// role encounter ends the scan; the repeatable counter encounter does not.
#include "game/state/game_main.h"

namespace game {
namespace {

struct RoleEncounter {
  int32_t roleId;
  int32_t chance;  // 1 in chance
  int32_t param;   // the event parameter and its once-flag in EventInts200
};
// Role 27 is tried only by walkers with a bonus row.
constexpr RoleEncounter kRoleEncounters[] = {
    {27, 3, 65}, {16, 2, 66}, {29, 2, 68}, {55, 2, 69}, {23, 2, 70}, {37, 2, 71}, {62, 2, 72}, {21, 2, 73},
    {12, 2, 74}, {54, 2, 75}, {8, 2, 76},  {45, 2, 77}, {14, 2, 78}, {51, 2, 79}, {28, 2, 80}, {13, 2, 81}};

constexpr int32_t kCharacterEncounterId = 39;
constexpr int32_t kCharacterEncounterParam = 67;
constexpr int32_t kCounterParam = 58;

}  // namespace

void GameMain::RunEncounterScan() {
  int32_t hit = -1;
  bool mayTryRoles = false;
  for (int32_t a = 0; a < ActorHighWater; ++a) {
    if (hit != -1) continue;
    if (ActorActive[a] < 1) continue;
    const int32_t tx = ActorX[a] / 600;
    const int32_t ty = ActorY[a] / 600;
    const int32_t building = TileGrid[tx][ty] == 3 ? ObjectGrid[tx][ty] : -2;
    if (ActorsField19[a] != 0 || ActorsField13[a] != building) continue;
    const int32_t character = ActorCharacter[a];
    if (CharacterId[character] == kCharacterEncounterId && Rand(2) == 0) {
      // A flag already raised still ends the scan, raising nothing.
      RaiseOnce(EventInts200, 8, kCharacterEncounterParam, a);
      hit = kCharacterEncounterParam;
      mayTryRoles = false;
    } else {
      hit = -1;
      mayTryRoles = true;
    }
    if (!mayTryRoles) continue;
    const int32_t row = CharacterFlag[character];
    if (RoleTableField07[row] >= 30) {
      const int32_t id = RoleId[row];
      for (const RoleEncounter& e : kRoleEncounters) {
        if (e.roleId != id) continue;
        if (e.roleId == 27 && ActorBonusRow[a] < 0) continue;
        if (Rand(e.chance) != 0) continue;
        RaiseOnce(EventInts200, 8, e.param, a);
        hit = e.param;
        break;
      }
      if (hit != -1) continue;
    }
    if (ActorBonusRow[a] < 0) continue;
    const int32_t p = GetCharacterParam(character, 2);
    const bool due = EventInts200[kCounterParam] >= 60;
    const bool fire = (p <= 43 && due && Rand(4) == 0) || (p >= 44 && p <= 60 && due && Rand(10) == 0);
    if (fire) {
      EventInts200[kCounterParam] = 0;
      QueueEvent(9, kCounterParam, a);
    }
  }
}

}  // namespace game
