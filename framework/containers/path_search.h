// Best-first search over a grid of cell costs: the cheapest cell path from a start to the nearest
// reachable of a set of goal cells, preferring straight runs and optionally a first direction.
// Entering a cell of cost c costs 100 c, a turn 10; a negative cell is a wall.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/containers/pair_records.h"
#include "framework/containers/rect_records.h"
#include "framework/containers/vector_records.h"
#include "runtime/array.h"
#include "runtime/object.h"

namespace vmf {

class PathNode : public rt::Object {
  RT_CLASS("vmf.PathNode")

 public:
  static constexpr int32_t kUnvisited = 2147483647;
  static constexpr uint8_t kClosed = 1, kOpen = 2, kGoal = 4, kMarked = 8;

  int32_t Cost = 0;   // from the start
  int32_t Score = 0;  // Cost + 10 x heuristic
  int16_t X = 0, Y = 0;
  int16_t Steps = 0;
  rt::Ref<PathNode> Parent;
  uint8_t Flags = 0;

  PathNode() = default;
  PathNode(int32_t x, int32_t y)
      : Cost(kUnvisited), Score(kUnvisited), X(static_cast<int16_t>(x)), Y(static_cast<int16_t>(y)) {}
  rt::Ref<PathNode> Clone() const { return rt::New<PathNode>(*this); }

  bool IsClosed() const { return Flags & kClosed; }
  bool IsOpen() const { return Flags & kOpen; }
  bool IsGoal() const { return Flags & kGoal; }
  bool IsMarked() const { return Flags & kMarked; }
};

class PathSearch : public rt::Object {
  RT_CLASS("vmf.PathSearch")

 public:
  rt::Array<rt::Array<int32_t>> Grid;  // Grid[y][x]
  rt::Array<rt::Ref<PathNode>> Open;   // ring sorted by score
  int32_t OpenHead = 0;
  int32_t OpenCount = 0;
  rt::Array<rt::Array<rt::Ref<PathNode>>> Nodes;  // kept between searches

  PathSearch();
  // Kept by reference: costs may change between searches.
  void SetGrid(const rt::Array<rt::Array<int32_t>>& grid) { Grid = grid; }

  // firstDir: -1 for no preference, else the preferred first direction 0..3 (up, right, down, left).
  // Each form returns the cells (column, row, 0) from the start to the reached goal, or null.
  rt::Array<IntTriple> FindPath(int32_t sx, int32_t sy, int32_t gx, int32_t gy, int32_t firstDir);
  rt::Array<IntTriple> FindPath(const IntPair& start, const IntPair& goal, int32_t firstDir);
  rt::Array<IntTriple> FindPath(int32_t sx, int32_t sy, const IntRect& goalArea, int32_t firstDir);
  rt::Array<IntTriple> FindPath(const IntTriple& start, const IntRect& goalArea, int32_t firstDir);
  rt::Array<IntTriple> FindPath(const IntTriple& start, const std::vector<IntTriple>& goals, int32_t firstDir);

 private:
  void PrepareNodes(int32_t w, int32_t h);
  void Insert(const rt::Ref<PathNode>& m);
  void MoveForward(const rt::Ref<PathNode>& m);
  const rt::Ref<PathNode>& At(int32_t pos) const { return Open[(OpenHead + pos) % Open.Length()]; }
  rt::Ref<PathNode>& Slot(int32_t pos) { return Open[(OpenHead + pos) % Open.Length()]; }
};

}  // namespace vmf
