// The walkers' routes: the flood search over the grid and the direct route between road tiles.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "game/state/game_main.h"
#include "game/state/state_snapshot.h"
#include "game/walkers/planning.h"

namespace game {
namespace {

using G = GameMain;

constexpr int32_t kHeadCapacity = 1224;
constexpr int32_t kCornerCapacity = 256;
constexpr int8_t kStart = 5;
constexpr int8_t kTarget = 6;

int32_t Centre(int32_t tile) { return static_cast<int16_t>(tile * 600 + 300); }

// The search heads: appended only, never removed; rows and columns held as signed bytes, so a
// search that needs more heads than the lists hold ends in the index failure. Every wave visits
// the heads not yet done in the order they were appended, a head appended during a wave within
// that wave; the heads done drop out of the list of the next wave. One store serves every
// search: each search starts it empty.
struct Heads {
  int8_t row[kHeadCapacity], col[kHeadCapacity], delay[kHeadCapacity];
  int32_t count = 0;
  std::vector<int32_t> wave, next;
  void Clear() {
    count = 0;
    wave.clear();
    next.clear();
  }
  void Append(int32_t r, int32_t c, int32_t wait) {
    if (count >= kHeadCapacity) rt::ThrowIndexOutOfRange();
    row[count] = static_cast<int8_t>(r);
    col[count] = static_cast<int8_t>(c);
    delay[count] = static_cast<int8_t>(wait);
    wave.push_back(count);
    ++count;
  }
};

// The search's marks over the map, one byte a tile, bounds-checked as the grids are.
class Marks {
 public:
  void Reset(int32_t rows, int32_t cols) {
    rows_ = rows;
    cols_ = cols;
    cells_.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0);
  }
  // The marks as the search reads them, in its registers: a mark written is a byte, which may be
  // any state for the compiler, so the store and the sizes are taken once.
  struct View {
    int8_t* cells;
    uint32_t rows, cols;
    int8_t& operator()(int32_t r, int32_t c) const {
      if (static_cast<uint32_t>(r) >= rows || static_cast<uint32_t>(c) >= cols) rt::ThrowIndexOutOfRange();
      return cells[static_cast<size_t>(r) * cols + static_cast<size_t>(c)];
    }
    // A tile the caller knows to lie on the map.
    int8_t& Inside(int32_t r, int32_t c) const { return cells[static_cast<size_t>(r) * cols + static_cast<size_t>(c)]; }
  };
  View Seen() { return View{cells_.data(), static_cast<uint32_t>(rows_), static_cast<uint32_t>(cols_)}; }

 private:
  int32_t rows_ = 0, cols_ = 0;
  std::vector<int8_t> cells_;
};

// Whether a step from a tile in a direction index may be taken, as CanMove answers it for the
// search's walker type, kept while the searched state is unchanged: an era of KnownRoutes (the
// searches change no state CanMove reads). Heads on one tile ask the same four questions again
// and again, and the searches of one era ask much the same ones.
class StepAnswers {
 public:
  void Ready(int32_t rows, int32_t cols, int32_t type2, uint64_t era) {
    if (era == era_ && rows == rows_ && cols == cols_ && type2 == type2_) return;
    era_ = era;
    type2_ = type2;
    rows_ = rows;
    cols_ = cols;
    cells_.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols) * 4, 0);
  }
  // The answers as the search reads them, like the marks' view, with the neighbour steps.
  struct View {
    int8_t* cells;
    uint32_t rows, cols;
    const int32_t* dRow;
    const int32_t* dCol;
    int32_t type2;
    bool CanStep(int32_t r, int32_t c, int32_t d) const {
      if (static_cast<uint32_t>(r) >= rows || static_cast<uint32_t>(c) >= cols) rt::ThrowIndexOutOfRange();
      return CanStepInside(r, c, d);
    }
    // The same from a tile the caller knows to lie on the map.
    bool CanStepInside(int32_t r, int32_t c, int32_t d) const {
      return CanStepAt(static_cast<size_t>(r) * cols + static_cast<size_t>(c), r, c, d);
    }
    // The same from tile (r, c) at index at of the map's cells, row by row.
    bool CanStepAt(size_t at, int32_t r, int32_t c, int32_t d) const {
      int8_t& known = cells[at * 4 + static_cast<size_t>(d)];
      if (known == 0) known = G::CanMove(r, c, r + dRow[d], c + dCol[d], type2, d + 1, 0) ? 2 : 1;
      return known == 2;
    }
  };
  View Seen(const int32_t* dRow, const int32_t* dCol) {
    return View{cells_.data(), static_cast<uint32_t>(rows_), static_cast<uint32_t>(cols_), dRow, dCol, type2_};
  }

 private:
  uint64_t era_ = 0;
  int32_t type2_ = 0, rows_ = 0, cols_ = 0;
  std::vector<int8_t> cells_;
};

// The code of the step back out of a tile entered in direction index d.
int8_t BackMark(int32_t d) {
  int32_t m = d + 3;
  if (m > 4) m -= 4;
  return static_cast<int8_t>(m);
}

void AppendWaypoint(int32_t actor, int32_t row, int32_t col) {
  const int32_t n = G::ActorsField42[actor];
  G::ActorsField49[actor][n] = Centre(row);
  G::ActorsField50[actor][n] = Centre(col);
  G::ActorsField42[actor] = static_cast<int8_t>(n + 1);
}

// What a flood found: the route's length and the corners of the way back (corner 0 the end tile),
// or no route; and the trace marker the flood left.
struct RouteOutcome {
  bool found = false;
  int32_t marker = 0, length = 0, firstRow = 0, firstCol = 0, beforeRow = 0, beforeCol = 0, finalDirection = 0;
  std::vector<std::pair<int8_t, int8_t>> corners;
};

// The flood from the start tile towards the target: whether it reached it and, if so, the corners
// of the way back. Reads the state only; an index failure on the way ends it.
void Flood(int32_t startRow, int32_t startCol, int32_t targetRow, int32_t targetCol, int32_t mode, int32_t type2,
           uint64_t era, RouteOutcome& out) {
  const bool same = startRow == targetRow && startCol == targetCol;
  G::SimTraceMarker = 751;
  static Marks marks;
  static Heads heads;
  static StepAnswers steps;
  marks.Reset(G::MapRows, G::MapCols);
  heads.Clear();
  const Marks::View grid = marks.Seen();

  G::SimTraceMarker = 752;
  // The four neighbour steps, read once: nothing the search does changes them.
  const int32_t dRow[4] = {G::NeighbourDeltaRow[0], G::NeighbourDeltaRow[1], G::NeighbourDeltaRow[2],
                           G::NeighbourDeltaRow[3]};
  const int32_t dCol[4] = {G::NeighbourDeltaCol[0], G::NeighbourDeltaCol[1], G::NeighbourDeltaCol[2],
                           G::NeighbourDeltaCol[3]};
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t nr = startRow + dRow[d], nc = startCol + dCol[d];
    const int32_t isTarget = nr == targetRow && nc == targetCol ? 1 : 0;
    if (G::CanMove(startRow, startCol, nr, nc, type2, d + 1, isTarget)) heads.Append(startRow, startCol, 0);
  }
  grid(startRow, startCol) = kStart;
  grid(targetRow, targetCol) = kTarget;

  // The walker's other building tiles start one wave later.
  G::SimTraceMarker = 753;
  if ((mode == 0 || mode == 1) && G::TileGrid[startRow][startCol] == 3) {
    const int32_t s = G::ObjectGrid[startRow][startCol];
    const int32_t br = G::BuildingRow[s], bc = G::BuildingCol[s];
    const int32_t f = G::BuildingKindFootprint[G::BuildingKind[s]];
    const auto seed = [&](int32_t r, int32_t c, std::initializer_list<std::pair<int32_t, int32_t>> tiles) {
      if (grid(r, c) != 0) return;
      grid(r, c) = kStart;
      for (const auto& [tr, tc] : tiles)
        if (G::CanMove(r, c, tr, tc, type2, 0, 0)) heads.Append(r, c, 1);
    };
    if (grid(br, bc) == 0) {
      for (int32_t d = 0; d < 4; ++d)
        if (G::CanMove(br, bc, br + dRow[d], bc + dCol[d], type2, 0, 0)) heads.Append(br, bc, 1);
      grid(br, bc) = kStart;
    }
    if (f == 1 || f == 3) seed(br - 1, bc, {{br - 2, bc}, {br - 1, bc - 1}, {br - 1, bc + 1}});
    if (f == 2 || f == 3) seed(br, bc - 1, {{br, bc - 2}, {br - 1, bc - 1}, {br + 1, bc - 1}});
    if (f == 3) seed(br - 1, bc - 1, {{br - 2, bc - 1}, {br - 1, bc - 2}});
  }

  // Every tile of a target building is a target.
  G::SimTraceMarker = 754;
  const bool buildingTarget = G::TileGrid[targetRow][targetCol] == 3;
  if (buildingTarget) {
    const int32_t f = G::BuildingKindFootprint[G::BuildingKind[G::ObjectGrid[targetRow][targetCol]]];
    const auto mark = [&](int32_t r, int32_t c) {
      if (grid(r, c) == 0) grid(r, c) = kTarget;
    };
    if (f == 1 || f == 3) mark(targetRow - 1, targetCol);
    if (f == 2 || f == 3) mark(targetRow, targetCol - 1);
    if (f == 3) mark(targetRow - 1, targetCol - 1);
  }

  int32_t status = same ? 3 : heads.count == 0 ? 2 : 0;
  int32_t endRow = 0, endCol = 0, beforeRow = 0, beforeCol = 0, finalDirection = 0;
  static constexpr int32_t kCheckRow[4] = {1, -1, 0, 0};
  static constexpr int32_t kCheckCol[4] = {0, 0, 1, -1};
  static constexpr int32_t kCheckCode[4] = {2, 4, 3, 1};
  static constexpr int8_t kCheckBack[4] = {4, 2, 1, 3};
  G::SimTraceMarker = 755;
  if (status == 0) steps.Ready(G::MapRows, G::MapCols, type2, era);
  const StepAnswers::View step = steps.Seen(dRow, dCol);
  // A head with every tile within two steps of it on the map (when the steps are of one tile) is
  // visited without the bounds checks: tiles (r, c) with r - 2 below innerRows, c - 2 below
  // innerCols.
  bool unitSteps = true;
  for (int32_t d = 0; d < 4; ++d) unitSteps = unitSteps && dRow[d] >= -1 && dRow[d] <= 1 && dCol[d] >= -1 && dCol[d] <= 1;
  const uint32_t innerRows = unitSteps && grid.rows >= 4 ? grid.rows - 4 : 0;
  const uint32_t innerCols = unitSteps && grid.cols >= 4 ? grid.cols - 4 : 0;
  // Within the inner tiles a neighbour's cell is a fixed distance from the tile's own: the four
  // steps' and the four checks' distances.
  ptrdiff_t stepAt[4], checkAt[4];
  for (int32_t d = 0; d < 4; ++d) {
    stepAt[d] = static_cast<ptrdiff_t>(dRow[d]) * grid.cols + dCol[d];
    checkAt[d] = static_cast<ptrdiff_t>(kCheckRow[d]) * grid.cols + kCheckCol[d];
  }
  while (status == 0) {
    // A wave that finds every head done ends the search.
    if (heads.wave.empty()) {
      status = 2;
      break;
    }
    heads.next.clear();
    for (size_t w = 0; w < heads.wave.size() && status != 1; ++w) {
      const int32_t k = heads.wave[w];
      G::SimTraceMarker = 7570;
      if (heads.delay[k] > 0) {
        heads.delay[k] = static_cast<int8_t>(heads.delay[k] - 1);
        heads.next.push_back(k);
        continue;
      }
      const int32_t r = heads.row[k], c = heads.col[k];
      G::SimTraceMarker = 7571;
      // A head well inside the map with steps of one tile reads no tile off it: the same visit
      // without the bounds checks.
      if (static_cast<uint32_t>(r - 2) < innerRows && static_cast<uint32_t>(c - 2) < innerCols) {
        // The target marks lie on the target's footprint, the tiles up to one row and column
        // before the target tile, and stay until one is reached: only a head next to those looks.
        const size_t at = static_cast<size_t>(r) * grid.cols + static_cast<size_t>(c);
        const bool nearTarget = r >= targetRow - 2 && r <= targetRow + 1 && c >= targetCol - 2 && c <= targetCol + 1;
        for (int32_t j = 0; j < 4 && nearTarget; ++j) {
          int8_t& mark = grid.cells[at + checkAt[j]];
          if (mark != kTarget) continue;
          const int32_t nr = r + kCheckRow[j], nc = c + kCheckCol[j];
          if (buildingTarget && !G::CanMove(r, c, nr, nc, type2, kCheckCode[j], 1)) continue;
          mark = kCheckBack[j];
          endRow = nr, endCol = nc, beforeRow = r, beforeCol = c;
          finalDirection = kCheckBack[j];
          status = 1;
          break;
        }
        if (status == 1) break;
        G::SimTraceMarker = 7572;
        bool moved = false;
        for (int32_t d = 0; d < 4 && !moved; ++d) {
          const size_t nat = at + stepAt[d];
          if (!step.CanStepAt(at, r, c, d) || grid.cells[nat] != 0) continue;
          const int32_t nr = r + dRow[d], nc = c + dCol[d];
          moved = true;
          heads.row[k] = static_cast<int8_t>(nr);
          heads.col[k] = static_cast<int8_t>(nc);
          grid.cells[nat] = BackMark(d);
          G::SimTraceMarker = 7573;
          for (int32_t d2 = 0; d2 < 4; ++d2)
            if (grid.cells[nat + stepAt[d2]] == 0 && step.CanStepAt(nat, nr, nc, d2)) heads.Append(nr, nc, 0);
        }
        G::SimTraceMarker = 7574;
        if (moved) heads.next.push_back(k);
        continue;
      }
      for (int32_t j = 0; j < 4; ++j) {
        const int32_t nr = r + kCheckRow[j], nc = c + kCheckCol[j];
        if (grid(nr, nc) != kTarget) continue;
        if (buildingTarget && !G::CanMove(r, c, nr, nc, type2, kCheckCode[j], 1)) continue;
        grid(nr, nc) = kCheckBack[j];
        endRow = nr, endCol = nc, beforeRow = r, beforeCol = c;
        finalDirection = kCheckBack[j];
        status = 1;
        break;
      }
      if (status == 1) break;
      G::SimTraceMarker = 7572;
      bool moved = false;
      for (int32_t d = 0; d < 4 && !moved; ++d) {
        const int32_t nr = r + dRow[d], nc = c + dCol[d];
        if (!step.CanStep(r, c, d) || grid(nr, nc) != 0) continue;
        moved = true;
        heads.row[k] = static_cast<int8_t>(nr);
        heads.col[k] = static_cast<int8_t>(nc);
        grid(nr, nc) = BackMark(d);
        G::SimTraceMarker = 7573;
        for (int32_t d2 = 0; d2 < 4; ++d2) {
          const int32_t mr = nr + dRow[d2], mc = nc + dCol[d2];
          if (grid(mr, mc) == 0 && step.CanStep(nr, nc, d2)) heads.Append(nr, nc, 0);
        }
      }
      G::SimTraceMarker = 7574;
      if (moved) heads.next.push_back(k);
    }
    std::swap(heads.wave, heads.next);
  }
  out.marker = G::SimTraceMarker;
  if (status != 1) return;

  // Back along the marks from the end tile; corner 0 is the end tile.
  G::SimTraceMarker = 756;
  int32_t length = 0, previous = 0;
  int32_t tr = endRow, tc = endCol, firstRow = endRow, firstCol = endCol;
  do {
    const int32_t m = grid(tr, tc);
    if (m != previous) {
      if (out.corners.size() >= static_cast<size_t>(kCornerCapacity)) rt::ThrowIndexOutOfRange();
      out.corners.emplace_back(static_cast<int8_t>(tr), static_cast<int8_t>(tc));
    }
    previous = m;
    firstRow = tr, firstCol = tc;
    if (static_cast<uint32_t>(m - 1) >= 4) rt::ThrowIndexOutOfRange();
    tr += dRow[m - 1];
    tc += dCol[m - 1];
    ++length;
  } while (grid(tr, tc) != kStart);
  out.found = true;
  out.marker = G::SimTraceMarker;
  out.length = length;
  out.firstRow = firstRow;
  out.firstCol = firstCol;
  out.beforeRow = beforeRow;
  out.beforeCol = beforeCol;
  out.finalDirection = finalDirection;
}

// The state a flood reads, byte for byte: the map grids and sizes, the buildings' places, kinds,
// states and sprites, the kinds' footprints and passages, the sprites' flags and the neighbour
// steps (CanMove and Flood read nothing else).
class SearchedState {
 public:
  // Whether the state is as when last taken; takes it anew when not. False too, with usable
  // false, when some table is missing, so the flood runs and fails as it will.
  bool Unchanged(bool& usable) {
    snapshot_.Begin();
    usable = Take();
    if (!usable) {
      snapshot_.Forget();
      return false;
    }
    return snapshot_.Unchanged();
  }

 private:
  bool Take() {
    snapshot_.AddValue(G::MapRows);
    snapshot_.AddValue(G::MapCols);
    return snapshot_.AddGrid(G::TileGrid) && snapshot_.AddGrid(G::ObjectGrid) && snapshot_.Add(G::BuildingRow) &&
           snapshot_.Add(G::BuildingCol) && snapshot_.Add(G::BuildingKind) && snapshot_.Add(G::BuildingState) &&
           snapshot_.Add(G::BuildingsField04) && snapshot_.Add(G::BuildingKindFootprint) &&
           snapshot_.Add(G::BuildingKindTableField05) && snapshot_.Add(G::MapSpritesField01) &&
           snapshot_.Add(G::NeighbourDeltaRow) && snapshot_.Add(G::NeighbourDeltaCol);
  }

  StateSnapshot snapshot_;
};

// The floods of one era by what they were asked (start, target, flood mode, walker type): keys in an
// open-addressed table over a store of outcomes. Emptied by a new generation of the table's
// stamps; the stores keep their room, the outcomes' corner lists too.
class KnownTable {
 public:
  using Key = std::array<int32_t, 6>;
  static constexpr size_t kCapacity = 4096;

  size_t Size() const { return count_; }
  void Clear() {
    count_ = 0;
    if (++generation_ == 0) {
      for (Slot& slot : slots_) slot.stamp = 0;
      generation_ = 1;
    }
  }
  // The outcome kept under key; else null, with hole the slot a new one would take.
  const RouteOutcome* Find(const Key& key, size_t& hole) {
    if (slots_.empty()) slots_.resize(kSlots);
    for (size_t s = Hash(key);; s = (s + 1) & (kSlots - 1)) {
      const Slot& slot = slots_[s];
      if (slot.stamp != generation_) {
        hole = s;
        return nullptr;
      }
      if (keys_[slot.index] == key) return &outcomes_[slot.index];
    }
  }
  // A cleared outcome for the next flood to fill; it is kept only by Keep.
  RouteOutcome& Start() {
    if (count_ == outcomes_.size()) {
      outcomes_.emplace_back();
      keys_.emplace_back();
    }
    RouteOutcome& o = outcomes_[count_];
    std::vector<std::pair<int8_t, int8_t>> corners = std::move(o.corners);
    corners.clear();
    o = RouteOutcome();
    o.corners = std::move(corners);
    return o;
  }
  // Keeps the outcome Start gave under key, at the hole Find gave for it.
  const RouteOutcome& Keep(const Key& key, size_t hole) {
    keys_[count_] = key;
    slots_[hole] = Slot{generation_, static_cast<uint32_t>(count_)};
    return outcomes_[count_++];
  }

 private:
  static constexpr int kSlotBits = 13;  // twice the capacity: probes stay short
  static constexpr size_t kSlots = size_t{1} << kSlotBits;
  struct Slot {
    uint32_t stamp = 0, index = 0;
  };
  static size_t Hash(const Key& key) {
    uint64_t h = 0;
    for (const int32_t v : key) h = (h ^ static_cast<uint32_t>(v)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> (64 - kSlotBits));
  }

  std::vector<Slot> slots_;
  std::vector<Key> keys_;
  std::vector<RouteOutcome> outcomes_;
  size_t count_ = 0;
  uint32_t generation_ = 1;
};

// Floods already run over the state as it stands: walkers retry the same few searches, and most
// that fail fail again. Forgotten whenever the searched state changes.
class KnownRoutes {
 public:
  static const RouteOutcome& Find(int32_t startRow, int32_t startCol, int32_t targetRow, int32_t targetCol,
                                  int32_t mode, int32_t type2) {
    static SearchedState state;
    static KnownTable known;
    static RouteOutcome uncached;
    // Each change of the searched state starts an era; a flood over a state not taken has one
    // of its own.
    static uint64_t era = 1;
    bool usable = false;
    // Within a hold the state is as the hold's first search found it: a usable state is not
    // looked at again.
    if (RouteStateHold::Taken()) {
      usable = true;
    } else {
      if (!state.Unchanged(usable)) {
        known.Clear();
        ++era;
      }
      if (usable) RouteStateHold::NoteTaken();
    }
    if (!usable) {
      uncached = RouteOutcome();
      Flood(startRow, startCol, targetRow, targetCol, mode, type2, era++, uncached);
      return uncached;
    }
    // The flood reads the mode only as whether it is 0 or 1: a route asked in one of those is
    // the other's as well.
    const int32_t floodMode = mode == 1 ? 0 : mode;
    const KnownTable::Key key = {startRow, startCol, targetRow, targetCol, floodMode, type2};
    size_t hole = 0;
    if (const RouteOutcome* const kept = known.Find(key, hole)) return *kept;
    // A full table starts over; the flood does not depend on it.
    if (known.Size() >= KnownTable::kCapacity) {
      known.Clear();
      known.Find(key, hole);
    }
    Flood(startRow, startCol, targetRow, targetCol, mode, type2, era, known.Start());
    return known.Keep(key, hole);
  }
};
}  // namespace

RouteStateHold::RouteStateHold() {
  if (depth_++ == 0) taken_ = false;
}

RouteStateHold::~RouteStateHold() {
  if (--depth_ == 0) taken_ = false;
}

int32_t GameMain::FindGridRoute(int32_t actor, int32_t startRow, int32_t startCol, int32_t targetRow,
                                int32_t targetCol, int32_t mode, int32_t setPosition, int32_t type2) {
  const bool same = startRow == targetRow && startCol == targetCol;
  if (same && mode == 0) return 0;
  SimTraceMarker = 750;
  if (startRow < 2 || startCol < 2 || targetRow > MapRows - 3 || targetCol > MapCols - 3) {
    DebugLog(rt::String::FromUtf8("route search: target out of range, row " + std::to_string(targetRow) +
                                  " column " + std::to_string(targetCol)));
    return -1;
  }
  const RouteOutcome& o = KnownRoutes::Find(startRow, startCol, targetRow, targetCol, mode, type2);
  if (!o.found) {
    SimTraceMarker = o.marker;
    return -1;
  }
  SimTraceMarker = 757;
  const int32_t corners = static_cast<int32_t>(o.corners.size());
  if (corners > 63) DebugLog(rt::String::FromUtf8("route search: too many corners, " + std::to_string(corners)));
  if (mode == 1 && corners < 63) {
    SimTraceMarker = 758;
    ActorsField45[actor] = static_cast<int8_t>(o.finalDirection);
    if (setPosition == 1) {
      ActorX[actor] = Centre(startRow);
      ActorY[actor] = Centre(startCol);
    }
    ActorsField41[actor] = 0;
    ActorsField42[actor] = 0;
    if (o.corners[corners - 1].first != o.firstRow || o.corners[corners - 1].second != o.firstCol)
      AppendWaypoint(actor, o.firstRow, o.firstCol);
    for (int32_t i = corners - 1; i >= 0; --i) {
      if (i == 0) {
        const int32_t n = ActorsField42[actor];
        const bool repeated = n > 0 && ActorsField49[actor][n - 1] == o.beforeRow * 600 + 300 &&
                              ActorsField50[actor][n - 1] == o.beforeCol * 600 + 300;
        if (!repeated) AppendWaypoint(actor, o.beforeRow, o.beforeCol);
      }
      AppendWaypoint(actor, o.corners[i].first, o.corners[i].second);
    }
  }
  SimTraceMarker = 760;
  return o.length;
}

int32_t GameMain::FindAdjacentRoad(int32_t actor, int32_t startRow, int32_t startCol, int32_t destRow,
                                   int32_t destCol, int32_t route, int32_t setPosition) {
  if (startRow < 2 || startCol < 2 || destRow >= MapRows - 2 || destCol >= MapCols - 2) {
    ResetActor(actor);
    return -1;
  }
  using Tile = std::pair<int32_t, int32_t>;
  const auto isRoad = [](int32_t r, int32_t c) { return TileGrid[r][c] == 1; };
  // Within each test order the last road tile found wins.
  const auto scan = [&](const std::vector<std::pair<Tile, int32_t>>& tiles, int32_t entry, int32_t* code) {
    bool found = false;
    for (const auto& [tile, tileCode] : tiles) {
      if (!isRoad(tile.first, tile.second)) continue;
      AdjacentRoadRow[entry] = tile.first;
      AdjacentRoadCol[entry] = tile.second;
      if (code) *code = tileCode;
      found = true;
    }
    return found;
  };
  const auto ring = [](int32_t r, int32_t c, bool destination) {
    const int32_t s = ObjectGrid[r][c];
    const int32_t R = BuildingRow[s], C = BuildingCol[s];
    switch (BuildingKindFootprint[BuildingKind[s]]) {
      case 1:
        return std::vector<std::pair<Tile, int32_t>>{{{R, C - 1}, 3},     {{R - 1, C - 1}, 3}, {{R - 2, C}, 2},
                                                     {{R - 1, C + 1}, 1}, {{R, C + 1}, 1},     {{R + 1, C}, 4}};
      case 2:
        if (destination)
          return std::vector<std::pair<Tile, int32_t>>{{{R - 1, C}, 2},     {{R - 1, C - 1}, 2}, {{R, C - 2}, 3},
                                                       {{R + 1, C - 1}, 4}, {{R + 1, C}, 4},     {{R, C + 1}, 1}};
        return std::vector<std::pair<Tile, int32_t>>{{{R, C - 2}, 0}, {{R + 1, C - 1}, 0}, {{R + 1, C}, 0},
                                                     {{R, C + 1}, 0}, {{R - 1, C}, 0},     {{R - 1, C - 1}, 0}};
      case 3:
        return std::vector<std::pair<Tile, int32_t>>{{{R, C - 2}, 3},     {{R - 1, C - 2}, 3}, {{R - 2, C - 1}, 2},
                                                     {{R - 2, C}, 2},     {{R - 1, C + 1}, 1}, {{R, C + 1}, 1},
                                                     {{R + 1, C}, 4},     {{R + 1, C - 1}, 4}};
      default:
        return std::vector<std::pair<Tile, int32_t>>{};
    }
  };
  const auto direct = [](int32_t r, int32_t c) {
    return std::vector<std::pair<Tile, int32_t>>{{{r, c - 1}, 3}, {{r - 1, c}, 2}, {{r + 1, c}, 4}, {{r, c + 1}, 1}};
  };

  bool startFound = false;
  const int32_t startType = TileGrid[startRow][startCol];
  if (startType == 1) {
    AdjacentRoadRow[0] = startRow;
    AdjacentRoadCol[0] = startCol;
    startFound = true;
  } else if (startType == 3) {
    startFound = scan(direct(startRow, startCol), 0, nullptr) || scan(ring(startRow, startCol, false), 0, nullptr);
  }

  bool destFound = false;
  int32_t entryCode = 0;
  const int32_t destType = TileGrid[destRow][destCol];
  if (destType == 1) {
    AdjacentRoadRow[1] = destRow;
    AdjacentRoadCol[1] = destCol;
    destFound = true;
  } else if (destType == 3) {
    destFound = scan(direct(destRow, destCol), 1, &entryCode) || scan(ring(destRow, destCol, true), 1, &entryCode);
  }
  if (!startFound || !destFound) return -1;

  if (route == 1) {
    ActorsField45[actor] = static_cast<int8_t>(entryCode);
    if (setPosition == 1) {
      ActorX[actor] = startRow * 600 + 300;
      ActorY[actor] = startCol * 600 + 300;
    }
    ActorsField41[actor] = 0;
    ActorsField42[actor] = 0;
    AppendWaypoint(actor, AdjacentRoadRow[0], AdjacentRoadCol[0]);
    AppendWaypoint(actor, AdjacentRoadRow[1], AdjacentRoadCol[1]);
    AppendWaypoint(actor, AdjacentRoadRow[1], AdjacentRoadCol[1]);
    AppendWaypoint(actor, destRow, destCol);
  }
  return 1;
}

}  // namespace game
