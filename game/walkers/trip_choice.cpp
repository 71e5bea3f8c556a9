// Trip choice: whether an idle walker goes out, to a leisure, work or party destination or
// home, and the amount it means to spend or earn there; and the planning section that runs
// party outings, the trip choice and the departure in turn.
#include "game/state/game_main.h"
#include "game/state/pool_view.h"
#include "game/walkers/planning.h"
#include "game/walkers/walker_seams.h"

namespace game {
namespace {

using G = GameMain;

rt::String Number(int32_t v) { return rt::String(std::to_string(v).c_str()); }

// The destination choice of a walker in no party: -1 to stay.
int32_t ChooseDestination(int32_t i, int32_t b) {
  const int32_t c = G::ActorCharacter[i];
  const int32_t h = G::ActorsField13[i];
  const int32_t money = G::ActorsField20[i];
  // The first parameter is read only by a walker that goes out: it reads the rows the other two
  // read, at a lower index, so wherever it would fail they fail first.
  const int32_t p2 = G::GetCharacterParam(c, 2), p3 = G::GetCharacterParam(c, 3);
  int32_t wish = 55 - p2 / 7 - p3 / 7;
  if (wish < 35) wish = 35;
  int32_t kind = 0;
  if (!(G::Rand(wish) != 0 && G::ActorsField18[i] < 0)) {
    const int32_t p1 = G::GetCharacterParam(c, 1);
    kind = 1;
    if (G::Rand(100) < (p1 / 16) * 2 + 2) kind = G::Rand(3) < 2 ? 2 : 1;
    if (money < p1 / 3 + 10 && G::Rand(3) < 2) kind = 2;
    if (SelectedTableJIs(3) && money < p1 + 10 && G::Rand(3) < 2) kind = 2;
    if (SelectedTableJIs(6)) kind = 1;
  }
  if (G::ActorsField11[i] >= 0 && kind == 2) kind = 1;
  const int32_t mode = b == h ? kind : 3;

  int32_t t = -1;
  if (mode > 0) {
    G::HistoryCount = 0;
    bool first = true;
    // The slots are looked through in place: the choice changes none of these pools.
    const int32_t slots = G::BuildingInUse.Length();
    const PoolView<int8_t> inUse(G::BuildingInUse), state(G::BuildingState);
    const PoolView<int16_t> kinds(G::BuildingKind);
    const PoolView<int32_t> passages(G::BuildingKindTableField05), classes(G::BuildingKindClass);
    for (int32_t s = 0; s < slots; ++s) {
      if (inUse[s] != 1 || s == b || state[s] != 0 || passages[kinds[s]] != 0) continue;
      if (first) {
        first = false;
        const int32_t d = G::ActorsField18[i];
        if (d >= 0 || mode == 3) {
          G::HistoryBuffer[0] = d >= 0 ? d : h;
          G::HistoryCount = 1;
          if (d >= 0) G::ActorsField18[i] = -1;
          break;
        }
      }
      const int32_t kindClass = classes[kinds[s]];
      if ((mode == 1 && kindClass == 2) || (mode == 2 && kindClass == 3)) {
        G::HistoryBuffer[G::HistoryCount] = s;
        G::HistoryCount = G::HistoryCount + 1;
      }
    }
    if (G::HistoryCount > 0) t = G::HistoryBuffer[G::Rand(G::HistoryCount)];
    if (G::ActorsField58[i] > 4) {
      G::DebugLog("planning: walker " + Number(i) + " failed its route searches too often and goes home");
      G::ResetActor(i);
    }
  }
  if (G::ActorsField12[i] >= 3) {
    G::DebugLog("planning: walker " + Number(i) + " (character " + Number(c) + ") has been away too long and goes home");
    t = h;
  }
  return t;
}

}  // namespace

int32_t ChooseTrip(int32_t i, int32_t b, int32_t partyTarget) {
  G::SimTraceMarker = 1104;
  int32_t t = partyTarget;
  if (partyTarget < 0) {
    const int32_t party = G::ActorsField33[i];
    if (party == -1)
      t = ChooseDestination(i, b);
    else if (party >= 0 && G::ActorsField31[i] > 1 && (b >= 0 || G::ActorsField19[i] == 0))
      t = G::ActorPathsField11[party];
  }

  G::ActorsField28[i] = 0;
  G::ActorsField29[i] = 0;
  if (t < 0) return t;
  const int32_t money = G::ActorsField20[i];
  const int32_t kindRow = G::BuildingKind[t];
  const int32_t minimum = G::TableEGridB[kindRow][0];
  if (G::BuildingKindClass[kindRow] != 3 && minimum > 0) {
    if (money < minimum) return -1;
    const int32_t rank = G::ComputeRank(t);
    int32_t amount = minimum + G::Rand(rank - minimum + 1);
    if (money < amount) amount = money;
    G::ActorsField28[i] = static_cast<int16_t>(amount);
    const int32_t q = SelectedTableJIs(6) ? G::Rand(4) : G::Rand(10);
    if (q < 1 && G::Week > 15) {
      G::ActorsField29[i] = 1;
      G::ActorsField28[i] = static_cast<int16_t>(money > rank * 4 ? rank * 4 : money);
    }
  } else if (G::BuildingKindClass[kindRow] == 3) {
    // A character without a role row is paid nothing for work.
    const int32_t role = G::CharacterFlag[G::ActorCharacter[i]];
    G::ActorsField28[i] = static_cast<int16_t>(role >= 0 ? G::RoleCol3[role] : 0);
    const int32_t q = SelectedTableJIs(7) ? G::Rand(6) : G::Rand(10);
    if (q < 1 && G::Week > 20) {
      G::ActorsField29[i] = 1;
      G::ActorsField28[i] = static_cast<int16_t>(G::ActorsField28[i] * 2);
    }
  }
  return t;
}

void GameMain::PlanActorTrip(int32_t actor, int32_t b) {
  WalkerSeams::Note("PlanActorTrip", actor);
  const int32_t partyTarget = StartPartyOuting(actor, b);
  const int32_t t = ChooseTrip(actor, b, partyTarget);
  if (t < 0) return;
  DepartActor(actor, t, BuildingRow[t], BuildingCol[t], b);
}

}  // namespace game
