/*
 * Keeps two sets of texels for a Texture2D: scripts read and write cpu_, the renderer samples
 * surface_, and Apply assigns the first to the second. Texels written to cpu_ are rounded to the
 * format on the way in, so reads return what the format can hold. AlphaBounds answers from caches
 * built lazily out of surface_, which is why each change of surface_ after construction must be
 * followed by SampledChanged. Public entry points check for destruction, sizes and block limits
 * before they touch pixels.
 */
#include "engine/gfx/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/gfx/graphics.h"
#include "engine/gfx/render_texture.h"
#include "runtime/exceptions.h"

namespace engine {

namespace {

#if defined(__GLIBC__)
// Pixel buffers of megabytes come and go with every decoded image and resize. By its own rules
// the allocator maps such a block fresh and hands it back when freed, so every 4 KiB of a new
// texture costs a page fault. Blocks up to 32 MiB come from the heap instead, and up to 64 MiB of
// freed heap is kept for the next ones.
[[maybe_unused]] const bool kPixelHeapKept = [] {
  // Applies to the whole process, not only to textures, and runs once during static
  // initialisation. Setting a threshold also stops glibc from adjusting it by itself.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  return true;
}();
#endif

// Rounds an 8-bit channel to the nearest of 2^bits levels and spreads that level back over 0 to
// 255. With 4 bits, 100 gives level (1500 + 127) / 255 = 6, then (1530 + 7) / 15 = 102; 0 and 255
// stay as they are.
uint32_t Reduce(uint32_t v, uint32_t bits) {
  const uint32_t max = (1u << bits) - 1;
  const uint32_t q = (v * max + 127) / 255;
  return (q * 255 + max / 2) / max;
}

// Widens [lo, hi] by the alpha bytes of texels [x0, x1) of a row (x1 > x0), four texels at a
// time: bytes compared whole, the alpha lanes picked at the end.
void WidenByRow(const uint32_t* row, int32_t x0, int32_t x1, uint8_t& lo, uint8_t& hi) {
  typedef uint8_t Bytes __attribute__((vector_size(16)));
  int32_t i = x0;
  // A shorter run cannot fill a 16-byte load without reading outside [x0, x1), so it goes to the
  // scalar loop below.
  if (x1 - x0 >= 4) {
    Bytes vlo, vhi, v;
    std::memcpy(&vlo, row + x0, 16);
    vhi = vlo;
    // The last four overlap the ones before, so no texel is left over.
    for (i = x0 + 4;; i += 4) {
      // For texels 0 to 9 the loads start at 0, 4 and 6; the last is pulled back to x1 - 4 and
      // rereads texels 6 and 7, which cannot change a minimum or maximum.
      std::memcpy(&v, row + (i + 4 <= x1 ? i : x1 - 4), 16);
      vlo = v < vlo ? v : vlo;
      vhi = v > vhi ? v : vhi;
      if (i + 4 >= x1) break;
    }
    // Alpha is the top byte of a packed texel, so in little-endian memory it sits at bytes 3, 7,
    // 11 and 15.
    for (int q = 3; q < 16; q += 4) {
      lo = std::min(lo, vlo[q]);
      hi = std::max(hi, vhi[q]);
    }
    return;
  }
  for (; i < x1; ++i) {
    const uint8_t a = uint8_t(row[i] >> 24);
    lo = std::min(lo, a);
    hi = std::max(hi, a);
  }
}

}  // namespace

// Works on a packed colour and leaves the 32-bit formats untouched through the default case.
// RGB565 gives green six bits and red and blue five.
uint32_t QuantizeToFormat(uint32_t p, TextureFormat format) {
  Color32 c = Color32::FromPacked(p);
  switch (format) {
    case TextureFormat::Alpha8:
      c.r = c.g = c.b = 255;
      break;
    case TextureFormat::RGB24:
      c.a = 255;
      break;
    case TextureFormat::ARGB4444:
      c = Color32(uint8_t(Reduce(c.r, 4)), uint8_t(Reduce(c.g, 4)), uint8_t(Reduce(c.b, 4)), uint8_t(Reduce(c.a, 4)));
      break;
    case TextureFormat::RGB565:
      c = Color32(uint8_t(Reduce(c.r, 5)), uint8_t(Reduce(c.g, 6)), uint8_t(Reduce(c.b, 5)), 255);
      break;
    default:
      break;
  }
  return c.Packed();
}

bool FormatHasAlpha(TextureFormat format) { return format != TextureFormat::RGB24 && format != TextureFormat::RGB565; }

// --- Texture

void Texture::DestroyNow() {
  surface_ = Surface();
  SampledChanged();
}

// The bounds are exact, not estimates: blocks cut by the rectangle are read texel by texel unless
// their summary already settles them. An empty surface, as after destruction, gives false instead
// of raising. Though const, it writes the mutable caches, so concurrent calls on one texture need
// outside locking.
bool Texture::AlphaBounds(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t& lo, uint8_t& hi) const {
  const Surface& s = surface_;
  if (!keepsAlphaSummary_ || s.Empty() || x0 < 0 || y0 < 0 || x1 < x0 || y1 < y0 || x1 >= s.width || y1 >= s.height)
    return false;
  constexpr int32_t kBlock = 1 << kAlphaShift;
  // Rounded up so a partial block at the edge counts: a width of 100 gives 7 blocks, the last
  // covering columns 96 to 99.
  const int32_t across = (s.width + kBlock - 1) >> kAlphaShift;
  if (alphaBlocks_.empty()) {
    const size_t blocks = size_t(across) * size_t((s.height + kBlock - 1) >> kAlphaShift);
    alphaBlocks_.resize(2 * blocks);
    for (size_t k = 0; k < blocks; ++k) {
      alphaBlocks_[2 * k] = 255;
      alphaBlocks_[2 * k + 1] = 0;
    }
  }
  // Corners below 2^16 (kMaxSize), plus one so that no key is 0.
  const uint64_t key =
      (uint64_t(x0) | uint64_t(y0) << 16 | uint64_t(x1) << 32 | uint64_t(y1) << 48) + 1;
  if (alphaRects_.empty()) alphaRects_.assign(kAlphaRects, AlphaRect{0, 0, 0});
  // The shift leaves the top 6 bits, a slot from 0 to 63, so it must change together with
  // kAlphaRects. Rectangles that share a slot replace each other; comparing the full key keeps one
  // from taking the other's answer.
  AlphaRect& kept = alphaRects_[size_t((key * 0x9E3779B97F4A7C15ull) >> 58)];
  if (kept.key == key) {
    lo = kept.lo;
    hi = kept.hi;
    return true;
  }
  lo = 255;
  hi = 0;
  for (int32_t by = y0 >> kAlphaShift; by <= y1 >> kAlphaShift; ++by) {
    const int32_t rowLo = by << kAlphaShift, rowHi = std::min(s.height, rowLo + kBlock) - 1;
    for (int32_t bx = x0 >> kAlphaShift; bx <= x1 >> kAlphaShift; ++bx) {
      const int32_t colLo = bx << kAlphaShift, colHi = std::min(s.width, colLo + kBlock) - 1;
      uint8_t* b = &alphaBlocks_[2 * (size_t(by) * size_t(across) + size_t(bx))];
      // Low above high marks a block not read yet. It is summarised whole even if the rectangle
      // only touches it, so later rectangles can reuse the result.
      if (b[0] > b[1])
        for (int32_t y = rowLo; y <= rowHi; ++y) WidenByRow(s.Row(y), colLo, colHi + 1, b[0], b[1]);
      if (b[0] >= lo && b[1] <= hi) continue;  // nothing new
      // A block of one alpha, or wholly inside, gives its bounds; the others are read.
      if (b[0] == b[1] || (x0 <= colLo && x1 >= colHi && y0 <= rowLo && y1 >= rowHi)) {
        lo = std::min(lo, b[0]);
        hi = std::max(hi, b[1]);
        continue;
      }
      const int32_t c0 = std::max(x0, colLo), c1 = std::min(x1, colHi);
      for (int32_t y = std::max(y0, rowLo); y <= std::min(y1, rowHi); ++y) WidenByRow(s.Row(y), c0, c1 + 1, lo, hi);
    }
  }
  kept = {key, lo, hi};
  return true;
}

// MakeSampled has to run before surface_ is handed out, since a subclass may put off producing the
// pixels until this point.
const Surface& Texture::Sampled() const {
  CheckAlive();
  MakeSampled();
  return surface_;
}

void Texture::CheckAlive() const {
  if (IsDestroyed()) rt::ThrowNullReference();
}

void Texture::CheckSize(int32_t w, int32_t h) {
  if (w < 1 || w > kMaxSize) rt::ThrowArgumentOutOfRange("width");
  if (h < 1 || h > kMaxSize) rt::ThrowArgumentOutOfRange("height");
}

// --- Texture2D

Texture2D::Texture2D(int32_t width, int32_t height) : Texture2D(width, height, TextureFormat::RGBA32, true) {}

Texture2D::Texture2D(int32_t width, int32_t height, TextureFormat format, bool, bool) : format_(format) {
  CheckSize(width, height);
  // A new texture reads as transparent black in the formats with alpha, black otherwise.
  cpu_ = Surface(width, height, Quantize(0));
  surface_ = cpu_;
  // The summary pays off here because surface_ changes only on Apply, Resize and destruction, and
  // each of these drops it.
  keepsAlphaSummary_ = true;
}

Color Texture2D::GetPixel(int32_t x, int32_t y) const {
  CheckAlive();
  return Color(Color32::FromPacked(cpu_.At(WrapTexel(x, cpu_.width, wrap_), WrapTexel(y, cpu_.height, wrap_))));
}

// The change shows in GetPixel at once but reaches the renderer only after Apply.
void Texture2D::SetPixel(int32_t x, int32_t y, const Color& c) {
  CheckAlive();
  if (x < 0 || y < 0 || x >= cpu_.width || y >= cpu_.height) return;
  cpu_.Row(y)[x] = Quantize(c.ToColor32().Packed());
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  CheckAlive();
  return Color(Color32::FromPacked(SampleSurface(cpu_, u, v, FilterMode::Bilinear, wrap_)));
}

void Texture2D::CheckBlock(int32_t x, int32_t y, int32_t w, int32_t h) const {
  CheckAlive();
  // The sums are made in 64 bits so a huge x plus w cannot wrap and pass. A block of zero width or
  // height is accepted, even at the far edge.
  if (w < 0 || h < 0 || x < 0 || y < 0 || int64_t(x) + w > cpu_.width || int64_t(y) + h > cpu_.height)
    rt::ThrowArgument("the block reaches outside the texture");
}

rt::Array<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, width(), height()); }

rt::Array<Color> Texture2D::GetPixels(int32_t x, int32_t y, int32_t w, int32_t h) const {
  CheckBlock(x, y, w, h);
  // The product fits in 32 bits: CheckBlock holds the block inside the texture, at most 16384 x
  // 16384 = 2^28 texels.
  rt::Array<Color> out(w * h);
  Color* o = out.Data();
  for (int32_t j = 0; j < h; ++j) {
    const uint32_t* row = cpu_.Row(y + j) + x;
    for (int32_t i = 0; i < w; ++i) *o++ = Color(Color32::FromPacked(row[i]));
  }
  return out;
}

void Texture2D::SetPixels(const rt::Array<Color>& colors) { SetPixels(0, 0, width(), height(), colors); }

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<Color>& colors) {
  CheckBlock(x, y, w, h);
  // A longer array is accepted and its surplus ignored.
  if (colors.Length() < w * h) rt::ThrowArgument("the array is smaller than the block");
  const Color* c = colors.Data();
  for (int32_t j = 0; j < h; ++j) {
    uint32_t* row = cpu_.Row(y + j) + x;
    for (int32_t i = 0; i < w; ++i) row[i] = Quantize((c++)->ToColor32().Packed());
  }
}

rt::Array<Color32> Texture2D::GetPixels32() const {
  CheckAlive();
  rt::Array<Color32> out(int32_t(cpu_.pixels.size()));
  std::transform(cpu_.pixels.begin(), cpu_.pixels.end(), out.Data(), Color32::FromPacked);
  return out;
}

void Texture2D::SetPixels32(const rt::Array<Color32>& colors) { SetPixels32(0, 0, width(), height(), colors); }

void Texture2D::SetPixels32(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<Color32>& colors) {
  CheckBlock(x, y, w, h);
  if (colors.Length() < w * h) rt::ThrowArgument("the array is smaller than the block");
  const Color32* c = colors.Data();
  for (int32_t j = 0; j < h; ++j) {
    uint32_t* row = cpu_.Row(y + j) + x;
    for (int32_t i = 0; i < w; ++i) row[i] = Quantize((c++)->Packed());
  }
}

void Texture2D::SetPixelData(int32_t width, int32_t height, std::vector<uint32_t> pixels) {
  CheckAlive();
  CheckSize(width, height);
  // Checked before anything is assigned, so a mismatch leaves the texture as it was.
  if (pixels.size() != size_t(width) * size_t(height)) rt::ThrowArgument("pixel count does not match the size");
  // The 32-bit formats keep every pixel as it is.
  if (format_ != TextureFormat::ARGB32 && format_ != TextureFormat::RGBA32)
    for (uint32_t& p : pixels) p = Quantize(p);
  // Only the script-side copy takes the new size here; width() and height() read surface_ and
  // follow on Apply.
  cpu_.width = width;
  cpu_.height = height;
  cpu_.pixels = std::move(pixels);
}

const Surface& Texture2D::Pixels() const {
  CheckAlive();
  return cpu_;
}

void Texture2D::Apply(bool, bool) {
  CheckAlive();
  surface_ = cpu_;
  SampledChanged();
}

bool Texture2D::Resize(int32_t width, int32_t height) { return Resize(width, height, format_, false); }

bool Texture2D::Resize(int32_t width, int32_t height, TextureFormat format, bool) {
  CheckAlive();
  CheckSize(width, height);
  // Must precede the fill below, because Quantize reads format_: transparent black becomes opaque
  // black in the RGB formats.
  format_ = format;
  cpu_ = Surface(width, height, Quantize(0));
  // The sampled copy goes too, so width and height report the new size at once.
  surface_ = cpu_;
  SampledChanged();
  return true;
}

void Texture2D::ReadPixels(const Rect& source, int32_t destX, int32_t destY, bool) {
  CheckAlive();
  // Comes before the target's pixels are fetched, so whatever it draws there is included in the
  // copy.
  Graphics::DrawHeldMeshes();
  RenderTexture& src = RenderTexture::Current();
  // Floor, unlike a plain cast, sends -0.5 to -1, which the check below rejects instead of reading
  // from 0. A width of 10.9 reads 10 texels.
  const int32_t sx = int32_t(std::floor(source.x)), sy = int32_t(std::floor(source.y));
  const int32_t w = int32_t(std::floor(source.width)), h = int32_t(std::floor(source.height));
  const Surface& from = src.Color();
  if (w < 0 || h < 0 || sx < 0 || sy < 0 || int64_t(sx) + w > from.width || int64_t(sy) + h > from.height)
    rt::ThrowArgument("the block to read reaches outside the render target");
  // Source and destination are both checked before the first write, so a failure changes no pixel.
  // The copy lands in cpu_ and needs Apply to be sampled.
  CheckBlock(destX, destY, w, h);
  for (int32_t j = 0; j < h; ++j) {
    const uint32_t* in = from.Row(sy + j) + sx;
    uint32_t* out = cpu_.Row(destY + j) + destX;
    for (int32_t i = 0; i < w; ++i) out[i] = Quantize(in[i]);
  }
}

void Texture2D::DestroyNow() {
  Texture::DestroyNow();
  cpu_ = Surface();
}

}  // namespace engine
