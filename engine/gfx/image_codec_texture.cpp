#include "engine/gfx/image_codec_texture.h"

#include <bit>
#include <cstring>

#include "runtime/exceptions.h"

namespace engine {

// Packed pixels hold R, G, B, A from the low byte up, which on this little-endian target is the
// byte order of RGBA8 rows.
static_assert(std::endian::native == std::endian::little);

std::vector<uint32_t> ToTexturePixels(const RgbaImage& image) {
  std::vector<uint32_t> out(size_t(image.width) * size_t(image.height));
  for (int32_t y = 0; y < image.height; ++y)
    std::memcpy(out.data() + size_t(image.height - 1 - y) * size_t(image.width), image.At(0, y),
                size_t(image.width) * 4);
  return out;
}

RgbaImage FromTexturePixels(const Surface& s) {
  RgbaImage out(s.width, s.height);
  for (int32_t y = 0; y < s.height; ++y) std::memcpy(out.At(0, y), s.Row(s.height - 1 - y), size_t(s.width) * 4);
  return out;
}

bool LoadImage(Texture2D& texture, std::span<const uint8_t> bytes) {
  Surface image;
  try {
    image = DecodeImageBottomUp(bytes);
  } catch (const rt::FormatException&) {
    return false;
  }
  if (image.width < 1 || image.height < 1 || image.width > Texture::kMaxSize || image.height > Texture::kMaxSize)
    return false;
  texture.SetPixelData(image.width, image.height, std::move(image.pixels));
  texture.Apply();
  return true;
}

std::vector<uint8_t> EncodeToPng(const Texture2D& texture) { return EncodePng(FromTexturePixels(texture.Pixels())); }

}  // namespace engine
