// Home upgrades: a walker idling on its home now and then looks at it, and with enough money and
// the right neighbours the home becomes the next kind of the chain 39, 3, 15, 38, 72, 110 (and
// 72 or 110 becomes 22). The first upgrade to each kind is reported once; some blocked upgrades
// raise a hint once.
#include "game/walkers/home_upgrade.h"

#include "game/state/game_main.h"
#include "game/walkers/planning.h"
#include "game/walkers/walker_pools.h"

namespace game {
namespace {

using G = GameMain;

int32_t HomeKindId(int32_t h) { return G::BuildingKindId[G::BuildingKind[h]]; }

void TurnInto(int32_t h, int32_t id) {
  G::SetBuildingType(h, G::BuildingKindRowOfId[id]);
  ++TripRecord::HomeUpgrades;
}

// The role id of the walker's character; a character without a role row has none (-1).
int32_t RoleIdOf(int32_t i) {
  const int32_t role = G::CharacterFlag[G::ActorCharacter[i]];
  return role >= 0 ? G::RoleId[role] : -1;
}

}  // namespace

void GameMain::UpgradeActorHome(int32_t i, int32_t b) { UpgradeHome(CheckedWalkerPools{}, i, b); }

void LookAtActorHome(int32_t i, int32_t h) {
  // The neighbourhood is counted only for an upgrade that looks at it. Each such look comes
  // before any change of this call (an upgrade ends the looks), so a late count counts the same.
  bool counted = false;
  const auto count = [&] {
    if (!counted) G::RebuildBuildingArrays(G::BuildingRow[h], G::BuildingCol[h], 1);
    counted = true;
    return true;
  };
  const rt::Array<int32_t>& s16 = G::BuildingScratch16;
  const int32_t m = G::ActorsField20[i];
  bool u = false;
  if (m >= 40 && HomeKindId(h) == 39) {
    TurnInto(h, 3);
    u = true;
  }
  if (m > 74 && HomeKindId(h) == 3 && !u && count()) {
    if (s16[9] > 0 || s16[10] > 0 || s16[11] >= 1) {
      TurnInto(h, 15);
      G::RaiseOnce(G::EventShorts200, 9, 0, i);
      u = true;
    } else if (G::BuildingKindUnlockStage[G::BuildingKindRowOfId[120]] > 2) {
      G::RaiseOnce(G::EventInts200, 11, 27, i);
    }
  }
  if (m > 119 && HomeKindId(h) == 15 && !u && G::CharacterFlag[G::ActorCharacter[i]] > 4 && count()) {
    if (s16[10] >= 1) {
      TurnInto(h, 38);
      G::RaiseOnce(G::EventShorts200, 9, 2, i);
      u = true;
    } else if (G::BuildingKindUnlockStage[G::BuildingKindRowOfId[122]] > 2 && G::Rand(5) == 0) {
      G::RaiseOnce(G::EventInts200, 11, 29, i);
      u = false;
    }
  }
  if (m > 199 && HomeKindId(h) == 38 && (RoleIdOf(i) == 40 || RoleIdOf(i) == 53) && !u && G::GameStage > 3 && count()) {
    if (s16[11] >= 1) {
      TurnInto(h, 72);
      G::RaiseOnce(G::EventShorts200, 9, 34, i);
      u = true;
    }
  }
  if (m > 249 && !u && HomeKindId(h) == 72 && count()) {
    if (s16[3] >= 1 && G::BuildingScratch96[101] >= 1) {
      TurnInto(h, 110);
      G::RaiseOnce(G::EventShorts200, 9, 46, i);
      u = true;
    }
  }
  if (m > 199 && (HomeKindId(h) == 72 || HomeKindId(h) == 110) && RoleIdOf(i) == 68 &&
      G::CharacterState[G::CharacterRowOfId[2]] == 3 && !u && G::GameStage > 3)
    TurnInto(h, 22);
}

}  // namespace game
