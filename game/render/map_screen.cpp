// The map screen's frame: zoom and its limits, view and surface sizes, and the composition that
// shows the world surface stretched by the zoom with the map's touch items, the grabbed cursor's
// arrows and the edge indicators, then the panels; without a context, its state changes alone.
#include "framework/app/config.h"
#include "framework/base/runtime_info.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_region.h"
#include "framework/media/sprite_pack.h"
#include "game/app/math_util.h"
#include "game/app/touch_button_layer.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/menu_windows.h"

namespace game {

namespace {
constexpr int32_t kFrameZoomLimit = 240;

// Whole-number text of a 64-bit value.
rt::String Decimal(int64_t v) { return rt::String(std::to_string(v).c_str()); }

// The screen-edge bars and arrows of the zones the dragged cursor scrolls the map in.
void DrawEdgeIndicators(const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::TouchLayer>& layer,
                        const rt::Ref<AppManager>& app, const rt::Ref<vmf::SpritePack>& pack) {
  const int32_t tx = layer ? layer->PointerX : 0;
  const int32_t ty = layer ? layer->PointerY : 0;
  const int32_t W = GameMain::ScreenWidth, H = GameMain::ScreenHeight;
  const rt::Ref<vmf::SpriteSet> bars = pack && pack->GetSprites().Length() > 0 ? pack->GetSet(0) : nullptr;
  auto bar = [&](int32_t group, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (app && bars) app->DrawSpriteParts(g, x, y, bars, group, w, h);
  };
  auto arrow = [&](int32_t frame, int32_t x, int32_t y) {
    if (pack) pack->DrawSpriteFrame(g, 1, frame, static_cast<float>(x), static_cast<float>(y));
  };
  if (ty < 47) {
    bar(0, 0, 23, W, 0);
    arrow(0, W / 2, 23);
  }
  if (tx > W - 24) {
    bar(1, W, 23, 0, H - 22);
    arrow(1, W, (H - 22) / 2 + 23);
  }
  if (ty > H - 45) {
    bar(2, 0, H - 21, W, 0);
    arrow(2, W / 2, H - 23);
  }
  if (tx < 24) {
    bar(3, 0, 23, 0, H - 22);
    arrow(3, 0, (H - 22) / 2 + 23);
  }
}
}  // namespace

void GameMain::Draw(const rt::Ref<vmf::DrawContext>& g) {
  DrawTick(g);
  ScreenWidth = get_HostWidth();
  ScreenHeight = get_HostHeight();
  // The frame's bound (240) is looser than SetZoom's (200): a zoom up to 240 set elsewhere stays.
  const int32_t z = MathUtil::Clamp(ZoomPercent, GetMinZoom(), kFrameZoomLimit);
  if (z != ZoomPercent) SetZoom(z);
  DrawScreen(g);
  if (!g) return;
  // The zoom line is text alone: a frame whose pixels nobody sees skips making it.
  if (vmf::Config::DebugMode && !g->Unobserved()) DrawZoomDebug(g);
  if (vmf::Config::DebugKeys && !DrawConstants10.IsNull()) {
    if (DrawConstants10[0] == 1) {
      g->SetColorRgb(30, 30, 255);
      g->DrawNumber(vmf::SceneStack::get_DrawCount(), 5, 25);
    }
    if (DrawConstants10[1] == 1) {
      g->SetColorRgb(30, 30, 255);
      g->DrawString(Decimal(vmf::RuntimeInfo::UsedMemory() / 1024) + Text(texts::MemorySeparator) +
                        Decimal(vmf::RuntimeInfo::TotalMemory() / 1024),
                    5, 39);
    }
  }
}

int32_t GameMain::GetMinZoom() const { return get_HostWidth() <= 240 ? 60 : 75; }

rt::Array<int32_t> GameMain::GetZoomRange() {
  ZoomRange[0] = GetMinZoom();
  ZoomRange[1] = GetMaxZoom();
  return ZoomRange;
}

void GameMain::SetZoom(int32_t zoom) {
  const rt::Array<int32_t> r = GetZoomRange();
  const int32_t z = MathUtil::Clamp(zoom, r[0], r[1]);
  if (z == ZoomPercent) return;
  GetViewWidth();
  GetViewHeight();
  ZoomPercent = z;
  // The centre is re-derived from the scroll at the old view size, then the scroll from it at the new.
  if (ScrollX != CameraCentreX - ViewWidth / 2 || ScrollY != CameraCentreY - ViewHeight / 2) UpdateCameraCentre();
  GetViewWidth();
  GetViewHeight();
  ScrollToCameraCentre();
}

int32_t GameMain::GetViewWidth() const {
  ViewWidth = ZoomPercent == 0 ? 0 : get_HostWidth() * 100 / ZoomPercent;
  return ViewWidth;
}

int32_t GameMain::GetViewHeight() const {
  ViewHeight = ZoomPercent == 0 ? 0 : get_HostHeight() * 100 / ZoomPercent;
  return ViewHeight;
}

void GameMain::GetSurfaceSize(int32_t& width, int32_t& height, int32_t& a, int32_t& b) const {
  width = get_HostWidth() * 100 / 60 + 1;
  height = get_HostHeight() * 100 / 60 + 1;
  a = 5;
  b = 0;
}

void GameMain::DrawZoomDebug(const rt::Ref<vmf::DrawContext>& g) {
  if (Screens && Screens->get_IsBusy()) return;
  g->SetColorRgb(0, 0, 255);
  g->DrawStringAnchored(Decimal(ZoomPercent) + Text(texts::ZoomSuffix), 4, static_cast<float>(get_HostWidth()), 25);
}

void GameMain::DrawScreen(const rt::Ref<vmf::DrawContext>& g) {
  // 1. The world surface, stretched by the zoom.
  DrawTraceMarker = 5010;
  if (WorldSurface) {
    const int32_t vw = GetViewWidth(), vh = GetViewHeight();
    if (g)
      g->DrawRegionScaled(WorldSurface->GetTarget(), 0, 0, vw, vh, 0, 0, static_cast<float>(ScreenWidth),
                          static_cast<float>(ScreenHeight));
  }
  DrawTraceMarker = 5400;
  ViewWidthLogical = GetViewWidth();
  ViewHeightLogical = GetViewHeight();

  // 2. The map area: while touched it covers everything and keeps the highest priority. The touch
  // items are the painted frame's: a frame nobody sees takes no touches.
  const bool mapTouched = ButtonLayer && ButtonLayer->IsRegionHit(kMapAreaItemType);
  if (g && mapTouched)
    TouchButtonLayer::AddLabeled(g, kMapAreaItemType, -1000, -1000, 2000, 2000, 0,
                                 vmf::TouchRegionSpec::Create2(1, 1)->SetFlags(40));
  else if (g)
    TouchButtonLayer::AddLabeled(g, kMapAreaItemType, 0, 0, ScreenWidth, ScreenHeight + 23, 0,
                                 vmf::TouchRegionSpec::Create2(1, 1));
  // 3. The top bar.
  if (g && TopBarInactive == 0)
    TouchButtonLayer::AddLabeled(g, 4, 0, -200, ScreenWidth, 233, 22, vmf::TouchRegionSpec::Create(32));

  // 4. Menu changes and 5. scroll moves invalidate the world.
  const MenuWindowRow* shown = FindMenuWindow(Menu());
  const MenuRedraw redraw = shown ? shown->redraw : MenuRedraw::kOnChange;
  if (PreviousMenuState != MenuState) {
    if (Menu() > MenuWindow::kNone) MenuField11 = 0;
    WorldDirty = 0;
  }
  const int32_t dy = ProgressField51 - ScrollY, dx = ProgressField50 - ScrollX;
  if (dy < -20 || dy > 20 || dx < -20 || dx > 20) WorldDirty = 0;

  // 6. A changed pool starts its draw order again from the identity.
  if (MapSpritesDirty != 0) {
    for (int32_t i = 0; i < MapSpriteHighWater; ++i) MapSpritesField02[i] = static_cast<int16_t>(i);
    BuildItemList();
    MapSpritesDirty = 0;
  }

  // 7. The grabbed cursor's arrows and the edge indicators.
  const bool considered = redraw == MenuRedraw::kMap || redraw == MenuRedraw::kLiveMap ||
                          (redraw != MenuRedraw::kMapView && (MenuState != PreviousMenuState || InputBlocked == 1));
  if (considered) {
    if ((SimMode == 1 || SimMode == 3) && mapTouched && CursorGrabbed != 0) {
      const rt::Ref<AppManager> app = AppManager::Instance();
      const rt::Ref<vmf::SpritePack> pack = app ? app->GlyphPack : nullptr;
      const int32_t row = CursorRow, col = CursorCol;
      if (row >= 2 && row <= MapRows - 3 && col >= 2 && col <= MapCols - 3) {
        DrawTraceMarker = 10360;
        CursorFade += 1;
        const int32_t alpha = CursorFade <= 20 ? 255 : MathUtil::EaseInt(255, 0, 20, CursorFade - 20, 0);
        if (g && alpha >= 1) {
          g->SetBlendAlpha(1, alpha);
          const int32_t h = HeightGrid[row][col];
          const int32_t z = ZoomPercent;
          const int32_t cx = ((row - col) * 30 - ScrollX + 30) * z / 100;
          const int32_t cy = ((row + col) * 15 - (ScrollY + (h / 20) * 15) + 15) * z / 100;
          if (pack) {
            pack->DrawSpriteFrame(g, 2, 0, static_cast<float>(cx + 60), static_cast<float>(cy - 30));
            pack->DrawSpriteFrame(g, 2, 1, static_cast<float>(cx + 60), static_cast<float>(cy + 30));
            pack->DrawSpriteFrame(g, 2, 2, static_cast<float>(cx - 60), static_cast<float>(cy + 30));
            pack->DrawSpriteFrame(g, 2, 3, static_cast<float>(cx - 62), static_cast<float>(cy - 37));
          }
          g->ResetBlend();
        }
      }
      DrawTraceMarker = 10380;
      if (g) DrawEdgeIndicators(g, ButtonLayer, app, pack);
    }
    if (g) g->ResetClip();
  }

  // 8. Panels.
  DrawPanels(g);

  // 9. The frame's memory of the menu state; a window redrawn every frame counts as a change on each.
  const MenuWindowRow* drawn = FindMenuWindow(Menu());
  if (drawn && drawn->redraw == MenuRedraw::kEveryFrame)
    ClearPreviousMenuState();
  else
    PreviousMenuState = MenuState;
}

}  // namespace game
