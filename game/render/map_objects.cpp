// Figures composed from one pose row of the sprite-frame table (body, head, props), and the small
// animated figures of the windows.
#include "framework/draw/draw_context.h"
#include "game/render/draw_cell.h"
#include "game/state/game_main.h"
#include "runtime/number.h"

namespace game {

namespace {

using G = GameMain;
using Image = rt::Ref<vmf::PixelImage>;


// The flag is put back to 0 after the draw, since a flag left set would mirror later cells as
// well.
void Mirrored(vmf::DrawContext& g, const Image& image, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
              int32_t y) {
  g.SetFlags(1);
  DrawSheetCell(g, image, sx, sy, w, h, x, y);
  g.SetFlags(0);
}

// Prop sheets 0, 1 and 10 hold two facing rows; the other two facings are their mirrors.
bool TwoFacingPropSheet(int32_t sheet) { return sheet == 0 || sheet == 1 || sheet == 10; }

// Columns 0 and 1 of the row are the offset, 2 and 3 the source position, 4 and 5 the size. With
// column 14 negative the picture comes from the body's sheet; otherwise it comes from that prop
// sheet and the body number plays no part.
void Body(vmf::DrawContext& g, const rt::Array<int16_t>& r, int32_t x, int32_t y, int32_t body) {
  if (r[4] < 1 || r[5] < 1) return;
  if (r[14] < 0) {
    // The rows are written for 16-pixel cells, but these two sheets have cells of 20 by 18, so
    // positions are converted by cell number: a source x of 32 is cell 2 and becomes 40.
    if (body == 52 || body == 53) {
      G::SimTraceMarker = 30021;
      const Image& sheet = G::MapObjectImages[body];
      const int32_t w = 20 * (r[4] / 16), h = r[5] + 2, dx = x + r[0] - 3, dy = y + r[1] - 4;
      // Source rows from 32 on are the mirrored facings. Row 32 is cell 2 and reads 54 - 36 = 18;
      // row 48 is cell 3 and reads 0.
      if (r[3] >= 32) {
        G::SimTraceMarker = 30022;
        Mirrored(g, sheet, 20 * (r[2] / 16), 54 - 18 * (r[3] / 16), w, h, dx, dy);
      } else {
        G::SimTraceMarker = 30023;
        DrawSheetCell(g, sheet, 20 * (r[2] / 16), 18 * (r[3] / 16), w, h, dx, dy);
      }
      return;
    }
    // Checked before the sheet is looked up. A body number past the capacity leaves out the body,
    // while the head and props are still drawn.
    if (body >= G::CapacitiesField01) return;
    const Image& sheet = G::MapObjectImages[body];
    if (r[3] >= 32) {
      G::SimTraceMarker = 30024;
      // The same folding for 16-pixel cells: row 32 reads row 16, and row 48 reads row 0.
      Mirrored(g, sheet, r[2], 48 - r[3], r[4], r[5], x - 1 + r[0], y - 2 + r[1]);
    } else {
      G::SimTraceMarker = 30025;
      DrawSheetCell(g, sheet, r[2], r[3], r[4], r[5], x - 1 + r[0], y - 2 + r[1]);
    }
    return;
  }
  const Image& sheet = G::ImagesField18[r[14]];
  // Facing rows on these sheets are 25 apart, so row 50 mirrors row 25 and row 75 mirrors row 0.
  if (TwoFacingPropSheet(r[14]) && r[3] >= 50) {
    G::SimTraceMarker = 30026;
    Mirrored(g, sheet, r[2], 75 - r[3], r[4], r[5], x - 1 + r[0], y - 2 + r[1]);
  } else {
    G::SimTraceMarker = 30027;
    DrawSheetCell(g, sheet, r[2], r[3], r[4], r[5], x - 1 + r[0], y - 2 + r[1]);
  }
}

// Faces are stored 45 to a sheet. The first sheet has 16-pixel rows in three blocks of 15, later
// ones have 20-pixel cells in five blocks of 9. d shifts the head vertically against the body.
void Head(vmf::DrawContext& g, const rt::Array<int16_t>& r, int32_t x, int32_t y, int32_t face, int32_t d) {
  if (face >= G::CapacitiesField03) return;
  const Image& sheet = G::ImagesField17[face / 45];
  if (face <= 44) {
    G::SimTraceMarker = 30031;
    const int32_t b = (face % 45) / 15, l = (face % 45) % 15;
    const int32_t dx = x - 1 + r[6], dy = y - 2 + r[7] + d;
    // A block is 32 wide and holds two facings. Columns 32 and 48 of the row fold back to 16 and 0
    // inside the same block.
    if (r[8] >= 32)
      Mirrored(g, sheet, 32 * b + 48 - r[8], r[9] + 16 * l, r[10], r[11], dx, dy);
    else
      DrawSheetCell(g, sheet, r[8] + 32 * b, r[9] + 16 * l, r[10], r[11], dx, dy);
    return;
  }
  G::SimTraceMarker = 30032;
  const int32_t k = (face - 45) % 45, b = k / 9, l = k % 9;
  // Two pixels further left and four further up than a small head: a 20-pixel cell is then centred
  // on the 16-pixel place and ends at the same bottom edge.
  const int32_t dx = x + r[6] - 3, dy = y + r[7] + d - 6;
  if (r[8] >= 32)
    Mirrored(g, sheet, 40 * b + 60 - 20 * (r[8] / 16), r[9] + 20 * l, 20, 20, dx, dy);
  else
    DrawSheetCell(g, sheet, 40 * b + 20 * (r[8] / 16), r[9] + 20 * l, 20, 20, dx, dy);
}

// Drawn before body and head, so these props end up behind the figure.
void PiecesUnder(vmf::DrawContext& g, const Image& props, int32_t pose, int32_t x, int32_t y) {
  if ((pose >= 91 && pose <= 94) || (pose >= 95 && pose <= 98)) {
    // Both pose groups share the four cells: poses 92 and 96 give i = 1 and source x 17.
    const int32_t i = (pose - 91) % 4;
    DrawSheetCell(g, props, 17 * i, 24, 17, 34, x - 2, y - 11);
    if (pose >= 91 && pose <= 93) DrawSheetCell(g, props, 19 + 18 * i, 15, 18, 8, x - 9, y + 22);
  } else if (pose == 281 || pose == 284) {
    DrawSheetCell(g, props, 0, 51, 12, 15, x + 1, y + 28);
  } else if (pose == 282 || pose == 285) {
    DrawSheetCell(g, props, 13, 51, 12, 15, x + 1, y + 28);
  }
}

// Drawn last, so these props cover body and head.
void PiecesOver(vmf::DrawContext& g, const Image& props, int32_t pose, int32_t x, int32_t y) {
  if (pose >= 91 && pose <= 94) {
    DrawSheetCell(g, props, 33, 0, 11, 11, x + 15, y + 13);
    DrawSheetCell(g, props, 0, 4, 14, 5, x, y + 5);
  } else if (pose >= 160 && pose <= 175) {
    const int32_t k = (pose - 160) % 4;
    DrawSheetCell(g, props, 36, 16 * k, 35, 16, x - 11, k < 2 ? y - 1 : y - 3);
  } else if (pose >= 220 && pose <= 231) {
    // Poses come in threes, and the first of a three shows no prop; this also keeps j from being
    // negative below. Pose 225 gives q = 1 and j = 4, so the source is x = 47, y = 7.
    if ((pose - 220) % 3 == 0) return;
    const int32_t j = pose - 221;
    static constexpr int32_t kDx[4] = {-18, -16, 9, 12}, kDy[4] = {7, -10, -10, 6};
    const int32_t q = (pose - 220) / 3;
    DrawSheetCell(g, props, 37 + 10 * (j % 3), 7 * (j / 3), 10, 7, x + kDx[q] + 4, y + kDy[q] + 11);
  } else if (pose == 256) {
    DrawSheetCell(g, props, 127, 32, 8, 15, x - 14, y + 16);
  } else if (pose == 257) {
    DrawSheetCell(g, props, 135, 32, 8, 15, x - 10, y + 16);
  }
}

}  // namespace

// The drawing order makes the figure: highlight, props behind, body and head, props in front. pose
// has to be a row of the table, as it is used as an index directly.
void GameMain::DrawMapObject(const rt::Ref<vmf::DrawContext>& gRef, int32_t x, int32_t y, int32_t face, int32_t body,
                             int32_t pose, int32_t highlight) {
  vmf::DrawContext& g = *gRef;
  SimTraceMarker = 30000;
  const rt::Array<int16_t>& r = ConstTablesField02[pose];
  // The head sits two pixels lower on bodies 26 and 44 in poses up to 11, and one pixel higher
  // otherwise.
  const int32_t d = (body == 26 || body == 44) && pose <= 11 ? 2 : -1;
  if (highlight >= 1) DrawSheetCell(g, ImagesField10, 20 * ((FrameCounter / 3) % 3), 0, 20, 32, x - 3, y - 6);
  // A prop sheet is only looked up for the rows that name one.
  const Image props = r[14] >= 0 ? ImagesField18[r[14]] : Image();
  SimTraceMarker = 30010;
  if (r[14] >= 0) PiecesUnder(g, props, pose, x, y);
  SimTraceMarker = 30020;
  // Column 12 decides the overlap: 0 puts the body behind the head, and 1 draws it afterwards,
  // over the head.
  if (r[12] == 0) Body(g, r, x, y, body);
  SimTraceMarker = 30030;
  if (r[10] >= 1 && r[11] >= 1) Head(g, r, x, y, face, d);
  SimTraceMarker = 30040;
  if (r[12] == 1) Body(g, r, x, y, body);
  SimTraceMarker = 30050;
  if (r[14] >= 0) PiecesOver(g, props, pose, x, y);
  SimTraceMarker = 30060;
  if (ConstantsField03 == 1) {
    const rt::String text = rt::ToText(pose);
    g.SetColorRgb(255, 255, 255);
    // Four white copies one pixel around the final position outline the red number.
    static constexpr int32_t kRing[4][2] = {{-8, -2}, {-6, -2}, {-7, -1}, {-7, -3}};
    for (const auto& p : kRing) g.DrawString(text, static_cast<float>(x + p[0]), static_cast<float>(y + p[1]));
    g.SetColorRgb(255, 30, 30);
    g.DrawString(text, static_cast<float>(x - 7), static_cast<float>(y - 2));
  }
}

// type selects the animation, tick the cell within it, and code the sheet row and the facing. A
// type without a case stands still on cell 0.
void GameMain::DrawAnimatedSprite(const rt::Ref<vmf::DrawContext>& gRef, int32_t x, int32_t y, int32_t code,
                                  int32_t type, int32_t tick) {
  vmf::DrawContext& g = *gRef;
  int32_t cell = 0, lift = 0;
  switch (type) {
    case 1: {
      // 47 steps of two ticks make a loop of 94 ticks; the cell and lift tables are read with the
      // same index and need that many entries.
      const int32_t i = (tick / 2) % 47;
      cell = AnimatedCells[i];
      lift = AnimatedLifts[i];
      break;
    }
    case 2:
      cell = 5 + (tick / 5) % 2;
      break;
    case 4:
      cell = 2 + (tick / 3) % 2;
      break;
    case 5:
      // Plays an opening once and then loops: cell 0 for ticks 0 to 7, cell 4 up to 15, then 5 and
      // 6 in turns of five ticks. Tick 22 gives cell 6.
      cell = tick / 8 == 0 ? 0 : tick / 8 == 1 ? 4 : 5 + ((tick - 16) / 5) % 2;
      break;
    default:
      break;
  }
  const int32_t facing = code % 2;
  // This strip ignores the lift, so it stays in place while the figure above it jumps.
  DrawSheetCell(g, PanelSheet, 101, 5, 14, 3, x + 2 - facing, y + 25);
  // Facing 1 has no cells of its own: code 3 with cell 2 gives n = 9 and sy = 26, which is cell 2
  // of the second row, mirrored.
  const int32_t n = 7 * facing + cell, sy = 26 * (code / 2);
  if (n < 7)
    DrawSheetCell(g, ImagesField05, 17 * n, sy, 17, 26, x, y - lift);
  else
    Mirrored(g, ImagesField05, 17 * (n - 7), sy, 17, 26, x, y - lift);
}

}  // namespace game
