/*
 * Finds a cheapest-first route over Grid, moving between the neighbours listed by Direction4,
 * where a negative cell is blocked and other values are the cost of entering. The overloads turn
 * their goal into a list of cells and end in the last FindPath, which resets the nodes, expands
 * them from a queue sorted by score, and walks parent links back from the best goal. Nodes and the
 * queue are members reused between searches, so one object runs one search at a time, and Grid
 * needs at least one row beforehand.
 */
#include "framework/containers/path_search.h"

#include <algorithm>
#include <cstdlib>

#include "framework/containers/direction4.h"
#include "runtime/intmath.h"

namespace vmf {

namespace {
constexpr int32_t kRingMinimum = 256;
}

PathSearch::PathSearch() : Open(kRingMinimum) {}

rt::Array<IntTriple> PathSearch::FindPath(int32_t sx, int32_t sy, int32_t gx, int32_t gy, int32_t firstDir) {
  return FindPath(sx, sy, IntRect(gx, gy, 1, 1), firstDir);
}

rt::Array<IntTriple> PathSearch::FindPath(const IntPair& start, const IntPair& goal, int32_t firstDir) {
  return FindPath(start.X, start.Y, IntRect(goal.X, goal.Y, 1, 1), firstDir);
}

rt::Array<IntTriple> PathSearch::FindPath(int32_t sx, int32_t sy, const IntRect& goalArea, int32_t firstDir) {
  return FindPath(IntTriple(sx, sy, 0), goalArea, firstDir);
}

rt::Array<IntTriple> PathSearch::FindPath(const IntTriple& start, const IntRect& goalArea, int32_t firstDir) {
  std::vector<IntTriple> goals;
  // An area without width or height yields no goals, and the search then returns null.
  for (int32_t i = 0; i < goalArea.Height; ++i)
    for (int32_t j = 0; j < goalArea.Width; ++j) goals.emplace_back(goalArea.X + j, goalArea.Y + i, 0);
  return FindPath(start, goals, firstDir);
}

void PathSearch::PrepareNodes(int32_t w, int32_t h) {
  // Nodes are rebuilt only when too small for the grid. A larger set is kept, and just its w by h
  // corner is reset below.
  if (Nodes.IsNull() || Nodes.Length() < h || Nodes[0].Length() < w) {
    Nodes = rt::Array<rt::Array<rt::Ref<PathNode>>>(h);
    for (int32_t y = 0; y < h; ++y) {
      Nodes[y] = rt::Array<rt::Ref<PathNode>>(w);
      for (int32_t x = 0; x < w; ++x) Nodes[y][x] = rt::New<PathNode>(x, y);
    }
  }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      PathNode& n = *Nodes[y][x];
      n.Parent = nullptr;
      n.Cost = n.Score = PathNode::kUnvisited;
      n.Flags = 0;
      n.Steps = 0;
    }
  // Every node is open at most once, so a ring of one place per cell never overflows.
  int32_t need = std::max(kRingMinimum, w * h);
  if (Open.Length() < need) Open = rt::Array<rt::Ref<PathNode>>(need);
}

void PathSearch::Insert(const rt::Ref<PathNode>& m) {
  // Behind every entry of equal score.
  int32_t pos = OpenCount;
  while (pos > 0 && At(pos - 1)->Score > m->Score) {
    Slot(pos) = At(pos - 1);
    --pos;
  }
  Slot(pos) = m;
  ++OpenCount;
  m->Flags |= PathNode::kOpen;
}

// Expects m->Score to be lowered already. The first scan stops at m at the latest, so m can only
// move towards the front: with scores 100, 200 and m dropping from 300 to 200, m lands at position
// 1.
void PathSearch::MoveForward(const rt::Ref<PathNode>& m) {
  // In front of every entry of equal score.
  int32_t k = 0;
  while (k < OpenCount && At(k)->Score < m->Score) ++k;
  int32_t old = k;
  while (old < OpenCount && At(old).Get() != m.Get()) ++old;
  if (old == OpenCount) return;
  for (int32_t p = old; p > k; --p) Slot(p) = At(p - 1);
  Slot(k) = m;
}

rt::Array<IntTriple> PathSearch::FindPath(const IntTriple& start, const std::vector<IntTriple>& goals,
                                          int32_t firstDir) {
  const int32_t h = Grid.Length();
  const int32_t w = Grid[0].Length();
  PrepareNodes(w, h);
  // Goals and start index the nodes directly, so they must lie inside the grid.
  for (const IntTriple& g : goals) Nodes[g.B][g.A]->Flags |= PathNode::kGoal;

  rt::Ref<PathNode> s = Nodes[start.B][start.A];
  s->Cost = 0;
  s->Score = 0;
  OpenHead = 0;
  Open[0] = s;
  OpenCount = 1;
  s->Flags |= PathNode::kOpen;
  rt::Ref<PathNode> best;
  const auto& deltas = Direction4::Deltas();

  while (OpenCount > 0) {
    rt::Ref<PathNode> n = Open[OpenHead];
    Open[OpenHead] = nullptr;
    OpenHead = (OpenHead + 1) % Open.Length();
    --OpenCount;
    n->Flags = static_cast<uint8_t>((n->Flags & ~PathNode::kOpen) | PathNode::kClosed);
    if (n->Cost == PathNode::kUnvisited) continue;
    if (n->IsGoal() && (!best || n->Cost < best->Cost)) best = n;
    // A goal does not end the search, since a cheaper one may still be queued; nodes that score no
    // better than the best goal are just not expanded.
    if (best && best->Score <= n->Score) continue;

    for (int32_t i = 0; i < Direction4::Count; ++i) {
      int32_t nx = n->X + deltas[i][0], ny = n->Y + deltas[i][1];
      if (nx >= w || ny >= h || nx < 0 || ny < 0) continue;
      int32_t c = Grid[ny][nx];
      if (c < 0) continue;
      int32_t step = rt::MulWrap(c, 10);
      if (n->Parent) {
        // A move that differs from the one that led to n is a turn and costs 1 extra.
        if (nx - n->X != n->X - n->Parent->X || ny - n->Y != n->Y - n->Parent->Y) step = rt::AddWrap(step, 1);
      } else if (firstDir != -1) {
        // On the first step, firstDir itself is free, the other index of equal parity costs 2 and
        // the rest cost 1. This relies on opposite directions sharing parity.
        if (i == firstDir) {
        } else if (i % 2 == firstDir % 2) {
          step = rt::AddWrap(step, 2);
        } else {
          step = rt::AddWrap(step, 1);
        }
      }
      // Entering a cell of value 1 costs 100 straight on or 110 with a turn. Two cells from the
      // nearest goal, the straight step scores 100 + 2 * 10 = 120.
      int32_t g = rt::AddWrap(n->Cost, rt::MulWrap(step, 10));
      int32_t hh = PathNode::kUnvisited;
      for (const IntTriple& goal : goals) hh = std::min(hh, std::abs(nx - goal.A) + std::abs(ny - goal.B));
      int32_t f = rt::AddWrap(rt::MulWrap(hh, 10), g);
      const rt::Ref<PathNode>& m = Nodes[ny][nx];
      // An equal score passes, so the later route replaces the parent. A node already taken from
      // the queue can be inserted again.
      if (f > m->Score) continue;
      m->Parent = n;
      m->Cost = g;
      m->Score = f;
      m->Steps = static_cast<int16_t>(n->Steps + 1);
      if (!m->IsOpen())
        Insert(m);
      else
        MoveForward(m);
    }
  }

  if (!best) return nullptr;
  std::vector<IntTriple> path;
  // The start has no parent, which ends the walk. Both ends are in the path, so a start that is
  // itself the goal gives one cell.
  for (PathNode* p = best.Get(); p; p = p->Parent.Get()) path.emplace_back(p->X, p->Y, 0);
  std::reverse(path.begin(), path.end());
  return rt::Array<IntTriple>::FromVector(path);
}

}  // namespace vmf
