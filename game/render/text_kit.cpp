// Real text of the drawing kit: outlined text, kind labels, tab captions, the callback items of
// the shared text object and the label strips on their plates.
#include <cmath>

#include "framework/draw/balloon_label.h"
#include "framework/draw/draw_context.h"
#include "framework/text/language.h"
#include "framework/text/text_box.h"
#include "game/render/text_items.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/intmath.h"

namespace game {

namespace {

using G = GameMain;

// Draws text in two ways: at once, or through a callback of the shared text object. DrawTextItem
// and DrawStyledTextItem copy their arguments into a new item and pass it to
// ApplyThroughSharedBalloon; the callback then runs the item's Draw, which turns the edge
// rectangles into a position and goes on to TextBox::DrawText or DrawStyledText. DrawStyledText
// works through static settings of DrawContext, so it saves them first and hands them back at the
// end. DrawTextWithin, DrawKindLabel and DrawLabelPlate draw without an item.
constexpr int32_t kLabelBlue = static_cast<int32_t>(0xFF0C45FBu);  // (12, 69, 251)

// Draws an item through the shared balloon, whose callback owns the item: on an image target the
// balloon is queued and the callback runs later.
template <typename Item>
void ApplyThroughSharedBalloon(const rt::Ref<vmf::DrawContext>& g, const rt::Ref<Item>& item, float x, float y) {
  // One object serves all these draws, so Init has to install the new callback before Apply. The
  // lambda captures the item by value, which keeps it alive after this function returns, and takes
  // the context as an argument instead of capturing g.
  const rt::Ref<vmf::DrawState> shared = GameMain::GetTextObject();
  shared->Init(0, 0, 0, 0,
               [item](const rt::Ref<vmf::DrawContext>& context, const rt::Ref<vmf::EdgeRectF>& left,
                      const rt::Ref<vmf::EdgeRectF>& right, float baseline) { item->Draw(context, left, right, baseline); });
  shared->Apply(g, x, y);
}

}  // namespace

// The middle is moved 1 to the right: a left edge of 100 and a right edge of 140 give x = 121, and
// a baseline of 50 gives y = 48.
void TextItem::Draw(const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::EdgeRectF>& leftRect,
                    const rt::Ref<vmf::EdgeRectF>& rightRect, float baseline) const {
  vmf::TextBox::DrawText(g, text, colour, 0, anchor, (leftRect->left + rightRect->right) * 0.5f + 1, baseline - 2,
                         boxWidth, boxHeight);
}

void StyledTextItem::Draw(const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::EdgeRectF>& leftRect,
                          const rt::Ref<vmf::EdgeRectF>& rightRect, float baseline) const {
  // The 1 is added before the fraction is dropped: edges 10 and 21 give 16.5, so x is 16.
  const int32_t x = rt::RawCast<int32_t>((leftRect->left + rightRect->right) * 0.5f + 1);
  // The cast sits between the two offsets, so this is not the same as truncating baseline - 2. A
  // baseline of 4.5 gives -0.5, then 0, then 3, where the short form would give 2.
  const int32_t y = rt::RawCast<int32_t>(baseline - 5) + 3;
  G::DrawStyledText(g, text, x, y, width, colour, outlineColour, fontSize, anchor, outlineRings, outlineSpread);
}

void GameMain::DrawStyledText(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t x, int32_t y,
                              int32_t width, int32_t colour, int32_t outlineColour, int32_t fontSize, int32_t anchor,
                              int32_t outlineRings, float outlineSpread) {
  // The colour belongs to the context, but the other two values are static and would carry over
  // into later outlined text, so all three are read before anything changes.
  const int32_t oldColour = g->GetColor();
  const int32_t oldRings = vmf::DrawContext::GetStaticMode();
  const float oldSpread = vmf::DrawContext::GetGlobalAlpha();
  // A negative ring count and a NaN spread mean "keep the current setting"; 0 is a real value for
  // both. NaN needs isnan because it compares unequal even to itself.
  if (outlineRings >= 0) vmf::DrawContext::SetStaticMode(outlineRings);
  if (!std::isnan(outlineSpread)) vmf::DrawContext::SetGlobalAlpha(outlineSpread);
  g->SetColor(colour);
  PushFontSize(g, fontSize);
  g->DrawOutlinedTextInBox(text, outlineColour, anchor, static_cast<float>(x), static_cast<float>(y),
                           static_cast<float>(width));
  PopFontSize(g);
  g->SetColor(oldColour);
  SetColorAlpha(oldRings, oldSpread);
}

void GameMain::DrawTextWithin(const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::DrawAdjust>& adjust,
                              const rt::String& text, int32_t anchor, int32_t x, int32_t y, int32_t width,
                              int32_t smallest) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  // Text that already fits keeps the caller's adjustment and is drawn without any search for a
  // size.
  if (g->StringWidthAdjusted(adjust, text) <= static_cast<float>(width)) return g->DrawStringCore(adjust, text, anchor, fx, fy);
  // The search starts from the size in effect: the adjustment's value if there is one, it is
  // positive and the language is not the primary one, otherwise the current style's size.
  const int32_t shown = adjust && adjust->GetValue() > 0 && !vmf::Language::IsPrimary() ? adjust->GetValue()
                                                                                          : g->get_CurrentStyle()->GetSize();
  // Tries sizes downward until the text fits. With 12 shown and 9 as smallest, 11 and 10 are
  // measured; if neither fits, 9 is used without measuring, so the text may still be wider than
  // the room.
  int32_t size = shown - 1;
  for (; size > smallest; --size) {
    g->SetFontSize(size);
    const bool fits = g->StringWidth(text) <= static_cast<float>(width);
    // SetFontSize is paired with PopStyle on each pass, so the trial sizes do not pile up on the
    // style stack.
    g->PopStyle();
    if (fits) break;
  }
  g->SetFontSize(size);
  // The adjustment is left out here because the size has just been chosen by measuring.
  g->DrawStringCore(nullptr, text, anchor, fx, fy);
  g->PopStyle();
}

void GameMain::DrawKindLabel(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t index) {
  const int32_t oldColour = g->GetColor();
  const rt::String text = GetText(LabelTextKey[index]).Trim();
  const rt::Ref<vmf::DrawState> label = vmf::DrawState::Create(text, kLabelBlue);
  // Flag 1 turns the label red and flag 2 nearly black; other values leave the blue given to
  // Create. The index is not tested here and must be valid for both label tables.
  const int32_t flag = LabelFlag[index];
  if (flag == 1) label->SetColor(vmf::DrawContext::PackRgb(255, 56, 56));
  if (flag == 2) label->SetColor(vmf::DrawContext::PackRgb(30, 30, 30));
  label->Apply(g, static_cast<float>(x + 1), static_cast<float>(y + 20));
  g->SetColor(oldColour);
}

rt::String GameMain::GetTabCaption(int32_t index) {
  static constexpr texts::Key kCaptions[4] = {texts::TabCaption0, texts::TabCaption1, texts::TabCaption2,
                                              texts::TabCaption3};
  // An index outside 0 to 3 gives an empty caption instead of reading past the array.
  if (index < 0 || index > 3) return rt::String::Empty();
  return Text(kCaptions[index]);
}

void GameMain::DrawTextItem(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t colour,
                            int32_t anchor, float x, float y, float boxWidth, float boxHeight) {
  // A new item for each call matters: a queued callback may still need its item when the next text
  // is drawn.
  auto item = rt::New<TextItem>();
  item->text = text;
  item->colour = colour;
  item->anchor = anchor;
  item->boxWidth = boxWidth;
  item->boxHeight = boxHeight;
  ApplyThroughSharedBalloon(g, item, x, y);
}

void GameMain::DrawStyledTextItem(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t x, int32_t y,
                                  int32_t width, int32_t colour, int32_t outlineColour, int32_t fontSize,
                                  int32_t anchor, int32_t outlineRings, float outlineSpread) {
  // The position is not stored in the item. It goes to Apply, and Draw gets it back through the
  // edge rectangles and the baseline.
  auto item = rt::New<StyledTextItem>();
  item->text = text;
  item->width = width;
  item->colour = colour;
  item->outlineColour = outlineColour;
  item->fontSize = fontSize;
  item->anchor = anchor;
  item->outlineRings = outlineRings;
  item->outlineSpread = outlineSpread;
  ApplyThroughSharedBalloon(g, item, static_cast<float>(x), static_cast<float>(y));
}

void GameMain::DrawLabelPlate(const rt::Ref<vmf::DrawContext>& g, int32_t cx, int32_t y, int32_t index) {
  // The plate is w + 14 wide, 7 more than the label on either side. For w = 40, h is 27: the left
  // piece covers cx - 27 to cx + 2, the right piece cx to cx + 27, and the label starts at cx -
  // 20.
  const int32_t w = LabelWidth[index];
  const int32_t h = (w + 14) / 2;
  g->DrawRegion(PanelSheet, 47, 49, (w + 16) / 2 + 1, 18, static_cast<float>(cx - h), static_cast<float>(y));
  // The source always ends at column 119, so the plate keeps its right end whatever the width. It
  // is drawn second and covers the overlap with the left piece.
  g->DrawRegion(PanelSheet, 119 - h, 49, h, 18, static_cast<float>(cx - 2 * h + w + 14), static_cast<float>(y));
  g->DrawRegion(ImagesField02, LabelX[index], LabelY[index], w, 10, static_cast<float>(cx - h + 7),
                static_cast<float>(y + 4));
  // The 5 x 5 tip is centred on cx and starts inside the 18-high plate, so no gap shows between
  // them.
  g->DrawRegion(PanelSheet, 119, 49, 5, 5, static_cast<float>(cx - 2), static_cast<float>(y + 16));
}

}  // namespace game
