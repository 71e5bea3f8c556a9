// What the in-game menu painters share: the host panel's measures, the fixed texts and the
// integer helpers their layouts are written in.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/app/draw_adjust.h"
#include "framework/draw/draw_context.h"
#include "framework/input/touch_layer.h"
#include "framework/text/language.h"
#include "framework/input/touch_region.h"
#include "game/app/app_manager.h"
#include "game/app/game_screen_base.h"
#include "game/app/touch_button_layer.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/popup_window.h"
#include "runtime/intmath.h"

namespace game::painters {

using G = GameMain;
using Layer = TouchButtonLayer;
using Region = vmf::TouchRegionSpec;

inline float F(int32_t v) { return static_cast<float>(v); }

// The host panel is the window's button layer.
inline int32_t HostWidth(const PopupWindow& w) { return w.HostWidth(); }
inline int32_t HostHeight(const PopupWindow& w) { return w.HostHeight(); }
inline int32_t SafeLeft(const PopupWindow& w) { return w.ButtonLayer ? w.ButtonLayer->GetSafeRect()[0] : 0; }
// The room of the frame's side panel: only the game's button layer knows it.
inline int32_t FrameOffset(const PopupWindow& w) {
  auto layer = w.ButtonLayer.As<TouchButtonLayer>();
  return layer ? layer->GetFrameOffset() : 0;
}

inline rt::String T(texts::Key key) { return Text(key); }
// The base-language text of a key: what GameScreenBase::GetText translates.
inline rt::String Key(texts::Key key) { return rt::String(texts::Lookup(key, 0)); }
// The text adjustment of a fixed text; one shared object, valid until the next parse.
inline rt::Ref<vmf::DrawAdjust> Adjust(texts::Key key) { return vmf::DrawAdjust::Parse(Text(key)); }

// A label drawn left-aligned at its largest size from `largest` (0: the current style) down to 8 that fits
// `width`; a label too long even at 8 is cut at the width rather than run into its neighbour.
inline rt::Ref<vmf::DrawAdjust> SizeAdjust(int32_t size) {
  return vmf::DrawAdjust::Parse(size == 13 ? rt::String(",,,") : rt::String((std::to_string(size) + ",,,").c_str()));
}

// The largest font size from `largest` (0: the style's own 13) down to 8 at which `text` keeps to
// `width`; 8 when none does.
inline int32_t FittedSize(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t largest, int32_t width) {
  for (int32_t size = largest == 0 ? 13 : largest; size > 8; --size)
    if (g->StringWidthAdjusted(SizeAdjust(size), text) <= width) return size;
  return 8;
}

inline void DrawFitted(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t largest, int32_t x, int32_t y,
                       int32_t width) {
  const int32_t size = FittedSize(g, text, largest, width);
  const auto adjust = SizeAdjust(size);
  if (g->StringWidthAdjusted(adjust, text) <= width) return g->DrawStringCore(adjust, text, 17, F(x), F(y));
  g->PushClipRect(F(x), F(y - 2), F(width), 20);
  g->DrawStringCore(vmf::DrawAdjust::Parse(rt::String("8,,,")), text, 17, F(x), F(y));
  g->PopClip();
}

// A text at `anchor` that keeps to `width` (GameMain::DrawTextWithin).
inline void DrawWithin(const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::DrawAdjust>& adjust, const rt::String& text,
                       int32_t anchor, int32_t x, int32_t y, int32_t width, int32_t smallest = 8) {
  G::DrawTextWithin(g, adjust, text, anchor, x, y, width, smallest);
}

// The room of a window's title between page arrows placed at left and right: their buttons' images
// reach 13 points inwards at their innermost step, and the title keeps a point clear of each.
inline int32_t TitleRoomBetween(int32_t left, int32_t right) { return 2 * (std::min(120 - left, right - 120) - 14); }

// A text template of this system with its {0} filled.
inline rt::String WithNumber(texts::Key key, int64_t n) {
  return GameScreenBase::FormatText(Text(key), rt::String(std::to_string(n).c_str()));
}
inline rt::String Number(int64_t n) { return rt::String(std::to_string(n).c_str()); }

// n * s / 3 of the opening steps, in integers.
inline int32_t Third(int32_t n, int32_t s) { return rt::MulWrap(n, s) / 3; }
// Advances a pop-in counter by one, held at 3.
inline int32_t StepPopIn(int32_t& counter) {
  counter = rt::AddWrap(counter, 1);
  if (counter >= 4) counter = 3;
  return counter;
}

// Modulo with the sign of the dividend, as the layouts are written.
inline int32_t Mod(int32_t a, int32_t b) { return b == 0 ? 0 : a % b; }

}  // namespace game::painters
