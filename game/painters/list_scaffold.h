// The pieces the six-row list windows of the in-game menu share: the window's copies of the list
// position, the scroll control, the cursor bar with its pointer, the touch rows and the page arrows.
// Rows are 16 units apart from y 94 (touch rows from y 92) on the 220 x 170 window.
#pragma once

#include <cstdint>

#include "framework/media/sprite_pack.h"
#include "game/painters/painter_kit.h"

namespace game::painters {

constexpr int32_t kListRows = 6;

// The text line of visible row j.
inline int32_t ListRowY(int32_t j) { return 94 + 16 * j; }

// Brings the window's copies of the list top and the selected entry in step with the list's, so a
// touch addresses the entry under the finger.
inline void SyncListCopies(PopupWindow& w) {
  if (w.PageTop == G::MenuField14 && G::ListCursor == w.Selection - w.PageTop) return;
  w.PageTop = G::MenuField14;
  w.Selection = G::MenuField14 + G::ListCursor;
}

// The scroll control beside the rows over `count` entries; `dragFlag` lets it be dragged.
inline void AddListScroll(const rt::Ref<vmf::DrawContext>& g, int32_t count, bool dragFlag) {
  auto region = Region::CreateFor(rt::Array<int32_t>({count, kListRows, 0x20000}));
  if (dragFlag) region->SetFlags(4);
  Layer::AddLabeled(g, 12, 220, 86, 3, 107, 0x40000, region);
}

// The cursor bar on the cursor row, drawn whether or not the row holds an entry, and its nudging pointer.
inline void DrawListCursor(const rt::Ref<vmf::DrawContext>& g) {
  g->SetColorRgb(255, 177, 159);
  g->FillRect(24, F(93 + 16 * G::ListCursor), 189, 14);
  g->DrawRegion(G::PanelSheet, 66, 0, 16, 10, F(213 - (G::FrameCounter / 5) % 3), F(95 + 16 * G::ListCursor));
}

// The touch row of visible row j: a tap selects its entry, a second one confirms it.
inline void AddListRow(const rt::Ref<vmf::DrawContext>& g, const PopupWindow& w, int32_t j) {
  Layer::AddLabeled(g, 11, 24, ListRowY(j) - 2, 189, 16, 0x20000 | (w.PageTop + j), Region::Acquire()->SetRect(20, 20, 0, 0));
}

// The page arrows at y 53, sending LEFT (16) and RIGHT (18); they move outwards by one unit every four frames.
inline void AddPageArrows(const rt::Ref<vmf::DrawContext>& g) {
  auto app = AppManager::Instance();
  const rt::Ref<vmf::SpriteSet> arrows = app && app->GlyphPack ? app->GlyphPack->GetSet(0) : nullptr;
  if (!arrows) return;
  const int32_t nudge = (G::FrameCounter / 4) % 3;
  Layer::AddSprite(g, 1, 24 - nudge, 53, arrows, 3, 16);
  Layer::AddSprite(g, 1, 216 + nudge, 53, arrows, 1, 18);
}

}  // namespace game::painters
