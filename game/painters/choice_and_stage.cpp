// The choice box beside the side bar (or centred) and the event stage of the notices.
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"

namespace game {

using namespace painters;

void InGameMenuPainter::DrawChoiceBox(PopupWindow& w, const Ctx& g, const rt::Array<rt::String>& labels, int32_t x,
                                      int32_t y, int32_t cursor, int32_t mode) {
  // Mode 0 centres the 240-pixel screen in the host, so a width of 320 shifts by 40. The other
  // branch pushes a zero shift, so that the one PopTranslate at the end matches either way.
  if (mode == 0) {
    g->PushTranslate(false, F((HostWidth(w) - 240) / 2), F((HostHeight(w) - 240) / 2));
  } else {
    g->PushTranslate(false, 0, 0);
  }
  const int32_t k = StepPopIn(G::MenuField17);
  const auto& tiles = G::FrameImages[0];
  const int32_t n = labels.Length();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t yi = y + 27 * i;
    // The clip opens the rows as the pop-in advances: k = 1 shows 32 by 11 pixels, k = 3 the full
    // 98 by 33.
    g->ClipRect(F(x - 3), F(yi), F(98 * k / 3), F(33 * k / 3));
    // The first row brings the upper edge and the last adds a 3-pixel lower edge; rows between are
    // cut without either. A lone label counts as the first row.
    if (i == 0) {
      g->DrawRegionScaled(tiles, 106, 65, 66, 24, F(x - 3), F(yi), 76, 31);
    } else if (i == n - 1) {
      g->DrawRegionScaled(tiles, 106, 67, 66, 22, F(x - 3), F(yi + 2), 76, 28);
      g->DrawRegionScaled(tiles, 106, 116, 66, 3, F(x - 3), F(yi + 29), 76, 3);
    } else {
      g->DrawRegionScaled(tiles, 106, 67, 66, 21, F(x - 3), F(yi + 2), 76, 27);
    }
    g->ResetClip();
    // The row's index is merged into the code, so row 2 registers 0x20002.
    Layer::Add(g, 9, x - 3, yi + 2, 76, 27, 0x20000 | i);
  }
  // Drawn after the rows, which would otherwise cover it, and before the labels, which it would
  // cover.
  g->DrawRegionScaled(tiles, 106, 92, 66, 21, F(x - 3), F(y + 27 * cursor + 2), 76, 27);
  g->SetColorRgb(23, 40, 91);
  for (int32_t i = 0; i < n; ++i) {
    if (i == cursor) g->SetColorRgb(242, 241, 239);
    else g->SetColorRgb(60, 40, 10);
    g->DrawStringStyled(Adjust(texts::PaintChoiceSpec), GameScreenBase::GetText(labels[i]), F(x + 6),
                        F(y + 10 + 27 * i));
  }
  g->DrawRegion(G::PanelSheet, 66, 0, 16, 10, F(x + 64 + (G::FrameCounter / 7) % 2), F(y + 27 * cursor + 6));
  g->PopTranslate();
}

namespace {

// The vertical offset of a jumping figure at step s of the jump table.
int32_t JumpOffset(int32_t s) {
  const rt::Array<int8_t>& jumps = G::ConstByteTables[0];
  // A negative step waits on the first entry, which lets a figure start late. From 0 on, ten steps
  // advance three entries (step 10 reads entry 3), and past the end the last entry holds.
  if (s < 0) return jumps[0];
  const int32_t idx = rt::MulWrap(s, 30) / 100;
  return jumps[idx < jumps.Length() ? idx : jumps.Length() - 1];
}

void DrawAudience(const rt::Ref<vmf::DrawContext>& g, int32_t y, int32_t type, int32_t fc) {
  static constexpr int32_t kPairs[2][2] = {{45, 178}, {29, 194}};
  for (const auto& pair : kPairs) {
    G::DrawAnimatedSprite(g, pair[0], y + 52, 0, type, fc);
    G::DrawAnimatedSprite(g, pair[1], y + 52, 1, type, fc);
  }
}

// Figure j cut from (sx, sy, sw, h - o) so that its feet stay on the floor, then one step on.
void DrawFigure(const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::PixelImage>& p, int32_t j, int32_t sx,
                int32_t sy, int32_t sw, int32_t h, int32_t x, int32_t y) {
  // The cut height shrinks by the same amount the top moves down: with h = 55 and an offset of 5,
  // 50 rows are drawn from y + 5 and still end at y + 55.
  const int32_t o = JumpOffset(G::EventsField08[j]);
  g->DrawRegion(p, sx, sy, sw, h - o, F(x), F(y + o));
  G::EventsField08[j] = rt::AddWrap(G::EventsField08[j], 1);
}

}  // namespace

void InGameMenuPainter::DrawEventStage(PopupWindow&, const Ctx& g, int32_t x, int32_t y) {
  // The stage's time is read once here and stepped at the very end, so one paint works with one
  // moment throughout.
  const int32_t t = G::EventsField09, m = G::EventsField07, r = G::EventsField12, fc = G::FrameCounter;
  const rt::Ref<vmf::PixelImage> p = G::ImagesField13[0];
  g->SetColorRgb(197, 208, 211);
  g->FillRect(F(x - 1), F(y - 1), 182, 82);
  g->DrawRegion(p, 0, 0, 180, 80, F(x), F(y));
  if (m == 0 && r != 0) g->DrawRegion(p, 0, 80, 180, 25, F(x), F(y + 55));
  // Confines the moving pieces to the 180 by 80 stage. It is lifted before the cards and figures
  // below, which set their own limits.
  g->ClipRect(F(x), F(y), 180, 80);
  if (m == 0 && r == 1) {
    DrawAudience(g, y, 1, fc);
    if (t >= 14) {
      // From step 14 the three pieces sink one pixel per paint and swap between two cells every 4
      // paints. The middle one runs 15 pixels higher and swaps 3 paints later. The clip hides the
      // outer two from step 65 on.
      g->DrawRegion(p, 80 * (((t - 10) / 4) % 2), 160, 80, 25, F(x - 30), F(y + 15 + t));
      g->DrawRegion(p, 80 * (((t - 13) / 4) % 2), 160, 80, 25, F(x + 50), F(y + t));
      g->DrawRegion(p, 80 * (((t - 10) / 4) % 2), 160, 80, 25, F(x + 130), F(y + 15 + t));
    }
    if (t < 14) g->DrawRegion(p, 127, 105, 31, 19, F(x + 75), F(y));
    else g->DrawRegion(p, 127, 125, 36, 14, F(x + 72), F(y));
    static constexpr int32_t kBob[4] = {0, 1, 0, -1};
    // Drifts left one pixel per 20 steps while bobbing through 0, 1, 0, -1, with 18 steps for
    // each; the mask keeps the index within the four entries.
    g->DrawRegion(p, 148, 142, 27, 12, F(x + 32 - t / 20), F(y + 5 + kBob[Mod(t / 18, 4) & 3]));
    // The three cuts, 42, 42 and 43 wide, are set edge to edge so that they join into one row.
    DrawFigure(g, p, 0, 0, 105, 42, 55, x + 28, y + 25);
    DrawFigure(g, p, 1, 42, 105, 42, 55, x + 70, y + 25);
    DrawFigure(g, p, 2, 84, 105, 43, 55, x + 112, y + 25);
  } else if (m == 1 && r == 1) {
    DrawAudience(g, y, 2, fc);
    g->DrawRegion(p, 108, 80 + 16 * ((fc / 16) % 2), 22, 15, F(x + 23), F(y + 3));
    DrawFigure(g, p, 0, 0, 80, 32, 51, x + 37, y + 29);
    DrawFigure(g, p, 1, 32, 80, 42, 51, x + 69, y + 29);
    DrawFigure(g, p, 2, 74, 80, 33, 51, x + 111, y + 29);
  }
  g->ResetClip();
  if (G::EventsField10 >= 0) G::DrawKindCard(g, 65, y + 5 + (m == 3 ? -3 : 0), G::EventsField10);
  const int32_t c = G::EventsField11;
  // The checks are nested so that an index is tested for being negative before it is used to read
  // a table.
  if (c >= 0 && G::CharacterState[c] == 3) {
    const int32_t a = G::CharacterActor[c];
    if (a >= 0 && G::ActorActive[a] >= 1) {
      g->DrawRegion(G::FrameImages[6], 0, 0, 110, 75, 65, F(y + 2));
      if (t <= 27) G::DrawPhaseIcon(g, 120, y + 28, t, 4);
      else G::DrawKindLabel(g, 118, y + 9, 35);
      G::DrawMapObject(g, 112, y + 36, G::GetActorValue(a), G::GetActorIcon(a), 6, 0);
    }
  }
  if (G::EventsField13 >= 1) DrawAudience(g, y, G::EventsField13, fc);
  const int32_t j = G::EventStageTableJRow;
  // Painted after the scene and so on top of it; the strip goes down before the figure, whose clip
  // keeps it inside the card.
  if (j >= 0) {
    g->DrawRegion(G::FrameImages[6], 0, 0, 110, 75, 65, F(y + 2));
    g->DrawRegion(p, 0, 80, 180, 38, F(x), F(y + 42));
    g->ClipRect(73, F(y + 7), 93, 59);
    G::DrawMapObjectDefault(g, 141, y + 46, G::TableJFace[j], G::TableJBody[j], 6);
    g->ResetClip();
    g->SetColorRgb(30, 30, 30);
    g->DrawStringAnchored(G::TableJTextKey[j], 2, 120, 102);
    g->SetColorRgb(30, 30, 255);
    g->DrawStringCore(Adjust(texts::PaintStageSpec), T(texts::PaintStageCaption), 2, 108, 121);
  }
  if (G::EventsField14 == 1 && t <= 55) G::DrawPhaseIcon(g, 120, y + 14, t, 4);
  // Comes last so that the strip covers the lower part of whatever was drawn before it.
  if (m == 3) g->DrawRegion(p, 0, 80, 180, 38, F(x), F(y + 42));
  // Time advances per paint, not per frame count, so painting the stage twice would make it run
  // twice as fast.
  G::EventsField09 = rt::AddWrap(G::EventsField09, 1);
}

}  // namespace game
