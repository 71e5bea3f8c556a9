// Encoded images (PNG, JPEG, GIF) to and from plain RGBA pixels.
//
// Decoding never reports a broken file as a picture: corrupt or truncated data raises
// rt::FormatException with a message that names the format and what went wrong.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/gfx/surface.h"

namespace engine {

// 8-bit RGBA pixels, rows from the top, no padding between rows.
struct RgbaImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4

  RgbaImage() = default;
  RgbaImage(int32_t w, int32_t h);  // transparent black

  bool Empty() const { return width <= 0 || height <= 0; }
  uint8_t* At(int32_t x, int32_t y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
  const uint8_t* At(int32_t x, int32_t y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
  // 0xAARRGGBB of one pixel; checked.
  uint32_t Argb(int32_t x, int32_t y) const;
};

enum class ImageFormat { kUnknown, kPng, kJpeg, kGif };

// By the leading signature bytes only.
ImageFormat DetectImageFormat(std::span<const uint8_t> bytes);

// Largest decoded image accepted, so that a forged header cannot ask for gigabytes. It caps the
// picture, each GIF frame and the GIF frames together; JPEG's working memory is held to 4 bytes
// per pixel of it.
inline constexpr int64_t kMaxDecodedPixels = int64_t{1} << 26;

RgbaImage DecodeImage(std::span<const uint8_t> bytes);  // any of the three formats
RgbaImage DecodePng(std::span<const uint8_t> bytes);
RgbaImage DecodeJpeg(std::span<const uint8_t> bytes);
RgbaImage DecodeGif(std::span<const uint8_t> bytes);  // the first frame on its logical screen
// The same pictures in a texture's layout (packed, bottom row first), written there directly.
Surface DecodeImageBottomUp(std::span<const uint8_t> bytes);

// Lossless 8-bit RGBA PNG; the same pixels always give the same bytes.
std::vector<uint8_t> EncodePng(const RgbaImage& image);

// Whole-file helpers. WritePngFile writes a temporary file beside the target and renames it over,
// so a failed write never leaves a damaged file where a good one was. Failures raise rt::IOException.
void WritePngFile(const std::string& path, const RgbaImage& image);
RgbaImage ReadImageFile(const std::string& path);

}  // namespace engine
