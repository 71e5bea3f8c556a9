// Engine textures. A texture keeps the pixels the renderer samples (the uploaded copy); a
// Texture2D also keeps the pixels scripts read and write, which reach the renderer on Apply, as on
// a device. Rows are stored bottom-up: pixel (x, y) has y = 0 at the bottom.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/rect.h"
#include "engine/gfx/surface.h"
#include "engine/core/object.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace engine {

// Engine texture format codes.
enum class TextureFormat : int32_t {
  Alpha8 = 1,
  ARGB4444 = 2,
  RGB24 = 3,
  RGBA32 = 4,
  ARGB32 = 5,
  RGB565 = 7,
};

// Rounds a pixel to what the format can hold (fewer bits per channel, opaque alpha for RGB
// formats, white colour for the alpha-only format).
uint32_t QuantizeToFormat(uint32_t packed, TextureFormat format);
bool FormatHasAlpha(TextureFormat format);

class Texture : public Object {
  RT_CLASS("Texture")

 public:
  // Largest side accepted for any texture.
  static constexpr int32_t kMaxSize = 16384;

  int32_t width() const { return surface_.width; }
  int32_t height() const { return surface_.height; }
  FilterMode filterMode() const { return filter_; }
  void set_filterMode(FilterMode m) { filter_ = m; }
  TextureWrapMode wrapMode() const { return wrap_; }
  void set_wrapMode(TextureWrapMode m) { wrap_ = m; }

  // What the renderer samples.
  const Surface& Sampled() const;
  uint32_t Sample(float u, float v) const { return SampleSurface(Sampled(), u, v, filter_, wrap_); }

  // Bounds of the alpha bytes of the sampled texels in [x0, x1] x [y0, y1] (inclusive, inside the
  // texture), from a summary per block of texels made as draws ask and dropped when the sampled
  // pixels change; false for textures that keep none (render targets, changed by every draw). The
  // last rectangles' answers are kept as well: a frame asks for the same ones as the one before.
  bool AlphaBounds(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t& lo, uint8_t& hi) const;

 protected:
  Texture() = default;
  // Destroying frees the pixels; every later use raises the null access.
  void DestroyNow() override;
  void CheckAlive() const;
  static void CheckSize(int32_t w, int32_t h);

  // Sampled() calls this first: a subclass may make surface_'s pixels only when they are read.
  virtual void MakeSampled() const {}
  // Every change of surface_ calls this.
  void SampledChanged() {
    alphaBlocks_.clear();
    alphaRects_.clear();
  }

  Surface surface_;
  bool keepsAlphaSummary_ = false;
  FilterMode filter_ = FilterMode::Bilinear;
  TextureWrapMode wrap_ = TextureWrapMode::Repeat;

 private:
  static constexpr int32_t kAlphaShift = 4;
  // Low and high alpha per block of 16 x 16 texels, row of blocks by row; a block not yet looked
  // at has low above high. Empty: no block looked at since the pixels last changed.
  mutable std::vector<uint8_t> alphaBlocks_;
  // Rectangles' answers by a hash of their corners (key 0: none).
  struct AlphaRect {
    uint64_t key;
    uint8_t lo, hi;
  };
  static constexpr size_t kAlphaRects = 64;
  mutable std::vector<AlphaRect> alphaRects_;
};

class Texture2D : public Texture {
  RT_CLASS("Texture2D")

 public:
  Texture2D(int32_t width, int32_t height);
  Texture2D(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear = false);

  TextureFormat format() const { return format_; }
  int32_t mipmapCount() const { return 1; }

  // Single pixels; coordinates outside follow the wrap mode on reads and are ignored on writes.
  Color GetPixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, const Color& c);
  // Filtered read at normalised coordinates of the script-side pixels.
  Color GetPixelBilinear(float u, float v) const;

  // Blocks in engine order (bottom row first). A block reaching outside the texture, or an array
  // shorter than the block, raises the argument failure.
  rt::Array<Color> GetPixels() const;
  rt::Array<Color> GetPixels(int32_t x, int32_t y, int32_t w, int32_t h) const;
  void SetPixels(const rt::Array<Color>& colors);
  void SetPixels(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<Color>& colors);
  rt::Array<Color32> GetPixels32() const;
  void SetPixels32(const rt::Array<Color32>& colors);
  void SetPixels32(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<Color32>& colors);

  // Replaces size and pixels at once (image decoders): packed Color32, bottom row first.
  void SetPixelData(int32_t width, int32_t height, std::vector<uint32_t> pixels);
  // Script-side pixels, bottom row first.
  const Surface& Pixels() const;

  // Uploads the script-side pixels to what the renderer samples.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  // New size (and format); the pixels become transparent black until written.
  bool Resize(int32_t width, int32_t height);
  bool Resize(int32_t width, int32_t height, TextureFormat format, bool mipmap);
  // Copies the block `source` (pixels, bottom-left origin) of the active render target to
  // (destX, destY). A block outside the target or the texture raises the argument failure.
  void ReadPixels(const Rect& source, int32_t destX, int32_t destY, bool recalculateMipmaps = true);


 protected:
  void DestroyNow() override;

 private:
  void CheckBlock(int32_t x, int32_t y, int32_t w, int32_t h) const;
  uint32_t Quantize(uint32_t p) const { return QuantizeToFormat(p, format_); }

  Surface cpu_;
  TextureFormat format_ = TextureFormat::ARGB32;
};

}  // namespace engine
