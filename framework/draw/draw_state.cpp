// The drawing context's state and its stacks: colours and the colour filter, blend, clip,
// translate and the matrix stack, style, render queue offset and effect; then the image-font flag,
// the stencil switch, crop and region rectangles, the seam overlap and the sprite depth, and the
// snapshots that pop every stack back at once. Slots only grow, so steady drawing allocates nothing.
// A primitive drawn under a pushed matrix has its offset folded in between the stack and the base,
// in drawing units, so a scaled context places it where the unscaled one does, times the scale.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/screen.h"
#include "engine/gfx/camera.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/draw/draw_context.h"
#include "framework/media/pixel_image.h"

namespace vmf {

namespace {
// Returns the slot at the current depth and raises the depth by one. A reused slot still holds its
// old content, so the caller must overwrite it, and the reference lasts only until the vector
// grows again.
template <class T>
T& Slot(std::vector<T>& slots, int32_t& depth) {
  if (static_cast<size_t>(depth) == slots.size()) slots.emplace_back();
  return slots[static_cast<size_t>(depth++)];
}

// k / 255 for every channel value, worked out when compiled: each colour set costs four loads,
// not four divisions, and the quotients are the same floats.
constexpr std::array<float, 256> kChannelUnits = [] {
  std::array<float, 256> units{};
  for (int32_t k = 0; k < 256; ++k) units[static_cast<size_t>(k)] = static_cast<float>(k) / 255.0f;
  return units;
}();
}  // namespace

// BlendB is saved as SetBlend adjusted it, and restoring does not adjust it twice: 200 and 56 in
// mode 1 are kept as 200 and 55, whose sum of 255 no longer meets the condition there.
void DrawContext::SaveBlend() { Slot(BlendStack, BlendDepth) = {BlendMode, BlendA, BlendB}; }

void DrawContext::SetColorFilterRgba(int32_t mode, int32_t r, int32_t g, int32_t b, int32_t a) {
  SetColorFilter(mode, PackArgb(r, g, b, a));
}

// The flag is written straight into the current style. SetStyle and PopStyle leave it alone, so
// this stack is the one that brings it back.
void DrawContext::PushImageFont(bool on) {
  if (static_cast<size_t>(FlagDepth) == FlagStack.size()) FlagStack.push_back(false);
  FlagStack[static_cast<size_t>(FlagDepth++)] = CurrentStyle->ImageFont;
  CurrentStyle->ImageFont = on;
}

void DrawContext::PopImageFont() {
  if (FlagDepth < 1) return;
  CurrentStyle->ImageFont = FlagStack[static_cast<size_t>(--FlagDepth)];
}

// Switching on can be refused, and then nothing has changed; switching off succeeds on any target.
// A success clears ClipApplied even when the value is the same as before.
bool DrawContext::SetStencilClip(bool on) {
  if (on && !CanUseStencil()) return false;
  StencilOn = on;
  ClipApplied = false;
  Scope->MarkDirty();
  return true;
}

void DrawContext::SaveStencilClip() {
  if (static_cast<size_t>(StencilDepth) == StencilStack.size()) StencilStack.push_back(false);
  StencilStack[static_cast<size_t>(StencilDepth++)] = StencilOn;
}

// The old value is saved before the new one is tried, so a PopStencilClip is owed even when this
// returns false.
bool DrawContext::PushStencilClip(bool value) {
  SaveStencilClip();
  return SetStencilClip(value);
}

bool DrawContext::PopStencilClip() {
  if (StencilDepth < 1) return true;
  // A refused saved value still uses up its slot.
  return SetStencilClip(StencilStack[static_cast<size_t>(--StencilDepth)]);
}

void DrawContext::SetCropRect(float x, float y, float w, float h) { CropRect = {x, y, w, h}; }

// NaN marks the absence of a crop. It is copied by save and pop like any other value, so "no crop"
// survives a push and pop without a flag of its own.
void DrawContext::ClearCropRect() { CropRect.fill(std::nanf("")); }

void DrawContext::SaveCropRect() { Slot(CropStack, CropDepth) = CropRect; }

void DrawContext::PushCropRect(float x, float y, float w, float h) {
  SaveCropRect();
  SetCropRect(x, y, w, h);
}

void DrawContext::PopCropRect() {
  if (CropDepth < 1) return;
  CropRect = CropStack[static_cast<size_t>(--CropDepth)];
}

void DrawContext::SetRegion(float x, float y, float w, float h) {
  CullRect = {x, y, w, h};
  CullEmpty = false;
}

// Emptiness is held in CullEmpty and not read from the size, so a region set with zero width still
// counts as set. SaveRegion stores this result, and PopRegion uses its IsEmpty to choose between
// reset and set.
FloatRect DrawContext::GetRegion() const {
  if (CullEmpty) return FloatRect::Empty;
  return FloatRect(CullRect[0], CullRect[1], CullRect[2], CullRect[3], false);
}

void DrawContext::ResetRegion() {
  CullRect.fill(0);
  CullEmpty = true;
}

void DrawContext::SaveRegion() { Slot(CullStack, CullDepth) = GetRegion(); }

void DrawContext::PushRegion(float x, float y, float w, float h) {
  SaveRegion();
  SetRegion(x, y, w, h);
}

void DrawContext::PopRegion() {
  if (CullDepth < 1) return;
  const FloatRect r = CullStack[static_cast<size_t>(--CullDepth)];
  if (r.IsEmpty)
    ResetRegion();
  else
    SetRegion(r.X, r.Y, r.Width, r.Height);
}

// The replacement of 0.24 happens in this setter alone; PushSeamOverlap and PopSeamOverlap store
// the value exactly as they get it.
void DrawContext::SetSeamOverlap(float v) { SeamMargin = (v == 0.24f && Config::OffDevice) ? 0.2f : v; }

void DrawContext::SaveSeamOverlap() { Slot(MarginStack, MarginDepth) = SeamMargin; }

void DrawContext::PushSeamOverlap(float v) {
  SaveSeamOverlap();
  SeamMargin = v;
}

void DrawContext::PopSeamOverlap() {
  if (MarginDepth < 1) return;
  SeamMargin = MarginStack[static_cast<size_t>(--MarginDepth)];
}

// The depth is relative to DepthBase: base 2 and depth 0.5 pass 2.5 times DepthScale to the
// target. The cast saturates, so a huge depth stops at the integer limit, while LastDepth keeps
// the relative value.
void DrawContext::SetDepth(float depth) {
  GetRenderTarget().NextDepth(rt::SatCast<int32_t>((DepthBase + depth) * DepthScale), false);
  LastDepth = depth;
}

void DrawContext::SetDepthBase(float base) {
  DepthBase = base;
  GetRenderTarget().NextDepth(rt::SatCast<int32_t>(DepthBase * DepthScale), false);
  LastDepth = 0;
}

void DrawContext::SaveDepthBase() { Slot(DepthStack, DepthCount) = DepthBase; }

// The step adds to the base in force, so nested pushes accumulate: 1 and then 2 on a base of 0
// give 3. LastDepth is left as it was, unlike in SetDepthBase.
void DrawContext::PushDepth(float dz) {
  SaveDepthBase();
  DepthBase += dz;
  GetRenderTarget().NextDepth(rt::SatCast<int32_t>(DepthBase * DepthScale), false);
}

void DrawContext::PopDepth() {
  // The restored base takes effect with the next depth call.
  if (DepthCount < 1) return;
  DepthBase = DepthStack[static_cast<size_t>(--DepthCount)];
}

// Records only how deep each stack is, not the current values. A change made after this without a
// push is therefore not undone by RestoreState.
void DrawContext::SaveState() {
  auto& mark = Slot(StateMarks, StateMarkDepth);
  // RestoreState reads these by position, so both lists must change together. The image-font,
  // depth-base and offset-layer stacks are not among them, and their pushes have to be paired by
  // the caller.
  mark.depths = {ClipDepth,    StyleDepth,     BlendDepth, MatrixDepth, ColorDepth, StencilDepth,
                 TranslateDepth, QueueDepth, CropDepth,  CullDepth,   MarginDepth};
}

void DrawContext::RestoreState() {
  // Without a mark this does nothing. A stack that is already at or below its marked depth is left
  // as it is, since the loops can only pop.
  if (StateMarkDepth < 1) return;
  const auto d = StateMarks[static_cast<size_t>(--StateMarkDepth)].depths;
  ++QuietDepth;
  // Lowers QuietDepth again when the function is left, also if one of the pops throws.
  struct Quiet {
    DrawContext* c;
    ~Quiet() { --c->QuietDepth; }
  } quiet{this};
  while (d[0] < ClipDepth) PopClip();
  while (d[1] < StyleDepth) PopStyle();
  while (d[2] < BlendDepth) PopBlend();
  while (d[3] < MatrixDepth) PopMatrix();
  while (d[4] < ColorDepth) PopColorFilter();
  while (d[5] < StencilDepth) PopStencilClip();
  while (d[6] < TranslateDepth) PopTranslate();
  while (d[7] < QueueDepth) PopMaterialKey();
  while (d[8] < CropDepth) PopCropRect();
  while (d[9] < CullDepth) PopRegion();
  while (d[10] < MarginDepth) PopSeamOverlap();
}

// ---- colours

std::string DrawContext::Hex(int32_t v) {
  char buf[16];
  // The cast to unsigned keeps negative colours at eight digits: -16777216 prints as FF000000.
  std::snprintf(buf, sizeof buf, "%08X", static_cast<uint32_t>(v));
  return buf;
}

std::string DrawContext::Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// Color and the style's text colour are two forms of the same value and must be set together; the
// shapes draw with the second, while GetColor and the log use the first.
void DrawContext::SetColor(int32_t argb) {
  Color = argb;
  EngineStyle->normal.textColor = ArgbToColor(argb);
  if (Logging()) RecordMade([&] { return "SetColor " + Hex(argb); });
}

// SetColor is silenced so that the log gets one line under this method's name and not two.
void DrawContext::SetColorRgb(int32_t r, int32_t g, int32_t b) {
  ++QuietDepth;
  SetColor(PackRgb(r, g, b));
  --QuietDepth;
  if (Logging()) RecordMade([&] { return "SetColorRgb " + Hex(Color); });
}

void DrawContext::SetColorArgb(int32_t r, int32_t g, int32_t b, int32_t a) {
  ++QuietDepth;
  SetColor(PackArgb(r, g, b, a));
  --QuietDepth;
  if (Logging()) RecordMade([&] { return "SetColorArgb " + Hex(Color); });
}

// The top byte is alpha but goes last in the result: 0x80FF0000 gives red 1, green 0, blue 0 and
// alpha 128 / 255.
engine::Color DrawContext::ArgbToColor(int32_t argb) {
  const uint32_t v = static_cast<uint32_t>(argb);
  return engine::Color(kChannelUnits[(v >> 16) & 255], kChannelUnits[(v >> 8) & 255], kChannelUnits[v & 255],
                       kChannelUnits[v >> 24]);
}

int32_t DrawContext::ColorToArgb(const engine::Color& c) {
  // The small addition comes before the cut to an integer, so a channel whose product lands just
  // under its whole number is not lowered by one. It does not round: 0.5 gives 127.501 and so 127.
  auto ch = [](float v) { return static_cast<uint32_t>(Clamp255(rt::SatCast<int32_t>(v * 255.0f + 0.001f))); };
  return static_cast<int32_t>(ch(c.a) << 24 | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b));
}

// The alpha of the input is ignored and the result is fully opaque.
int32_t DrawContext::ColorToRgb(const engine::Color& c) {
  // Not clamped: callers pass components in 0..1; packing is unsigned so nothing is undefined.
  auto ch = [](float v) { return static_cast<uint32_t>(rt::SatCast<int32_t>(v * 255.0f + 0.001f)); };
  return static_cast<int32_t>(0xFF000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b));
}

// Whatever stands in the top byte is ignored, so a plain 0xRRGGBB value also comes out opaque.
engine::Color DrawContext::RgbToColor(int32_t rgb) {
  engine::Color c = ArgbToColor(rgb);
  c.a = 1;
  return c;
}

ArgbChannels DrawContext::SplitArgb(int32_t argb) {
  const uint32_t v = static_cast<uint32_t>(argb);
  return ArgbChannels{static_cast<int32_t>(v >> 24), static_cast<int32_t>((v >> 16) & 255),
                      static_cast<int32_t>((v >> 8) & 255), static_cast<int32_t>(v & 255)};
}

// Turns an anchored point into the top left corner. Bit 2 centres and bit 4 right-aligns across,
// 0x20 centres and 0x40 bottom-aligns down, and centring wins if both bits are set. With x = 100
// and w = 15, centring gives 93. The result array is shared by all calls, so read it before the
// next one.
const rt::Array<int32_t>& DrawContext::ApplyAnchor(int32_t x, int32_t y, int32_t w, int32_t h, int32_t anchor) {
  static rt::Array<int32_t> result(2);
  result[0] = (anchor & 2) ? x - w / 2 : (anchor & 4) ? x - w : x;
  result[1] = (anchor & 0x20) ? y - h / 2 : (anchor & 0x40) ? y - h : y;
  return result;
}

const rt::Array<float>& DrawContext::ApplyAnchorF(int32_t anchor, float x, float y, float w, float h) {
  static rt::Array<float> result(2);
  // The half is cut to a whole number before it is subtracted, as the integer version does: w = 15
  // moves x by 7 and not 7.5. Right alignment subtracts the full width with its fraction.
  result[0] = (anchor & 2) ? x - static_cast<float>(rt::SatCast<int32_t>(w * 0.5f)) : (anchor & 4) ? x - w : x;
  result[1] = (anchor & 0x20) ? y - static_cast<float>(rt::SatCast<int32_t>(h * 0.5f)) : (anchor & 0x40) ? y - h : y;
  return result;
}

void DrawContext::SetColorFilter(int32_t mode, int32_t argb) {
  // The unsigned cast turns negative modes into large numbers, so one comparison rejects both
  // ends. It stands first so that a bad mode leaves the filter unchanged.
  if (static_cast<uint32_t>(mode) > 3) rt::ThrowArgumentOutOfRange("mode");
  TintMode = mode;
  TintColor = argb;
  const engine::Color c = ArgbToColor(argb);
  TintRgba = {c.r, c.g, c.b, c.a};
  Scope->MarkDirty();
}

void DrawContext::SaveColorFilter() {
  if (static_cast<size_t>(ColorDepth) == ColorStack.size()) ColorStack.emplace_back();
  // Mode and packed colour are enough to save, because SetColorFilter derives TintRgba from them
  // again on the way back.
  ColorStack[static_cast<size_t>(ColorDepth++)] = {TintMode, TintColor};
}

void DrawContext::PushColorFilter(int32_t mode, int32_t argb) {
  SaveColorFilter();
  SetColorFilter(mode, argb);
}

void DrawContext::PushColorFilterRgba(int32_t mode, int32_t r, int32_t g, int32_t b, int32_t a) {
  SaveColorFilter();
  SetColorFilterRgba(mode, r, g, b, a);
}

void DrawContext::PopColorFilter() {
  if (ColorDepth < 1) return;
  const auto& e = ColorStack[static_cast<size_t>(--ColorDepth)];
  SetColorFilter(e[0], e[1]);
}

// ---- blend

void DrawContext::SetBlend(int32_t mode, int32_t a, int32_t b) {
  BlendMode = mode;
  BlendA = a;
  // In mode 1 a pair that adds up to 256 is brought down to 255, so 128 and 128 become 128 and
  // 127. The pair 255 and 1 becomes 255 and 0, which the next line counts as opaque; hence this
  // order.
  BlendB = (mode == 1 && a + b == 256) ? b - 1 : b;
  Opaque = (mode == 0 && a > 254) || (mode == 1 && a > 254 && BlendB == 0);
  Scope->MarkDirty();
}

void DrawContext::PushBlend(int32_t mode, int32_t a, int32_t b) {
  SaveBlend();
  SetBlend(mode, a, b);
  if (Logging()) Record("PushBlend " + std::to_string(mode) + " " + std::to_string(a) + " " + std::to_string(b));
}

void DrawContext::PopBlend() {
  if (BlendDepth >= 1) {
    const auto& e = BlendStack[static_cast<size_t>(--BlendDepth)];
    SetBlend(e[0], e[1], e[2]);
  }
  if (Logging()) Record("PopBlend");
}

// Only the base transform follows at once. TargetRect and the clip keep the scale they were made
// with until SetViewport runs, and the text style takes the new one at the next SetStyle.
void DrawContext::SetScale(float percent) {
  ScalePercent = percent;
  RebuildBaseTransform();
}

// ---- clip

void DrawContext::SetClip(float x, float y, float w, float h) {
  CheckStencil();
  Clip = {x, y, w, h};
  // Each edge is cut to an integer on its own, so clips that touch stay touching: 0.5 plus 10 ends
  // at 10, and a clip starting at 10.5 also starts at 10. The added 0.01 lets 9.995 count as 10.
  ClipBounds->Set(rt::SatCast<int32_t>(x + 0.01f), rt::SatCast<int32_t>(y + 0.01f), rt::SatCast<int32_t>(x + w + 0.01f),
                  rt::SatCast<int32_t>(y + h + 0.01f));
  Scope->MarkDirty();
}

void DrawContext::ResetClip() {
  SetClip(static_cast<float>(TargetRect[0]), static_cast<float>(TargetRect[1]), static_cast<float>(TargetRect[2]),
          static_cast<float>(TargetRect[3]));
}

void DrawContext::ResetClipToSize() {
  // Target rectangle and translate are set first because the base transform is built from them.
  TargetRect = {0, 0, TargetWidth, TargetHeight};
  TranslateX = TranslateY = 0;
  RebuildBaseTransform();
  ResetClip();
}

// Replaces the clip without intersecting it with the old one; IntersectClip does that. The
// rectangle is in drawing units, whereas SetClip takes target units, so it passes through the
// transform first.
void DrawContext::ClipRect(float x, float y, float w, float h) {
  static rt::Ref<EdgeRectF> scratch = rt::New<EdgeRectF>();
  BeginOffset(x, y);
  auto r = TransformRect(scratch, x, y, w, h);
  SetClip(r->left, r->top, r->right - r->left, r->bottom - r->top);
  EndOffset();
}

void DrawContext::IntersectClip(bool push, float x, float y, float w, float h) {
  static rt::Ref<EdgeRectF> scratch = rt::New<EdgeRectF>();
  if (push) PushClip();
  BeginOffset(x, y);
  try {
    auto r = TransformRect(scratch, x, y, w, h);
    const float cx = Clip[0], cy = Clip[1], cw = Clip[2], ch = Clip[3];
    const float right = std::min(r->left + r->GetWidth(), cx + cw);
    const float bottom = std::min(r->top + r->GetHeight(), cy + ch);
    const float left = std::max(r->left, cx), top = std::max(r->top, cy);
    // Rectangles that do not meet give a clip of zero size and not a negative one: a clip of 0 to
    // 100 against 150 to 200 yields left 150 and right 100, so width 0.
    SetClip(left, top, right - left > 0 ? right - left : 0, bottom - top > 0 ? bottom - top : 0);
  } catch (...) {
    EndOffset();
    throw;
  }
  EndOffset();
}

// Saves the clip and leaves it in force. The returned reference points into the stack and may
// dangle after a later push makes it grow.
std::array<float, 4>& DrawContext::PushClip() {
  while (ClipStack.size() <= static_cast<size_t>(ClipDepth)) ClipStack.emplace_back();
  auto& e = ClipStack[static_cast<size_t>(ClipDepth++)];
  e = Clip;
  return e;
}

void DrawContext::PushClipRect(float x, float y, float w, float h) {
  PushClip();
  ClipRect(x, y, w, h);
}

void DrawContext::PopClip() {
  if (ClipDepth < 1) return;
  // The floats are what is saved; SetClip derives ClipBounds from them again and marks the scope
  // dirty.
  const auto e = ClipStack[static_cast<size_t>(--ClipDepth)];
  SetClip(e[0], e[1], e[2], e[3]);
}

// Gives x, y, width and height, cut without the 0.01 that SetClip adds, so the figures can differ
// from ClipBounds: 9.995 is 9 here and 10 there. The array is reused by the next call.
const rt::Array<int32_t>& DrawContext::GetClip() {
  for (int i = 0; i < 4; ++i) ClipInts[i] = rt::SatCast<int32_t>(Clip[static_cast<size_t>(i)]);
  return ClipInts;
}

// The pointer leads to the live member, so a later SetCropRect shows through it.
const std::array<float, 4>* DrawContext::GetCropRect() const { return std::isnan(CropRect[0]) ? nullptr : &CropRect; }

rt::Ref<EdgeRectF> DrawContext::MapRect(const rt::Ref<EdgeRectF>& rect, const rt::Ref<EdgeRectF>& into) {
  rt::Ref<EdgeRectF> r = into ? into : rt::New<EdgeRectF>();
  // All four edges are read before the result is written, which lets TransformRect pass one object
  // as both source and target. Two opposite corners are mapped, so the result matches the mapped
  // shape only while the transform keeps the axes straight.
  float l = rect->left, t = rect->top, rr = rect->right, b = rect->bottom;
  Transform.MapPoint(l, t);
  Transform.MapPoint(rr, b);
  r->Set(l, t, rr, b);
  return r;
}

rt::Ref<EdgeRectF> DrawContext::TransformRect(const rt::Ref<EdgeRectF>& into, float x, float y, float w, float h) {
  rt::Ref<EdgeRectF> r = into ? into : rt::New<EdgeRectF>();
  r->Set(x, y, x + w, y + h);
  return MapRect(r, r);
}

rt::Ref<EdgeRectF> DrawContext::RectRelativeToClip(const rt::Ref<EdgeRectF>& into, float x, float y, float w,
                                                   float h) {
  auto r = TransformRect(into, x, y, w, h);
  // The whole-number ClipBounds are subtracted and not the float clip, because the GUI group is
  // opened at those bounds.
  const float l = static_cast<float>(ClipBounds->left), t = static_cast<float>(ClipBounds->top);
  r->Set(r->left - l, r->top - t, r->right - l, r->bottom - t);
  return r;
}

const rt::Array<float>& DrawContext::CopyClip() {
  for (int i = 0; i < 4; ++i) ClipWork[i] = Clip[static_cast<size_t>(i)];
  return ClipWork;
}

// ---- transform

void DrawContext::Translate(float x, float y) {
  TranslateX = x;
  TranslateY = y;
  RebuildBaseTransform();
  if (Logging()) RecordMade([&] { return "Translate " + Num(x) + " " + Num(y); });
}

void DrawContext::SaveTranslate() {
  if (static_cast<size_t>(TranslateDepth) == TranslateStack.size()) TranslateStack.emplace_back();
  TranslateStack[static_cast<size_t>(TranslateDepth++)] = {TranslateX, TranslateY};
}

void DrawContext::PushTranslate(bool add, float dx, float dy) {
  SaveTranslate();
  // With `add` the offset is taken from the current translate, otherwise it replaces it: 5 after
  // 10 gives 15 or 5.
  TranslateX = add ? TranslateX + dx : dx;
  TranslateY = add ? TranslateY + dy : dy;
  RebuildBaseTransform();
  if (Logging()) Record("PushTranslate " + Num(dx) + " " + Num(dy));
}

void DrawContext::PopTranslate() {
  if (TranslateDepth >= 1) {
    const auto& e = TranslateStack[static_cast<size_t>(--TranslateDepth)];
    TranslateX = e[0];
    TranslateY = e[1];
    RebuildBaseTransform();
  }
  if (Logging()) Record("PopTranslate");
}

// Maps a drawing coordinate by adding the translate, scaling, then adding the target offset:
// translate 5, 200 percent and target x 10 take 3 to 26. Code that writes BaseMatrix directly must
// clear BaseBuilt, or the next call would take the altered matrix for the built one.
void DrawContext::RebuildBaseTransform() {
  const std::array<float, 5> in{static_cast<float>(TargetRect[0]), static_cast<float>(TargetRect[1]),
                                ScalePercent / 100.0f, TranslateX, TranslateY};
  // Compared bit for bit: the same five values build the same base and transform again.
  if (BaseBuilt && std::memcmp(in.data(), BaseInputs.data(), sizeof(in)) == 0) return;
  BaseBuilt = false;  // a failing build leaves it so
  BaseMatrix.SetOffsetScaleOffset(in[0], in[1], in[2], in[3], in[4]);
  RecomputeTransform();
  BaseInputs = in;
  BaseBuilt = true;
}

// Each stack entry holds its own matrix in [0] and the product of all levels below in [1], so one
// multiplication gives the whole stack. A depth of -1 means the stack is empty and the base alone
// applies.
void DrawContext::RecomputeTransform() {
  if (MatrixDepth < 0) {
    Transform.CopyFrom(BaseMatrix);
    return;
  }
  auto& e = MatrixStack[static_cast<size_t>(MatrixDepth)];
  // Compared bit for bit, so the kept product is exactly the one Multiply would make.
  constexpr size_t kBytes = sizeof(float) * 9;
  // The product is kept for the last pair of operands, nine floats each. This pays off when only
  // the base has changed, as when BeginOffset folds a point without a layer.
  if (StackProductMade && std::memcmp(StackOperands.data(), e[0].values.data(), kBytes) == 0 &&
      std::memcmp(StackOperands.data() + 9, e[1].values.data(), kBytes) == 0) {
    Transform.values = StackProduct;
  } else {
    std::memcpy(StackOperands.data(), e[0].values.data(), kBytes);
    std::memcpy(StackOperands.data() + 9, e[1].values.data(), kBytes);
    Transform.Multiply(e[0], e[1]);
    StackProduct = Transform.values;
    StackProductMade = true;
  }
  // The base goes in last, so matrices on the stack work in drawing units and scale and target
  // offset follow.
  Transform.PostConcat(BaseMatrix);
}

void DrawContext::SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
  Viewport = {x, y, w, h};
  const float s = ScalePercent;
  auto px = [s](int32_t v) { return rt::SatCast<int32_t>(s * static_cast<float>(v) / 100.0f + 0.01f); };
  // Viewport keeps the values as given and TargetRect holds them scaled: at 150 percent an x of 10
  // becomes 15. The translate is dropped, and the clip is reset only when the new rectangle is in
  // place.
  TargetRect = {px(x), px(y), px(w), px(h)};
  TranslateX = TranslateY = 0;
  RebuildBaseTransform();
  ResetClip();
}

void DrawContext::PushMatrix(const Matrix3* m) {
  ++MatrixDepth;
  if (static_cast<size_t>(MatrixDepth) >= MatrixStack.size()) MatrixStack.resize(static_cast<size_t>(MatrixDepth) + 1);
  auto& e = MatrixStack[static_cast<size_t>(MatrixDepth)];
  if (MatrixDepth == 0)
    e[1].SetIdentity();
  else {
    auto& below = MatrixStack[static_cast<size_t>(MatrixDepth - 1)];
    // Folds the level underneath into its own lower product, which keeps the [1] rule that
    // RecomputeTransform relies on. The references are taken after the resize, which may move the
    // entries.
    e[1].Multiply(below[0], below[1]);
  }
  SetMatrix(m);
  if (Logging()) Record("PushMatrix " + (m ? m->Describe() : std::string("identity")));
}

void DrawContext::PopMatrix() {
  --MatrixDepth;
  // A surplus pop leaves the stack empty and goes on, so the depth never drops under -1.
  if (MatrixDepth < -1) {
    MatrixDepth = -1;
    if (Config::LogEnabled) Log::Print(kMatrixUnderflow);
  }
  RecomputeTransform();
  if (Logging()) Record("PopMatrix");
}

void DrawContext::SetMatrix(const Matrix3* m) {
  // With an empty stack this overwrites the base itself, which lasts until the base is next
  // rebuilt. On a level only its own matrix changes, as the product in [1] depends solely on the
  // levels below.
  Matrix3& target = MatrixDepth < 0 ? BaseMatrix : MatrixStack[static_cast<size_t>(MatrixDepth)][0];
  if (MatrixDepth < 0) BaseBuilt = false;
  if (m)
    target.CopyFrom(*m);
  else
    target.SetIdentity();
  RecomputeTransform();
}

// Returns the top level's own matrix, without the levels below or the base; GetTransform returns
// the complete mapping.
rt::Ref<Matrix3> DrawContext::GetMatrix(const rt::Ref<Matrix3>& into) const {
  rt::Ref<Matrix3> r = into ? into : rt::New<Matrix3>();
  r->CopyFrom(MatrixDepth < 0 ? BaseMatrix : MatrixStack[static_cast<size_t>(MatrixDepth)][0]);
  return r;
}

rt::Ref<Matrix3> DrawContext::GetTransform(const rt::Ref<Matrix3>& into) const {
  rt::Ref<Matrix3> r = into ? into : rt::New<Matrix3>();
  r->CopyFrom(Transform);
  return r;
}

void DrawContext::ClearMatrixStack() {
  MatrixDepth = -1;
  RecomputeTransform();
}

void DrawContext::InsertMatrix(int32_t level, const Matrix3& m) {
  const Matrix3 copy(m);  // m may be an entry that the shift overwrites
  ++QuietDepth;
  // The empty push makes room at the top for the shift, and is silenced as it is not a push by the
  // caller. Inserting X at level 1 of A, B gives A, X, B.
  PushMatrix(nullptr);
  --QuietDepth;
  const int32_t d = MatrixDepth;
  // Runs from the top down so that each matrix is copied before its place is overwritten.
  for (int32_t i = d; i > level; --i)
    MatrixStack[static_cast<size_t>(i)][0].CopyFrom(MatrixStack[static_cast<size_t>(i - 1)][0]);
  MatrixStack[static_cast<size_t>(level)][0].CopyFrom(copy);
  // Products from the inserted level upwards are stale now and are rebuilt in rising order, each
  // from the one beneath it.
  for (int32_t j = level; j <= d; ++j) {
    auto& e = MatrixStack[static_cast<size_t>(j)];
    if (j == 0)
      e[1].SetIdentity();
    else
      e[1].Multiply(MatrixStack[static_cast<size_t>(j - 1)][0], MatrixStack[static_cast<size_t>(j - 1)][1]);
  }
  RecomputeTransform();
}

void DrawContext::RemoveMatrix(int32_t level) {
  // Closes the gap from the bottom up, the reverse of InsertMatrix: A, X, B without level 1 is A,
  // B. The depth is lowered afterwards because the shift still reads the top entry.
  for (int32_t i = level; i < MatrixDepth; ++i)
    MatrixStack[static_cast<size_t>(i)][0].CopyFrom(MatrixStack[static_cast<size_t>(i + 1)][0]);
  --MatrixDepth;
  for (int32_t j = level; j <= MatrixDepth; ++j) {
    auto& e = MatrixStack[static_cast<size_t>(j)];
    if (j == 0)
      e[1].SetIdentity();
    else
      e[1].Multiply(MatrixStack[static_cast<size_t>(j - 1)][0], MatrixStack[static_cast<size_t>(j - 1)][1]);
  }
  RecomputeTransform();
}

void DrawContext::PushOffsetLayer(float x, float y) {
  if (static_cast<size_t>(OffsetLayerDepth) == OffsetLayers.size()) OffsetLayers.emplace_back();
  // The first layer goes under all matrices; a later one goes just above those present when the
  // previous layer was pushed. If that push left MatrixDepth at 2, the next layer enters at level
  // 3, under any matrix pushed since.
  const int32_t level = OffsetLayerDepth == 0 ? 0 : OffsetLayers[static_cast<size_t>(OffsetLayerDepth - 1)].levelAbove;
  InsertMatrix(level, Matrix3::SharedTranslation(x, y));
  auto& rec = OffsetLayers[static_cast<size_t>(OffsetLayerDepth++)];
  rec.levelAbove = MatrixDepth + 1;
  rec.level = level;
}

void DrawContext::PopLayer() {
  if (OffsetLayerDepth < 1) return;
  // The recorded level is used and not the top, so matrices pushed after the layer stay and move
  // down by one.
  RemoveMatrix(OffsetLayers[static_cast<size_t>(OffsetLayerDepth - 1)].level);
  --OffsetLayerDepth;
}

// Moves a primitive's first point into the transform. False means there is nothing to fold into
// and x and y keep their values; true means both are now 0 and an EndOffset is owed.
bool DrawContext::BeginOffset(float& x, float& y) {
  if (MatrixDepth < 0 && OffsetLayerDepth <= 0) return false;
  // A NaN offset fails before anything is pushed, so the offset stacks stay paired.
  if (std::isnan(x) || std::isnan(y)) rt::ThrowArgument("Value does not fall within the expected range.");
  if (static_cast<size_t>(OffsetDepth) == OffsetFlags.size()) OffsetFlags.push_back(false);
  const size_t at = static_cast<size_t>(OffsetDepth++);
  // A zero offset needs no matrix work but still records a flag, so that EndOffset finds one entry
  // for every fold.
  if (x == 0 && y == 0) {
    OffsetFlags[at] = false;
    return true;
  }
  OffsetFlags[at] = true;
  if (static_cast<size_t>(SavedBaseDepth) == SavedBases.size()) SavedBases.emplace_back();
  SavedBases[static_cast<size_t>(SavedBaseDepth++)].CopyFrom(BaseMatrix);
  if (OffsetLayerDepth > 0) {
    PushOffsetLayer(x, y);
  } else {
    // In drawing units, ahead of the base's scale, as the base's own translate and an offset
    // layer are: after it, a scaled context would draw the primitive at its unscaled place.
    BaseBuilt = false;
    // At 200 percent an x of 10 moves the origin by 20 target units.
    BaseMatrix.PreTranslate(x, y);
    RecomputeTransform();
  }
  x = y = 0;
  return true;
}

void DrawContext::EndOffset() {
  // Every fold is undone, a zero one too: its flag would otherwise stay on the list.
  if (OffsetDepth < 1) return;
  if (!OffsetFlags[static_cast<size_t>(--OffsetDepth)]) return;
  if (SavedBaseDepth < 1) return;
  BaseBuilt = false;
  BaseMatrix.CopyFrom(SavedBases[static_cast<size_t>(--SavedBaseDepth)]);
  // Picks the branch by the same test as BeginOffset, so layers pushed inside a fold must be
  // popped before it ends. The base is already restored here, because both branches recompute the
  // transform from it.
  if (OffsetLayerDepth > 0)
    PopLayer();
  else
    RecomputeTransform();
}

void DrawContext::FlushOffset(float& x, float& y) {
  if (!HasTransform()) return;
  PushOffsetLayer(x, y);
  x = y = 0;
}

void DrawContext::FlushOffset(int32_t& x, int32_t& y) {
  if (!HasTransform()) return;
  // The clip is applied before the layer changes the transform.
  ApplyClip();
  PushOffsetLayer(static_cast<float>(x), static_cast<float>(y));
  x = y = 0;
}

// The first source that applies wins: target image, fixed height, live camera, screen. A fixed
// height of 0 counts as set; only a negative one is passed over.
float DrawContext::FlipHeight() const {
  if (TargetImage) return static_cast<float>(TargetImage->GetHeight());
  if (fixedHeight_ >= 0) return static_cast<float>(fixedHeight_);
  if (engine::Object::Alive(TargetCamera)) return static_cast<float>(TargetCamera->pixelHeight());
  return static_cast<float>(engine::Screen::Height());
}

void DrawContext::TransformPoint(float& x, float& y) const {
  Transform.MapPoint(x, y);
  y = FlipOrigin() - y;
}

rt::Array<float> DrawContext::TransformPoint(const rt::Array<float>& into, float x, float y) {
  rt::Array<float> r = into.IsNull() ? rt::Array<float>(2) : into;
  TransformPoint(x, y);
  r[0] = x;
  r[1] = y;
  return r;
}

// Leaves y unflipped, unlike TransformPoint, which suits callers such as MapPointToGuiClip that
// subtract the clip's top edge.
rt::Array<float> DrawContext::MapPoint(const rt::Array<float>& into, float x, float y) const {
  rt::Array<float> r = into.IsNull() ? rt::Array<float>(2) : into;
  Transform.MapPoint(x, y);
  r[0] = x;
  r[1] = y;
  return r;
}

float DrawContext::FlipOrigin() const {
  const auto& set = BatchSets[static_cast<size_t>(BatchSetIndex)];
  return set && set->flipY ? FlipHeight() : 0.0f;
}

// ---- style, queue, effect

rt::Ref<TextStyle> DrawContext::GetStyle(const rt::Ref<TextStyle>& into) {
  // The caller gets a copy in either case, so changing it does not touch the current style until
  // SetStyle is called.
  if (into) {
    into->CopyFrom(CurrentStyle);
    return into;
  }
  return rt::New<TextStyle>(CurrentStyle);
}

void DrawContext::SetStyle(const rt::Ref<TextStyle>& style) {
  if (!style) return;
  StyleApplied = false;
  if (style.Get() != CurrentStyle.Get()) {
    // The current style keeps its own measuring and image-font settings.
    const bool native = CurrentStyle->NativeMeasure, imageFont = CurrentStyle->ImageFont;
    // The content is copied into the existing object, so CurrentStyle stays the same object
    // throughout. The two settings saved above are put back because the copy overwrites them.
    CurrentStyle->CopyFrom(style);
    CurrentStyle->NativeMeasure = native;
    CurrentStyle->ImageFont = imageFont;
  }
  // Runs even when the current style is passed in, which makes SetStyle(CurrentStyle) a way to
  // take up a changed scale.
  CurrentStyle->SetScale(ScalePercent);
}

void DrawContext::PushStyle() {
  if (static_cast<size_t>(StyleDepth) == StyleStack.size()) StyleStack.push_back(rt::New<TextStyle>());
  StyleStack[static_cast<size_t>(StyleDepth++)]->Assign(CurrentStyle);
}

void DrawContext::PopStyle() {
  if (StyleDepth >= 1) {
    // Restores through SetStyle, so NativeMeasure and ImageFont keep their present values and not
    // those at the time of the push.
    SetStyle(StyleStack[static_cast<size_t>(StyleDepth - 1)]);
    --StyleDepth;
  }
  if (Logging()) Record("PopStyle");
}

void DrawContext::PushAndSetStyle(const rt::Ref<TextStyle>& style) {
  PushStyle();
  SetStyle(style);
}

// Pushes the old style before it sets the new size, so each call needs a PopStyle. The size is
// changed on a scratch copy, which keeps the saved style intact, and the scratch object is reused
// from call to call.
void DrawContext::SetFontSize(int32_t size) {
  ScratchStyle = GetStyle(ScratchStyle);
  ScratchStyle->Set(size, true);
  PushStyle();
  SetStyle(ScratchStyle);
  if (Logging()) Record("SetFontSize " + std::to_string(size));
}

void DrawContext::PushRenderQueueOffset() {
  if (static_cast<size_t>(QueueDepth) == QueueStack.size()) QueueStack.push_back(0);
  QueueStack[static_cast<size_t>(QueueDepth++)] = QueueOffset;
}

// Despite its name this also pushes: the old offset is saved on each call and has to be taken back
// with PopRenderQueueOffset.
void DrawContext::SetRenderQueueOffset(int32_t value) {
  PushRenderQueueOffset();
  QueueOffset = value;
}

void DrawContext::PopRenderQueueOffset() {
  if (QueueDepth < 1) return;
  QueueOffset = QueueStack[static_cast<size_t>(--QueueDepth)];
}

// The effect has no stack and SaveState does not record it, so a caller that changes it for a
// while must set the earlier one again.
void DrawContext::SetEffect(const rt::Ref<MaterialEntry>& effect) {
  Effect = effect;
  Scope->MarkDirty();
}

}  // namespace vmf
