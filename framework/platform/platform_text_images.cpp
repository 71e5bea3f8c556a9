// Text images answered by the desktop's text renderer, decoded from its byte form.
#include <vector>

#include "engine/gfx/text_image_renderer.h"
#include "framework/media/pixel_image.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace vmf {

namespace {
// Reads four bytes, highest first: 0, 0, 1, 2 give 258. The bytes are widened to unsigned before
// shifting so that a top byte of 128 or more does not shift into a sign bit. The caller must make
// sure that at + 3 is inside the buffer.
int32_t ReadInt(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
                              static_cast<uint32_t>(b[at + 2]) << 8 | static_cast<uint32_t>(b[at + 3]));
}

rt::Ref<PixelImage> Decode(const std::vector<uint8_t>& blob) {
  if (blob.size() < 8) return nullptr;
  const int32_t w = ReadInt(blob, 0), h = ReadInt(blob, 4);
  // Dividing the byte count avoids an overflow that multiplying w by h could cause. With 24 pixel
  // bytes and w = 3, 24 / 4 / 3 allows a height up to 2. Surplus bytes are ignored.
  if (w <= 0 || h <= 0 || (blob.size() - 8) / 4 / static_cast<size_t>(w) < static_cast<size_t>(h))
    rt::ThrowFormat("The text image has a size its pixels do not fill.");
  rt::Array<int32_t> argb(w * h);
  for (int32_t i = 0; i < w * h; ++i) argb[i] = ReadInt(blob, 8 + 4 * static_cast<size_t>(i));
  auto image = PixelImage::CreateEmpty(w, h, 5, -1);
  image->SetPixelsArgb(0, 0, w, h, argb, 0);
  image->Apply();
  return image;
}
}  // namespace

rt::Ref<PixelImage> PlatformBridge::InvokeImageA(const rt::String& text, int32_t argb, int32_t size) {
  // The hook comes before the checks, so it also sees null texts and sizes of 0 or less. Width -1
  // marks a call without an outline.
  if (TextImageHook) return TextImageHook(text, argb, size, -1);
  if (text.IsNull() || size <= 0) return nullptr;
  return Decode(engine::TextImageRenderer::RenderBlob(text, argb, size));
}

rt::Ref<PixelImage> PlatformBridge::InvokeImageB(const rt::String& text, int32_t argb, int32_t size,
                                                 int32_t outlineWidth, int32_t rings) {
  // Negative widths become 0 for the hook, keeping -1 for InvokeImageA. The hook is not given
  // rings.
  if (TextImageHook) return TextImageHook(text, argb, size, outlineWidth < 0 ? 0 : outlineWidth);
  if (text.IsNull() || size <= 0) return nullptr;
  return Decode(engine::TextImageRenderer::RenderOutlinedBlob(text, argb, size, outlineWidth, rings));
}

}  // namespace vmf
