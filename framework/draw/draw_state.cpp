// The state stacks beyond blend, colour filter, clip, style and translate: the image-font flag,
// the stencil switch, crop and region rectangles, the seam overlap and the sprite depth, and the
// snapshots that pop every stack back at once. Slots only grow, so steady drawing allocates nothing.
#include <cmath>

#include "framework/app/config.h"
#include "framework/draw/draw_context.h"

namespace vmf {

namespace {
template <class T>
T& Slot(std::vector<T>& slots, int32_t& depth) {
  if (static_cast<size_t>(depth) == slots.size()) slots.emplace_back();
  return slots[static_cast<size_t>(depth++)];
}
}  // namespace

void DrawContext::SaveBlend() { Slot(BlendStack, BlendDepth) = {BlendMode, BlendA, BlendB}; }

void DrawContext::SetColorFilterRgba(int32_t mode, int32_t r, int32_t g, int32_t b, int32_t a) {
  SetColorFilter(mode, PackArgb(r, g, b, a));
}

void DrawContext::PushImageFont(bool on) {
  if (static_cast<size_t>(FlagDepth) == FlagStack.size()) FlagStack.push_back(false);
  FlagStack[static_cast<size_t>(FlagDepth++)] = CurrentStyle->ImageFont;
  CurrentStyle->ImageFont = on;
}

void DrawContext::PopImageFont() {
  if (FlagDepth < 1) return;
  CurrentStyle->ImageFont = FlagStack[static_cast<size_t>(--FlagDepth)];
}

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

void DrawContext::SaveState() {
  auto& mark = Slot(StateMarks, StateMarkDepth);
  mark.depths = {ClipDepth,    StyleDepth,     BlendDepth, MatrixDepth, ColorDepth, StencilDepth,
                 TranslateDepth, QueueDepth, CropDepth,  CullDepth,   MarginDepth};
}

void DrawContext::RestoreState() {
  if (StateMarkDepth < 1) return;
  const auto d = StateMarks[static_cast<size_t>(--StateMarkDepth)].depths;
  ++QuietDepth;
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

}  // namespace vmf
