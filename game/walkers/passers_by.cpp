// The passer-by count: a walker stepping onto a road tile counts once at every class-5 building
// on the nine tiles around it, and every fiftieth count raises one of the kind's town values.
#include "game/state/game_main.h"
#include "game/walkers/walker_seams.h"

namespace game {

void GameMain::CountPassersBy(int32_t actor, int32_t row, int32_t col) {
  WalkerSeams::Note("CountPassersBy", actor);
  // A building covering several of the nine tiles counts once per tile.
  for (int32_t k = 0; k <= 8; ++k) {
    const int32_t r = row + ActorConstA[k], c = col + ActorConstB[k];
    if (TileGrid[r][c] != 3) continue;
    const int32_t b = ObjectGrid[r][c];
    const int32_t kind = BuildingKind[b];
    if (BuildingKindClass[kind] != 5) continue;
    BuildingsField10[b] = BuildingsField10[b] + 1;
    if (BuildingsField10[b] % 50 != 0) continue;
    HistoryCount = 0;
    for (int32_t p = 0; p < 4; ++p)
      if (TableEExtraBonus[kind][p][0] > 0) {
        HistoryBuffer[HistoryCount] = p;
        HistoryCount = HistoryCount + 1;
      }
    if (HistoryCount == 0) continue;
    const int32_t p = HistoryBuffer[Rand(HistoryCount)];
    const int32_t a = TableEExtraBonus[kind][p][0];
    // At its limit the bonus is withheld; below it, given whole.
    if (ProgressField41[p] < ProgressField42[p]) {
      AddGridValue(2, p, a);
      ProgressField41[p] = ProgressField41[p] + a;
      SetSlotStatus(2, p, a, 50, BuildingsField04[b]);
    }
  }
}

}  // namespace game
