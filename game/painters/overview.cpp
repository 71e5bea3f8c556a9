// The map overview (menu state 4): the whole map at a seventh of the world scale with the view
// frame, the map's name, and a status bar with the colour legend and two walking figures. Drawn
// in host panel units.
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"

namespace game {

using namespace painters;

namespace {

// Component c of the colour part of the way from colour a to colour b (rows of OverviewColours).
int32_t Blend(int32_t a, int32_t b, int32_t c, int32_t i, int32_t n) {
  // OverviewColours holds three components per colour, hence 3 * a + c. The product comes before
  // the division to keep precision: from 10 to 40 at step 5 of 20 gives 10 + 150 / 20 = 17. Both
  // callers keep i below n, so n is never 0 here and colour b itself is not reached.
  const rt::Array<int32_t>& t = G::OverviewColours;
  const int32_t from = t[3 * a + c], to = t[3 * b + c];
  return from + rt::MulWrap(to - from, i) / n;
}

// The tab sheet's source x of a tile's picture, -1 for none.
int32_t TileSource(int32_t r, int32_t c) {
  switch (G::TileGrid[r][c]) {
    case 0: return 1;
    case 1: return 34;
    case 2: return 23;
    case 3: {
      // A tile of value 3 must carry a valid building slot in ObjectGrid, because slot, kind and
      // class are looked up without a check.
      const int32_t cls = G::BuildingKindClass[G::BuildingKind[G::ObjectGrid[r][c]]];
      if (cls == 5) return 12;
      if (cls == 1) return 67;
      if (cls == 3) return 45;
      return 56;
    }
    default: return -1;
  }
}

}  // namespace

// The translation is saved first and put back on the last line; an early return in between would
// leave the caller's drawing shifted.
void InGameMenuPainter::DrawOverview(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  const int32_t ox0 = g->GetTranslateX(), oy0 = g->GetTranslateY();
  g->Translate(0, 0);
  const int32_t W = HostWidth(w), H = HostHeight(w), off = FrameOffset(w), Wv = W - 2 * off;
  // The status bar is laid out for 240 units. Only x positions are stretched by this factor, while
  // swatches keep their size.
  const float scale = F(Wv) / 240.0f;
  if (w.ButtonLayer && w.ButtonLayer->IsRegionHit(17)) {
    Layer::AddLabeled(g, 17, -1000, -1000, 2000, 2000, 0, Region::Create2(1, 1)->SetFlags(40));
  } else {
    Layer::AddLabeled(g, 17, 0, 0, G::ScreenWidth, G::ScreenHeight + 23, 0, Region::Create2(1, 1));
  }
  G::MenuField11 = 0;
  g->SetColorRgb(6, 150, 255);
  g->FillRect(0, 22, F(W), F(H - 62));
  g->SetColorRgb(161, 211, 238);
  g->FillRect(8, 30, F(W - 16), F(H - 78));
  g->ClipRect(10, 32, F(W - 20), F(H - 50));
  // Bands of two units from y 32: a height of 320 gives 119 bands, ending at y 270.
  const int32_t n = (H - 82) / 2;
  for (int32_t i = 0; i < n; ++i) {
    g->SetColorRgb(Blend(0, 1, 0, i, n), Blend(0, 1, 1, i, n), Blend(0, 1, 2, i, n));
    g->FillRect(10, F(32 + 2 * i), F(W - 20), 2);
  }
  g->ResetClip();
  // Cancels the offset of the middle tile: at c = MapCols / 2 and r = MapRows / 2 the tile terms
  // below give 2 * MapRows - 2 * MapCols, so the map stays centred even when it is not square.
  const int32_t ox = W / 2 + 2 * G::MapCols - 2 * G::MapRows;
  for (int32_t c = 0; c < G::MapCols; ++c) {
    for (int32_t r = 0; r < G::MapRows; ++r) {
      if (!G::InInnerArea(r, c)) continue;
      const int32_t sx = TileSource(r, c);
      if (sx < 0) continue;
      // The division comes first, so the lift moves in whole steps: heights 20 to 39 raise a tile
      // by 2, and 40 raises it by 4.
      const int32_t lift = 2 * (G::HeightGrid[r][c] / 20);
      g->DrawRegion(G::TabSheet, sx, 32, 11, 9, F(ox - 6 - 4 * c + 4 * r), F(H / 2 - 61 + 2 * c + 2 * r - lift));
    }
  }
  G::MenuField11 = 1;
  for (int32_t f = 0; f < 20; ++f) {
    g->SetColorRgb(Blend(2, 3, 0, f, 20), Blend(2, 3, 1, f, 20), Blend(2, 3, 2, f, 20));
    g->FillRect(0, F(H - 40 + 2 * f), F(W), 2);
  }
  g->SetColorRgb(204, 238, 246);
  g->FillRect(0, F(H - 40), F(W), 1);
  g->SetColorRgb(159, 231, 230);
  g->FillRect(38, F(H - 38), F(Wv), 35);
  g->SetColorRgb(207, 240, 218);
  g->FillRect(F(off + 1), F(H - 37), F(Wv - 2), 33);
  g->SetColorRgb(238, 252, 189);
  g->FillRect(F(off + 2), F(H - 36), F(Wv - 4), 31);
  const bool base = GameScreenBase::IsBaseLanguage();
  const int32_t dx = base ? 0 : -4;
  static constexpr int32_t kLegend[6][3] = {{191, 191, 191}, {255, 255, 0}, {255, 0, 255},
                                            {36, 219, 0},    {108, 175, 255}, {240, 98, 20}};
  for (int32_t j = 0; j < 6; ++j) {
    const int32_t col = j % 3, line = j / 3;
    g->SetColorRgb(0, 0, 0);
    g->FillRect(scale * F(47 + 52 * col) + F(off + dx), F(H + 16 * line - 33), 9, 9);
    g->SetColorRgb(kLegend[j][0], kLegend[j][1], kLegend[j][2]);
    g->FillRect(scale * F(48 + 52 * col) + F(off + dx), F(H + 16 * line - 32), 7, 7);
  }
  const rt::String title = GameScreenBase::GetText(G::TableMTextKey[G::CurrentMapId]) + T(texts::PaintMapSeparator) +
                           T(texts::PaintMapTitle);
  g->SetColorRgb(157, 128, 95);
  g->DrawStringAnchored(title, 2, F(W / 2), F(H / 2 - 83));
  g->SetColorRgb(240, 240, 240);
  g->DrawStringAnchored(title, 2, F(W / 2), F(H / 2 - 84));
  g->SetColorRgb(5, 103, 255);
  const int32_t dx5 = base ? 0 : -5;
  static constexpr texts::Key kLabels[6] = {texts::PaintLegend1, texts::PaintLegend2, texts::PaintLegend3,
                                            texts::PaintLegend4, texts::PaintLegend5, texts::PaintLegend6};
  static constexpr int32_t kLabelX[3] = {60, 112, 164};
  // Labels run down the columns while the swatches run along the lines, so label 2 belongs to
  // swatch 1. Reordering one table means reordering the other to match.
  for (int32_t l = 0; l < 6; ++l)
    g->DrawStringStyled(Adjust(texts::PaintLegendSpec), T(kLabels[l]), scale * F(kLabelX[l / 2]) + F(off + dx5),
                        F(l % 2 == 0 ? H - 35 : H - 19));
  if (w.MiniMapHit) g->SetColorRgb(255, 124, 113);
  else g->SetColorRgb(113, 124, 255);
  const int32_t zoom = G::ZoomPercent;
  // The visible part of the world is the panel size divided by the zoom, then by the map's
  // seventh: width 240 at zoom 200 gives 120, then 17. Zoom 0 yields an empty frame instead of a
  // division by zero.
  const int32_t fw = zoom == 0 ? 0 : rt::MulWrap(W, 100) / zoom / 7, fh = zoom == 0 ? 0 : rt::MulWrap(H, 100) / zoom / 7;
  g->DrawRect(F(G::ScrollX / 7 + ox - 2), F(G::ScrollY / 7 + H / 2 - 60), F(fw), F(fh));
  // This upright stroke and the level one below cross at the camera centre, each reaching two
  // units to either side.
  g->DrawRect(F(G::CameraCentreX / 7 + ox - 2), F(H / 2 + G::CameraCentreY / 7 - 62), 0, 4);
  g->DrawRect(F(ox + G::CameraCentreX / 7 - 4), F(G::CameraCentreY / 7 + H / 2 - 60), 4, 0);
  const int32_t f4 = G::ConstTablesField01[(G::FrameCounter / 6) % 4];
  G::DrawMapObjectDefault(g, static_cast<int32_t>(scale * 9 + F(off)), H - 34, 0, 0, f4 + 3);
  G::DrawMapObjectDefault(g, static_cast<int32_t>(scale * 216 + F(off)), H - 34, 30, 22, f4 + 6);
  g->Translate(F(ox0), F(oy0));
}

}  // namespace game
