// Whether a walker may take one orthogonal step: tile types, the buildings' state, their passage
// axis and the direction of the step. Reads the state only; the route search keeps its answers
// while the state read here is unchanged (SearchedState in grid_route.cpp lists it).
#include "game/state/game_main.h"

namespace game {
namespace {

using G = GameMain;

enum class Axis { None, Rows, Cols };

Axis AxisOf(int32_t slot) {
  const int32_t passage = G::BuildingKindTableField05[G::BuildingKind[slot]];
  const int32_t flag = G::MapSpritesField01[G::BuildingsField04[slot]];
  if ((passage == 1 && flag == 0) || (passage == 2 && flag == 1)) return Axis::Rows;
  if ((passage == 2 && flag == 0) || (passage == 1 && flag == 1)) return Axis::Cols;
  return Axis::None;
}

// Codes compare unsigned, so negative codes pass neither test.
bool PassesRows(int32_t code) {
  const uint32_t k = static_cast<uint32_t>(code);
  return k == 0 || k == 2 || k == 4;
}
bool PassesCols(int32_t code) {
  const uint32_t k = static_cast<uint32_t>(code);
  return k == 0 || k == 1 || k == 3;
}

bool Admits(int32_t slot, int32_t code) {
  if (G::BuildingState[slot] != 0) return false;
  const Axis axis = AxisOf(slot);
  return (axis == Axis::Rows && PassesRows(code)) || (axis == Axis::Cols && PassesCols(code));
}

}  // namespace

bool GameMain::CanMove(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol, int32_t type2,
                       int32_t direction, int32_t target) {
  const int32_t t0 = TileGrid[fromRow][fromCol];
  const int32_t t1 = TileGrid[toRow][toCol];
  const bool allow2 = type2 == 1;
  const bool isTarget = target == 1;
  const auto ontoBuilding = [&]() {
    const int32_t s1 = ObjectGrid[toRow][toCol];
    if (BuildingState[s1] != 0) return false;
    return isTarget || Admits(s1, direction);
  };
  if (t0 == 0 || t0 == 1) {
    if (t1 == 1) return true;
    if (t1 == 2) return allow2;
    if (t1 == 3) return ontoBuilding();
    return false;
  }
  if (t0 == 2) {
    if (t1 == 1 || t1 == 2) return true;
    if (t1 == 3) return ontoBuilding();
    return false;
  }
  if (t0 != 3) return false;

  const int32_t s0 = ObjectGrid[fromRow][fromCol];
  if (BuildingState[s0] != 0) return false;
  if (BuildingKindTableField05[BuildingKind[s0]] == 0) {
    if (t1 == 1) return true;
    if (t1 == 2) return allow2;
    if (t1 == 3) return Admits(ObjectGrid[toRow][toCol], direction);
    return false;
  }
  const Axis axis = AxisOf(s0);
  if (axis == Axis::None) return false;
  if (axis == Axis::Rows ? !PassesRows(direction) : !PassesCols(direction)) return false;
  if (t1 == 1) return true;
  if (t1 == 2) return allow2;
  // Along a shared axis the second building's state is not consulted.
  if (t1 == 3) return isTarget || AxisOf(ObjectGrid[toRow][toCol]) == axis;
  return false;
}

bool GameMain::CanMoveBasic(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol, int32_t type2) {
  return CanMove(fromRow, fromCol, toRow, toCol, type2, 0, 0);
}

bool GameMain::CanMoveDirected(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol, int32_t type2,
                               int32_t direction) {
  return CanMove(fromRow, fromCol, toRow, toCol, type2, direction, 0);
}

}  // namespace game
