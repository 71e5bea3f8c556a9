// The picture of a building kind anchored on its cell, drawn from its own image or, for the
// ground kinds (negative sprite ids), from ground pieces with decorations; and the kind card.
#include "framework/draw/draw_context.h"
#include "game/render/draw_cell.h"
#include "game/state/game_main.h"

namespace game {

namespace {

using G = GameMain;
using Image = rt::Ref<vmf::PixelImage>;


// A ground piece and, when dx >= 0, one decoration cell at two places beside it (4 higher with lift).
void GroundWithDecor(vmf::DrawContext& g, const Image& ground, int32_t gx, int32_t gy, int32_t x, int32_t y0,
                     int32_t lift, int32_t decorX, int32_t decorY, bool decor) {
  // lift raises the ground and both decorations alike, so their relative places hold. The ground
  // goes first because the decorations overlap it; the second copy lies 30 right and 15 below the
  // first.
  DrawSheetCell(g, ground, gx, gy, 60, 29, x, y0 + 29 - lift);
  if (!decor) return;
  DrawSheetCell(g, G::ImageWorldA, decorX, decorY, 32, 34, x - 1, y0 + 10 - lift);
  DrawSheetCell(g, G::ImageWorldA, decorX, decorY, 32, 34, x + 29, y0 + 25 - lift);
}

}  // namespace

// row indexes the building kind tables and is not the kind's id; TableL is matched by id instead.
// A sprite id of 0 or more selects an image of its own, and a negative id without a case below
// draws nothing.
void GameMain::DrawBuildingKindSprite(const rt::Ref<vmf::DrawContext>& gRef, int32_t x, int32_t y, int32_t row) {
  vmf::DrawContext& g = *gRef;
  const int32_t s = BuildingKindSpriteId[row];
  const int32_t w = BuildingKindWidth[row], h = BuildingKindHeight[row];
  const int32_t ax = BuildingKindAnchorX[row], ay = BuildingKindAnchorY[row];
  const int32_t y0 = y - h + ay;
  if (s >= 0) {
    const Image& picture = KindImages[s];
    // Centres the picture on a 60 wide cell, with its bottom edge at y + 29 + ay whatever its
    // height. The halving drops the remainder: w = 75 starts at x - 7 + ax.
    DrawSheetCell(g, picture, 0, 0, w, h, x + 30 - w / 2 + ax, y0 + 29);
    if (BuildingKindId[row] == 116) DrawSheetCell(g, ImagesField18[9], 25 * ProgressField35, 0, 24, 50, x + 40 - w / 2 + ax, y0 + 36);
    const int32_t id = BuildingKindId[row];
    // Lays further regions of the same picture over it, offset from its top left corner. The loop
    // runs on after a match, so a kind may have several pieces, and later rows cover earlier ones.
    for (int32_t i = 0; i < TableLCount; ++i) {
      if (TableLKind[i] != id) continue;
      DrawSheetCell(g, picture, TableLField03[i], TableLField04[i], TableLField05[i], TableLField06[i],
           x + 30 - w / 2 + ax + TableLField01[i], y + 29 - h + ay + TableLField02[i]);
    }
    return;
  }
  // Used by cases -12, -13, -14 and -18 as the source corner of a w by h region; the other cases
  // do not read them.
  const int32_t q0 = BuildingKindQuad[row][0], q1 = BuildingKindQuad[row][1];
  switch (s) {
    case -1:
      return GroundWithDecor(g, SeasonalImages[0], 0, 29, x, y0, 0, 0, 0, false);
    case -2:
      return GroundWithDecor(g, SeasonalImages[2], 0, 0, x, y0, 0, 0, 0, false);
    case -3:
      return GroundWithDecor(g, SeasonalImages[1], 60, 0, x, y0, 0, 0, 0, false);
    case -4:
      // Placed from y by the terrain tables alone, so the kind's height and anchor have no effect
      // here.
      return DrawSheetCell(g, SeasonalImages[5], 0, TerrainTableB[1], 60, TerrainTableA[1], x, y + TerrainTableC[1]);
    case -5:
      return GroundWithDecor(g, ImagesField15, 0, 0, x, y0, 0, 0, 34, true);
    case -6:
      return GroundWithDecor(g, SeasonalImages[2], 0, 29, x, y0, 0, 64, 34, true);
    case -7:
      return GroundWithDecor(g, SeasonalImages[2], 60, 29, x, y0, 0, 0, 68, true);
    case -8:
      return GroundWithDecor(g, SeasonalImages[0], 0, 29, x, y0, 4, 64, 34, true);
    case -9:
      return GroundWithDecor(g, ImagesField14, 180, 0, x, y0, 4, 64, 68, true);
    case -12:
      return DrawSheetCell(g, ImagesField14, q0, q1, w, h, x, y0 + 29);
    case -13:
      return DrawSheetCell(g, KindImages[13], q0, q1, w, h, x, y0 + 29);
    case -14:
      return DrawSheetCell(g, ImagesField15, q0, q1, w, h, x, y0 + 29);
    case -15:
      // The flag decides only about the decorations; the ground is raised by 4 either way.
      return GroundWithDecor(g, SeasonalImages[0], 0, 58, x, y0, 4, 64, 0, GameFlag772 == 1);
    case -18:
      return DrawSheetCell(g, KindImages[30], q0, q1, w, h, x, y0 + 29);
    default:
      return;
  }
}

void GameMain::DrawKindCard(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t row) {
  DrawSheetCell(*g, FrameImages[6], 0, 0, 110, 75, x, y);
  // Set after the frame is drawn, so that only the sprite is cut to the 93 by 59 opening.
  g->IntersectClip(false, static_cast<float>(x + 8), static_cast<float>(y + 5), 93, 59);
  int32_t dx = 0, dy = 0;
  // Shifts the sprite within the card by footprint: 3 puts it at x + 25, y + 40, while values
  // without a case stay at x + 25, y + 30.
  switch (BuildingKindFootprint[row]) {
    case 1:
      dx = 15, dy = 5;
      break;
    case 2:
      dx = -15, dy = 5;
      break;
    case 3:
      dy = 10;
      break;
    default:
      break;
  }
  DrawKindSpriteAt(g, x + 25 + dx, y + 30 + dy, row);
  // Without this the card's clip would still cut whatever is drawn next.
  g->ResetClip();
}

}  // namespace game
