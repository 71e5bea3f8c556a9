// The decoration sprites of the ground: edge pieces where roads, water and some buildings meet
// open ground (and water meets road), slope edges, posts on one-tile road strips, lips where flat
// ground drops to a slope and patches on inner corners. They are map sprites of kinds 4 and 5
// anchored at one tile; a refresh throws away those of the 3 x 3 block and builds them again.
#include "game/build/terrain_decor.h"

#include <algorithm>

#include "game/state/game_main.h"
#include "game/state/pool_view.h"

namespace game {
namespace {

using G = GameMain;

bool Road0(int32_t r, int32_t c) { return G::TileIs(r, c, 1, 0) == 1; }

bool OpenGround(int32_t r, int32_t c) {
  const int32_t t = G::TileGrid[r][c];
  if (t == 0) return true;
  return t == 3 && G::BuildingKindClass[G::BuildingKind[G::ObjectGrid[r][c]]] == 5;
}

// Groups A and B also clear the building link and keep the slot found.
void WritePiece(int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t sort, int32_t kind,
                int32_t r, int32_t c) {
  const int32_t s = G::AddMapSprite(x, y, srcX, srcY, w, h, sort, 0, kind, r, c, 1);
  G::FreeMapSprite = s;
  if (s >= 0) G::MapSpritesField06[s] = 0;
}

constexpr int32_t kEdgeDx[4] = {-1, -2, -31, -32};
constexpr int32_t kEdgeDy[4] = {-5, 10, 10, -5};

void EdgePieces(int32_t r, int32_t c, int32_t x0, int32_t y0, int32_t shape) {
  const int32_t a = G::ClassifyTileA(r, c);
  if (a < 1 || shape > 4) return;
  const rt::Array<int32_t> flags = G::CollectTiles(r, c);
  for (int32_t d = 0; d < 4; ++d) {
    if (flags[d] != 1) continue;
    const bool side = d == 0 || d == 2;
    int32_t x = x0 + kEdgeDx[d], y = y0 + kEdgeDy[d];
    if (shape == 0) {
      int32_t srcX, srcY;
      if (G::TileGrid[r][c] == 1 && G::ObjectGrid[r][c] < 20) {
        srcX = side ? 167 : 135;
        const bool upper = d == 0 || d == 3;
        if (r % 2 == 0 && c % 2 == 0) srcY = upper ? 0 : 68;
        else srcY = upper ? 34 : 102;
      } else {
        srcX = ((a - 1) / 7) * 64 + (side ? 32 : 0);
        srcY = ((a - 1) % 7) * 34;
      }
      WritePiece(x, y, srcX, srcY, 32, 34, 26, 4, r, c);
    } else {
      const int32_t b = G::ClassifyTileB(r, c);
      const int32_t srcX = ((b - 1) / 4) * 64 + (side ? 32 : 0);
      const bool high = shape <= 2;  // shapes 1 and 2 face the viewer with their full height
      y += high ? -4 : 9;
      const int32_t srcY = ((b - 1) % 4) * 48 + (high ? 0 : 38);
      WritePiece(x, y, srcX, srcY, 32, high ? 38 : 10, high ? 21 : 8, 5, r, c);
    }
  }
}

void RoadPost(int32_t r, int32_t c, int32_t x0, int32_t y0, int32_t shape) {
  if (!Road0(r, c) || shape != 0) return;
  int32_t k = -1;
  if (!Road0(r, c + 1) && !Road0(r, c - 1) &&
      ((Road0(r + 1, c - 1) && Road0(r + 1, c) && Road0(r + 1, c + 1)) ||
       (Road0(r - 1, c - 1) && Road0(r - 1, c) && Road0(r - 1, c + 1))))
    k = 1;
  if (!Road0(r + 1, c) && !Road0(r - 1, c) &&
      ((Road0(r - 1, c - 1) && Road0(r, c - 1) && Road0(r + 1, c - 1)) ||
       (Road0(r - 1, c + 1) && Road0(r, c + 1) && Road0(r + 1, c + 1))))
    k = 2;
  if (k == 1) WritePiece(x0 + 8, y0 + 6, 199, 0, 13, 25, 25, 4, r, c);
  if (k == 2) WritePiece(x0 - 3, y0 - 3, 212, 0, 13, 25, 25, 4, r, c);
}

struct Lip {
  int32_t dr, dc, shape, dx, dy, srcX, height;
};
constexpr Lip kLips[4] = {
    {0, -1, 3, -1, -5, 32, 34}, {1, 0, 2, -1, 10, 0, 34}, {0, 1, 1, -31, 9, 32, 33}, {-1, 0, 4, -32, -5, 0, 34}};

void CliffLips(int32_t r, int32_t c, int32_t x0, int32_t y0, int32_t shape) {
  if (!OpenGround(r, c) || shape != 0) return;
  for (const Lip& l : kLips)
    if (G::HeightGrid[r + l.dr][c + l.dc] % 20 == l.shape)
      G::AddMapSprite(x0 + l.dx, y0 + l.dy, l.srcX, 102, 32, l.height, 26, 0, 4, r, c, 1);
}

void GroundPatch(int32_t r, int32_t c, int32_t x0, int32_t y0, int32_t shape) {
  if (G::TileGrid[r][c] != 0) return;
  if (shape == 6 || shape == 11)
    G::AddMapSprite(x0 - 32, y0 + (shape == 6 ? 4 : 3), 71, 126, 64, 12, 11, 0, 4, r, c, 1);
  else if (shape == 9 || shape == 10)
    G::AddMapSprite(x0 + (shape == 9 ? -4 : -2), y0 - 9, 65, 102, 5, 36, 18, 0, 4, r, c, 1);
}

}  // namespace

void GameMain::RefreshTerrainDecor(int32_t row, int32_t col) {
  TerrainDecorCalls::Tiles.emplace_back(row, col);
  if (!G::InInnerArea(row, col)) return;
  // The clearing bounds are wider than the building ones on the near side (row and column 1 are
  // cleared though never built), as the map has always had them.
  // The whole sprite pool is looked through in place: the look replaces none of its arrays.
  const int32_t sprites = MapSpriteInUse.Length();
  const PoolView<int8_t> inUse(MapSpriteInUse), kinds(MapSpritesField04);
  const PoolView<int16_t> anchorRows(MapSpritesField09), anchorCols(MapSpritesField10);
  const auto clearOne = [&](int32_t i) {
    if (inUse[i] < 1 || (kinds[i] != 4 && kinds[i] != 5)) return;
    const int32_t ar = anchorRows[i], ac = anchorCols[i];
    if (ar < row - 1 || ar > row + 1 || ac < col - 1 || ac > col + 1) return;
    if (ar >= 0 && ac >= 0 && ar < MapRows - 2 && ac < MapCols - 2) inUse[i] = 0;
  };
  // A load refreshes every tile, each a pass over the whole pool, so the pass first looks at the
  // anchors alone a block at a time (a loop the compiler vectorises) and takes the few blocks
  // with a sprite anchored in the 3 x 3 block one by one. Past the shortest pool, one by one,
  // so an access fails where it always has.
  const int32_t inAll = std::min({sprites, kinds.Length(), anchorRows.Length(), anchorCols.Length()});
  const int16_t* rows = anchorRows.Data();
  const int16_t* cols = anchorCols.Data();
  // In 16 bits, as the anchors are: a far anchor may wrap to look near, which only sends its
  // block the slow way; a near one always looks near.
  const uint16_t row0 = uint16_t(row - 1), col0 = uint16_t(col - 1);
  constexpr int32_t kBlock = 64;
  int32_t i = 0;
  for (; i + kBlock <= inAll; i += kBlock) {
    uint16_t near = 0;
    for (int32_t j = i; j < i + kBlock; ++j)
      near |= uint16_t(uint16_t(uint16_t(rows[j]) - row0) <= 2) & uint16_t(uint16_t(uint16_t(cols[j]) - col0) <= 2);
    if (near)
      for (int32_t j = i; j < i + kBlock; ++j) clearOne(j);
  }
  for (; i < sprites; ++i) clearOne(i);
  for (int32_t dr = -1; dr <= 1; ++dr)
    for (int32_t dc = -1; dc <= 1; ++dc) {
      const int32_t r = row + dr, c = col + dc;
      if (!G::InInnerArea(r, c)) continue;
      const int32_t h = HeightGrid[r][c];
      const int32_t shape = h % 20;
      const int32_t x0 = (r - c + 1) * 30, y0 = (r + c - 1) * 15 - (h / 20) * 15;
      EdgePieces(r, c, x0, y0, shape);
      RoadPost(r, c, x0, y0, shape);
      CliffLips(r, c, x0, y0, shape);
      GroundPatch(r, c, x0, y0, shape);
    }
}

}  // namespace game
