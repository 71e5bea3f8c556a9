// A render pass of the drawing context: its material, colours and blend, begun and ended around
// each primitive's draw.
#include "framework/draw/render_scope.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/screen.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/gui.h"
#include "engine/gfx/render_texture.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/log.h"
#include "framework/app/screen_density.h"
#include "framework/containers/float_math.h"
#include "framework/draw/material_cache.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/input/device_screen.h"
#include "framework/media/pixel_image.h"
#include "framework/text/text_box.h"
#include "runtime/throw.h"

namespace vmf {

// ---- render passes

void RenderScope::Init(DrawContext* c, const rt::Ref<MaterialEntry>& m, const rt::Array<engine::Color>& colours) {
  // A null array throws, while an empty one is allowed and stands for a single white, so after
  // Init a pass has at least one source colour.
  if (colours.IsNull()) rt::ThrowNullReference();
  context = c;
  // These defaults wipe what an earlier use of the scope left behind, so blend values have to be
  // set after Init, as InitBlend does.
  blendMode = 0;
  blendA = 255;
  blendB = 0;
  filterSuspended = false;
  rgbFactor = alphaFactor = 255;
  material = m;
  partIndex = -1;
  if (colours.Length() == 0) {
    sourceColours = WhiteList();
  } else if (colours.Length() == 1) {
    // The value is copied into the scope's own one-element array, so a later change to the
    // caller's array does not reach the pass.
    oneColour[0] = colours[0];
    sourceColours = oneColour;
  } else {
    sourceColours = colours;
  }
  // A result array of the right length is already the pool's array of that length.
  if (resultColours.IsNull() || resultColours.Length() != sourceColours.Length())
    resultColours = PoolArray(sourceColours.Length());
}

void RenderScope::InitColor(DrawContext* c, const rt::Ref<MaterialEntry>& m, float r, float g, float b, float a) {
  oneColour[0] = engine::Color(r, g, b, a);
  Init(c, m, oneColour);
}

void RenderScope::InitBlend(DrawContext* c, int32_t mode, int32_t a, int32_t b, int32_t rgb, int32_t alpha,
                            const rt::Array<engine::Color>& colours) {
  // The null material is what sends Begin and End down the blend path. Init has to run first
  // because it resets the five fields set below.
  Init(c, nullptr, colours);
  blendMode = mode;
  blendA = a;
  blendB = b;
  rgbFactor = rgb;
  alphaFactor = alpha;
}

void RenderScope::InitBlendColor(DrawContext* c, int32_t mode, int32_t a, int32_t b, int32_t rgb, int32_t alpha, float r,
                                 float g, float bl, float al) {
  oneColour[0] = engine::Color(r, g, bl, al);
  InitBlend(c, mode, a, b, rgb, alpha, oneColour);
}

// The mode and filter kept by the last BeginColours are not taken over, so a copy needs its own
// BeginColours before PassColour can answer for it.
void RenderScope::CopyFrom(const RenderScope& o) {
  context = o.context;
  oneColour = o.oneColour;
  blendMode = o.blendMode;
  blendA = o.blendA;
  blendB = o.blendB;
  sourceColours = o.sourceColours;
  material = o.material;
  partIndex = o.partIndex;
  filterSuspended = o.filterSuspended;
  rgbFactor = o.rgbFactor;
  alphaFactor = o.alphaFactor;
  resultColours = o.resultColours;
}

// Scopes with equally many colours share one result array, so what BeginColours returns holds only
// until another pass of that length begins.
rt::Array<engine::Color> RenderScope::PoolArray(int32_t length) {
  static std::unordered_map<int32_t, rt::Array<engine::Color>> pool;
  auto it = pool.find(length);
  if (it != pool.end()) return it->second;
  rt::Array<engine::Color> a(length);
  pool.emplace(length, a);
  return a;
}

const rt::Array<engine::Color>& RenderScope::WhiteList() {
  static rt::Array<engine::Color> white = [] {
    rt::Array<engine::Color> a(1);
    a[0] = engine::Color::White();
    return a;
  }();
  return white;
}

void RenderScope::Begin() {
  ++context->QuietDepth;  // a pass's own pushes are not calls of the caller
  struct Quiet {
    DrawContext* c;
    ~Quiet() { --c->QuietDepth; }
  } quiet{context};
  if (context->IsImmediate()) {
    engine::GL::PushMatrix();
    engine::GL::LoadPixelMatrix();
    engine::GL::Viewport(engine::Rect(0, 0, static_cast<float>(engine::Screen::Width()),
                                      static_cast<float>(engine::Screen::Height())));
  }
  filterSuspended = false;
  // A pass with a material pushes neither blend nor filter. End returns at the same point, which
  // keeps pushes and pops even.
  if (material) return;
  if (blendMode != -1) context->PushBlend(blendMode, blendA, blendB);
  // For these blend values a mode-1 filter is set aside during the pass, and the flag tells End
  // that there is one filter to pop. Under another tint mode nothing is pushed.
  if (blendA == 0 && blendB <= 254) {
    filterSuspended = context->TintMode == 1;
    if (filterSuspended) context->PushColorFilter(0, 0);
  }
}

// Shapes take the colour filter's mode-1 mix; images do not (their texels carry the colour).
const rt::Array<engine::Color>& RenderScope::BeginColours(bool mixFilter) {
  Begin();
  // The filter as the pass sees it: Begin may have suspended it.
  colourMode = mixFilter ? context->TintMode : (context->TintMode == 1 ? 0 : context->TintMode);
  colourFilter = context->TintRgba;
  for (int32_t i = 0; i < sourceColours.Length(); ++i) resultColours[i] = PassColour(sourceColours[i]);
  return resultColours;
}

// The filter's fourth value is its strength and leaves the colour's alpha alone. With f = (1, 0,
// 0, 0.5) and red 0.2, mode 1 gives 0.5 + 0.1 = 0.6, and mode 2 gives 1 * 0.5 * 0.2 = 0.1, both
// with rgbFactor 255. Mode 1 mixes before the factors, so an rgbFactor of 0 still ends in black.
engine::Color RenderScope::MixColour(engine::Color c, int32_t mode, const std::array<float, 4>& f, int32_t rgbFactor,
                                     int32_t alphaFactor) {
  if (mode == 1) {
    c.r = f[0] * f[3] + c.r * (1 - f[3]);
    c.g = f[1] * f[3] + c.g * (1 - f[3]);
    c.b = f[2] * f[3] + c.b * (1 - f[3]);
  }
  c.a = c.a * static_cast<float>(alphaFactor) / 255.0f;
  c.r = c.r * static_cast<float>(rgbFactor) / 255.0f;
  c.g = c.g * static_cast<float>(rgbFactor) / 255.0f;
  c.b = c.b * static_cast<float>(rgbFactor) / 255.0f;
  if (mode == 2) {
    c.r = f[0] * f[3] * c.r;
    c.g = f[1] * f[3] * c.g;
    c.b = f[2] * f[3] * c.b;
  }
  return c;
}

const rt::Array<engine::Color>& RenderScope::BeginShape() { return BeginColours(true); }

const rt::Array<engine::Color>& RenderScope::BeginImage() { return BeginColours(false); }

void RenderScope::End() {
  ++context->QuietDepth;
  struct Quiet {
    DrawContext* c;
    ~Quiet() { --c->QuietDepth; }
  } quiet{context};
  // The context must be in the same immediate state as at Begin, or the matrix stack is left
  // uneven.
  if (context->IsImmediate()) engine::GL::PopMatrix();
  if (material) return;
  if (blendMode != -1) context->PopBlend();
  if (filterSuspended) context->PopColorFilter();
}

}  // namespace vmf
