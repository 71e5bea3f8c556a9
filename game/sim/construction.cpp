// The construction and road-access pass of the simulated tick: finished buildings may upgrade and
// warn when no road touches their footprint; buildings under construction count their stages down
// and get their final sprites when the last stage ends. Which buildings a pass has something to
// do for, what each of their turns comes to, and the kind-7 scores, are kept while what they are
// worked out from is unchanged.
#include <algorithm>
#include <cstring>
#include <vector>

#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/building_score.h"
#include "game/state/pool_view.h"
#include "game/state/state_snapshot.h"

namespace game {
namespace {

using G = GameMain;

// Tiles tested for a road, by footprint shape, as offsets from the origin tile, in test order.
struct RoadTest {
  int32_t count;
  int32_t dr[8], dc[8];
};
constexpr RoadTest kRoadTests[4] = {
    {4, {0, 1, 0, -1}, {-1, 0, 1, 0}},
    {6, {-2, -1, 0, 1, 0, -1}, {0, -1, -1, 0, 1, 1}},
    {6, {0, 1, 1, 0, -1, -1}, {-2, -1, 0, 1, 0, -1}},
    {8, {-2, -2, -1, 0, 1, 1, 0, -1}, {0, -1, -2, -2, -1, 0, 1, 1}},
};

void PartSprite(int32_t e, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t depth) {
  G::MapSpritesField04[e] = 1;
  G::MapSpritesField14[e] = 1;
  G::MapSpritesField15[e] = 0;
  G::MapSpriteX[e] = static_cast<int16_t>(x);
  G::MapSpriteY[e] = static_cast<int16_t>(y);
  G::MapSpritesField07[e] = static_cast<int16_t>(srcX);
  G::MapSpritesField08[e] = static_cast<int16_t>(srcY);
  G::MapSpritesField11[e] = static_cast<int16_t>(w);
  G::MapSpritesField12[e] = static_cast<int16_t>(h);
  G::MapSpritesField13[e] = static_cast<int16_t>(depth);
}

void FinishBuilding(int32_t b) {
  const int32_t s = G::BuildingsField04[b];
  const int32_t k = G::BuildingKind[b];
  const int32_t r = G::BuildingRow[b], c = G::BuildingCol[b];
  const int32_t width = G::BuildingKindWidth[k], height = G::BuildingKindHeight[k], top = G::BuildingKindTop[k];
  G::ProgressField63 = 1;
  G::MapSpritesDirty = 1;
  G::MapSpritesField04[s] = 1;
  G::MapSpriteX[s] = static_cast<int16_t>((r - c) * 30 - width / 2 + G::BuildingKindAnchorX[k] + 30);
  G::MapSpriteY[s] =
      static_cast<int16_t>((r + c) * 15 - height - (G::HeightGrid[r][c] / 20) * 15 + G::BuildingKindAnchorY[k] + 29);
  G::MapSpritesField07[s] = 0;
  G::MapSpritesField08[s] = 0;
  G::MapSpritesField13[s] = static_cast<int16_t>(top);
  G::MapSpritesField11[s] = static_cast<int16_t>(width);
  G::MapSpritesField12[s] = static_cast<int16_t>(height);
  const int32_t id = G::BuildingKindId[k];
  if (G::BuildingKindClass[k] == 2) G::SetSlotStatus(0, 21, 0, 50, s);
  else if (id != 10 && id != 28) G::SetSlotStatus(0, 22, 0, 50, s);
  G::BuildingsField12[b] = 0;
  const int32_t shape = G::BuildingKindFootprint[k];
  if (shape == 1 || shape == 2) {
    G::MapSpritesField11[s] = 60;
    const int32_t e = G::BuildingsField13[b][G::BuildingsField12[b]];
    PartSprite(e, G::MapSpriteX[s] + 60, G::MapSpriteY[s], 60, 0, width - 60, height, shape == 1 ? top + 2 : top - 2);
    G::BuildingsField12[b] = static_cast<int16_t>(G::BuildingsField12[b] + 1);
  }
  for (int32_t t = 0; t < G::TableLCount; ++t) {
    if (G::TableLKind[t] != id) continue;
    // Decorations only while the part list has room.
    if (G::BuildingsField12[b] >= G::BuildingsField13[b].Length()) break;
    const int32_t e = G::BuildingsField13[b][G::BuildingsField12[b]];
    G::MapSpritesField06[e] = static_cast<int16_t>(b);
    G::MapSpriteInUse[e] = 1;
    PartSprite(e, G::MapSpriteX[s] + G::TableLField01[t], G::MapSpriteY[s] + G::TableLField02[t], G::TableLField03[t],
               G::TableLField04[t], G::TableLField05[t], G::TableLField06[t], G::TableLField07[t]);
    G::BuildingsField12[b] = static_cast<int16_t>(G::BuildingsField12[b] + 1);
  }
}

// The buildings a pass has something to do for, kept while what tells them apart is unchanged:
// a building in use that is finished, not of kind id 7 and, when its class needs one, has a
// road touching its footprint is left as it is by the pass, and so is a slot not in use. That
// reads the slots, the buildings' use, state, kind and place, the kinds' ids, classes and
// footprints and the tile grid, all in the snapshot; a pass changes them only for a building
// it has something to do for, which makes the next look find them changed.
//
// The kind-7 buildings' scores are kept the same way: the snapshot holds what a score reads
// (see building_score.h) but the TableC rows, which each kept score holds itself for the
// buildings it counted. A pass changes what a score reads only by an upgrade, after which it
// neither keeps nor takes kept scores.
struct BusyBuildings {
  StateSnapshot snapshot;
  // What a building's turn came to over the state the snapshot holds, before anything happened
  // in its pass (anything more than counting timers and looking up scores): finished (else under
  // construction), up for the kind-7 upgrade, lacking a road its class needs. Over that state
  // the turn does just that much until something happens; turns seen after something happened
  // are not known.
  struct Turn {
    int32_t slot;
    bool finished, upgrade, noRoad;
  };
  std::vector<Turn> turns;
  bool turnsKnown = false;
  // Whether the list is of a whole pass: a pass that failed on the way left it short.
  bool whole = false;
  // Whether the last look found every pool it takes: scores are kept only then.
  bool complete = false;
  struct Score {
    bool known = false;
    int32_t value = 0;
    CountedBuildings counted;
    // The counted buildings' TableC rows as the score read them, one after another.
    std::vector<int8_t> rows;
    int32_t lengths[16] = {};
  };
  std::vector<Score> scores;

  // Whether the last list and the scores still hold; false too when some pool is missing.
  bool Unchanged() {
    snapshot.Begin();
    snapshot.AddValue(G::BuildingSlots);
    snapshot.AddValue(G::MapRows);
    snapshot.AddValue(G::MapCols);
    snapshot.AddValue(G::TableCCount);
    snapshot.AddValue(G::SelectedTableJRow);
    snapshot.AddValue(G::ConstantsField21);
    const bool usable = snapshot.Add(G::BuildingInUse) && snapshot.Add(G::BuildingState) &&
                        snapshot.Add(G::BuildingKind) && snapshot.Add(G::BuildingRow) && snapshot.Add(G::BuildingCol) &&
                        snapshot.Add(G::BuildingKindId) && snapshot.Add(G::BuildingKindClass) &&
                        snapshot.Add(G::BuildingKindFootprint) && snapshot.AddGrid(G::TileGrid) &&
                        snapshot.AddGrid(G::ObjectGrid) && snapshot.Add(G::BuildingsField08) &&
                        snapshot.Add(G::TableCTotalBonus) && snapshot.Add(G::TableJId);
    complete = usable;
    if (!usable) {
      snapshot.Forget();
      return false;
    }
    return snapshot.Unchanged() && whole;
  }

  // The TableC row of a counted building; null when it is missing (the score is then worked out
  // again, failing as it fails).
  static const rt::Array<int8_t>* RowOf(int32_t b) {
    const rt::Array<rt::Array<int8_t>>& rows = G::BuildingsField16;
    if (rows.IsNull() || static_cast<uint32_t>(b) >= static_cast<uint32_t>(rows.Length())) return nullptr;
    const rt::Array<int8_t>& row = rows[b];
    return row.IsNull() ? nullptr : &row;
  }
  // Whether the rows of the buildings a score counted are as it read them.
  static bool RowsUnchanged(const Score& k) {
    size_t at = 0;
    for (int32_t i = 0; i < k.counted.count; ++i) {
      const rt::Array<int8_t>* const row = RowOf(k.counted.slots[i]);
      if (!row) return false;
      const int32_t n = row->Length();
      if (n != k.lengths[i]) return false;
      if (n > 0 && std::memcmp(k.rows.data() + at, row->Data(), static_cast<size_t>(n)) != 0) return false;
      at += static_cast<size_t>(n);
    }
    return true;
  }
  // Keeps the rows a score read; false when one is missing.
  static bool KeepRows(Score& k) {
    k.rows.clear();
    for (int32_t i = 0; i < k.counted.count; ++i) {
      const rt::Array<int8_t>* const row = RowOf(k.counted.slots[i]);
      if (!row) return false;
      k.lengths[i] = row->Length();
      k.rows.insert(k.rows.end(), row->Data(), row->Data() + k.lengths[i]);
    }
    return true;
  }

  // The score of kind-7 building b; a kept one while kept is true and its rows are unchanged.
  int32_t ScoreOf(int32_t b, bool kept) {
    if (static_cast<size_t>(b) >= scores.size()) scores.resize(static_cast<size_t>(b) + 1);
    Score& k = scores[static_cast<size_t>(b)];
    if (kept && k.known && RowsUnchanged(k)) return k.value;
    k.known = false;
    const int32_t v = BuildingScore(G::BuildingRow[b], G::BuildingCol[b], &k.counted);
    if (kept && KeepRows(k)) {
      k.value = v;
      k.known = true;
    }
    return v;
  }
  void ForgetScores() {
    for (Score& k : scores) k.known = false;
  }
};

}  // namespace

void GameMain::RunConstructionPass() {
  PendingSections::Note("RunConstructionPass");
  // Every finished building is looked at on every tick: the pools the common case reads and the
  // map rows are seen in place, the rows from the first road test of the pass on (no pass
  // replaces the tile grid or a row of it).
  static std::vector<PoolView<int8_t>> tiles;
  bool tilesSeen = false;
  const PoolView<int8_t> inUse(BuildingInUse), state(BuildingState);
  const PoolView<int16_t> kind(BuildingKind), row(BuildingRow), col(BuildingCol);
  const PoolView<int32_t> kindId(BuildingKindId), kindClass(BuildingKindClass), footprint(BuildingKindFootprint);
  const auto hasRoad = [&](int32_t b, int32_t shape) {
    if (!tilesSeen) {
      tilesSeen = true;
      tiles.clear();
      if (!TileGrid.IsNull())
        for (int32_t r = 0; r < TileGrid.Length(); ++r) tiles.emplace_back(TileGrid[r]);
    }
    const int32_t r = row[b], c = col[b];
    if (shape < 0 || shape > 3) return false;
    const RoadTest& t = kRoadTests[shape];
    for (int32_t i = 0; i < t.count; ++i) {
      const int32_t tr = r + t.dr[i];
      if (static_cast<uint32_t>(tr) >= tiles.size()) {
        if (TileGrid.IsNull()) rt::ThrowNullReference();
        rt::ThrowIndexOutOfRange();
      }
      if (tiles[static_cast<size_t>(tr)][c + t.dc[i]] == 1) return true;
    }
    return false;
  };
  static BusyBuildings busy_;
  const bool unchanged = busy_.Unchanged();
  // Scores are kept from a pass over the state as it stood when this one began; a pass over a
  // changed state works them out again and keeps those.
  if (!unchanged) busy_.ForgetScores();
  bool keepScores = busy_.complete;
  // Whether this pass has done more than count timers and look up scores: from then on each
  // turn is taken in full (see BusyBuildings::Turn).
  bool happened = false;
  const auto upgradePart = [&](int32_t b) {
    if (BuildingsField09[b] <= 0 && busy_.ScoreOf(b, keepScores) >= 300) {
      happened = true;
      // The upgrade changes what the scores read: none is kept or taken for the rest of the pass.
      keepScores = false;
      SetBuildingType(b, BuildingKindRowOfId[67]);
      RaiseOnce(EventShorts200, 9, 40, 0);
    }
  };
  const auto roadWarning = [&](int32_t b) {
    BuildingTimer[b] += 1;
    if (BuildingTimer[b] >= 311) {
      happened = true;
      BuildingTimer[b] = Rand(30);
      SetSlotStatus(0, 24, 0, 80, BuildingsField04[b]);
    }
  };
  // Whether the finished building lacks a road its class needs (and then counts its warning down).
  const auto roadPart = [&](int32_t b) {
    const int32_t k2 = kind[b];
    const int32_t cls = kindClass[k2];
    if ((cls == 1 || cls == 2 || cls == 3 || cls == 7) && !hasRoad(b, footprint[k2])) {
      roadWarning(b);
      return true;
    }
    return false;
  };
  // Whether the building is under construction (and then counts its stage down).
  const auto stagePart = [&](int32_t b) {
    if (state[b] < 1) return false;
    BuildingTimer[b] += 1;
    const int32_t length = BuildingKindStageTicks[kind[b]];
    const int32_t limit = state[b] == 4 ? std::min(length / 3, length) : length;
    if (BuildingTimer[b] > limit) {
      happened = true;
      BuildingTimer[b] = 0;
      state[b] = static_cast<int8_t>(state[b] - 1);
      if (state[b] >= 1) UpdateBuildingGeometry(b);
      else FinishBuilding(b);
    }
    return true;
  };
  // One building's turn in full; whether the pass has something to do for it (see
  // BusyBuildings), with what the turn found in seen.
  BusyBuildings::Turn seen;
  const auto pass = [&](int32_t b) {
    seen = BusyBuildings::Turn{b, true, false, false};
    if (inUse[b] != 1) return false;
    bool busy = false;
    if (state[b] == 0) {
      if (kindId[kind[b]] == 7) {
        busy = seen.upgrade = true;
        upgradePart(b);
      }
      if (roadPart(b)) busy = seen.noRoad = true;
    } else {
      seen.finished = false;
    }
    if (stagePart(b)) busy = true;
    return busy;
  };
  if (unchanged && busy_.turnsKnown) {
    // The state is as when the turns were seen: until something happens a turn does only what
    // its flags say, and from then on each is taken in full.
    for (const BusyBuildings::Turn& t : busy_.turns) {
      const int32_t b = t.slot;
      if (happened) {
        pass(b);
        continue;
      }
      if (!t.finished) {
        stagePart(b);
        continue;
      }
      if (t.upgrade) upgradePart(b);
      if (happened) {
        roadPart(b);
        stagePart(b);
        continue;
      }
      if (t.noRoad) roadWarning(b);
      if (happened) stagePart(b);
    }
    return;
  }
  if (unchanged) {
    // Turns are seen afresh while nothing has happened.
    for (BusyBuildings::Turn& t : busy_.turns) {
      pass(t.slot);
      if (!happened) t = seen;
    }
    busy_.turnsKnown = !happened;
    return;
  }
  busy_.turns.clear();
  busy_.whole = false;
  busy_.turnsKnown = false;
  for (int32_t b = 0; b < BuildingSlots; ++b)
    if (pass(b)) busy_.turns.push_back(seen);
  busy_.whole = true;
  busy_.turnsKnown = !happened;
}

}  // namespace game
