// Where the decoders write their 8-bit RGBA rows: a top-row-first RgbaImage or a texture's
// bottom-row-first packed pixels, so neither needs a flip or a copy afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gfx/image_codec.h"
#include "engine/gfx/surface.h"

namespace engine {

class DecodeTarget {
 public:
  explicit DecodeTarget(bool bottomUp) : bottomUp_(bottomUp) {}

  // Allocates the transparent black picture (the size is checked against kMaxDecodedPixels).
  void Open(int32_t width, int32_t height);
  bool BottomUp() const { return bottomUp_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Row y counted from the top.
  uint8_t* Row(int32_t y) { return top_ + static_cast<ptrdiff_t>(y) * stride_; }
  // Lowest address of the pixels.
  uint8_t* Base() { return bottomUp_ ? reinterpret_cast<uint8_t*>(packed_.data()) : bytes_.data(); }

  RgbaImage TakeImage();
  Surface TakeSurface();

 private:
  bool bottomUp_;
  int32_t width_ = 0, height_ = 0;
  uint8_t* top_ = nullptr;
  ptrdiff_t stride_ = 0;
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> packed_;
};

void DecodePngInto(std::span<const uint8_t> bytes, DecodeTarget& target);
void DecodeJpegInto(std::span<const uint8_t> bytes, DecodeTarget& target);
void DecodeGifInto(std::span<const uint8_t> bytes, DecodeTarget& target);

}  // namespace engine
