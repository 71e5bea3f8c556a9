// Decoding any bytes as PNG, JPEG or GIF ends in a picture within the size cap or a format failure,
// the same picture in either row order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "engine/gfx/image_codec.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  for (auto decode : {engine::DecodeImage, engine::DecodePng, engine::DecodeJpeg, engine::DecodeGif}) {
    try {
      const engine::RgbaImage image = decode(bytes);
      if (static_cast<int64_t>(image.width) * image.height > engine::kMaxDecodedPixels) std::abort();
      if (image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) std::abort();
    } catch (const rt::FormatException&) {
    }
  }
  // A texture's layout holds the same picture, rows reversed, or fails alike.
  engine::RgbaImage top;
  engine::Surface bottom;
  bool topFailed = false, bottomFailed = false;
  try {
    top = engine::DecodeImage(bytes);
  } catch (const rt::FormatException&) {
    topFailed = true;
  }
  try {
    bottom = engine::DecodeImageBottomUp(bytes);
  } catch (const rt::FormatException&) {
    bottomFailed = true;
  }
  if (topFailed != bottomFailed) std::abort();
  if (topFailed) return 0;
  if (bottom.width != top.width || bottom.height != top.height) std::abort();
  if (bottom.pixels.size() != static_cast<size_t>(top.width) * top.height) std::abort();
  if (top.width == 0) return 0;  // no rows to compare
  for (int32_t y = 0; y < top.height; ++y)
    if (std::memcmp(bottom.Row(top.height - 1 - y), top.At(0, y), static_cast<size_t>(top.width) * 4) != 0)
      std::abort();
  return 0;
}
