// Drawing a laid-out box, its timed reveal, and the cached one-call text drawing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/draw_adjust.h"
#include "framework/app/frame_profiler.h"
#include "framework/base/boxed_int.h"
#include "framework/base/system_calls.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/text_style.h"
#include "framework/media/system_images.h"
#include "framework/text/language.h"
#include "framework/text/text_box.h"
#include "runtime/regex.h"
#include "runtime/scope_exit.h"
#include "runtime/text_hash.h"

namespace vmf {

namespace {

// Without an application core the frame number is 0, so the cache and the reveal can still ask for
// it.
int32_t FrameNow() {
  auto core = AppCore::get_Instance();
  return core ? core->get_FrameCount() : 0;
}

// Reads one tag parameter. A null array, an index past its end and text that does not parse all
// give 0, so a malformed tag cannot stop the drawing.
int32_t Decimal(const rt::Array<rt::String>& params, int32_t at) {
  if (params.IsNull() || at >= params.Length()) return 0;
  try {
    return BoxedInt::Parse(params[at].Trim());
  } catch (const rt::Exception&) {
    return 0;
  }
}

// Call-log forms of a drawn run (the drawing context's log is a test seam, off unless set).
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
std::string HexColour(int32_t argb) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<uint32_t>(argb));
  return buf;
}

// Matches the opening forms of six tags and the closing forms of five: "al" is listed only among
// the opening ones.
constexpr const char* kStripA = "<(cl|c2|sz|ft|bk|al)=[^>]*>|</(cl|c2|sz|ft|bk)>";
constexpr const char* kStripB = "<(im|ky)=[^>]*>";
// Matches any bracketed piece with at most 31 characters inside, whatever the tag is called; a
// longer one stays in the text.
constexpr const char* kStripC = "<[^>]{0,31}>";

}  // namespace

// ---- runs

void TextRun::DrawWithColour(float x, float y, const rt::Ref<DrawContext>& dc, const rt::Ref<TextStyle>& style,
                             const rt::String& text, int32_t colour) {
  // The pushed style is popped by the guard, so the caller's style returns even when the drawing
  // raises.
  dc->PushStyle();
  dc->SetStyle(style);
  rt::OnExit pop([&] { dc->PopStyle(); });
  dc->DrawTextAnchored(text, colour, 17, x, y);
}

// Returns how many reveal units the run used up, which DrawScrolled takes off before it goes on to
// the next run. A character counts as one unit, and so does a whole image or key icon.
int32_t TextRun::Draw(const rt::Ref<DrawContext>& dc, int32_t units, float x, float yScrolled, float yTop,
                      float boxHeight) {
  float rx = X, ry = Y;
  const bool translated = dc->HasTransform();
  // Under a transform the run's own offset goes into the matrix and rx and ry become 0, otherwise
  // the offset would be applied twice.
  if (translated) {
    dc->PushMatrix(Matrix3::SharedTranslation(rx, ry));
    rx = ry = 0;
  }
  Language::SetShapingEnabled(false);
  // Runs on every return below. Shaping is set to enabled, not to a remembered state, so callers
  // get it back switched on.
  rt::OnExit restore([&] {
    Language::SetShapingEnabled(true);
    if (translated) dc->PopMatrix();
  });
  if (IsImage) return DrawImage(dc, units, x, yScrolled, yTop, boxHeight, rx, ry);
  if (IsKeyIcon) return DrawKeyIcon(dc, x + rx, yScrolled + ry);
  const int32_t n = std::min(units, Text.Length());
  // A blink period below 1 means steadily visible. With a period of 3 the run shows while the
  // counter is 0 to 2 and hides from 3 to 5. A hidden run still reports its units, so the reveal
  // of later runs does not shift.
  if (units <= 0 || !(BlinkPeriod < 1 || BlinkCounter < BlinkPeriod)) return n;
  // A box height of -1 means no vertical limit. Otherwise only a run wholly above or below the box
  // is skipped: with size 12 and the box top at 0, a run at -13 ends at -1 and is dropped, while
  // one at -12 is kept. Y is used here because ry may have been zeroed above.
  if (boxHeight != -1) {
    const float size = static_cast<float>(Style->GetSize());
    if (Y + yScrolled + size < yTop || yTop + boxHeight < Y + yScrolled) return n;
  }
  dc->SetColor(Colour);
  const rt::String shown = Text.Substring(0, n);
  // The second colour applies only while the first is fully opaque. A Colour of 0x80FFFFFF has
  // 0x80 in its top byte and takes the plain path instead.
  if (Colour2On && (static_cast<uint32_t>(Colour) >> 24) == 0xFF)
    DrawWithColour(x + rx, yScrolled + ry, dc, Style, shown, Colour2);
  else {
    dc->Note("DrawText " + shown.ToUtf8() + " " + Number(x + rx) + " " + Number(yScrolled + ry) + " " + HexColour(Colour));
    Style->DrawText(dc, shown, x + rx, yScrolled + ry);
  }
  return n;
}

// Places the icon for the style's size, with 12 as the unscaled size. At size 24 it is moved by
// (13, 12), scaled by 0.25 and then by 24 / 12 = 2. It always costs one reveal unit.
int32_t TextRun::DrawKeyIcon(const rt::Ref<DrawContext>& dc, float x, float yScrolled) {
  const int32_t s = Style->GetSize();
  const int32_t key = Decimal(Params, 0);
  const int32_t value = Decimal(Params, 1);
  int32_t pushed = 0;
  dc->PushMatrix(Matrix3::SharedTranslation(static_cast<float>(s / 2 + 1), static_cast<float>(s / 2)));
  ++pushed;
  dc->PushMatrix(Matrix3::SharedScale(0.25f, 0.25f));
  ++pushed;
  if (s != 12) {
    dc->PushMatrix(Matrix3::SharedScale(static_cast<float>(s) / 12.0f, static_cast<float>(s) / 12.0f));
    ++pushed;
  }
  // Two matrices were pushed at size 12 and three at other sizes, so the pops follow the count.
  rt::OnExit pop([&] {
    for (int32_t i = 0; i < pushed; ++i) dc->PopMatrix();
  });
  SystemImages::DrawKeyIcon(dc, static_cast<int32_t>(x), static_cast<int32_t>(yScrolled), key, value, true);
  return 1;
}

// Counts units the way Draw does, so both agree on how far the reveal has reached, and hands back
// the visible width. The width is cleared first, so a run not yet reached measures 0.
int32_t TextRun::MeasureRevealed(int32_t units, float& width) const {
  width = 0;
  if (IsImage) {
    if (units <= 0) return 0;
    width = static_cast<float>(TextBox::GetImageParts() ? TextBox::ImageRevealWidth(Params) : 0);
    return 1;
  }
  if (IsKeyIcon) {
    if (units <= 0) return 0;
    // An icon reports this width at every text size.
    width = 12;
    return 1;
  }
  const int32_t n = std::max(0, std::min(units, Text.Length()));
  // A fully revealed run uses the width it already stores; only a partly revealed one has its
  // visible beginning measured.
  if (n > 0) width = n == Text.Length() ? Width : Style->MeasureText(Text.Substring(0, n));
  return n;
}

// ---- a box

void TextBox::SetShrinkWarning(int32_t threshold) {
  // Ignored outside debug mode. DrawScrolled reads 0 as off and -1 as "compare with the style's
  // own size".
  if (Config::DebugMode) shrinkWarning_ = threshold;
}

// Releases the runs from last to first and marks the box as disposed, after which DrawScrolled
// returns at once. A repeated call finds no runs and no style and only sets the same end state
// again.
void TextBox::Dispose() {
  for (size_t i = runs_.size(); i-- > 0;) {
    if (runs_[i]) runs_[i]->Release();
    runs_[i] = nullptr;
  }
  runs_.clear();
  if (style_) style_->ResetOnMainThread();
  style_ = nullptr;
  text_ = rt::String::Empty();
  disposed_ = true;
}

// Draws the runs moved up by scroll while the box, its frames and its clip stay at y. Runs get
// both positions: the scrolled one to draw at and the fixed one to test visibility against.
void TextBox::DrawScrolled(const rt::Ref<DrawContext>& dc, float scroll, float x, float y) {
  if (disposed_ || !style_) return;
  // Each marker is set only after its push has returned, so an exception part-way undoes exactly
  // what took effect.
  int32_t matrices = 0;
  bool layer = false, textMode = false, shrink = false, clipped = false;
  // Restored in this order whatever the drawing raises: adjusted-size mode, layer, aspect matrix,
  // text mode, clip.
  rt::OnExit restore([&] {
    if (shrink) TextStyle::PopShrink();
    if (layer) dc->PopLayer();
    for (int32_t i = 0; i < matrices; ++i) dc->PopMatrix();
    if (textMode) DrawContext::PopTextMode();
    if (clipped) dc->PopClip();
  });
  if (dc->HasTransform()) {
    // Measures how the transform stretches each axis by mapping the origin, a point half a size to
    // the right and a point one size down. Comparing distances keeps the result independent of
    // rotation.
    const float size = static_cast<float>(style_->GetSize());
    auto m = dc->GetTransform(nullptr);
    float x0 = 0, y0 = 0, xw = size / 2, yw = 0, xh = 0, yh = size;
    m->MapPoint(x0, y0);
    m->MapPoint(xw, yw);
    m->MapPoint(xh, yh);
    const float sx = size > 0 ? std::hypot(xw - x0, yw - y0) / (size / 2) : 0;
    const float sy = size > 0 ? std::hypot(xh - x0, yh - y0) / size : 0;
    // Squeezes the text horizontally when the transform stretches x more than y. With scales of 2
    // and 1 the ratio is 0.5, which brings the letters back to their proportions. The test on sx
    // also prevents a division by zero.
    if (sx > 0 && sy / sx < 1) {
      dc->PushMatrix(Matrix3::SharedScale(sy / sx, 1));
      ++matrices;
    }
  }
  if (dc->HasTransform()) {
    dc->FlushOffset(x, y);
    layer = true;
  }
  DrawContext::PushTextMode(false);
  textMode = true;
  TextStyle::PushShrink(false);
  shrink = true;

  // The layout depends on the context's scale, so it is redone when that differs from the last one
  // used. This has to precede the size check and the run loop, which read the laid-out runs.
  if (dc->GetScale() != scale_) {
    scale_ = dc->GetScale();
    Layout();
  }
  // Secondary languages get two more units of height before the clip cuts them off. Only the clip
  // uses this; the debug frames keep the plain box height.
  const float extra = !Language::IsPrimary() && boxHeight_ > 0 ? 2.0f : 0.0f;
  if (debugBounds_ && boxWidth_ != -1 && boxHeight_ != -1)
    dc->DrawRectInclusive(x - 2, y - 2, boxWidth_ + 4, boxHeight_ + 4, DrawContext::PackRgb(0, 255, 0));
  if (shrinkWarning_ != 0 && fit_ && boxWidth_ != -1 && boxHeight_ != -1) {
    // Marks a box whose text was fitted at too small a size. With a style size of 12, a first run
    // of 9 and a threshold of 10, two red frames appear; a threshold of 9 gives none. A first run
    // at the style's own size is not marked, even below the threshold.
    const int32_t limit = shrinkWarning_ == -1 ? style_->GetSize() : shrinkWarning_;
    const int32_t first = GetFirstRunSize();
    if (first != -1 && first < limit && first != style_->GetSize()) {
      dc->DrawRectInclusive(x - 2, y - 2, boxWidth_ + 4, boxHeight_ + 4, DrawContext::PackRgb(255, 0, 0));
      dc->DrawRectInclusive(x - 3, y - 3, boxWidth_ + 6, boxHeight_ + 6, DrawContext::PackRgb(255, 0, 0));
    }
  }
  if (needsClip_) {
    dc->IntersectClip(true, x, y, boxWidth_, boxHeight_ + extra);
    clipped = true;
  }
  // The position is kept in thousandths of a unit, so 2500 shows two whole units. Each run takes
  // its share and the loop ends when none is left.
  int32_t units = revealPos_ / 1000;
  for (size_t r = 0; r < runs_.size() && units >= 1; ++r)
    units -= runs_[r]->Draw(dc, units, x, y - scroll, y, boxHeight_);
  // Stops at the largest 32-bit value instead of wrapping, since animated images derive their
  // frame from this count and need it non-negative.
  if (drawCount_ != 2147483647) ++drawCount_;
}

// ---- reveal

void TextBox::SetScrollSpeed(int32_t speed) { speed_ = Language::IsPrimary() ? speed : speed * 3 / 2; }

// Shows everything at once and moves the start time back to match, so a later UpdateReveal arrives
// at the same position. With 10 units at speed 20, q is 500000 and the start lies 25000 ms back;
// 20 * 25000 / 50 gives 10000, which is 10 units. The total must be known before this is called.
void TextBox::StartScroll() {
  revealPos_ = revealTotal_ * 1000;
  const int64_t q = speed_ == 0 ? 0 : static_cast<int64_t>(revealTotal_) * 1000 * 1000 / speed_;
  revealStart_ = SystemCalls::NowMillis() - q / 20;
}

// A position of -1 counts as finished, and so does a text with no units, since 0 reaches a total
// of 0.
bool TextBox::IsScrollDone() const { return revealPos_ == -1 || revealPos_ >= revealTotal_ * 1000; }

// Moves the reveal by elapsed time: speed is in thousandths of a unit per 50 ms, so 1000 reveals
// one unit every 50 ms. Call it once per frame for real-time pace.
void TextBox::UpdateReveal() {
  const int64_t now = SystemCalls::NowMillis();
  // A start of 0 means not started. Setting it 50 ms back lets the first call already reveal one
  // step.
  if (revealStart_ == 0) revealStart_ = now - 50;
  const int32_t frame = FrameNow();
  // A further update within the same frame counts as another 50 ms, so several calls per frame
  // speed the reveal up.
  if (revealFrame_ == frame) revealBonus_ += 50;
  revealFrame_ = frame;
  const int64_t t = static_cast<int64_t>(speed_) * (now + revealBonus_ - revealStart_);
  const int64_t total = static_cast<int64_t>(revealTotal_) * 1000;
  // The position stays between 0 and the total, also when the clock has gone back behind the start
  // time.
  revealPos_ = static_cast<int32_t>(std::min(total, t < -49 ? 0 : t / 50));
  // The counter runs through twice the period, giving Draw equal visible and hidden halves.
  for (auto& run : runs_)
    if (run->BlinkPeriod > 0) run->BlinkCounter = (run->BlinkCounter + 1) % (2 * run->BlinkPeriod);
  if (AppCore::AnimateSprites.load() && drawCount_ != 2147483647) ++drawCount_;
}

// The zero start time makes the next UpdateReveal begin afresh from its own clock reading.
void TextBox::ResetReveal() {
  revealPos_ = 0;
  revealStart_ = 0;
  revealFrame_ = 0;
  revealBonus_ = 0;
}

// Works the position out from the clock and changes nothing. It leaves out the bonus for repeated
// updates, so it can differ from the stored position.
int32_t TextBox::GetRevealedHeight() const {
  const int64_t now = SystemCalls::NowMillis();
  const int64_t start = revealStart_ != 0 ? revealStart_ : now - 50;
  // 64 bits: the product of speed and elapsed milliseconds passes 32 bits after about half an hour.
  const int64_t v = static_cast<int64_t>(speed_) * (now - start);
  int64_t units = std::min(v > -50 ? v / 50 : 0, static_cast<int64_t>(revealTotal_) * 1000) / 1000;
  float h = 0;
  for (const auto& run : runs_) {
    if (units <= 0) break;
    const int32_t used = run->IsImage || run->IsKeyIcon ? 1 : run->Text.Length();
    // A text run counts with its full height as soon as its first unit is reached. Images and
    // icons use up a unit but add no height.
    if (!run->IsImage && !run->IsKeyIcon && !run->Text.IsEmpty())
      h = std::max(h, run->Y + static_cast<float>(run->Style->GetSize()));
    units -= used;
  }
  return static_cast<int32_t>(h);
}

// Measures from the left edge of the first run to the end of the last run reached, using the
// position stored by the last update. Each run overwrites the end, so it is not the furthest right
// edge of several rows.
int32_t TextBox::GetRevealedWidth() const {
  if (runs_.empty()) return 0;
  int32_t units = revealPos_ / 1000;
  const float start = runs_.front()->X;
  float end = start;
  for (const auto& run : runs_) {
    if (units <= 0) break;
    float w = 0;
    units -= run->MeasureRevealed(units, w);
    end = run->X + w;
  }
  return static_cast<int32_t>(end - start);
}

// ---- static drawing

std::vector<TextBox::CacheEntry>& TextBox::Cache() {
  // Starts with 20 empty slots, shared by drawing and measuring. StoreCached may add more.
  static std::vector<CacheEntry> cache(20);
  return cache;
}

// Disposes the box even if someone else still holds it. The key fields keep their old values, but
// FindCached passes over a slot without a box.
void TextBox::CacheEntry::Release() {
  if (Box) Box->Dispose();
  Box = nullptr;
}

// Fills in the key only; StoreCached sets the box and the frame of last use.
void TextBox::CacheEntry::Set(const rt::String& text, int32_t hash, int32_t colour, int32_t lineSpacing,
                              int32_t anchor, int32_t fontSize, float boxWidth, float boxHeight, float scale) {
  Text = text;
  Hash = hash;
  Colour = colour;
  LineSpacing = lineSpacing;
  Anchor = anchor;
  FontSize = fontSize;
  BoxWidth = boxWidth;
  BoxHeight = boxHeight;
  Scale = scale;
}

TextBox::CacheEntry* TextBox::FindCached(const rt::String& text, int32_t hash, int32_t colour, int32_t lineSpacing,
                                         int32_t anchor, int32_t fontSize, float boxWidth, float boxHeight,
                                         float scale) {
  for (auto& e : Cache()) {
    // Hash and length come first as cheap rejections, and the full text comparison settles equal
    // hashes. Position is not part of the key, so one box serves the same text anywhere on the
    // screen.
    if (!e.Box || e.Hash != hash || e.Text.Length() != text.Length() || e.Text != text || e.BoxWidth != boxWidth ||
        e.BoxHeight != boxHeight || e.Colour != colour || e.LineSpacing != lineSpacing || e.Anchor != anchor ||
        e.FontSize != fontSize || e.Scale != scale)
      continue;
    // Recording the use keeps the entry from being replaced during this frame and the next.
    e.LastFrame = FrameNow();
    return &e;
  }
  return nullptr;
}

// Takes the first empty slot, else the one unused for longest, else adds a slot. The returned
// pointer lasts only until the cache grows or is resized.
TextBox::CacheEntry* TextBox::StoreCached(const rt::String& text, int32_t hash, int32_t colour, int32_t lineSpacing,
                                          int32_t anchor, int32_t fontSize, float boxWidth, float boxHeight,
                                          float scale, const rt::Ref<TextBox>& box) {
  auto& cache = Cache();
  const int32_t frame = FrameNow();
  // Entries from this frame or the last are never replaced. At frame 100 the limit is 99, so last
  // uses of 99, 97, 95 and 98 pick 97 first, then 95, and 98 no longer qualifies.
  int32_t limit = frame - 1;
  CacheEntry* taken = nullptr;
  for (auto& e : cache) {
    if (e.IsEmpty()) {
      taken = &e;
      break;
    }
    if (e.LastFrame >= limit) continue;  // used this frame or the last
    taken = &e;
    limit = e.LastFrame;
  }
  if (!taken) {
    cache.emplace_back();
    taken = &cache.back();
  }
  taken->Release();
  taken->Set(text, hash, colour, lineSpacing, anchor, fontSize, boxWidth, boxHeight, scale);
  taken->Box = box;
  taken->LastFrame = frame;
  return taken;
}

// Purges first so that the old boxes are disposed before their slots go, which also raises
// PurgeCount. A negative size becomes 0, and the next store then adds the first slot.
void TextBox::SetCacheSize(int32_t n) {
  PurgeCache();
  Cache() = std::vector<CacheEntry>(static_cast<size_t>(std::max(0, n)));
}

// Empties the slots but keeps their number, so a cache that has grown stays that large.
void TextBox::PurgeCache() {
  ++PurgeCount;
  for (auto& e : Cache()) e.Release();
}

int32_t TextBox::GetCachedBoxCount() {
  int32_t n = 0;
  for (const auto& e : Cache()) n += e.Box ? 1 : 0;
  return n;
}

void TextBox::DrawText(const rt::Ref<DrawContext>& dc, const rt::String& text, int32_t colour, int32_t lineSpacing,
                       int32_t anchor, float x, float y, float boxWidth, float boxHeight) {
  DrawTextCore(nullptr, dc, text, colour, lineSpacing, anchor, x, y, boxWidth, boxHeight);
}

void TextBox::DrawText(const rt::Ref<DrawContext>& dc, const rt::String& text, int32_t colour, int32_t lineSpacing,
                       int32_t anchor, int32_t /*flag*/, int32_t x, int32_t y, int32_t width, int32_t height) {
  DrawTextCore(nullptr, dc, text, colour, lineSpacing, anchor, static_cast<float>(x), static_cast<float>(y),
               static_cast<float>(width), static_cast<float>(height));
}

void TextBox::DrawTextDefault(const rt::Ref<DrawContext>& dc, const rt::String& text, int32_t colour, int32_t anchor,
                              float x, float y) {
  // A width and height of -1 stand for no box, and the line spacing comes from the drawing
  // context's static value.
  DrawTextCore(nullptr, dc, text, colour, DrawContext::GetStaticInt(), anchor, x, y, -1, -1);
}

void TextBox::DrawTextFormatted(const rt::Ref<DrawAdjust>& adjustment, const rt::Ref<DrawContext>& dc,
                                const rt::String& text, int32_t colour, int32_t anchor, float x, float y) {
  DrawTextCore(adjustment, dc, text, colour, DrawContext::GetStaticInt(), anchor, x, y, -1, -1);
}

namespace {

// The size handling shared by drawing and measuring: the caller's adjustment (secondary
// languages) or the style's adjusted size, undone on every path.
struct SizeScope {
  TextStyle& style;
  int32_t saved = 0;
  bool remembered = false;
  bool allow = false;

  // Measuring passes null for the anchor and position, which are then left out while the size
  // handling stays the same.
  SizeScope(TextStyle& s, const rt::Ref<DrawAdjust>& adjustment, int32_t* anchor, float* x, float* y) : style(s) {
    const bool adjusts = adjustment && adjustment->GetValue() != -1;
    if (adjustment && !Language::IsPrimary()) {
      if (adjusts && adjustment->GetValue() != style.GetRequestedSize()) {
        // The requested size is remembered before it is replaced, so the destructor can put it
        // back.
        saved = style.GetRequestedSize();
        remembered = true;
        style.Set(adjustment->GetValue(), true);
      }
      // Drops the fraction after a small nudge, so 9.995 becomes 10 while 9.5 becomes 9.
      if (x) *x = static_cast<float>(static_cast<int32_t>(adjustment->AdjustX(*x) + 0.01f));
      if (y) *y = static_cast<float>(static_cast<int32_t>(adjustment->AdjustY(*y) + 0.01f));
      if (anchor) *anchor = adjustment->ApplyAnchor(*anchor);
    }
    // An adjustment of -1 names no size, so shrinking still applies. Any other value rules it out,
    // in the primary language too.
    if (!adjusts && style.ShouldShrink()) {
      if (!remembered) saved = style.GetRequestedSize();
      remembered = true;
      const int32_t old = style.GetSize();
      style.Set(style.GetAdjustedSize(), true);
      // Without a middle or bottom anchor the smaller text moves down by half the lost size to
      // stay centred: from 12 to 10, y grows by 1.
      if (anchor && y && (*anchor & 0x60) == 0) *y += static_cast<float>(old - style.GetSize()) * 0.5f;
      TextStyle::SuspendShrink();
      allow = true;
    }
  }
  ~SizeScope() {
    if (allow) TextStyle::ResumeShrink();
    if (remembered) style.Set(saved, true);
  }
};

// One slot for all calls, set from the drawing context at the start of each DrawTextCore.
rt::Ref<TextStyle>& ScratchStyle() {
  static rt::Ref<TextStyle> style;
  return style;
}

}  // namespace

void TextBox::DrawTextCore(const rt::Ref<DrawAdjust>& adjustment, const rt::Ref<DrawContext>& dc,
                           const rt::String& text, int32_t colour, int32_t lineSpacing, int32_t anchor, float x,
                           float y, float boxWidth, float boxHeight) {
  bool section = FrameProfiler::Begin(kDrawSection);
  rt::OnExit close([&] { FrameProfiler::EndIfOpen(section); });
  auto& scratch = ScratchStyle();
  scratch = dc->GetStyle(scratch);
  const float scale = dc->GetScale();
  if (anchor == 0) anchor = 17;
  // Has to come before the anchor test and the font size below, because it can change the anchor,
  // the position and the style's size.
  SizeScope sizes(*scratch, adjustment, &anchor, &x, &y);
  // Middle and bottom anchors place the text themselves: no top-anchor correction meanwhile.
  const bool middle = (anchor & 0x60) != 0;
  if (middle) dc->TextFlag = false;
  rt::OnExit flag([&] {
    if (middle) dc->TextFlag = true;
  });
  // Replacements are applied before hashing, so the cache is keyed by the text as drawn and a
  // changed replacement leads to a new entry.
  const rt::String t = ApplyReplacements(text.IsNull() ? rt::String::Empty() : text, nullptr);
  const int32_t hash = rt::TextHash32(t);
  const int32_t fontSize = scratch->GetRequestedSize();
  CacheEntry* entry = FindCached(t, hash, colour, lineSpacing, anchor, fontSize, boxWidth, boxHeight, scale);
  if (!entry) {
    auto box = rt::New<TextBox>(true, true);
    box->SetScale(scale);
    box->SetBoxSize(boxWidth, boxHeight);
    box->SetColor(colour);
    box->SetLineSpacing(lineSpacing);
    box->SetAnchor(anchor);
    // Only a positive line spacing lets the text wrap.
    box->SetWrap(lineSpacing > 0);
    box->SetFontSize(fontSize);
    box->SetTextCore(t, hash);
    // Puts the reveal at its end; otherwise DrawScrolled would show only the units revealed so
    // far.
    box->StartScroll();
    entry = StoreCached(t, hash, colour, lineSpacing, anchor, fontSize, boxWidth, boxHeight, scale, box);
  }
  const rt::Ref<TextBox> box = entry->Box;  // kept while drawing, whatever the cache does meanwhile
  box->DrawScrolled(dc, 0, x, y);
}

// Lays the text out in a box far larger than it needs and asks for its width, sharing the cache
// with drawing. Colour, anchor and scale are fixed, so repeated measurements find the same entry.
// A null style gives 0.
float TextBox::MeasureWidth(const rt::Ref<DrawAdjust>& adjustment, const rt::Ref<TextStyle>& style,
                            const rt::String& text) {
  if (!style) return 0;
  SizeScope sizes(*style, adjustment, nullptr, nullptr, nullptr);
  const int32_t size = style->GetSize();
  const rt::String t = ApplyReplacements(text.IsNull() ? rt::String::Empty() : text, nullptr);
  const int32_t hash = rt::TextHash32(t);
  const int32_t requested = style->GetRequestedSize();
  // At size 12 the box is 12000 on each side, and wrapping is off, so the text is not broken to
  // fit.
  const float box = 1000.0f * static_cast<float>(size);
  const int32_t black = DrawContext::PackRgb(0, 0, 0);
  CacheEntry* entry = FindCached(t, hash, black, 0, 17, requested, box, box, 100);
  if (!entry) {
    auto made = rt::New<TextBox>(true, true);
    made->SetScale(100);
    made->SetBoxSize(box, box);
    made->SetColor(black);
    made->SetLineSpacing(0);
    made->SetAnchor(17);
    made->SetWrap(false);
    made->SetFontSize(requested);
    made->SetTextCore(t, hash);
    made->StartScroll();
    entry = StoreCached(t, hash, black, 0, 17, requested, box, box, 100, made);
  }
  return entry->Box->GetWidth();
}

int32_t TextBox::MeasureWidthRounded(const rt::Ref<TextStyle>& style, const rt::String& text) {
  // Cuts off the fraction after a small nudge instead of rounding to nearest: 41.995 gives 42, but
  // 41.5 gives 41.
  return static_cast<int32_t>(MeasureWidth(nullptr, style, text) + 0.01f);
}

int32_t TextBox::MeasureWidthFormattedRounded(const rt::Ref<DrawAdjust>& adjustment, const rt::Ref<TextStyle>& style,
                                              const rt::String& text) {
  return static_cast<int32_t>(MeasureWidth(adjustment, style, text) + 0.01f);
}

// ---- patterns, switches

rt::String TextBox::StripPatternA(const rt::String& text) {
  // The pattern is built once, on the first call. Null text comes back as null, not as an empty
  // string.
  static const rt::Regex pattern(kStripA);
  return text.IsNull() ? text : pattern.Replace(text, rt::String::Empty());
}

rt::String TextBox::StripPatternB(const rt::String& text) {
  static const rt::Regex pattern(kStripB);
  return text.IsNull() ? text : pattern.Replace(text, rt::String::Empty());
}

rt::String TextBox::StripPatternC(const rt::String& text) {
  static const rt::Regex pattern(kStripC);
  return text.IsNull() ? text : pattern.Replace(text, rt::String::Empty());
}

// Loads no image here; the text only goes through the language's script conversion.
rt::String TextBox::LoadTagImages(const rt::String& text) { return Language::ConvertScript(text); }

void TextBox::ResetForTests() {
  // Resizing purges the cache and so raises PurgeCount, which is why the counter is cleared
  // afterwards.
  SetCacheSize(20);
  PurgeCount = 0;
  replacements_.Clear();
  ClearImages();
  imageParts_ = true;
  debugBounds_ = false;
  ScratchStyle() = nullptr;
}

}  // namespace vmf
