// Single-line text: the language prologue, the fold, anchoring and the transform's font scale,
// then the engine label (at once, or deferred while the screen buffers).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/frame_output.h"
#include "engine/gfx/draw_log.h"
#include "engine/gfx/gui.h"
#include "engine/gfx/raster.h"
#include "framework/app/config.h"
#include "framework/app/draw_adjust.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/log.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/draw/text_prologue.h"
#include "framework/media/pixel_image.h"
#include "framework/text/language.h"
#include "framework/text/text_box.h"

namespace vmf {

namespace {
constexpr const char* kStringSection = "Draw.String";
constexpr const char* kTraceString = "string";

}  // namespace

// True only when no draw log, recorder or trace is listening, so one active sink is enough to
// force the full drawing path. DrawStringCore relies on this to replace a draw with a counter
// step.
bool DrawContext::Unobserved() const {
  // An image target keeps its pixels past the frame; the screen's are what is thrown away.
  return IsScreen && engine::Rasterizer::Discarding() && !engine::FrameOutput::CaptureDrawLog &&
         !engine::DrawLog::enabled && !Recording && !Recorder && !Log::DrawTraceOn();
}

// The two triggers are independent: with text mode off, "a<b" stays on the single-line path, and a
// newline matters only while StaticInt is nonzero.
bool DrawContext::RoutesToRichText(const rt::String& text) const {
  return (GetTextMode() && text.IndexOf(u'<') >= 0) || (StaticInt != 0 && text.IndexOf(u'\n') >= 0);
}

void DrawContext::DrawStringCore(const rt::Ref<DrawAdjust>& adjust, const rt::String& given, int32_t anchor, float x,
                                 float y) {
  // Translation comes before routing, so tags or newlines brought in by the translated text decide
  // which path is taken.
  const rt::String text = Language::Translate(given.IsNull() ? rt::String(u"") : given, 1);
  if (RoutesToRichText(text)) {
    // This return comes before the prologue is built, so adjust is passed on unapplied and nothing
    // needs restoring here.
    DrawValue(adjust, text, anchor, x, y);
    return;
  }
  bool section = FrameProfiler::get_Active() && FrameProfiler::Begin(kStringSection);
  TextStyle& style = *CurrentStyle;
  // Effects such as DrawText hold a prologue of their own around all their copies and pass a null
  // adjust here, so the adjustment is not applied once per copy.
  SizePrologue prologue(style, adjust, anchor, x, y);
  bool folded = false;
  try {
    // The flag is set only after BeginOffset returns, so a throw from inside it never leads to an
    // unmatched EndOffset. Both exits undo in reverse order: offset, prologue, profiler section.
    folded = BeginOffset(x, y);
    // An empty text shows nothing; a style of pixel size 0 or percent 0 has no glyph cell to scale.
    const bool drawable = text.Length() > 0 && style.Style && style.GetSize() > 0 && style.Percent > 0;
    if (IsScreen && drawable && !style.ImageFont && Unobserved()) {
      // A single line of glyphs on the screen leaves nothing behind but its pixels, and its count.
      if (Config::CountDraws) ++Config::StatTextDraws;
    } else if (IsScreen && drawable) {
      DrawStringOnScreen(text, anchor, x, y);
    } else if (!IsScreen && TargetImage && drawable) {
      QueueStringTask(text, anchor, x, y);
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

// The transform's scale of a glyph cell p high and p / 2 wide; the smaller axis sets the font.
void DrawContext::GlyphScale(float p, float& k, float& sy, float& cellH) const {
  // Maps the cell's origin, right end and bottom end, then measures distances, so translation
  // cancels out and rotation does not distort the scale. With p = 20 under a 2 by 3 stretch, cellW
  // is 20 and cellH 60, giving sx = 2, sy = 3 and k = 2. p must be above zero because it divides;
  // the drawable test in DrawStringCore ensures that.
  float bx = 0, by = 0, bw = 0.5f * p, bh = p;
  float x0 = 0, y0 = 0;
  Transform.MapPoint(x0, y0);
  Transform.MapPoint(bw, by);
  Transform.MapPoint(bx, bh);
  const float cellW = std::hypot(bw - x0, by - y0);
  cellH = std::hypot(bx - x0, bh - y0);
  const float sx = cellW / (0.5f * p);
  sy = cellH / p;
  k = sx < sy ? sx : sy;
}

void DrawContext::DrawStringOnScreen(const rt::String& text, int32_t anchor, float x, float y) {
  TextStyle& style = *CurrentStyle;
  const int32_t p = style.GetSize();
  const float pf = static_cast<float>(p);
  // Where a text starts matters to its pixels alone: a frame whose pixels are thrown away (and
  // whose bounds are not logged) skips the measure that right- or centre-aligns it.
  const bool placed = !engine::Rasterizer::Discarding() || engine::FrameOutput::CaptureDrawLog;
  // Bit 2 centres and bit 4 right-aligns; bit 2 wins if both are set.
  if (placed && (anchor & 2))
    x -= 0.5f * style.MeasureText(text);
  else if (placed && (anchor & 4))
    x -= style.MeasureText(text);
  // Without a vertical bit, TextFlag moves the text down by half of what the percentage took off
  // the size: p = 20 at Percent 50 gives (40 - 20) / 2 = 10. The 64-bit product cannot overflow.
  if (anchor & 0x20)
    y -= 0.5f * pf;
  else if (anchor & 0x40)
    y -= pf;
  else if (TextFlag)
    y += static_cast<float>((static_cast<int64_t>(p) * 100 / style.Percent - p) / 2);
  if (engine::FrameOutput::CaptureDrawLog) LogBounds("text", x, y, style.MeasureText(text), pf, text);
  float k, sy, cellH;
  GlyphScale(pf, k, sy, cellH);
  // Font and font style are pushed once until StyleApplied is cleared, while the size below is set
  // for each draw because it depends on the transform.
  if (!StyleApplied) {
    EngineStyle->font = style.GetFont();
    EngineStyle->fontStyle = style.GetFontStyle();
    StyleApplied = true;
  }
  // The small addend keeps a product that lands just under a whole number, such as 19.9995, from
  // losing a full size step.
  EngineStyle->fontSize = rt::SatCast<int32_t>(k * pf + 0.001f);
  // The font follows the smaller scale, so it may be shorter than the mapped cell; this centres
  // it. With pf = 20, k = 2 and sy = 3 the glyphs fill 13.33 units and y moves by 3.33. The guard
  // avoids dividing by zero under a collapsed transform.
  if (sy > 0) y += (pf - k * pf / sy) * 0.5f;
  auto skin = engine::Gui::skin();
  if (skin && skin->font.Get() != EngineStyle->font.Get()) skin->font = EngineStyle->font;
  static rt::Array<float> point(2);
  MapPointToGuiClip(point, x, y);
  const engine::Color saved = EngineStyle->normal.textColor;
  engine::Color c = saved;
  // Mode 0 darkens the colour and keeps alpha, mode 1 fades alpha alone; other modes leave the
  // colour as it is.
  if (BlendA < 255 && BlendMode == 0) {
    const float f = static_cast<float>(BlendA) / 255.0f;
    c = engine::Color(c.r * f, c.g * f, c.b * f, c.a);
  } else if (BlendA < 255 && BlendMode == 1) {
    c.a = c.a * static_cast<float>(BlendA) / 255.0f;
  }
  EngineStyle->normal.textColor = c;
  const rt::String shown = TextBox::LoadTagImages(text);
  if (style.ImageFont) {
    const int32_t a = rt::SatCast<int32_t>(c.a * 255.0f);
    if (a < 255) {
      SaveBlend();
      SetBlend(1, a, 255 - a);
    }
    const float scale = ScalePercent / 100.0f;
    // The images go at the placed point: the region draw maps it through the transform itself.
    auto image = OutlinePass ? GetOutlinedTextImage(shown) : GetTextImage(shown);
    if (image) {
      const int32_t iw = image->GetWidth(), ih = image->GetHeight();
      const float o = OutlinePass && scale > 0 ? scale * GetOutlineWidth() / scale : 0;
      DrawRegionScaled(image, 0, 0, iw, ih, x - o, y - o, static_cast<float>(iw) / scale,
                       static_cast<float>(ih) / scale);
    }
    if (a < 255) PopBlend();
  } else if (Batched) {
    // Slots are reused while the count is below the vector's size, so each field has to be
    // assigned: one left out would keep an earlier text's value.
    if (static_cast<size_t>(DeferredTextCount) == DeferredTexts.size()) DeferredTexts.emplace_back();
    StringDrawRecord& r = DeferredTexts[static_cast<size_t>(DeferredTextCount++)];
    r.x = point[0];
    r.y = point[1];
    // A width of 1 is enough because alignment has already been worked into x.
    r.w = 1.0f;
    r.h = 2 * cellH;
    r.text = shown;
    r.font = EngineStyle->font;
    r.fontSize = EngineStyle->fontSize;
    r.fontStyle = static_cast<int32_t>(EngineStyle->fontStyle);
    r.colour = c;
    // Clip and trace state are captured now, since both may have changed by the time the record is
    // drawn.
    r.clip = *ClipBounds;
    r.hasClip = true;
    r.trace = Log::DrawTraceOn();
  } else {
    SyncGuiClip();
    engine::Gui::Label(engine::Rect(point[0], point[1], 1.0f, 2 * cellH), shown, *EngineStyle);
    if (Log::DrawTraceOn()) Log::TraceDrawItem(kTraceString, 1);
  }
  EngineStyle->normal.textColor = saved;
  // The discarded branch in DrawStringCore adds the same one, so the total does not depend on
  // whether pixels were kept.
  if (Config::CountDraws) ++Config::StatTextDraws;
}

// Unlike the screen path, this leaves the anchor unresolved and hands it over in the task. Only
// the position is multiplied by the layer's resolution factor here: x = 15 at factor 2 is stored
// as 30.
void DrawContext::QueueStringTask(const rt::String& text, int32_t anchor, float x, float y) {
  auto copy = GetStyle(nullptr);
  const float p = static_cast<float>(copy->GetSize());
  float k, sy, cellH;
  GlyphScale(p, k, sy, cellH);
  const float m = Layer && Layer->IsAlive() ? static_cast<float>(Layer->ResolutionFactor) : 1.0f;
  copy->Set(rt::SatCast<int32_t>(k * p), false);
  // The size is read back because Set was given a whole number, which may differ from k * p.
  const float p2 = static_cast<float>(copy->GetSize());
  if (sy > 0) y += (p2 - k * p2 / sy) * 0.5f;
  TextRenderTask task;
  task.Text = text;
  task.X = x * m;
  task.Y = y * m;
  task.Anchor = anchor;
  task.Color = Color;
  task.Font = copy;
  TargetImage->AddTextTask(task);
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

// The digits pass through the same translation and routing as other text.
void DrawContext::DrawNumber(const rt::Ref<DrawAdjust>& adjust, int64_t value, int32_t anchor, float x, float y) {
  DrawStringCore(adjust, rt::String(std::to_string(value).c_str()), anchor, x, y);
}

void DrawContext::LogBounds(const char* kind, float x, float y, float w, float h, const rt::String& text) {
  if (!engine::FrameOutput::CaptureDrawLog || !IsScreen) return;
  rt::Array<float> a(2), b(2);
  MapPoint(a, x, y);
  MapPoint(b, x + w, y + h);
  // A mirroring transform can swap the mapped corners, so they are sorted first: x values 50 and
  // 10 become l = 10, r = 50.
  float l = std::min(a[0], b[0]), t = std::min(a[1], b[1]), r = std::max(a[0], b[0]), bt = std::max(a[1], b[1]);
  const EdgeRect& clip = *ClipBounds;
  // An empty clip rectangle is not applied, and the bounds are then logged unclipped.
  if (clip.right > clip.left && clip.bottom > clip.top) {
    l = std::max(l, static_cast<float>(clip.left));
    t = std::max(t, static_cast<float>(clip.top));
    r = std::min(r, static_cast<float>(clip.right));
    bt = std::min(bt, static_cast<float>(clip.bottom));
  }
  if (r <= l || bt <= t) return;  // wholly clipped away
  std::string line = std::string("Bounds ") + kind + " " + Num(l) + " " + Num(t) + " " + Num(r) + " " + Num(bt);
  if (!text.IsNull()) line += " " + text.ToUtf8();
  engine::FrameOutput::DrawLog.push_back(std::move(line));
}

// ---- text and images

void DrawContext::DrawString(const rt::String& text, float x, float y) {
  if (Logging()) Record("DrawString " + text.ToUtf8() + " " + Num(x) + " " + Num(y) + " " + Hex(Color));
  // 17 is 0x11, which has none of the alignment bits tested above, so x stays the left edge.
  DrawStringCore(nullptr, text, 17, x, y);
}

void DrawContext::DrawStringAnchored(const rt::String& text, int32_t anchor, float x, float y) {
  if (Logging()) Record("DrawStringAnchored " + text.ToUtf8() + " " + std::to_string(anchor) + " " + Num(x) + " " + Num(y) + " " +
         Hex(Color));
  DrawStringCore(nullptr, text, anchor, x, y);
}

void DrawContext::DrawTextAnchored(const rt::String& text, int32_t outlineColor, int32_t anchor, float x, float y) {
  if (Logging()) Record("DrawTextAnchored " + text.ToUtf8() + " " + Hex(outlineColor) + " " + std::to_string(anchor) + " " + Num(x) +
         " " + Num(y) + " " + Hex(Color));
  // Raised after the record above is made; the destructor lowers it even if DrawText throws, and a
  // counter lets such calls nest.
  ++QuietDepth;
  struct Quiet {
    DrawContext* c;
    ~Quiet() { --c->QuietDepth; }
  } quiet{this};
  DrawText(nullptr, text, outlineColor, anchor, x, y);
}

void DrawContext::DrawChars(const rt::Array<char16_t>& chars, int32_t start, int32_t length, float x, float y) {
  // Subtracting instead of adding start and length avoids integer overflow. For 10 characters,
  // start 8 with length 3 throws because 8 > 7, while start 10 with length 0 passes and draws an
  // empty text.
  if (start < 0 || length < 0 || start > chars.Length() - length) rt::ThrowArgumentOutOfRange("length");
  std::u16string s;
  for (int32_t i = 0; i < length; ++i) s.push_back(chars[start + i]);
  DrawStringCore(nullptr, rt::String(s), 17, x, y);
}

}  // namespace vmf
