// The ranking's drawing: a window in the 240 x 240 area (moved down over the map scene), the three
// town rows with their picture, texts, touch buttons and cursor and the button row; or the top
// list's ruled rows and the player's own line. The waiting notice goes over it while a job runs.
#include <string>

#include "framework/draw/draw_context.h"
#include "framework/draw/text_style.h"
#include "framework/input/touch_layer.h"
#include "framework/input/touch_region.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "game/app/screen_manager.h"
#include "game/app/touch_button_layer.h"
#include "game/online/online_text.h"
#include "game/online_scenes/online_notice_scene.h"
#include "game/online_scenes/ranking_scene.h"
#include "game/state/game_main.h"
#include "runtime/scope_exit.h"

namespace game {

namespace {

float F(int32_t v) { return static_cast<float>(v); }
rt::String Dec(int64_t v) { return rt::String::FromUtf8(std::to_string(v)); }
rt::String T(online_texts::Key key) { return OnlineText::Get(key); }

}  // namespace

rt::String RankingScene::DateText(const rt::Ref<RankingEntry>& e) {
  return PadIntWith(e->DateA + 1, 2, u'0') + T(online_texts::RankingYearUnit) + PadIntWith(e->DateB + 1, 2, u'0') +
         T(online_texts::RankingMonthUnit);
}

// Value and rank travel as one argument joined by a bar: the text gets the grouped value first and
// the plain rank second.
rt::String RankingScene::OwnLineText(const rt::Ref<RankingEntry>& e) {
  return OnlineText::Format(online_texts::RankingOwnLine, FormatGrouped(e->Value) + "|" + Dec(e->Rank));
}

void RankingScene::Draw(const rt::Ref<vmf::DrawContext>& g) {
  DrawTick(g);
  int32_t x = OffsetX, y = OffsetY;
  ScreenManager* stack = ScreenManager::Instance();
  // With the map scene at the bottom of the stack the window moves down by the mode's table value,
  // 13 in both rows.
  if (App && App->MapScreen && stack->get_Count() > 0 &&
      stack->GetScene(0).Get() == static_cast<vmf::Scene*>(App->MapScreen.Get()))
    y += ModeTable[Mode & 1][2];
  if (ButtonLayer) {
    const int32_t w = ButtonLayer->GetLayoutWidth(), h = ButtonLayer->GetLayoutHeight();
    // On a larger host the 240 x 240 area is centred: a layout of 320 x 300 adds 40 to x and 30 to
    // y.
    if (w > 240 || h > 240) {
      x += (w - 240) / 2;
      y += (h - 240) / 2;
    }
  }
  g->Translate(F(x), F(y));
  // The shift is taken back on every way out, even when painting throws, so the next drawing
  // starts from 0, 0.
  rt::OnExit reset([&] { g->Translate(0, 0); });
  Paint(g);
}

void RankingScene::Paint(const rt::Ref<vmf::DrawContext>& g) {
  // The constructor sets AwaitingUpdate and UpdateCore clears it, so nothing is painted before the
  // first update.
  if (AwaitingUpdate || !IsCurrent()) return;
  // Finished and Failed count as busy too: the state stays there until UpdateCore takes the result
  // and puts it back to Idle.
  const bool busy = WorkerState.load(std::memory_order_acquire) != Idle;
  // Until content has been painted once, a job shows just the notice; mode 1 starts that way
  // because Start begins its job. Later jobs leave the old content on screen with the notice over
  // it.
  if (busy && !ContentShown) {
    OnlineNoticeScene::Show(g);
    return;
  }
  ContentShown = true;
  const rt::String title = T(Mode == 0 ? online_texts::RankingTitleTowns : online_texts::RankingTitleTop);
  GameMain::DrawWindowFrame(g, 226, 220, 0, title);
  const rt::Array<int32_t> layout = LayoutWindow(g, 226, 220, title, 8, 24, 21, Mode == 0 ? 0 : InnerHook);
  if (Mode == 0) {
    PaintTowns(g, layout);
  } else {
    PaintTopLists(g, layout);
  }
  if (busy) OnlineNoticeScene::Show(g);
}

void RankingScene::PaintTowns(const rt::Ref<vmf::DrawContext>& g, const rt::Array<int32_t>& layout) {
  const int32_t L = layout[LayoutInnerLeft], T0 = layout[LayoutInnerTop], R = layout[LayoutInnerRight];
  const int32_t RR = layout[LayoutRight];
  const bool idle = WorkerState.load(std::memory_order_acquire) == Idle;
  // One copy serves the whole loop, so the rows of a frame come from the same refresh even if the
  // worker replaces the picks meanwhile.
  const Entries picks = GetPicks();
  // Three fills, each a little smaller, leave one-pixel edges: the first colour shows at the right
  // and bottom, the second at the left and top, and the third fills the inside.
  g->SetColorRgb(51, 25, 18);
  g->FillRect(F(L), F(T0 + 2), F(R - L), F(51 * PickCount + 3));
  g->SetColorRgb(108, 57, 46);
  g->FillRect(F(L), F(T0 + 2), F(R - L - 1), F(51 * PickCount + 2));
  g->SetColorRgb(168, 95, 80);
  g->FillRect(F(L + 1), F(T0 + 3), F(R - L - 2), F(51 * PickCount + 1));
  for (int32_t i = 0; i < PickCount; ++i) {
    // y is the row's third text line; the row's box starts 35 above it. Rows are 51 apart, 50 of
    // box and one of divider: the boxes begin at T0 + 4, T0 + 55 and T0 + 106.
    const int32_t y = T0 + 39 + 51 * i;
    // Fewer picks than rows leave the entry null; the row then keeps its frame in the empty
    // colour, without texts or touch area.
    const rt::Ref<RankingEntry> e = i < picks.Length() ? picks[i] : nullptr;
    g->SetColorRgb(131, 68, 55);
    g->FillRect(F(L + 2), F(y - 35), 50, 50);
    if (!e || !e->Picture) {
      g->SetColorRgb(238, 206, 149);
      g->FillRect(F(L + 3), F(y - 34), 48, 48);
    }
    if (e && e->Picture) g->DrawImage(e->Picture, F(L + 3), F(y - 34));
    g->SetColorRgb(131, 68, 55);
    g->FillRect(F(L + 53), F(y - 35), F(R - L - 55), 50);
    if (e) {
      g->SetColorRgb(254, 242, 222);
    } else {
      g->SetColorRgb(238, 206, 149);
    }
    g->FillRect(F(L + 54), F(y - 34), F(R - L - 57), 48);
    if (e) {
      g->SetColorRgb(60, 100, 200);
      g->DrawString(e->Name.IsNull() ? rt::String::Empty() : e->Name, F(L + 63), F(y - 32));
      g->SetColorRgb(30, 30, 30);
      g->DrawStringAnchored(e->InfoB.IsNull() ? rt::String::Empty() : e->InfoB, 4, F(R - 29), F(y - 32));
      g->SetColorRgb(60, 200, 100);
      g->DrawStringAnchored(e->InfoA.IsNull() ? rt::String::Empty() : e->InfoA, 4, F(R - 14), F(y - 32));
      g->SetColorRgb(30, 30, 30);
      g->DrawString(DateText(e), F(L + 63), F(y - 16));
      g->SetColorRgb(60, 100, 200);
      g->DrawString(T(online_texts::RankingLabel), F(L + 63), F(y));
      g->SetColorRgb(30, 30, 30);
      g->DrawStringAnchored(Dec(e->Value) + T(online_texts::RankingCountUnit), 4, F(R - 14), F(y));
      if (idle)
        TouchButtonLayer::AddLabeled(g, 10, L, y - 37, R - L, 54, GroupCursor | i, vmf::TouchRegionSpec::Create(16));
    }
    // The mark stands on a town row; with Cursor at PickCount no row matches and the button row
    // shows the choice instead.
    if (i == Cursor && idle && App && App->GlyphPack)
      App->GlyphPack->GetSet(1)->DrawCurrent(g, App->GlyphPack->get_Images(), -1, F(RR - 12), F(y - 27));
  }
  // The button row below the rows: refresh on the left, the top lists on the right.
  const int32_t by = T0 + 2 + 51 * PickCount + 10;
  const int32_t half = (R - L - 6) / 2;
  const online_texts::Key labels[2] = {online_texts::RankingRefresh, online_texts::RankingTopButton};
  for (int32_t b = 0; b < 2; ++b) {
    const int32_t bx = L + b * (half + 6);
    const bool chosen = Cursor == PickCount && ButtonChoice == b;
    g->SetColorRgb(131, 68, 55);
    g->FillRect(F(bx), F(by), F(half), 22);
    if (chosen) {
      g->SetColorRgb(255, 236, 170);
    } else {
      g->SetColorRgb(238, 206, 149);
    }
    g->FillRect(F(bx + 1), F(by + 1), F(half - 2), 20);
    g->SetColorRgb(0, 0, 0);
    g->DrawStringAnchored(T(labels[b]), 2, F(bx + half / 2), F(by + 4));
  }
  g->SetColorRgb(0, 0, 0);
  // A running job takes no touches. Both buttons carry the cursor id 0x20003 and differ in the
  // value, 0x30000 or 0x30001; SetSetting tells the two groups apart by the high half.
  if (idle) {
    TouchButtonLayer::AddLabeled(g, 2, L, by, half, 22, GroupCursor | PickCount,
                                 vmf::TouchRegionSpec::Acquire()->SetValue(GroupButton | 0));
    TouchButtonLayer::AddLabeled(g, 2, L + half + 6, by, half, 22, GroupCursor | PickCount,
                                 vmf::TouchRegionSpec::Acquire()->SetValue(GroupButton | 1));
  }
}

void RankingScene::PaintTopLists(const rt::Ref<vmf::DrawContext>& g, const rt::Array<int32_t>& layout) {
  const int32_t L = layout[LayoutInnerLeft], T0 = layout[LayoutInnerTop], R = layout[LayoutInnerRight];
  const Entries top = GetTopList(0);
  const Entries own = GetTopList(1);
  g->SetColorRgb(60, 100, 200);
  // The heading in a smaller size, so the column and label texts keep apart.
  PushFontSize(g, kHeadingFontSize);
  g->DrawString(OnlineText::FormatInt(online_texts::RankingHeading, TopRows), F(L + 10), F(T0 - 10));
  g->DrawStringAnchored(T(online_texts::RankingColumn), 2, F(L + 143), F(T0 - 10));
  g->DrawStringAnchored(T(online_texts::RankingLabel), 4, F(R - 5), F(T0 - 10));
  PopFontSize(g);
  // y outlives the loop because the own line hangs below the last row: with seven rows it ends at
  // T0 + 137 and the line goes to T0 + 158.
  int32_t y = T0 + 11;
  for (int32_t i = 0; i < TopRows; ++i) {
    y = T0 + 11 + 21 * i;
    const rt::Ref<RankingEntry> e = i < top.Length() ? top[i] : nullptr;
    g->SetColorRgb(206, 187, 153);
    g->DrawLine(F(L + 9), F(y + 12), F(R - 10), F(y + 12), 1);
    if (!e) continue;
    g->SetColorRgb(60, 100, 200);
    // Tied towns show their rank once: ranks 1, 2, 2, 4 leave the third row's rank blank. The row
    // before is set whenever this one is, since RunTopLists fills the list without gaps.
    if (i == 0 || top[i - 1]->Rank != e->Rank)
      g->DrawString(Dec(e->Rank) + T(online_texts::RankingRankUnit), F(L + 10), F(y));
    g->SetColorRgb(30, 30, 30);
    g->DrawStringAnchored(e->Name.IsNull() ? rt::String::Empty() : e->Name, 2, F(L + 76), F(y));
    g->SetColorRgb(60, 100, 200);
    g->DrawStringAnchored(e->InfoB.IsNull() ? rt::String::Empty() : e->InfoB, 2, F(L + 143), F(y));
    g->SetColorRgb(30, 30, 30);
    g->DrawStringAnchored(Dec(e->Value) + T(online_texts::RankingValueUnit), 4, F(R - 10), F(y));
  }
  if (own.Length() > 0) {
    g->SetColorRgb(0, 0, 0);
    g->DrawStringAnchored(OwnLineText(own[0]), 2, 120, F(y + 21));
  }
}

}  // namespace game
