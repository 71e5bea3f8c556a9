// Trip choice: whether an idle walker goes out, to a leisure, work or party destination or
// home, and the amount it means to spend or earn there; and the planning section that runs
// party outings, the trip choice and the departure in turn. The slots a walker may go out to are
// kept while the pools they are picked from are unchanged.
#include <utility>
#include <vector>

#include "game/state/game_main.h"
#include "game/state/pool_view.h"
#include "game/state/state_snapshot.h"
#include "game/walkers/planning.h"
#include "game/walkers/walker_seams.h"

namespace game {
namespace {

using G = GameMain;

rt::String Number(int32_t v) { return rt::String(std::to_string(v).c_str()); }

// The slots a walker may go out to, in slot order: in use, finished and of a kind without
// passage; all of them, and those of class 2 (leisure) and 3 (work). Kept while the pools the
// lists are worked out from (the slots' use, state and kind, the kinds' passages and classes)
// are as they were, byte for byte: the snapshot holds each of them whole and is all that clears
// the lists.
class OpenSlots {
 public:
  struct Lists {
    std::vector<int32_t> all, leisure, work;
  };
  // The lists as the state stands; null when a pool is missing or some slot in use reads outside
  // a pool (the choice then looks through the slots itself, failing where it fails).
  const Lists* Get() {
    snapshot_.Begin();
    const bool whole = snapshot_.Add(G::BuildingInUse) && snapshot_.Add(G::BuildingState) &&
                       snapshot_.Add(G::BuildingKind) && snapshot_.Add(G::BuildingKindTableField05) &&
                       snapshot_.Add(G::BuildingKindClass);
    if (!whole) {
      snapshot_.Forget();
      return nullptr;
    }
    if (!snapshot_.Unchanged()) valid_ = Build();
    return valid_ ? &lists_ : nullptr;
  }

 private:
  bool Build() {
    lists_.all.clear();
    lists_.leisure.clear();
    lists_.work.clear();
    const PoolView<int8_t> inUse(G::BuildingInUse), state(G::BuildingState);
    const PoolView<int16_t> kinds(G::BuildingKind);
    const PoolView<int32_t> passages(G::BuildingKindTableField05), classes(G::BuildingKindClass);
    for (int32_t s = 0; s < inUse.Length(); ++s) {
      if (inUse[s] != 1) continue;
      if (s >= state.Length() || s >= kinds.Length()) return false;
      if (state[s] != 0) continue;
      const int32_t k = kinds[s];
      if (static_cast<uint32_t>(k) >= static_cast<uint32_t>(passages.Length())) return false;
      if (passages[k] != 0) continue;
      if (static_cast<uint32_t>(k) >= static_cast<uint32_t>(classes.Length())) return false;
      lists_.all.push_back(s);
      if (classes[k] == 2) lists_.leisure.push_back(s);
      if (classes[k] == 3) lists_.work.push_back(s);
    }
    return true;
  }

  StateSnapshot snapshot_;
  Lists lists_;
  bool valid_ = false;
};

// The candidates of walker i (home h, in building b) for a trip of the mode into HistoryBuffer:
// the first open slot other than b decides whether the trip goes to the assigned destination or
// home (mode 3) alone, or else to any open slot of the mode's class.
void ListCandidates(int32_t i, int32_t b, int32_t h, int32_t mode) {
  G::HistoryCount = 0;
  // Once an open slot other than b is known: the assigned destination, or home for mode 3, is the
  // one candidate; whether it was.
  const auto single = [&] {
    const int32_t d = G::ActorsField18[i];
    if (d < 0 && mode != 3) return false;
    G::HistoryBuffer[0] = d >= 0 ? d : h;
    G::HistoryCount = 1;
    if (d >= 0) G::ActorsField18[i] = -1;
    return true;
  };
  static OpenSlots openSlots;
  if (const OpenSlots::Lists* const open = openSlots.Get()) {
    const std::vector<int32_t>& all = open->all;
    if (all.empty() || (all.size() == 1 && all[0] == b)) return;
    if (single()) return;
    if (mode != 1 && mode != 2) return;
    for (const int32_t s : mode == 1 ? open->leisure : open->work) {
      if (s == b) continue;
      G::HistoryBuffer[G::HistoryCount] = s;
      G::HistoryCount = G::HistoryCount + 1;
    }
    return;
  }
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
      if (single()) return;
    }
    const int32_t kindClass = classes[kinds[s]];
    if ((mode == 1 && kindClass == 2) || (mode == 2 && kindClass == 3)) {
      G::HistoryBuffer[G::HistoryCount] = s;
      G::HistoryCount = G::HistoryCount + 1;
    }
  }
}

// The destination choice of a walker in no party: -1 to stay.
int32_t ChooseDestination(int32_t i, int32_t b) {
  const int32_t c = G::ActorCharacter[i];
  const int32_t h = G::ActorsField13[i];
  const int32_t money = G::ActorsField20[i];
  // The first parameter is read only by a walker that goes out: it reads the rows the other two
  // read, at a lower index, so wherever it would fail they fail first.
  int32_t p2 = 0, p3 = 0;
  G::GetCharacterParams(c, 2, 3, p2, p3);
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
    ListCandidates(i, b, h, mode);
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
    G::ActorsField28[i] = static_cast<int16_t>(role >= 0 ? G::RoleGrade[role] : 0);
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
