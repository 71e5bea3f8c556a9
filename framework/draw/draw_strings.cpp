// Single-line text: the language prologue, the fold, anchoring and the transform's font scale,
// then the engine label (at once, or deferred while the screen buffers).
#include <cmath>
#include <string>

#include "engine/gfx/gui.h"
#include "framework/app/config.h"
#include "framework/app/draw_adjust.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/log.h"
#include "framework/draw/draw_context.h"
#include "framework/text/language.h"

namespace vmf {

namespace {
constexpr const char* kStringSection = "Draw.String";
constexpr const char* kTraceString = "string";

// The caller's adjustment and the language size shrink, undone by Restore whatever happens.
struct SizePrologue {
  TextStyle& style;
  int32_t savedSize = 0;
  bool saved = false;
  bool resume = false;

  SizePrologue(TextStyle& s, const rt::Ref<DrawAdjust>& adjust, int32_t& anchor, float& x, float& y) : style(s) {
    if (adjust && !Language::IsPrimary()) {
      const int32_t v = adjust->GetValue();
      if (v != -1 && v != style.GetStyle()) {
        savedSize = style.GetStyle();
        saved = true;
        style.Set(v, true);
      }
      x = adjust->AdjustX(x);
      y = adjust->AdjustY(y);
      anchor = adjust->ApplyAnchor(anchor);
    }
    if ((!adjust || adjust->GetValue() == -1) && style.ShouldShrink()) {
      savedSize = style.GetStyle();
      saved = true;
      const int32_t p0 = style.GetSize();
      style.Set(style.GetAdjustedSize(), true);
      // A top-anchored text keeps its vertical centre.
      if ((anchor & 0x60) == 0) y += static_cast<float>(p0 - style.GetSize()) * 0.5f;
      TextStyle::SuspendShrink();
      resume = true;
    }
  }
  void Restore() {
    if (resume) TextStyle::ResumeShrink();
    if (saved) style.Set(savedSize, true);
  }
};
}  // namespace

void DrawContext::DrawStringCore(const rt::Ref<DrawAdjust>& adjust, const rt::String& given, int32_t anchor, float x,
                                 float y) {
  const rt::String text = Language::Translate(given.IsNull() ? rt::String(u"") : given, 1);
  bool section = FrameProfiler::Begin(kStringSection);
  TextStyle& style = *CurrentStyle;
  SizePrologue prologue(style, adjust, anchor, x, y);
  bool folded = false;
  try {
    folded = BeginOffset(x, y);
    if (IsScreen && text.Length() > 0 && style.Style && style.GetSize() > 0 && style.Percent > 0) {
      const int32_t p = style.GetSize();
      const float pf = static_cast<float>(p);
      const float w = style.MeasureText(text);
      if (anchor & 2)
        x -= 0.5f * w;
      else if (anchor & 4)
        x -= w;
      if (anchor & 0x20)
        y -= 0.5f * pf;
      else if (anchor & 0x40)
        y -= pf;
      else if (TextFlag)
        y += static_cast<float>(((p * 100) / style.Percent - p) / 2);
      // The transform's scale of a glyph cell gives the font size; the smaller axis wins.
      float bx = 0, by = 0, bw = 0.5f * pf, bh = pf;
      float x0 = 0, y0 = 0;
      Transform.MapPoint(x0, y0);
      Transform.MapPoint(bw, by);
      Transform.MapPoint(bx, bh);
      const float cellW = std::hypot(bw - x0, by - y0), cellH = std::hypot(bx - x0, bh - y0);
      const float sx = cellW / (0.5f * pf), sy = cellH / pf;
      const float k = sx < sy ? sx : sy;
      if (sy > 0) y += (pf - k * pf / sy) * 0.5f;
      float px = x, py = y;
      Transform.MapPoint(px, py);
      engine::GuiStyle gs(*style.Style);
      gs.fontSize = rt::SatCast<int32_t>(k * pf + 0.001f);
      engine::Color c = EngineStyle->normal.textColor;
      if (BlendA < 255 && BlendMode == 0) {
        const float f = static_cast<float>(BlendA) / 255.0f;
        c = engine::Color(c.r * f, c.g * f, c.b * f, c.a);
      } else if (BlendA < 255 && BlendMode == 1) {
        c.a = c.a * static_cast<float>(BlendA) / 255.0f;
      }
      gs.normal.textColor = c;
      const float lw = w * k + 4, lh = 2 * cellH;
      if (Batched) {
        if (static_cast<size_t>(DeferredTextCount) == DeferredTexts.size()) DeferredTexts.emplace_back();
        StringDrawRecord& r = DeferredTexts[static_cast<size_t>(DeferredTextCount++)];
        r.x = px;
        r.y = py;
        r.w = lw;
        r.h = lh;
        r.text = text;
        r.font = gs.font;
        r.fontSize = gs.fontSize;
        r.fontStyle = static_cast<int32_t>(gs.fontStyle);
        r.colour = c;
        r.clip = *ClipBounds;
        r.hasClip = true;
        r.trace = Log::DrawTraceOn();
      } else {
        engine::Gui::Label(engine::Rect(px, py, lw, lh), text, gs);
        if (Log::DrawTraceOn()) Log::TraceDrawItem(kTraceString, 1);
      }
      if (Config::CountDraws) ++Config::StatTextDraws;
    }
  } catch (...) {
    if (folded) EndOffset();
    prologue.Restore();
    FrameProfiler::EndIfOpen(section);
    throw;
  }
  if (folded) EndOffset();
  prologue.Restore();
  FrameProfiler::EndIfOpen(section);
}

void DrawContext::DrawStringStyled(const rt::Ref<DrawAdjust>& adjust, const rt::String& text, int32_t anchor,
                                   int32_t argb, float x, float y) {
  const int32_t saved = Color;
  SetColor(argb);
  DrawStringCore(adjust, text, anchor, x, y);
  SetColor(saved);
}

void DrawContext::DrawStringAnchored(const rt::String& text, int32_t anchor, int32_t argb, float x, float y) {
  DrawStringStyled(nullptr, text, anchor, argb, x, y);
}

void DrawContext::DrawNumber(const rt::Ref<DrawAdjust>& adjust, int64_t value, int32_t anchor, float x, float y) {
  DrawStringCore(adjust, rt::String(std::to_string(value).c_str()), anchor, x, y);
}

}  // namespace vmf
