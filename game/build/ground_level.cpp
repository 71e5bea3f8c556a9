// Raising and lowering the ground. A raise works on the LevelGrid copy: the cell goes up a level,
// its lower neighbours become slopes and corners, and cells that would be left as a one-cell
// trench or gap are raised too, depth first. HeightGrid takes the result only when no step of the
// whole edit failed.
#include "game/state/game_main.h"

namespace game {
namespace {

using G = GameMain;

struct Cell {
  int32_t dr, dc;
};

int32_t Level(int32_t r, int32_t c) { return G::LevelGrid[r][c] / 20; }

struct ShapeRule {
  Cell target;
  int32_t lowerCount;
  Cell lower[3];
  int32_t notLowerCount;
  Cell notLower;
  int32_t shape;
};

constexpr ShapeRule kShapeRules[16] = {
    {{0, 1}, 1, {{0, 1}}, 0, {}, 1},
    {{0, 1}, 3, {{0, 1}, {1, 1}, {0, 2}}, 1, {-1, 1}, 6},
    {{0, 1}, 3, {{0, 1}, {-1, 1}, {0, 2}}, 1, {1, 1}, 10},
    {{1, 0}, 1, {{1, 0}}, 0, {}, 2},
    {{1, 0}, 3, {{1, 0}, {1, 1}, {2, 0}}, 1, {1, -1}, 6},
    {{1, 0}, 3, {{1, 0}, {1, -1}, {2, 0}}, 1, {1, 1}, 9},
    {{0, -1}, 3, {{0, -1}, {1, -1}, {-1, -1}}, 0, {}, 3},
    {{0, -1}, 3, {{0, -1}, {-1, -1}, {0, -2}}, 1, {1, -1}, 11},
    {{0, -1}, 3, {{0, -1}, {1, -1}, {0, -2}}, 1, {-1, -1}, 9},
    {{-1, 0}, 3, {{-1, 0}, {-1, -1}, {-1, 1}}, 0, {}, 4},
    {{-1, 0}, 3, {{-1, 0}, {-1, -1}, {-2, 0}}, 1, {-1, 1}, 11},
    {{-1, 0}, 3, {{-1, 0}, {-1, 1}, {-2, 0}}, 1, {-1, -1}, 10},
    {{1, 1}, 3, {{0, 1}, {1, 0}, {1, 1}}, 0, {}, 5},
    {{1, -1}, 3, {{1, -1}, {1, 0}, {0, -1}}, 0, {}, 7},
    {{-1, 1}, 3, {{-1, 1}, {-1, 0}, {0, 1}}, 0, {}, 8},
    {{-1, -1}, 3, {{-1, -1}, {-1, 0}, {0, -1}}, 0, {}, 12},
};

struct StraightFill {
  Cell target, far;
};
constexpr StraightFill kStraight[4] = {{{1, 0}, {2, 0}}, {{-1, 0}, {-2, 0}}, {{0, 1}, {0, 2}}, {{0, -1}, {0, -2}}};

struct KnightFill {
  Cell far, a, b;
};
constexpr KnightFill kKnights[8] = {
    {{-2, -1}, {-1, 0}, {-1, -1}}, {{-1, -2}, {0, -1}, {-1, -1}}, {{-1, 2}, {0, 1}, {-1, 1}},
    {{1, 2}, {0, 1}, {1, 1}},      {{2, 1}, {1, 0}, {1, 1}},      {{2, -1}, {1, 0}, {1, -1}},
    {{1, -2}, {0, -1}, {1, -1}},   {{-2, 1}, {-1, 0}, {-1, 1}},
};

struct DiagonalFill {
  Cell far, b, side1, beyond1, side2, beyond2;
};
constexpr DiagonalFill kDiagonals[4] = {
    {{2, -2}, {1, -1}, {0, -1}, {1, -2}, {1, 0}, {2, -1}},
    {{-2, 2}, {-1, 1}, {-1, 0}, {-2, 1}, {0, 1}, {-1, 2}},
    {{2, 2}, {1, 1}, {1, 0}, {2, 1}, {0, 1}, {1, 2}},
    {{-2, -2}, {-1, -1}, {-1, 0}, {-2, -1}, {0, -1}, {-1, -2}},
};

// Each changed cell's pieces and its neighbours' read two cells around it.
void Refresh(int32_t r0, int32_t r1, int32_t c0, int32_t c1) {
  for (int32_t r = r0 - 2; r <= r1 + 2; ++r)
    for (int32_t c = c0 - 2; c <= c1 + 2; ++c) G::RefreshTerrainDecor(r, c);
}

// Steps 3 to 7 of a raise of (row, col); the outer call refreshes afterwards.
void Raise(int32_t row, int32_t col);

void RaiseNested(int32_t row, int32_t col) { G::ChangeGroundLevel(row, col, 0, 1); }

void Raise(int32_t row, int32_t col) {
  // The rules read two cells around the raised cell and its neighbours' neighbours: a cell in
  // the border ring would read outside the copied map, so it cannot be raised.
  if (!G::InInnerArea(row, col) || G::CountHigherNeighbours(row, col) < 9 || G::LevelGrid[row][col] >= 60) {
    G::GroundEditFailures += 1;
    return;
  }
  G::LevelGrid[row][col] = Level(row, col) * 20 + 20;
  const int32_t own = Level(row, col);
  auto level = [&](Cell x) { return Level(row + x.dr, col + x.dc); };
  auto lower = [&](Cell x) { return level(x) < own; };
  auto support = [&](Cell x) { return G::CountHigherNeighbours(row + x.dr, col + x.dc); };
  for (const ShapeRule& rule : kShapeRules) {
    bool applies = true;
    for (int32_t i = 0; i < rule.lowerCount; ++i) applies = applies && lower(rule.lower[i]);
    if (rule.notLowerCount > 0 && lower(rule.notLower)) applies = false;
    if (!applies) continue;
    const int32_t r = row + rule.target.dr, c = col + rule.target.dc;
    G::LevelGrid[r][c] = Level(r, c) * 20 + rule.shape;
  }
  for (const StraightFill& f : kStraight)
    if (lower(f.target) && level(f.far) >= own) RaiseNested(row + f.target.dr, col + f.target.dc);
  for (const KnightFill& f : kKnights) {
    if (level(f.far) < own || level(f.a) == own || level(f.b) == own) continue;
    if (lower(f.a) && support(f.a) >= 9) RaiseNested(row + f.a.dr, col + f.a.dc);
    else if (lower(f.b) && support(f.b) >= 9) RaiseNested(row + f.b.dr, col + f.b.dc);
    else G::GroundEditFailures += 1;
  }
  for (const DiagonalFill& f : kDiagonals) {
    if (level(f.far) < own || !lower(f.b)) continue;
    if (level(f.side1) == own && level(f.beyond1) == own) continue;
    if (level(f.side2) == own && level(f.beyond2) == own) continue;
    if (support(f.b) >= 9) RaiseNested(row + f.b.dr, col + f.b.dc);
    else G::GroundEditFailures += 1;
  }
}

}  // namespace

void GameMain::ChangeGroundLevel(int32_t row, int32_t col, int32_t mode, int32_t nested) {
  if (nested == 0) {
    for (int32_t r = 0; r < MapRows; ++r)
      for (int32_t c = 0; c < MapCols; ++c) {
        if (TileGrid[r][c] == 0 && ObjectGrid[r][c] == 0) ObjectGrid[r][c] = 1;
        LevelGrid[r][c] = HeightGrid[r][c];
      }
    GroundEditFailures = 0;
  }
  if (mode == 1) {
    LevelGrid[row][col] = LevelGrid[row][col] < 20 ? 0 : LevelGrid[row][col] - 20;
  } else if (mode == 0) {
    Raise(row, col);
  }
  // Nested raises leave the refresh to the outer call: before the commit the pieces would be
  // built from the old heights, and the outer cell's block alone misses cells changed further out.
  if (nested != 0) return;
  int32_t r0 = row, r1 = row, c0 = col, c1 = col;
  if (GroundEditFailures == 0)
    for (int32_t r = 0; r < MapRows; ++r)
      for (int32_t c = 0; c < MapCols; ++c) {
        if (HeightGrid[r][c] == static_cast<int8_t>(LevelGrid[r][c])) continue;
        HeightGrid[r][c] = static_cast<int8_t>(LevelGrid[r][c]);
        r0 = std::min(r0, r), r1 = std::max(r1, r);
        c0 = std::min(c0, c), c1 = std::max(c1, c);
      }
  Refresh(r0, r1, c0, c1);
}

}  // namespace game
