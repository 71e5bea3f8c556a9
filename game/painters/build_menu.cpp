// The build menu (menu state 1): three category tabs over a grid of two columns and three
// visible rows of building kinds, and the bar along the bottom with the selected kind.
#include <algorithm>
#include <limits>

#include "framework/media/sprite_pack.h"
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"

namespace game {

using namespace painters;

namespace {

void DrawCellPicture(const rt::Ref<vmf::DrawContext>& g, int32_t k, int32_t cx, int32_t cy) {
  const int32_t sid = G::BuildingKindSpriteId[k];
  const bool kitSprite = sid == -1 || sid == -2 || sid == -3 || sid == -5 || sid == -6 || sid == -7 || sid == -14;
  if (sid >= 0 && G::BuildingKindId[k] == 28) {
    const int32_t row3 = G::BuildingKindRowOfId[3];
    g->DrawRegion(G::KindImages[G::BuildingKindSpriteId[row3]], 0, 0, G::BuildingKindWidth[k], G::BuildingKindHeight[k],
                  F(cx + 55), F(cy - G::BuildingKindHeight[k] + 100));
    g->DrawRegion(G::PanelSheet, 1, 62, 43, 21, F(cx + 61), F(cy + 84));
    if (AppManager::IsWideTextLanguage()) {
      G::DrawStyledText(g, T(texts::PaintKind28Label), cx + 63, cy + 92, 39, vmf::DrawContext::PackRgb(105, 52, 13),
                        vmf::DrawContext::PackRgb(251, 213, 148), 9, 34, -1, std::numeric_limits<float>::quiet_NaN());
    }
  } else if (sid >= 0 || kitSprite) {
    G::DrawKindSpriteAt(g, cx - G::BuildingKindAnchorX[k] + 55, cy - G::BuildingKindAnchorY[k] + 70, k);
  } else if (sid == -12) {
    g->DrawRegion(G::ImagesField14, G::BuildingKindQuad[k][0], G::BuildingKindQuad[k][1], G::BuildingKindWidth[k],
                  G::BuildingKindHeight[k], F(cx + 55), F(cy - G::BuildingKindHeight[k] + 100));
  } else {
    g->SetColorRgb(21, 26, 59);
    g->DrawStringAnchored(G::BuildingKindTextKey[k], 2, F(cx + 85), F(cy + 72));
  }
}

void DrawCellMarks(const rt::Ref<vmf::DrawContext>& g, int32_t k, int32_t cx, int32_t cy) {
  const int32_t built = G::BuildingKindCounts[G::BuildingKindId[k]];
  if (G::BuildingKindPlacedCount[k] >= 0) {
    g->DrawRegion(G::DigitSheet, 108, 0, 9, 10, F(cx + 90), F(cy + 91));
    G::DrawDigits(g, cx + 114, cy + 91, G::BuildingKindPlacedCount[k] - built, 0, 1, 0);
  }
  const int32_t cls = G::BuildingKindClass[k];
  if (cls >= 2 && cls < 6 && built == 0) G::DrawBlinkBadge(g, cx + 56, cy + 55);
  int8_t& mark = G::BuildingKindFlagB[k];
  if (mark >= 1 && mark < 3) {
    if (mark == 1) mark = 2;
    G::DrawBlinkBadge(g, cx + 56, cy + 55);
  }
}

void DrawCells(PopupWindow& w, const rt::Ref<vmf::DrawContext>& g, int32_t s) {
  for (int32_t j = 0; j < 6; ++j) {
    const int32_t cx = 69 * (j % 2), cy = 52 * (j / 2), e = j + 2 * G::MenuCursor;
    if (j == G::ListTop + 2 * G::ListCursor) {
      g->DrawRegion(G::FrameImages[5], 0, 0, 64, 48, F(cx + 53), F(cy + 54));
    } else {
      g->SetColorRgb(247, 247, 247);
      g->SetBlend(1, 180, 75);
      g->FillRect(F(cx + 51), F(cy + 52), F(Third(68, s)), F(Third(51, s)));
      g->SetBlend(0, 255, 0);
    }
    g->SetColorRgb(215, 222, 234);
    g->DrawRect(F(cx + 50), F(cy + 51), F(Third(69, s)), F(Third(52, s)));
    g->SetColorRgb(248, 249, 251);
    g->DrawRect(F(cx + 51), F(cy + 52), F(Third(67, s)), F(Third(j < 4 ? 50 : 51, s)));
    g->SetColorRgb(248, 249, 251);
    g->DrawRect(F(cx + 52), F(cy + 53), F(Third(65, s)), F(Third(49, s)));
    const int32_t id = 0x20000 | (j + 2 * w.PageTop);
    if (e >= G::MenuEntryCount) {
      Layer::AddLabeled(g, 11, cx + 53, cy + 54, 64, 48, id, Region::Acquire()->SetRect(0, 0, 0, 0));
      continue;
    }
    Layer::AddLabeled(g, 11, cx + 52, cy + 53, 66, 50, id, Region::Create(16)->SetRect(0, 0, 0, 0));
    const int32_t k = G::MenuEntries[e];
    g->ClipRect(F(cx + 53), F(cy + 54), F(Third(64, s)), F(Third(48, s)));
    DrawCellPicture(g, k, cx, cy);
    DrawCellMarks(g, k, cx, cy);
    g->ResetClip();
  }
}

void DrawTabs(PopupWindow& w, const rt::Ref<vmf::DrawContext>& g) {
  const auto& frame = G::FrameImages[0];
  g->DrawRegion(frame, 0, 65, 51, 23, 47, 29);
  g->DrawRegion(frame, 51, 65, 53, 23, 97, 29);
  g->DrawRegion(frame, 51, 65, 53, 23, 146, 29);
  g->DrawRegion(frame, 51, 66, 49, 20, 49, 30);
  g->DrawRegion(frame, 2, 66, 49, 20, F(49 * G::MenuField13 + 49), 30);
  for (int32_t t = 0; t < 3; ++t)
    Layer::AddLabeled(g, 3, 49 + 49 * t, 30, 49, 20, 0x50000 | t, Region::Acquire()->SetRect(2, 2, 30, 0));
  static constexpr texts::Key kLabels[3] = {texts::PaintTab0, texts::PaintTab1, texts::PaintTab2};
  static constexpr int32_t kLabelX[3] = {61, 109, 157}, kBadgeX[3] = {47, 95, 143};
  for (int32_t t = 0; t < 3; ++t) {
    if (t == G::MenuField13) g->SetColorRgb(242, 241, 239);
    else g->SetColorRgb(61, 40, 10);
    g->DrawStringStyled(Adjust(t == 0 ? texts::PaintTab0Spec : texts::PaintTabSpec), T(kLabels[t]), F(kLabelX[t]), 34);
    int32_t marked = 0;
    for (int32_t k = 0; k < G::BuildingKindCount; ++k)
      if (G::BuildingKindFlagB[k] >= 1 && G::BuildingKindFlagB[k] < 3 && G::BuildingKindSpare[k] == t) ++marked;
    if (marked > 0) G::DrawBlinkBadge(g, kBadgeX[t], 21);
  }
  const int32_t p = Mod(w.UpdateCount, 20) / 5;
  auto app = AppManager::Instance();
  rt::Ref<vmf::SpriteSet> arrows = app && app->GlyphPack ? app->GlyphPack->GetSet(0) : nullptr;
  if (!arrows) return;  // no interface pack (a test without the packs)
  Layer::AddSpriteLabeled(g, 18, 31 - p, 39, arrows, 3, 16, Region::Acquire()->SetRect(20, 5, 20, 5));
  Layer::AddSpriteLabeled(g, 18, 210 + p, 39, arrows, 1, 18, Region::Acquire()->SetRect(5, 20, 20, 5));
  // The button layer draws only the plates; the arrows on them are the painter's.
  app->GlyphPack->DrawSpriteFrame(g, 0, 3, F(31 - p), 39);
  app->GlyphPack->DrawSpriteFrame(g, 0, 1, F(210 + p), 39);
}

void DrawBottomBar(PopupWindow& w, const rt::Ref<vmf::DrawContext>& g, int32_t s) {
  const int32_t W = HostWidth(w), H = HostHeight(w), off = FrameOffset(w);
  const int32_t ox = g->GetTranslateX(), oy = g->GetTranslateY();
  g->Translate(0, 0);
  g->DrawRegionScaled(G::FrameImages[0], 0, 25, 240, Third(21, s), F(off), F(H - 21),
                      F(std::max(W, 2 * off + 240) - 2 * off), F(Third(21, s)));
  g->SetColorRgb(30, 30, 30);
  // The texts' boxes are 16 high: two units above the strip's foot keep them clear of the frame
  // panel's rim, which overlaps the host panel's last rows.
  const int32_t ty = H - 18;
  const int32_t sel = G::ListTop + 2 * (G::ListCursor + G::MenuCursor);
  if (sel >= 0 && sel < G::MenuEntryCount) {
    const int32_t k = G::MenuEntries[sel];
    if (G::BuildingKindIcon[k] < 6) {
      g->DrawString(G::BuildingKindTextKey[k], F(off + 27), F(ty));
      g->DrawRegion(G::PanelSheet, 15 * G::BuildingKindIcon[k] + 1, 84, 15, 15, F(off + 8), F(ty - 1));
    } else {
      g->DrawString(G::BuildingKindTextKey[k], F(off + 12), F(ty));
    }
    if (G::BuildingKindPrice[k] > 0)
      g->DrawStringAnchored(GameScreenBase::FormatMoney(T(texts::PaintMoneyUnit), G::BuildingKindPrice[k]), 4,
                            F(W - off - 12), F(ty));
  }
  g->Translate(F(ox), F(oy));
}

}  // namespace

void InGameMenuPainter::DrawBuildMenu(PopupWindow& w, const Ctx& g, const PaintArgs&) {
  const int32_t s = StepPopIn(G::MenuField19[1]);
  G::MenuEntryCount = 0;
  for (int32_t k = 0; k < G::BuildingKindCount; ++k)
    if (G::BuildingKindUnlockStage[k] >= 3 && G::BuildingKindSpare[k] == G::MenuField13)
      G::MenuEntries[G::MenuEntryCount++] = k;
  G::MenuField12 = 0;
  if (G::MenuEntryCount >= 7) G::MenuField12 = G::MenuEntryCount % 2 + (G::MenuEntryCount - 6) / 2;
  DrawCells(w, g, s);
  const int32_t s0 = G::MenuField19[0];
  g->SetColorRgb(193, 208, 236);
  g->DrawRect(46, 28, 153, 183);
  g->SetColorRgb(89, 97, 116);
  g->DrawRect(47, 51, F(Third(151, s0)), F(Third(159, s0)));
  g->SetColorRgb(215, 222, 234);
  g->DrawRect(49, 31, F(Third(147, s0)), F(Third(178, s0) - 1));
  g->DrawRect(48, 30, F(Third(149, s0)), F(Third(180, s0) - 1));
  g->FillRect(189, 52, 7, 156);
  g->SetColorRgb(66, 75, 95);
  g->FillRect(46, 210, 154, 3);
  DrawTabs(w, g);
  DrawBottomBar(w, g, s);
  g->SetColorRgb(83, 69, 26);
  g->FillRect(191, 52, 5, 156);
  const int32_t d = (w.Selection - 2 * w.PageTop) / 2;
  if (G::ListCursor == d || G::MenuCursor != w.PageTop) {
    w.PageTop = G::MenuCursor;
    w.Selection = G::ListTop + 2 * (G::ListCursor + G::MenuCursor);
  }
  Layer::AddLabeled(g, 14, 191, 52, 5, 157, 0x40000,
                    Region::CreateFor(rt::Array<int32_t>({G::MenuField12 + 3, 3, 0x20000}))->SetFlags(2));
  g->DrawRegion(G::PanelSheet, 66, 0, 16, 10, F((G::FrameCounter / 5) % 3 + 69 * G::ListTop + 106),
                F(52 * G::ListCursor + 85));
}

}  // namespace game
