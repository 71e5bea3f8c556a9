// The ground pass onto the ground target of the world surface, and its two cell queries.
#include <exception>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/draw/draw_context.h"
#include "game/state/game_main.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

using G = GameMain;

// Object codes are grouped in bands of 20; codes in one band count as the same ground when borders
// are chosen.
constexpr int32_t kBand = 20;
constexpr int32_t kPieceW = 60, kPieceH = 29;

// Band row of the border sheet for bands 2, 3 and 4; -1 for the others.
int32_t BorderRow(int32_t code) {
  if (code >= 40 && code <= 59) return 0;
  if (code >= 60 && code <= 79) return 72;
  if (code >= 80 && code <= 99) return 108;
  return -1;
}

void Piece(vmf::DrawContext& g, const rt::Ref<vmf::PixelImage>& image, int32_t sx, int32_t sy, int32_t w, int32_t h,
           int32_t x, int32_t y) {
  g.DrawRegion(image, sx, sy, w, h, static_cast<float>(x), static_cast<float>(y));
}

void FlatBase(vmf::DrawContext& g, int32_t k, int32_t x, int32_t y) {
  if (k <= 1) return Piece(g, G::ImagesField14, 0, 0, kPieceW, kPieceH, x, y);
  // Four pictures to a row: code 6 reads column 2 of row 1, at 120, 29. Codes up to 1 have already
  // returned, and the later tests rely on this rising order too.
  if (k <= 19) return Piece(g, G::SeasonalImages[0], 60 * (k % 4), 29 * (k / 4), kPieceW, kPieceH, x, y);
  if (k == 20) return Piece(g, G::ImagesField14, 60, 0, kPieceW, kPieceH, x, y);
  if (k == 21) return Piece(g, G::ImagesField14, 120, 0, kPieceW, kPieceH, x, y);
  // Codes 22 to 39, and those from 100 up, have no base picture.
  if (k <= 39) return;
  if (k <= 59) return Piece(g, G::ImagesField15, 0, 0, kPieceW, kPieceH, x, y);
  if (k <= 79) return Piece(g, G::SeasonalImages[2], 0, 29, kPieceW, kPieceH, x, y);
  if (k <= 99) return Piece(g, G::SeasonalImages[2], 60, 29, kPieceW, kPieceH, x, y);
}

// On screen, row - 1 lies to the upper left, col - 1 to the upper right, row + 1 to the lower
// right and col + 1 to the lower left. An edge piece is drawn where the neighbour differs in class
// or band. All eight surrounding cells may be read, so the cell must not lie on the grid's rim.
void Borders(vmf::DrawContext& g, int32_t r, int32_t c, int32_t k, int32_t b, int32_t x, int32_t y) {
  auto same = [&](int32_t dr, int32_t dc) { return G::TileIs(r + dr, c + dc, 1, k) != 0; };
  const rt::Ref<vmf::PixelImage>& sheet = G::ImagesField03;
  if (!same(-1, 0)) {
    if (!same(0, -1))
      Piece(g, sheet, 0, b, 30, 18, x, y);
    else if (same(-1, -1))
      Piece(g, sheet, 0, b, 34, 18, x, y);
    else
      Piece(g, sheet, 0, b, 38, 18, x, y);
  }
  // The piece widens from 30 to 34 or 38 when the upper left neighbour matches, with its right end
  // fixed at x + 60.
  if (!same(0, -1)) {
    if (!same(-1, 0))
      Piece(g, sheet, 46, b, 30, 18, x + 30, y);
    else if (same(-1, -1))
      Piece(g, sheet, 42, b, 34, 18, x + 26, y);
    else
      Piece(g, sheet, 38, b, 38, 18, x + 22, y);
  }
  if (!same(1, 0)) {
    if (same(0, 1))
      Piece(g, sheet, 42, b + 20, 34, 16, x + 26, y + 13);
    else
      Piece(g, sheet, 44, b + 20, 32, 16, x + 28, y + 13);
  }
  if (!same(0, 1)) {
    if (same(1, 0))
      Piece(g, sheet, 0, b + 20, 34, 16, x, y + 13);
    else
      Piece(g, sheet, 0, b + 20, 32, 16, x, y + 13);
  }
  // When both neighbours match but the diagonal cell between them does not, no edge is drawn
  // there, so a small piece fills just the corner.
  if (same(-1, 0) && same(0, -1) && !same(-1, -1)) Piece(g, sheet, 76, b, 16, 7, x + 22, y);
  if (same(1, 0) && same(0, 1) && !same(1, 1)) Piece(g, sheet, 82, b + 20, 4, 2, x + 28, y + 27);
  if (same(-1, 0) && same(0, 1) && !same(-1, 1)) Piece(g, sheet, 79, b + 8, 4, 5, x, y + 13);
  if (same(1, 0) && same(0, -1) && !same(1, -1)) Piece(g, sheet, 85, b + 14, 4, 5, x + 56, y + 13);
}

void DrawCell(vmf::DrawContext& g, int32_t r, int32_t c) {
  const int32_t cls = G::TileGrid[r][c];
  if (cls > 1) return;
  const int32_t h = G::HeightGrid[r][c];
  const int32_t k = G::ObjectGrid[r][c];
  const int32_t x = 30 * (r - c);
  // Each full 20 of height raises the cell by 15 pixels and the remainder picks its shape: height
  // 43 is raised by 30 with m = 3.
  const int32_t y = 15 * (r + c) - 15 * (h / 20);
  const int32_t m = h % 20;
  if (m == 0) {
    FlatBase(g, k, x, y);
    const int32_t b = BorderRow(k);
    if (b >= 0) Borders(g, r, c, k, b, x, y);
    return;
  }
  if (cls == 1) {
    const int32_t n = G::RoadBandIndex(r, c);
    // Bands 1 to 4 sit 60 apart, so band 3 adds 120; a result of 0 uses the first band's place.
    const int32_t sx = G::TerrainConstB[m] + (n >= 1 ? 60 * (n - 1) : 0);
    Piece(g, G::SeasonalImages[4], sx, G::TerrainConstC[m], 60, G::TerrainConstA[m], x, y + G::TerrainConstD[m]);
  } else if (k >= 1) {
    // The remainder is at least 1 here, so h - 1 counts shapes from zero in four columns: height
    // 23 gives column 2.
    Piece(g, G::SeasonalImages[5], 60 * ((h - 1) % 20 % 4), G::TerrainTableB[m], 60, G::TerrainTableA[m], x,
          y + G::TerrainTableC[m]);
  }
}

}  // namespace

// There is no bounds check, so callers must stay inside the grids.
int32_t GameMain::TileIs(int32_t row, int32_t col, int32_t kind, int32_t value) {
  return (TileGrid[row][col] == kind && ObjectGrid[row][col] / kBand == value / kBand) ? 1 : 0;
}

int32_t GameMain::RoadBandIndex(int32_t row, int32_t col) {
  if (TileGrid[row][col] != 1) return 0;
  const int32_t k = ObjectGrid[row][col];
  if (k >= 0 && k <= 19) return 1;
  if (k >= 40 && k <= 59) return 2;
  if (k >= 60 && k <= 79) return 3;
  if (k >= 80 && k <= 99) return 4;
  return 0;
}

bool GameMain::RenderTerrain(GameMain&, const rt::Ref<vmf::DrawContext>& g) {
  try {
    if (!g) rt::ThrowNullReference();
    vmf::SpriteBatchSet& target = g->GetRenderTarget();
    target.NextDepth(0, false);
    target.SetOrder(1);
    // The two-cell margin keeps the neighbour reads in Borders inside the map.
    for (int32_t c = 2; c <= MapCols - 3; ++c)
      for (int32_t r = 2; r <= MapRows - 3; ++r) DrawCell(*g, r, c);
  } catch (const rt::Exception& e) {
    if (vmf::Config::LogEnabled) vmf::Log::PrintObject(rt::BoxValue(e.ToString()));
  } catch (const std::exception& e) {
    if (vmf::Config::LogEnabled) vmf::Log::PrintObject(rt::BoxValue(rt::String(e.what())));
  }
  // This is reached after a caught exception as well, so a true result does not tell whether every
  // cell was drawn.
  GroundDirty = false;
  return true;
}

}  // namespace game
