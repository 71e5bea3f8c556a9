// Decoding any bytes as PNG, JPEG or GIF ends in a picture within the size cap or a format failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
  return 0;
}
