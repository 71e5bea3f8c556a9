// Renders a text into a picture of its own, plain or outlined, for the platform bridge's text
// images. The outlined picture is the text's silhouette grown by the outline rings, all in the one
// colour given, and larger by the outline width on every side; drawn shifted up and left by that
// width under the plain picture, it frames the text.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/gfx/image_codec.h"
#include "runtime/string.h"

namespace engine {

class TextImageRenderer {
 public:
  // argb is 0xAARRGGBB; size is the font's pixel size. Always at least 1 x 1 pixels.
  static RgbaImage Render(const rt::String& text, int32_t argb, int32_t size);
  // Rings lie at distances width x i / (rings + 1), i = 1 .. rings + 1, in the eight directions.
  static RgbaImage RenderOutlined(const rt::String& text, int32_t argb, int32_t size, int32_t outlineWidth,
                                  int32_t rings);
  // Width and height in pixels.
  static std::pair<float, float> Measure(const rt::String& text, int32_t size);

  // The byte forms the bridge decodes. A picture: big-endian int32 width and height, then one
  // big-endian ARGB int32 per pixel, rows from the top. A measure: two big-endian float32s.
  static std::vector<uint8_t> RenderBlob(const rt::String& text, int32_t argb, int32_t size);
  static std::vector<uint8_t> RenderOutlinedBlob(const rt::String& text, int32_t argb, int32_t size,
                                                 int32_t outlineWidth, int32_t rings);
  static std::vector<uint8_t> MeasureBlob(const rt::String& text, int32_t size);
  static std::vector<uint8_t> PixelBlob(const RgbaImage& image);
};

}  // namespace engine
