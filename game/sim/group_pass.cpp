// The group pass: every simulated tick each group ages, a group whose building or members are
// gone is dissolved, and at every 52nd tick of its age it is reviewed; a surviving pair learns
// from each other or adds to the shared progress.
#include "game/sim/pass_record.h"
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"

namespace game {
namespace {

using G = GameMain;

// Gives the percentage chance that a group survives its review. Reviews fall on multiples of 52,
// so each band holds one or two: with score 50, ages 52, 104, 156, 208 and 260 give 100, 85, 65,
// 35 and 5. At 312 the group is dissolved whatever the draw. The flag is only ever set here, so a
// dissolution already decided stands.
int32_t Threshold(int32_t age, int32_t score, bool& dissolve) {
  if (age <= 103) return 100;
  if (age <= 155) return score / 2 + 60;
  if (age <= 207) return score / 2 + 40;
  if (age <= 259) return score / 2 + 10;
  if (age <= 311) return score / 2 - 20;
  dissolve = true;
  return score / 2;
}

// Needs exactly two members in HistoryBuffer. Either one member learns a parameter in which the
// other is clearly ahead, or the pair adds points to a shared progress value.
void ImprovePair() {
  G::SimTraceMarker = 72112;
  const int32_t m0 = G::HistoryBuffer[0], m1 = G::HistoryBuffer[1];
  const rt::Array<int16_t>& p0 = G::CharacterBaseParams[G::ActorCharacter[m0]];
  const rt::Array<int16_t>& p1 = G::CharacterBaseParams[G::ActorCharacter[m1]];
  const int32_t chosen = G::HistoryBuffer[G::Rand(2)];
  int32_t list[8];
  int32_t count = 0;
  // A gap of at least 4 is needed: 40 against 36 qualifies, 40 against 37 does not. Entries 0 to 3
  // mean the second member learns, 4 to 7 the first.
  for (int32_t p = 0; p < 4; ++p)
    if (p1[p] + 3 < p0[p]) list[count++] = p;
  for (int32_t p = 0; p < 4; ++p)
    if (p0[p] + 3 < p1[p]) list[count++] = p + 4;
  const int32_t r = G::Rand(100);
  // Draws 0 to 50 lead to learning, a 51 percent chance; with no gap to close the pair always goes
  // on to the shared progress.
  if (count > 0 && r <= 50) {
    const int32_t c = list[G::Rand(count)];
    const int32_t learner = c < 4 ? m1 : m0;
    const int32_t p = c % 4;
    const rt::Array<int16_t>& params = G::CharacterBaseParams[G::ActorCharacter[learner]];
    int32_t v = params[p] + G::Rand(2) + 1;
    if (v > 100) v = 100;
    params[p] = static_cast<int16_t>(v);
    G::SetSlotStatus(1, p, 1, 50, G::ActorsField27[learner]);
    return;
  }
  static const int32_t kParams[4] = {0, 1, 2, 3};
  const int32_t q = kParams[G::Rand(4)];
  const int32_t s = G::GetCharacterParam(G::ActorCharacter[m0], 3) + G::GetCharacterParam(G::ActorCharacter[m1], 3);
  // One point per full 30 of the two members' summed values, at least 1; from 150 up it is 4 or 5
  // by draw.
  int32_t n = s >= 30 ? s / 30 : 1;
  if (n >= 5) n = 4 + G::Rand(2);
  if (G::SelectedTableJRow >= 0 && G::TableJId[G::SelectedTableJRow] == 1) n = 3 + G::Rand(6);
  const int32_t v = G::ProgressField41[q];
  // The cap tightens as progress grows: a sum of 95 gives 3 points, but at progress 250 only 2 are
  // added.
  const int32_t cap = v < 100 ? n : v <= 219 ? 3 : v <= 299 ? 2 : 1;
  if (n > cap) n = cap;
  G::AddGridValue(1, q, n);
  G::ProgressField41[q] += n;
  G::SetSlotStatus(2, q, n, 50, G::ActorsField27[chosen]);
}

// Frees the group's building and members, then marks the group unused. The group's member list and
// count are left as they are.
void Dissolve(int32_t g) {
  G::SimTraceMarker = 72114;
  G::ActorPathsField02 = g;
  G::BuildingsField06[G::ActorPathsField11[g]] = 0;
  const rt::Array<int16_t>& members = G::ActorPathsField10[g];
  for (int32_t j = 0; j < G::ActorPathsField08[g]; ++j) {
    const int32_t a = members[j];
    if (G::ActorActive[a] < 1) continue;
    // Must come before field 19 is cleared below. The value grows with the place in the list, 9,
    // 18, 27, so members get different ones.
    if (G::ActorsField19[a] == 4) G::ActorsField06[a] = 9 * (j + 1);
    G::ActorsField31[a] = 0;
    G::ActorsField19[a] = 0;
    G::ActorsField18[a] = G::ActorsField13[a];
    G::ActorsField32[a] = 300;
    G::ActorsField05[a] = 0;
    G::ActorsField33[a] = -1;
  }
  G::ActorPathsField05[g] = 0;
  // RunGroupPass skips groups whose value here is below 1, so this is what retires the slot.
  G::ActorPathsField03[g] = 0;
  G::ActorPathsField12[g] = 0;
  PassRecord::GroupsDissolved += 1;
}

}  // namespace

// memberCounts holds, per group, the members the caller found; fewer than the group expects
// dissolves it. Each decision only sets the flag, and the dissolution itself comes last in the
// group's turn.
void GameMain::RunGroupPass(const rt::Array<uint8_t>& memberCounts) {
  PendingSections::Note("RunGroupPass");
  SimTraceMarker = 71;
  for (int32_t g = 0;; ++g) {
    {
      // Most groups are not in use: they are passed over in the pool's store, seen again after
      // every group in use (whose turn could replace it).
      const rt::Array<int8_t>& inUse = ActorPathsField03;
      const int32_t n = inUse.Length();
      const int8_t* const used = inUse.Data();
      while (g < n && used[g] < 1) ++g;
      if (g >= n) break;
    }
    SimTraceMarker = 72;
    bool dissolve = false;
    if (BuildingInUse[ActorPathsField11[g]] == 0 || ActorPathsField08[g] > memberCounts[g]) {
      dissolve = true;
      DebugLog("group pass: the group's building or members are gone");
    }
    if (ActorPathsField06[g] >= 1) ActorPathsField06[g] += 1;
    // The age runs only once it has been started at 1 or more, and is raised before the test, so a
    // group started at 1 has its first review on the 51st pass.
    if (ActorPathsField05[g] >= 1) {
      ActorPathsField05[g] += 1;
      SimTraceMarker = 720;
      const int32_t age = ActorPathsField05[g];
      if (age >= 52 && age % 52 == 0) {
        PassRecord::GroupsReviewed += 1;
        SimTraceMarker = 72100;
        // The buffer is shared state, refilled for each review with the active members whose field
        // 19 is 4; the score and ImprovePair both read it.
        HistoryCount = 0;
        const rt::Array<int16_t>& members = ActorPathsField10[g];
        for (int32_t j = 0; j < ActorPathsField08[g]; ++j) {
          const int32_t a = members[j];
          if (ActorActive[a] >= 1 && ActorsField19[a] == 4) {
            HistoryBuffer[HistoryCount] = a;
            HistoryCount = HistoryCount + 1;
          }
        }
        SimTraceMarker = 72101;
        // Members with 30 and 25, one of them with the bonus of 12, score 67; at age 104 that
        // gives 33 + 60 = 93.
        int32_t score = 0;
        for (int32_t i = 0; i < HistoryCount; ++i) {
          const int32_t a = HistoryBuffer[i];
          score += GetCharacterParam(ActorCharacter[a], 2) + (ActorsField53[a] == 1 ? 12 : 0);
        }
        SimTraceMarker = 72102;
        const int32_t threshold = Threshold(age, score, dissolve);
        // The draw is made even for a group already marked, so each review uses it up.
        if (Rand(100) >= threshold) dissolve = true;
        SimTraceMarker = 72103;
        if (!dissolve) {
          SimTraceMarker = 725;
          // The pair shares value 2 of field 26; a shorter list has no pair to share it.
          if (HistoryCount >= 2 && (ActorsField26[HistoryBuffer[0]] == 2 || ActorsField26[HistoryBuffer[1]] == 2)) {
            ActorsField26[HistoryBuffer[0]] = 2;
            ActorsField26[HistoryBuffer[1]] = 2;
          }
          if (HistoryCount == 2)
            ImprovePair();
          else if (HistoryCount >= 1)
            DebugLog("group pass: a review with other than two members present");
        }
      }
    }
    SimTraceMarker = 72113;
    if (dissolve) Dissolve(g);
  }
}

}  // namespace game
