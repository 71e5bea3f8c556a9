// The world surface's last layer: the placement cursor with its pulse, the kind picture and the
// line's outlined cells; the indicators; the floating objects over their shadows; the dust puff
// of a removed building; the centre marker.
#include <algorithm>
#include <string>

#include "framework/draw/draw_context.h"
#include "game/app/app_manager.h"
#include "game/build/map_cells.h"
#include "game/render/draw_cell.h"
#include "game/state/game_main.h"

namespace game {

namespace {

using G = GameMain;

// The floating objects' picture places in the floats sheet, by kind; sizes and shadows are data.
constexpr int32_t kFloatSourceX[4] = {0, 79, 137, 0};
constexpr int32_t kFloatSourceY[4] = {0, 0, 0, 63};

// The pulse's scale per phase, as single-precision constants.
constexpr float kPulseScale[13] = {1.00f, 1.03f, 1.06f, 1.09f, 1.12f, 1.15f, 1.18f,
                                   1.21f, 1.24f, 1.27f, 1.30f, 1.33f, 1.36f};

// Cells outside the inner area return before HeightGrid is read, so the line may run past the
// border. The remainder of the height by 20 picks the picture: height 43 leaves 3, the 14-row
// strip one pixel above the cell's origin. Remainders above 4 draw nothing.
void Outline(vmf::DrawContext& g, int32_t r, int32_t c) {
  if (!G::InInnerArea(r, c)) return;
  const int32_t h = G::HeightGrid[r][c];
  int32_t x, y;
  CellOrigin(r, c, h, x, y);
  const rt::Ref<vmf::PixelImage>& im = G::OverlayImage;
  switch (h % 20) {
    case 0: return DrawSheetCell(g, im, 180, 29, 60, 29, x, y);
    case 1: return DrawSheetCell(g, im, 0, 60, 60, 40, x, y - 12);
    case 2: return DrawSheetCell(g, im, 60, 60, 60, 40, x, y - 12);
    case 3: return DrawSheetCell(g, im, 120, 58, 60, 14, x, y - 1);
    case 4: return DrawSheetCell(g, im, 180, 58, 60, 14, x, y);
    default: return;
  }
}

// The line's end cell follows the cursor; its tiles are outlined from the start.
void Line(vmf::DrawContext& g) {
  for (const auto& [r, c] : LineTiles(UpdateLineEnd())) Outline(g, r, c);
}

void CursorPass(const rt::Ref<vmf::DrawContext>& gr) {
  vmf::DrawContext& g = *gr;
  const int32_t r = G::CursorRow, c = G::CursorCol, k = G::CursorMode;
  const bool inner = G::InInnerArea(r, c);
  int32_t px, py;
  // Outside the inner area the height counts as 0, which keeps HeightGrid from being indexed with
  // a cell it may not hold; the cursor itself is still drawn there.
  CellOrigin(r, c, inner ? G::HeightGrid[r][c] : 0, px, py);
  // The phase indexes kPulseScale, so this modulus and the table's 13 entries must change
  // together.
  const int32_t p = G::FrameCounter % 13;
  const float s = kPulseScale[p];
  const bool clearing = k == 2;
  // The growing copy fades as it widens. Clearing falls from 225 to 30 at phase 10; otherwise it
  // goes from 255 through 35 at phase 11 to the floor of 30 at phase 12.
  const int32_t a = clearing ? 225 - std::min(20 * p, 195) : std::max(255 - 20 * p, 30);
  const rt::Ref<vmf::PixelImage>& im = G::OverlayImage;
  const int32_t cellX = clearing ? 0 : 60;
  DrawSheetCell(g, im, cellX, 0, 60, 29, px, py);
  if (clearing) {
    // The small picture shifts left in steps: phases 0 to 2, then 3 to 5, and the last one is held
    // for phases 6 to 12.
    if (p <= 2) DrawSheetCell(g, im, 158, 74, 18, 18, px + 37, py - 1);
    else if (p <= 5) DrawSheetCell(g, im, 140, 74, 18, 18, px + 26, py);
    else DrawSheetCell(g, im, 122, 74, 18, 18, px + 22, py + 3);
  }
  // The flag byte is put back and the blend reset after the scaled copy, since both stay on the
  // context and would affect the draws that follow.
  const bool savedByte = g.GetFlagByte();
  g.SetFlagByte(true);
  g.SetBlend(1, a, 255 - a);
  const float w = 60.0f * s, h = 30.0f * s;
  // Half the growth is taken off each coordinate so the copy swells about the cell's centre: at
  // scale 1.36 it is 81.6 by 40.8, moved 10.8 left and 5.4 up.
  g.DrawRegionScaled(im, cellX, 0, 60, 30, static_cast<float>(px) - (w - 60.0f) / 2.0f,
                     static_cast<float>(py) - (h - 30.0f) / 2.0f, w, h);
  g.SetBlend(0, 255, 0);
  g.SetFlagByte(savedByte);
  DrawSheetCell(g, G::ImagesField04, 0, 0, 22, 22, px + 19, py + 3);
  if (!clearing) {
    // Here the mode is a building kind's id. BuildingKindCounts is indexed by that id, the other
    // kind tables by the row looked up from it; the two must not be swapped.
    const int32_t row = G::BuildingKindRowOfId[k];
    if (G::BuildingKindClass[row] != 10 && inner) {
      // The picture blinks, 12 frames shown and 12 hidden, while the number below stays steady
      // because it is outside this test.
      if ((G::FrameCounter / 12) % 2 == 0) {
        if (G::ViewField17 == 1) {
          g.SetFlags(1);
          G::DrawBuildingKindSprite(gr, px, py, row);
          g.SetFlags(0);
        } else {
          G::DrawBuildingKindSprite(gr, px, py, row);
        }
      }
      const int32_t limit = G::BuildingKindPlacedCount[row];
      // A negative limit means no number. Otherwise the difference is shown: a limit of 5 with 3
      // counted gives 2.
      if (limit >= 0) {
        const int32_t n = limit - G::BuildingKindCounts[k];
        const int32_t len = static_cast<int32_t>(std::to_string(n).size());
        const int32_t W = G::BuildingKindWidth[row];
        const int32_t R = px + 30 + G::BuildingKindAnchorX[row] + (W - W / 2);
        const int32_t y = py + G::BuildingKindAnchorY[row] + 18;
        // The sign in front of the number moves 10 pixels left for each further character: it sits
        // at R for one digit and at R - 10 for two.
        DrawSheetCell(g, G::DigitSheet, 108, 0, 9, 10, R + 10 - 10 * len, y);
        G::DrawDigits(gr, R + 18, y, n, 0, 1, 0);
      }
    }
  }
  if (G::ViewField16 == 1) Line(g);
}

// Two passes over the same arrays put all shadows beneath all objects, even where different
// objects overlap. Positions are held in tenths of a pixel: 1234 with a scroll of 100 lands at 23.
void FloatingObjects(vmf::DrawContext& g) {
  const rt::Array<int32_t>& xs = G::ProgressField14;
  const int32_t n = xs.Length();
  const int32_t vw = G::ViewWidthLogical, vh = G::ViewHeightLogical;
  const rt::Ref<vmf::PixelImage>& im = G::ImagesField08;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = xs[i] / 10 - G::ScrollX, y = G::ProgressField15[i] / 10 - G::ScrollY;
    const int32_t t = G::ProgressField16[i], z = G::ProgressField18[i];
    // The shadow lies z below the object, so its vertical test includes z; the object's own test
    // in the second pass does not.
    if (x + G::FloatWidth[t] < 0 || x >= vw || y + G::FloatHeight[t] + z < 24 || y + z >= vh) continue;
    g.SetBlend(1, 80, 175);
    DrawSheetCell(g, im, G::FloatShadowX[t], G::FloatShadowY[t], G::FloatShadowWidth[t], G::FloatShadowHeight[t],
                  x + G::FloatWidth[t] / 2 - G::FloatShadowWidth[t] / 2, y + z);
    g.SetBlend(0, 255, 0);
  }
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = xs[i] / 10 - G::ScrollX, y = G::ProgressField15[i] / 10 - G::ScrollY;
    const int32_t t = G::ProgressField16[i];
    // The extra 41 leaves room for the picture hung below the object, which can still show after
    // the object has left the top.
    if (x + G::FloatWidth[t] < 0 || x >= vw || y + G::FloatHeight[t] + 41 < 24 || y >= vh) continue;
    int32_t bob = 0;
    if (G::ProgressField17[i] == 1) {
      DrawSheetCell(g, im, 186, 41 * ((G::AnimCounterA / 5) % 3), 41, 41, x + G::FloatWidth[t] / 2 - 20,
                    y + G::FloatHeight[t]);
      // Only the object bobs, one pixel down for 8 of every 24 counter steps; the attached picture
      // has already been drawn without it.
      bob = (G::AnimCounterA / 8) % 3 == 0 ? 1 : 0;
    }
    g.SetBlend(1, 240, 15);
    DrawSheetCell(g, im, kFloatSourceX[t], kFloatSourceY[t], G::FloatWidth[t], G::FloatHeight[t], x, y + bob);
    g.SetBlend(0, 255, 0);
  }
}

// Frames 1 to 9 show three pictures for three frames each. The step to 10 wraps to 0, which ends
// the puff because RenderOverlay calls this only from 1 up.
void DustPuff(vmf::DrawContext& g) {
  const int32_t f = G::RemovalPuffFrame, r0 = G::RemovalPuffRow, c0 = G::RemovalPuffCol;
  const int32_t h = G::HeightGrid[r0][c0];
  const rt::Ref<vmf::PixelImage>& im = G::ImagesField09;
  // The footprint's cells, then the origin again, in front of the others.
  MapTiles cells = G::FootprintOffsets(G::RemovalPuffFootprint);
  cells.emplace_back(0, 0);
  for (const auto& [dr, dc] : cells) {
    int32_t x, y;
    // The origin's height serves the whole footprint, so the puff stays level.
    CellOrigin(r0 + dr, c0 + dc, h, x, y);
    if (f >= 1 && f <= 3) DrawSheetCell(g, im, 0, 0, 55, 38, x + 2, y - 6);
    else if (f >= 4 && f <= 6) DrawSheetCell(g, im, 55, 0, 69, 43, x - 2, y - 8);
    else if (f >= 7 && f <= 9) DrawSheetCell(g, im, 124, 0, 88, 48, x - 13, y - 11);
  }
  G::RemovalPuffFrame += 1;
  if (G::RemovalPuffFrame >= 10) G::RemovalPuffFrame = 0;
}

}  // namespace

void GameMain::RenderOverlay(const rt::Ref<vmf::DrawContext>& g) {
  const rt::Ref<AppManager> app = AppManager::Instance();
  const int32_t moneyMode = app ? app->MoneyDisplayMode() : 0;
  if (SimMode == 1 || SimMode == 3) CursorPass(g);
  SimTraceMarker = 10400;
  RenderIndicators(g, moneyMode);
  SimTraceMarker = 10500;
  // This excludes the modes that draw the cursor, so floating objects and the placement cursor
  // never share a frame.
  if (SimMode != 1 && SimMode != 2 && SimMode != 3 && SimMode != 4 && GameFlag772 == 1) {
    FloatingObjects(*g);
    g->ResetClip();
  }
  SimTraceMarker = 10600;
  if (RemovalPuffFrame >= 1) DustPuff(*g);
  if (Menu() == MenuWindow::kNone && InputBlocked == 0 && CursorVisible >= 1 && SimMode != 4)
    DrawSheetCell(*g, PanelSheet, 0, 8, 12, 21, CameraCentreX - ScrollX, CameraCentreY - ScrollY);
}

}  // namespace game
