// The events of step 16 of the week: the character events, the priority chain that raises at most
// one event, and the first-count events of the combinations.
#include <string>

#include "game/sim/pass_record.h"
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"

namespace game {
namespace {

using G = GameMain;

// Unlock stages are stored by row, so a kind id is converted here first; BuildingKindCounts takes
// the id itself.
int32_t KindRowOf(int32_t id) { return G::BuildingKindRowOfId[id]; }

bool MapRuleOpen(int32_t week, int32_t since, int32_t combination) {
  return week >= since && G::MapFlagsA[G::TableCRowOfId[combination]] == 0;
}

// Rule 17: the class-5 buildings on the map reach levels 1 to 4; a level whose other conditions
// fail hands over to the next.
bool RaiseClass5Level() {
  int32_t total = 0;
  for (int32_t k = 0; k < G::BuildingKindCount; ++k)
    if (G::BuildingKindClass[k] == 5) total += G::BuildingKindCounts[G::BuildingKindId[k]];
  struct Level {
    int32_t least, week, stage;
  };
  static const Level kLevels[4] = {{7, 25, 0}, {14, 121, 1}, {30, 217, 2}, {60, 457, 3}};
  for (int32_t i = 0; i < 4; ++i) {
    const Level& l = kLevels[i];
    // The least totals ascend, so missing one level rules out the later ones: a total of 20 passes
    // 7 and 14 and stops at 30.
    if (total < l.least) return false;
    // Level i has flag i but event parameter i + 1. With total 35, week 130, stage 1 and only flag
    // 0 set, i = 0 is passed over and i = 1 raises event 13 with parameter 2.
    if (G::Week >= l.week && G::GameStage >= l.stage && G::EventInts200[i] == 0)
      return G::RaiseOnceAt(G::EventInts200, i, 13, i + 1, 0);
  }
  return false;
}

}  // namespace

bool GameMain::RunCharacterEvents() {
  PendingSections::Note("RunCharacterEvents");
  static const int32_t kCharacterEvents[6][2] = {{2, 3}, {3, 4}, {8, 5}, {5, 6}, {6, 7}, {92, 8}};
  // The results are dropped, so a character event does not stop the chain below, and several can
  // be queued in one run.
  for (const auto& e : kCharacterEvents)
    if (CharacterState[CharacterRowOfId[e[0]]] == 3) RaiseOnce(EventShorts200, 9, e[1], 0);

  bool raised = false;
  // Each rule runs only while nothing was raised; the draws of rules 10 and 17 are made anyway.
  auto rule = [&raised](bool holds, auto raise) {
    // The arguments are evaluated before this test, so conditions are computed even after an event
    // was raised and must stay free of side effects. A raise that returns false leaves the chain
    // open for the next rule.
    if (!raised && holds) raised = raise();
  };
  auto once16 = [](int32_t flag) { return [flag] { return RaiseOnce(EventShorts200, 9, flag, 0); }; };
  auto map = [](int32_t param) { return [param] { return QueueEvent(11, param, 0); }; };
  rule(Money <= 299 && EventInts200[5] == 0, [] { return RaiseOnce(EventInts200, 8, 5, 0); });
  rule(BuildingKindUnlockStage[KindRowOf(64)] == 2 && EventShorts200[35] == 0, once16(35));
  rule(Week >= 66 && GameStage >= 1 && EventShorts200[50] == 0, once16(50));
  rule(MapRuleOpen(Week, 640, 7), map(4));
  rule(MapRuleOpen(Week, 496, 12), map(5));
  rule(MapRuleOpen(Week, 352, 21), map(7));
  rule(MapRuleOpen(Week, 928, 27), map(8));
  rule(MapRuleOpen(Week, 557, 10), map(9));
  rule(MapRuleOpen(Week, 733, 10), map(10));
  // With money at 0 or more nothing is drawn, and -1 keeps the rule shut.
  const int32_t r5 = Money < 0 ? Rand(5) : -1;
  rule(r5 == 0 && EventShorts200[44] == 0, once16(44));
  rule(Week >= 563 && EventShorts200[45] == 0, once16(45));
  rule(Week >= 366 && BuildingKindCounts[118] == 0 && EventShorts200[65] == 0, once16(65));
  if (!raised && EventShorts200[37] == 0) {
    int32_t c3 = 0, w = 0;
    for (int32_t b = 0; b < BuildingSlots; ++b)
      if (BuildingInUse[b] == 1 && BuildingKindClass[BuildingKind[b]] == 3) ++c3;
    for (int32_t a = 0; a < ActorHighWater; ++a)
      if (ActorActive[a] == 1) ++w;
    // Integer division: 20 active walkers allow up to 2 class-3 buildings, fewer than 7 allow
    // none.
    rule(c3 <= w / 7, once16(37));
  }
  rule(BuildingKindUnlockStage[KindRowOf(85)] >= 2 && EventShorts200[60] == 0, once16(60));
  rule(Week >= 124 && EventShorts200[61] == 0, once16(61));
  rule(Progress2288 <= 1 && EventShorts200[64] == 0, once16(64));
  const int32_t r100 = Rand(100);
  rule(r100 <= 14, RaiseClass5Level);
  if (raised) PassRecord::ChainEvents += 1;
  return raised;
}

void GameMain::RunFirstCountEvents() {
  PendingSections::Note("RunFirstCountEvents");
  for (int32_t r = 0; r < TableCCount; ++r) {
    const int32_t id = TableCId[r];
    // The offset of 100 keeps these flags apart from the chain's lower ones in the same array: id
    // 7 uses flag 107.
    if (EventShorts200[id + 100] != 0 || TableCCounts[id] < 1) continue;
    DebugLog(rt::String(("first count of combination " + std::to_string(id)).c_str()));
    RaiseOnce(EventShorts200, 9, id + 100, 0);
  }
}

}  // namespace game
