// The weekly statistics and unlock pass: walkers by role id, three summary counts and the unlock
// rules of the building kinds.
#include <functional>
#include <vector>

#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {
namespace {

using G = GameMain;

// The figures the unlock rules test. The three fields are filled by CountStatistics before a rule
// runs, while the accessors read the game state at the moment of the call. A, B and T take a role
// id, a building kind id and a combination id, not table rows.
struct Counts {
  int32_t n2 = 0, nc = 0, n5 = 0;
  int32_t S() const { return G::GameStage; }
  int32_t W() const { return G::Week; }
  int32_t M() const { return G::Money; }
  int32_t A(int32_t i) const { return G::RoleActorCounts[i]; }
  int32_t B(int32_t i) const { return G::BuildingKindCounts[i]; }
  int32_t T(int32_t i) const { return G::TableCCounts[i]; }
  int32_t V(int32_t i) const { return G::ProgressField41[i]; }
  // True when at least one of the listed role ids has an active actor; the ids are roles, not
  // building kinds.
  bool Any(std::initializer_list<int32_t> ids) const {
    for (int32_t i : ids)
      if (A(i) >= 1) return true;
    return false;
  }
};

// One way for a building kind, given by id, to leave unlock stage 1. With counterFive its counter
// is also set to 5, and with diagnostic a log line is written; only the loop over the silent rules
// looks at these two.
struct Rule {
  int32_t kind;
  std::function<bool(const Counts&)> holds;
  bool counterFive = false;
  bool diagnostic = false;
};

using C = const Counts&;

// Rules whose kinds move from stage 1 to 2 and are announced. The list is built on the first call
// and then shared. A kind may stand in it twice, as 29 and 44 do: either row is enough, and once
// one has acted the kind is no longer at stage 1, so the other is passed over. For kind 29 the
// later row already holds at game stage 2, though the earlier one asks for 3.
const std::vector<Rule>& AnnouncingRules() {
  static const std::vector<Rule> rules = {
      {85, [](C c) { return c.S() >= 3 && c.B(67) >= 2; }},
      {116, [](C c) { return c.S() >= 4 && c.B(71) >= 2 && c.A(21) >= 11 && c.A(17) >= 3 && c.A(56) >= 3; }},
      {117, [](C c) { return c.S() >= 3 && c.A(59) >= 1; }},
      {118, [](C c) { return c.S() >= 1; }},
      {103, [](C c) { return c.n5 >= 4 && c.S() >= 2; }},
      {104, [](C c) { return c.S() >= 1; }},
      {83, [](C c) { return c.A(15) >= 1 && c.S() >= 3; }},
      {84, [](C c) { return c.nc >= 29 && c.S() >= 4; }},
      {86, [](C c) { return c.S() >= 5; }},
      {87, [](C c) { return c.nc >= 9 && c.S() >= 3; }},
      {105, [](C c) { return c.S() >= 1 && c.V(0) >= 120; }},
      {107, [](C c) { return c.A(16) >= 1 && c.S() >= 2; }},
      {109, [](C c) { return c.nc >= 14 && c.S() >= 2; }},
      {108, [](C c) { return c.nc >= 26 && c.S() >= 4; }},
      {111, [](C c) { return c.n2 >= 8 && c.S() >= 1; }},
      {112, [](C c) { return c.n2 >= 4 && c.S() >= 0 && c.W() >= 21; }},
      {113, [](C c) { return c.n2 >= 6 && c.S() >= 1; }},
      {114, [](C c) { return c.n5 >= 5 && c.S() >= 1; }},
      {102, [](C c) { return c.n5 >= 15 && c.S() >= 3; }},
      {115, [](C c) { return c.n5 >= 25 && c.S() >= 3; }},
      {5, [](C c) { return c.S() >= 2; }},
      {4, [](C c) { return c.S() >= 1; }},
      {20, [](C c) { return c.S() >= 1; }},
      {18, [](C c) { return c.S() >= 1; }},
      {34, [](C c) { return c.S() >= 2; }},
      {44, [](C c) { return c.S() >= 2; }},
      {30, [](C c) { return c.S() >= 1 && c.M() >= 1500; }},
      {24, [](C c) { return c.S() >= 2 && c.Any({43, 14, 11}) && c.A(13) >= 1 && c.T(14) >= 1; }},
      {29, [](C c) { return c.S() >= 3; }},
      {8, [](C c) { return c.Any({15, 21, 38}); }},
      {47, [](C c) { return c.S() >= 1; }},
      {43, [](C c) { return c.S() >= 2; }},
      {44, [](C c) { return c.S() >= 1 && c.M() >= 200; }},
      {45, [](C c) { return c.S() >= 2; }},
      {33, [](C c) { return c.S() >= 3 && c.M() >= 500; }},
      {6, [](C c) { return c.n5 >= 1 && c.S() >= 1 && c.M() >= 800; }},
      {31, [](C c) { return c.Any({17, 16}); }},
      {16, [](C c) { return c.S() >= 2; }},
      {21, [](C c) { return c.S() >= 2 && c.Any({12, 10, 11, 13, 18}); }},
      {11, [](C c) { return c.n5 >= 2 && c.Any({13, 15}); }},
      {17, [](C c) { return c.S() >= 1; }},
      {13, [](C c) { return c.S() >= 2; }},
      {35, [](C c) { return c.S() >= 2 && c.M() >= 400; }},
      {26, [](C c) { return c.S() >= 2 && c.M() >= 400; }},
      {27, [](C c) { return c.S() >= 1; }},
      {19, [](C c) { return c.M() >= 500 && c.S() >= 2 && c.Any({13, 15, 11, 12}); }},
      {29, [](C c) { return c.S() >= 2; }},
      {37, [](C c) { return c.S() >= 3 && c.Any({18, 21, 22}); }},
      {40, [](C c) { return c.n5 >= 3 && c.S() >= 3 && c.M() >= 700; }},
      {41, [](C c) { return c.S() >= 3 && c.n5 >= 2 && c.Any({5, 6, 7, 8}); }},
      {36, [](C c) { return c.n5 >= 4 && c.S() >= 3 && c.M() >= 700; }},
      {46, [](C c) { return c.n5 >= 7 && c.S() >= 3; }},
      {32, [](C c) { return c.n5 >= 4 && c.S() >= 2 && c.Any({27, 28, 25, 26}) && c.M() >= 800; }},
      {42, [](C c) { return c.n5 >= 6 && c.S() >= 2; }},
      {64, [](C c) { return c.n2 >= 5 && c.n5 >= 3 && c.S() >= 1; }},
      {65, [](C c) { return c.n2 >= 7 && c.n5 >= 5 && c.S() >= 2; }},
      {66, [](C c) { return c.nc >= 7 && c.n2 >= 10 && c.n5 >= 9 && c.S() >= 3 && c.A(32) >= 1; }},
      {71, [](C c) {
         // The limits mix different measures: five actors of role 32 satisfy A(32) >= 5, but a
         // role row adds just one to n5 however many actors it has.
         return c.nc >= 17 && c.n2 >= 15 && c.n5 >= 12 && c.S() >= 4 && c.A(32) >= 5 && c.A(34) >= 2 && c.A(38) >= 1;
       }},
      {62, [](C c) { return c.n2 >= 7 && c.n5 >= 2 && c.S() >= 1; }},
      {78, [](C c) { return c.n2 >= 10 && c.n5 >= 5 && c.S() >= 2; }},
      {48, [](C c) {
         // The V values are the ones UpdateView lowers to their ProgressField42 limits, so all
         // three limits must allow 150 for this rule to be met in the long run.
         return c.n2 >= 15 && c.n5 >= 5 && c.S() >= 2 && c.A(40) >= 1 && c.A(35) >= 1 && c.T(4) >= 1 && c.T(7) >= 1 &&
                c.V(0) >= 150 && c.V(1) >= 150 && c.V(2) >= 150;
       }},
      {49, [](C c) { return c.n2 >= 10 && c.n5 >= 5 && c.S() >= 2 && c.Any({29, 44}); }},
      {50, [](C c) { return c.n2 >= 10 && c.n5 >= 5 && c.S() >= 2 && c.T(10) >= 1 && c.T(6) >= 1; }},
      {63, [](C c) { return c.n2 >= 10 && c.n5 >= 5 && c.S() >= 3 && c.T(1) >= 1 && c.Any({29, 45}); }},
      {70, [](C c) { return c.n2 >= 10 && c.n5 >= 5 && c.S() >= 1 && c.T(13) >= 1 && c.Any({35, 42}); }},
      {73, [](C c) { return c.S() >= 0 && c.V(0) >= 50; }},
      {74, [](C c) { return c.S() >= 0 && c.V(3) >= 50; }},
      {75, [](C c) { return c.S() >= 0; }},
      {76, [](C c) { return c.S() >= 0; }},
      {82, [](C c) { return c.S() >= 1 && c.Any({11, 12, 14}); }},
  };
  return rules;
}

// Rules whose kinds go straight from stage 1 to 3 without a message to the player. None of these
// kinds appears among the announcing rules, so the two lists cannot compete for one.
const std::vector<Rule>& SilentRules() {
  static const std::vector<Rule> rules = {
      {120, [](C c) { return c.S() >= 1; }},
      {122, [](C c) { return c.S() >= 2; }},
      {123, [](C c) { return c.S() >= 3; }},
      {10, [](C c) { return c.S() >= 1; }},
      {61, [](C c) { return c.S() >= 1; }, true, true},
      {12, [](C c) { return c.S() >= 4; }},
      {81, [](C c) { return c.S() >= 3; }, true},
      {88, [](C c) { return c.S() >= 1; }, true},
      {90, [](C c) { return c.S() >= 3; }, true},
      {91, [](C c) { return c.S() >= 4; }, true},
      {92, [](C c) { return c.S() >= 2; }, true},
      {93, [](C c) { return c.S() >= 1; }, true},
      {94, [](C c) { return c.S() >= 3; }, true},
      {95, [](C c) { return c.S() >= 4; }, true},
  };
  return rules;
}

// The kind's row, or -1 when the id has no row of its own: an id the master data lacks has no
// status to change.
int32_t RowOfKind(int32_t id) {
  // The looked-up row is accepted only if it carries the same id, since the lookup alone does not
  // prove that the kind exists.
  const int32_t row = G::BuildingKindRowOfId[id];
  return row < G::BuildingKindCount && G::BuildingKindId[row] == id ? row : -1;
}

// A rule acts only on a kind at stage 1. Stage 0 is left alone even when the condition holds, and
// stages 2 and 3 have already been handled. The row is tested first, so a missing kind never
// indexes the stage table with -1.
bool Acts(const Rule& rule, const Counts& counts) {
  const int32_t row = RowOfKind(rule.kind);
  return row >= 0 && G::BuildingKindUnlockStage[row] == 1 && rule.holds(counts);
}

}  // namespace

// Rebuilds the role counts, takes the three summary counts and then applies both rule lists. The
// counts come first because the conditions read them. Building and combination counts are used as
// they stand, so they must be up to date before the call.
void GameMain::CountStatistics() {
  PendingSections::Note("CountStatistics");
  RoleActorCounts = rt::Array<int32_t>(RoleCountLength);
  for (int32_t s = 0; s < ActorHighWater; ++s)
    if (ActorActive[s] == 1) RoleActorCounts[RoleId[CharacterFlag[ActorCharacter[s]]]] += 1;
  Counts counts;
  // Counts kinds, not buildings: five buildings of one class 2 kind add 1 to n2.
  for (int32_t r = 0; r < BuildingKindCount; ++r)
    if (BuildingKindCounts[BuildingKindId[r]] >= 1 && BuildingKindClass[r] == 2) ++counts.n2;
  for (int32_t r = 0; r < TableCCount; ++r)
    if (TableCCounts[r] > 0) ++counts.nc;
  // Role rows whose role id has walkers, counted by the id itself.
  for (int32_t k = 0; k < RoleCount; ++k)
    if (RoleActorCounts[RoleId[k]] >= 1 && RoleId[k] > 4) ++counts.n5;

  std::vector<int32_t> announced;
  // The conditions read nothing that these loops change, so one unlock cannot trigger another
  // within the pass, and the order of the rules does not affect which kinds unlock.
  for (const Rule& rule : AnnouncingRules()) {
    if (!Acts(rule, counts)) continue;
    // Stage 2 is a step on the way: CheckBuildingState later takes such a kind to 3. Acts has
    // already confirmed that the row exists.
    BuildingKindUnlockStage[RowOfKind(rule.kind)] = 2;
    announced.push_back(rule.kind);
  }
  for (const Rule& rule : SilentRules()) {
    if (!Acts(rule, counts)) continue;
    const int32_t row = RowOfKind(rule.kind);
    BuildingKindUnlockStage[row] = 3;
    // Replaces whatever the counter held, including a negative value, so CheckBuildingState can
    // add to it from then on.
    if (rule.counterFive) BuildingKindPlacedCount[row] = 5;
    if (rule.diagnostic) DebugLog("statistics: kind 61 made available with its counter at 5");
  }
  // Only announced kinds get this flag; those from the silent rules do not.
  for (int32_t id : announced) BuildingKindFlagA[RowOfKind(id)] = 1;
  // A single unlock is named in its message, while two or more share one general message. With
  // none, no message opens.
  if (announced.size() == 1)
    OpenMessage(0, -1,
                GetTextWith(Text(texts::UnlockOneKind), GetText(BuildingKindTextKey[RowOfKind(announced[0])])), 0);
  else if (announced.size() >= 2)
    OpenMessage(0, -1, Text(texts::UnlockSeveralKinds), 0);
}

}  // namespace game
