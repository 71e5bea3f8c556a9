// The world surface's content: sky, water, the map sprites in depth order, the faint walker pass,
// the selection marker and the footprint highlight, then the overlay. The ground lives in the
// layer's second drawing, rebuilt here only on request.
#include <exception>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/sprite_batch.h"
#include "game/state/game_main.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

using G = GameMain;

int32_t DepthKey(int32_t slot) { return G::MapSpriteY[slot] + G::MapSpritesField13[slot]; }

// Insertion sort in place on the kept order: stable, and one comparison a sprite when nothing moved.
void SortDrawOrder() {
  rt::Array<int16_t>& order = G::MapSpritesField02;
  for (int32_t i = 0; i < G::MapSpriteHighWater; ++i)
    for (int32_t j = i; j > 0 && DepthKey(order[j]) < DepthKey(order[j - 1]); --j) {
      const int16_t t = order[j - 1];
      order[j - 1] = order[j];
      order[j] = t;
    }
}

// Shown and inside the view by the lifted rectangle.
bool Visible(int32_t s, int32_t vw, int32_t vh) {
  if (G::MapSpriteInUse[s] != 1 || G::MapSpritesField14[s] != 1) return false;
  const int32_t sx = G::MapSpriteX[s] - G::ScrollX, sy = G::MapSpriteY[s] - G::ScrollY;
  const int32_t lift = G::MapSpritesField15[s];
  return sx + G::MapSpritesField11[s] >= 0 && sx < vw && sy - lift + G::MapSpritesField12[s] > 0 && sy - lift < vh;
}

void SelectionMarker(vmf::DrawContext& g) {
  const int32_t s = G::SelectedObject;
  if (s < 0 || G::Menu() != MenuWindow::kNone || G::InputBlocked != 0) return;
  if (G::MapSpritesField04[s] == 0) {
    const rt::Array<int16_t> row = G::MapSpritesField17[s];
    const int32_t n = G::MapSpritesField17[0].Length();
    for (int32_t i = 0; i < n; ++i)
      if (row[i] >= 1) return;
  }
  g.DrawRegion(G::PanelSheet, 122, 0, 10, 16, static_cast<float>(G::MapSpriteX[s] - G::ScrollX + 4),
               static_cast<float>(G::MapSpriteY[s] - G::ScrollY - G::MapSpritesField15[s] - 17));
}

void FootprintHighlight(vmf::DrawContext& g) {
  const int32_t r = G::CursorRow, c = G::CursorCol;
  if (G::SelectedObjectKind < 0 || !G::InInnerArea(r, c)) return;
  if (G::InputBlocked != 0 || G::CursorVisible < 1 || G::TileGrid[r][c] != 3) return;
  const int32_t b = G::ObjectGrid[r][c];
  const int32_t fp = G::BuildingKindFootprint[G::BuildingKind[b]];
  if (fp < 0 || fp > 3) return;
  const int32_t h = G::HeightGrid[r][c];
  const rt::Array<int32_t> t = G::WorldConstTables[h % 20];
  const int32_t X = (G::BuildingRow[b] - G::BuildingCol[b]) * 30 - G::ScrollX + t[0];
  const int32_t B = (G::BuildingRow[b] + G::BuildingCol[b]) * 15 - G::ScrollY - (h / 20) * 15 + t[1];
  const int32_t f = ((G::FrameCounter / 10) % 2) * 62;
  const rt::Ref<vmf::PixelImage>& im = G::FrameImages[4];
  auto piece = [&](int32_t sx, int32_t sy, int32_t w, int32_t hh, int32_t x, int32_t y) {
    g.DrawRegion(im, f + sx, sy, w, hh, static_cast<float>(x), static_cast<float>(y));
  };
  if (fp == 0) return piece(0, 0, 60, 29, X, B - 24);
  piece(16, 15, 28, 14, X + 16, B - 9);
  if (fp == 1) {
    piece(44, 0, 16, 29, X + 44, B - 24);
    piece(16, 0, 28, 15, X - 14, B - 39);
    piece(0, 0, 16, 29, X - 30, B - 39);
  } else if (fp == 2) {
    piece(44, 0, 16, 29, X + 74, B - 39);
    piece(16, 0, 28, 15, X + 46, B - 39);
    piece(0, 0, 16, 29, X, B - 24);
  } else {
    piece(44, 0, 16, 29, X + 74, B - 39);
    piece(16, 0, 28, 15, X + 16, B - 54);
    piece(0, 0, 16, 29, X - 30, B - 39);
  }
}

}  // namespace

void GameMain::RequestRedraw() { RedrawRequested = true; }

bool GameMain::RenderWorld(GameMain& scene, const rt::Ref<vmf::DrawContext>& g,
                           const rt::Ref<vmf::OffscreenLayer>& layer) {
  // The clip is the view, not the host size the tick latched: below 100 % the view is the larger.
  const int32_t vw0 = scene.GetViewWidth(), vh0 = scene.GetViewHeight();
  g->ClipRect(0, 0, static_cast<float>(vw0), static_cast<float>(vh0));
  ViewWidthLogical = scene.GetViewWidth();
  ViewHeightLogical = scene.GetViewHeight();
  try {
    if (WorldDirty == 0) WorldDirty = 1;
    if (GroundDirty && layer) layer->DrawSecondary();
    if (layer)
      layer->SetTransform(static_cast<float>(-ScrollX), static_cast<float>(-ScrollY), -10000.0f, 1.0f, 1.0f);
    vmf::SpriteBatchSet& t = g->GetRenderTarget();
    t.NextDepth(0, false);
    t.SetOrder(0);
    // The sky fills the view; ScreenWidth/ScreenHeight stay the host size the tick latched.
    g->SetColorRgb(106, 221, 246);
    g->FillRect(0, 0, static_cast<float>(vw0), static_cast<float>(vh0));
    t.SetOrder(2);
    RenderWaterTiles(g);
    ProgressField50 = ScrollX;
    ProgressField51 = ScrollY;
    SortDrawOrder();
    g->SetBlend(0, 255, 0);
    const int32_t vw = ViewWidthLogical, vh = ViewHeightLogical;
    for (int32_t p = 0; p < MapSpriteHighWater; ++p) {
      const int32_t s = MapSpritesField02[p];
      SimTraceMarker = 10000;
      if (!Visible(s, vw, vh)) continue;
      SimTraceMarker = 10005;
      PaintMapSprite(g, s);
      SimTraceMarker = 10099;
    }
    SimTraceMarker = 10100;
    // What follows lies over every sprite. A later order starts from a cleared depth, so the
    // clear texels of a see-through sheet drawn here cannot hide sprites drawn after it in
    // render-queue order.
    t.SetOrder(3);
    if (GameFlag772 == 1) {
      g->SetBlend(1, 80, 175);
      for (int32_t p = 0; p < MapSpriteHighWater; ++p) {
        const int32_t s = MapSpritesField02[p];
        if (Visible(s, vw, vh) && MapSpritesField04[s] == 0) PaintTranslucentWalker(g, s);
      }
      g->SetBlend(0, 255, 0);
    }
    SimTraceMarker = 10200;
    if (SimMode == 0) {
      SelectionMarker(*g);
      FootprintHighlight(*g);
    }
    SimTraceMarker = 10300;
    RenderOverlay(g);
  } catch (const rt::Exception& e) {
    if (vmf::Config::LogEnabled) vmf::Log::PrintObject(rt::BoxValue(e.ToString()));
  } catch (const std::exception& e) {
    if (vmf::Config::LogEnabled) vmf::Log::PrintObject(rt::BoxValue(rt::String(e.what())));
  }
  g->ResetClip();
  return true;
}

}  // namespace game
