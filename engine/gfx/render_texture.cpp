/*
 * Implements the off-screen render target: its buffers, its clears, which target is active, and a
 * pool of reusable temporaries. Colour memory is put off: sizing a target records only a pending
 * colour, clears change that value, and MakeColor allocates the pixels filled with it. Depth and
 * stencil live in tile stores that are reset or released together with the size. The active target
 * and the pool are static to this unit, and with no live active target, drawing goes to the screen
 * target.
 */
#include "engine/gfx/render_texture.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "engine/core/system_info.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/screen_target.h"
#include "runtime/exceptions.h"

namespace engine {

namespace {

// Clearing a frame is mostly stores; sixteen bytes at a time keeps it at memory speed.
// Fills n four-byte words (pixels or depth values) with `value`'s bytes.
void FillWords(void* words, size_t n, uint32_t value) {
  auto* p = static_cast<unsigned char*>(words);
  size_t i = 0;
#if defined(__x86_64__)
  // The string store writes whole lines without reading them first, as a loop of stores does.
  if (n >= 2) {
    // The value is doubled to fill eight bytes, so n / 2 stores cover the even part: for n = 5,
    // two stores write four words and the loop at the end writes the fifth.
    const uint64_t v = uint64_t(value) << 32 | value;
    // The instruction advances its pointer and counts down its counter, so it gets copies and p
    // stays at the start for the tail.
    void* d = p;
    size_t q = n / 2;
    asm volatile("rep stosq" : "+D"(d), "+c"(q) : "a"(v) : "memory");
    i = n & ~size_t(1);
  }
#else
  const __m128i v = _mm_set1_epi32(int32_t(value));
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4 * i), v);
#endif
  for (; i < n; ++i) std::memcpy(p + 4 * i, &value, 4);
}

struct PoolSlot {
  rt::Ref<RenderTexture> texture;
  bool inUse;
};

std::vector<PoolSlot>& Pool() {
  static std::vector<PoolSlot> pool;
  return pool;
}

rt::Ref<RenderTexture>& ActiveSlot() {
  static rt::Ref<RenderTexture> active;
  return active;
}

}  // namespace

TextureFormat TextureFormatFor(RenderTextureFormat f) {
  switch (f) {
    case RenderTextureFormat::RGB565:
      return TextureFormat::RGB565;
    case RenderTextureFormat::ARGB4444:
      return TextureFormat::ARGB4444;
    default:
      return TextureFormat::ARGB32;
  }
}

// Depth requests round to the sizes kept: 0 or less gives none, 1 to 23 gives 16 bits, 24 and
// above gives 24.
RenderTexture::RenderTexture(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format)
    : format_(format == RenderTextureFormat::Default ? RenderTextureFormat::ARGB32 : format),
      depthBits_(depth <= 0 ? 0 : (depth < 24 ? 16 : 24)) {
  CheckSize(width, height);
  if (format != RenderTextureFormat::ARGB32 && format != RenderTextureFormat::RGB565 &&
      format != RenderTextureFormat::ARGB4444 && format != RenderTextureFormat::Default)
    rt::ThrowArgumentOutOfRange("format");
  filter_ = FilterMode::Bilinear;
  wrap_ = TextureWrapMode::Clamp;
  // As a device driver does, a side beyond the limit is made at the limit.
  const int32_t limit = SystemInfo::maxTextureSize();
  ResizeBuffers(width > limit ? limit : width, height > limit ? limit : height);
}

void RenderTexture::ResizeBuffers(int32_t width, int32_t height) {
  CheckSize(width, height);
  // Old pixels are dropped here, not rescaled. The size comes in by value, so Release can pass the
  // current one.
  surface_ = Surface();
  surface_.width = width;
  surface_.height = height;
  const size_t n = size_t(width) * size_t(height);
  colorPending_ = n > 0;
  pendingColor_ = QuantizeToFormat(0, PixelFormat());
  if (HasDepth() && n)
    depth_.Reset(width, height, 1.0f);
  else
    depth_.Release();
  if (HasStencil() && n)
    stencil_.Reset(width, height, 0);
  else
    stencil_.Release();
}

void RenderTexture::Clear(bool clearDepth, bool clearColor, const engine::Color& color, float depth,
                          bool clearStencil) {
  CheckAlive();
  if (clearColor) {
    const uint32_t c = QuantizeToFormat(color.ToColor32().Packed(), PixelFormat());
    // While the colour is pending there are no pixels to fill, so of several clears only the last
    // one's colour is ever written.
    if (colorPending_)
      pendingColor_ = c;
    else
      FillWords(surface_.pixels.data(), surface_.pixels.size(), c);
  }
  // Depth and stencil clears are summaries: each tile is filled when a draw first reaches it.
  if (clearDepth && !depth_.Empty()) depth_.FillAll(depth);
  if (clearStencil && !stencil_.Empty()) stencil_.FillAll(0);
}

// Call only while the colour is pending: the assign overwrites every pixel.
void RenderTexture::MakeColor() {
  colorPending_ = false;
  surface_.pixels.assign(size_t(surface_.width) * size_t(surface_.height), pendingColor_);
}

void RenderTexture::Release() {
  // The buffers are rebuilt blank on the next use, as a device recreates a released target.
  if (!IsDestroyed()) ResizeBuffers(width(), height());
}

void RenderTexture::DestroyNow() {
  if (ActiveSlot().Get() == this) ActiveSlot().Reset();
  colorPending_ = false;
  Texture::DestroyNow();
  depth_.Release();
  stencil_.Release();
}

bool RenderTexture::SupportsStencil(const rt::Ref<RenderTexture>& t) { return Alive(t.Get()) && t->HasStencil(); }

rt::Ref<RenderTexture> RenderTexture::active() {
  rt::Ref<RenderTexture>& a = ActiveSlot();
  if (a && a->IsDestroyed()) a.Reset();
  return a;
}

void RenderTexture::set_active(const rt::Ref<RenderTexture>& t) {
  // A null or destroyed texture selects the screen. The slot is set before GL is told, so
  // Current() already answers with the new target.
  ActiveSlot() = Alive(t.Get()) ? t : nullptr;
  GL::OnTargetChanged();
}

RenderTexture& RenderTexture::Current() {
  rt::Ref<RenderTexture>& a = ActiveSlot();  // no copy: every vertex asks
  if (a && a->IsDestroyed()) a.Reset();
  return a ? *a : ScreenTarget::Get();
}

rt::Ref<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depth,
                                                   RenderTextureFormat format) {
  CheckSize(width, height);
  // Rounded as the constructor does, so a request for 20 bits matches a pooled 16-bit target.
  const int32_t bits = depth <= 0 ? 0 : (depth < 24 ? 16 : 24);
  const RenderTextureFormat f = format == RenderTextureFormat::Default ? RenderTextureFormat::ARGB32 : format;
  auto& pool = Pool();
  // Destroyed textures go first, so the search below meets only live ones.
  std::erase_if(pool, [](const PoolSlot& s) { return s.texture->IsDestroyed(); });
  for (PoolSlot& s : pool) {
    if (!s.inUse && s.texture->width() == width && s.texture->height() == height && s.texture->depth() == bits &&
        s.texture->format() == f) {
      s.inUse = true;
      // A reused target comes back with its previous contents; nothing is cleared here.
      return s.texture;
    }
  }
  auto t = rt::New<RenderTexture>(width, height, depth, format);
  pool.push_back({t, true});
  return t;
}

// The pool keeps its reference and the buffers stay allocated for the next matching request; a
// texture not from the pool is ignored.
void RenderTexture::ReleaseTemporary(const rt::Ref<RenderTexture>& t) {
  for (PoolSlot& s : Pool())
    if (s.texture == t) s.inUse = false;
}

int32_t RenderTexture::TemporaryPoolSizeForTests() { return int32_t(Pool().size()); }

}  // namespace engine
