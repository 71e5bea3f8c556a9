// Party outings: an idle walker at home invites another walker to a class-4 building; the pair
// takes one of the 32 party slots. The places an outing may go to are kept while the pools they
// are picked from are unchanged.
#include <vector>

#include "game/state/game_main.h"
#include "game/state/state_snapshot.h"
#include "game/walkers/planning.h"

namespace game {
namespace {

using G = GameMain;

int32_t TileRow(int32_t a) { return G::ActorX[a] / 600; }
int32_t TileCol(int32_t a) { return G::ActorY[a] / 600; }

bool LeadsOrNoConvoy(int32_t a) {
  const int32_t convoy = G::ActorsField11[a];
  return convoy == -1 || (convoy >= 0 && G::ActorPathsField16[convoy][0] == a);
}

// Both ways of an outing for walker w: from the destination home, and from where it stands to
// the destination. Both searches run before either is judged.
bool OutingPossible(int32_t w, int32_t t, int32_t home) {
  const bool back = RoutePossible(w, G::BuildingRow[t], G::BuildingCol[t], G::BuildingRow[home], G::BuildingCol[home]);
  const bool there = RoutePossible(w, TileRow(w), TileCol(w), G::BuildingRow[t], G::BuildingCol[t]);
  return back && there;
}

// The slots in use, finished, not reserved and of a class-4 kind, in slot order.
void ListPartyPlaces(std::vector<int32_t>& places) {
  places.clear();
  for (int32_t s = 0; s < G::BuildingSlots; ++s)
    if (G::BuildingInUse[s] >= 1 && G::BuildingState[s] == 0 && G::BuildingsField06[s] == 0 &&
        G::BuildingKindClass[G::BuildingKind[s]] == 4)
      places.push_back(s);
}

// The party places, kept while the slot count and the pools the list reads (the slots' use,
// state, reservation and kind, the kinds' classes) are as they were, byte for byte: the snapshot
// holds each of them whole and is all that clears the list. A list whose making failed is not
// kept, so the next look fails the same way.
class PartyPlaces {
 public:
  const std::vector<int32_t>& Get() {
    snapshot_.Begin();
    snapshot_.AddValue(G::BuildingSlots);
    const bool whole = snapshot_.Add(G::BuildingInUse) && snapshot_.Add(G::BuildingState) &&
                       snapshot_.Add(G::BuildingsField06) && snapshot_.Add(G::BuildingKind) &&
                       snapshot_.Add(G::BuildingKindClass);
    if (!whole) {
      // A missing pool: the list is made in place, failing where it fails.
      snapshot_.Forget();
      built_ = false;
      ListPartyPlaces(places_);
      return places_;
    }
    if (!snapshot_.Unchanged() || !built_) {
      built_ = false;
      ListPartyPlaces(places_);
      built_ = true;
    }
    return places_;
  }

 private:
  StateSnapshot snapshot_;
  std::vector<int32_t> places_;
  bool built_ = false;
};

}  // namespace

int32_t StartPartyOuting(int32_t i, int32_t b) {
  G::SimTraceMarker = 1103;
  bool wish = false;
  if (G::ActorsField33[i] == -1) {
    wish = G::Rand(30) == 0;
    if (SelectedTableJIs(2)) wish = G::Rand(4) == 0 || wish;
    wish = wish || G::ActorsField26[i] == 2;
  }
  if (G::ActorsField11[i] != -1 || !wish || G::ActorsField32[i] != 0) return -1;
  const int32_t h = G::ActorsField13[i];
  if (h < 0 || G::ActorsField18[i] != -1 || b != h) return -1;

  static PartyPlaces partyPlaces;
  const std::vector<int32_t>& candidates = partyPlaces.Get();
  const int32_t t = candidates.empty() ? -1 : candidates[static_cast<size_t>(G::Rand(static_cast<int32_t>(candidates.size())))];
  int32_t g = -1;
  for (int32_t k = 0; k < G::ActorPathsField03.Length() && g < 0; ++k)
    if (G::ActorPathsField03[k] == 0) g = k;
  G::ActorPathsField02 = g;
  // From here to the companion's searches only the party slot, the pick list and the cooldown
  // are written: the searches see one state.
  const RouteStateHold hold;
  if (t < 0 || g < 0 || !OutingPossible(i, t, h)) {
    G::ActorsField32[i] = 150;
    return -1;
  }

  G::ActorPathsField07[g] = 0;
  for (int32_t k = 0; k < 16; ++k) G::ActorPathsField09[g][k] = 0;
  G::ActorPathsField08[g] = 0;
  for (int32_t k = 0; k < 16; ++k) G::ActorPathsField10[g][k] = 0;
  G::ActorPathsField10[g][0] = static_cast<int16_t>(i);
  G::ActorPathsField08[g] = 1;

  G::CompanionPickCount = 0;
  for (int32_t j = 0; j < G::ActorHighWater; ++j) {
    if (G::ActorActive[j] < 1 || j == i || G::ActorsField33[j] != -1) continue;
    const int32_t state = G::ActorsField19[j];
    const bool free = (state == 0 && G::ActorsField18[j] == -1) || (state == 2 && G::ActorsField14[j] == G::ActorsField13[j]);
    if (!free || G::ActorsField13[j] < 0 || !LeadsOrNoConvoy(j)) continue;
    for (int32_t n = 0; n < 10; ++n) {
      G::ActorPathsField01[G::CompanionPickCount] = static_cast<int16_t>(j);
      G::CompanionPickCount = G::CompanionPickCount + 1;
    }
  }
  if (G::CompanionPickCount > 0) {
    const int32_t c = G::ActorPathsField01[G::Rand(G::CompanionPickCount)];
    if (OutingPossible(c, t, G::ActorsField13[c])) {
      G::ActorPathsField10[g][1] = static_cast<int16_t>(c);
      G::ActorPathsField08[g] = 2;
    }
  }
  if (G::ActorPathsField08[g] != 2) {
    G::ActorsField32[i] = 200;
    return -1;
  }
  G::ActorPathsField03[g] = 1;
  G::ActorPathsField04[g] = 0;
  G::ActorPathsField05[g] = 0;
  G::ActorPathsField06[g] = 0;
  for (int32_t m = 0; m < 2; ++m) {
    const int32_t member = G::ActorPathsField10[g][m];
    G::ActorsField33[member] = static_cast<int16_t>(g);
    G::ActorsField31[member] = static_cast<int8_t>(m + 1);
  }
  G::ActorPathsField11[g] = t;
  G::BuildingsField06[t] = 1;
  G::ActorPathsField12[g] = 0;
  ++TripRecord::PartiesFormed;
  return t;
}

}  // namespace game
