#include "framework/media/pixel_image.h"

#include <span>

#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace vmf {

rt::Ref<PixelImage> PixelImage::Load(const rt::Array<uint8_t>& bytes, int32_t, int32_t) {
  if (bytes.IsNull() || bytes.Length() == 0) return nullptr;
  try {
    auto img = engine::DecodeImage(std::span<const uint8_t>(bytes.Data(), static_cast<size_t>(bytes.Length())));
    if (img.Empty()) return nullptr;
    return rt::New<PixelImage>(std::move(img));
  } catch (const rt::FormatException&) {
    return nullptr;
  }
}

void PixelImage::CheckRegion(int32_t x, int32_t y, int32_t w, int32_t h) const {
  if (x < 0 || y < 0 || w < 0 || h < 0 || int64_t{x} + w > image_.width || int64_t{y} + h > image_.height)
    rt::ThrowIndexOutOfRange();
}

void PixelImage::GetPixels(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<int32_t>& out) const {
  CheckRegion(x, y, w, h);
  int32_t k = 0;
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i) out[k++] = static_cast<int32_t>(image_.Argb(x + i, y + j));
}

void PixelImage::SetPixels(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<int32_t>& in) {
  CheckRegion(x, y, w, h);
  int32_t k = 0;
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i) {
      const uint32_t v = static_cast<uint32_t>(in[k++]);
      uint8_t* p = image_.At(x + i, y + j);
      p[0] = static_cast<uint8_t>(v >> 16);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v);
      p[3] = static_cast<uint8_t>(v >> 24);
    }
}

void PixelImage::Fill(int32_t argb) {
  rt::Array<int32_t> all(image_.width * image_.height);
  for (int32_t i = 0; i < all.Length(); ++i) all[i] = argb;
  SetPixels(0, 0, image_.width, image_.height, all);
}

void PixelImage::ResampleRegion(int32_t targetW, int32_t targetH, int32_t x, int32_t y, int32_t w, int32_t h) {
  CheckRegion(x, y, w, h);
  if (targetW <= 0 || targetH <= 0) rt::ThrowArgumentOutOfRange("size");
  engine::RgbaImage out(targetW, targetH);
  for (int32_t j = 0; j < targetH; ++j)
    for (int32_t i = 0; i < targetW; ++i) {
      const int32_t sx = x + static_cast<int32_t>(int64_t{i} * w / targetW);
      const int32_t sy = y + static_cast<int32_t>(int64_t{j} * h / targetH);
      const uint8_t* s = image_.At(sx, sy);
      uint8_t* d = out.At(i, j);
      for (int c = 0; c < 4; ++c) d[c] = s[c];
    }
  image_ = std::move(out);
}

rt::Array<uint8_t> PixelImage::EncodePng() const {
  auto bytes = engine::EncodePng(image_);
  return rt::Array<uint8_t>::FromVector(bytes);
}

}  // namespace vmf

#include "engine/gfx/render_texture.h"

namespace vmf {

rt::Ref<engine::Texture> PixelImage::GetTexture() {
  if (texture_ || image_.Empty()) return texture_;
  auto t = rt::New<engine::Texture2D>(image_.width, image_.height);
  // Engine textures keep the bottom row first.
  std::vector<uint32_t> px(static_cast<size_t>(image_.width) * static_cast<size_t>(image_.height));
  for (int32_t y = 0; y < image_.height; ++y)
    for (int32_t x = 0; x < image_.width; ++x) {
      const uint8_t* p = image_.At(x, image_.height - 1 - y);
      px[static_cast<size_t>(y) * static_cast<size_t>(image_.width) + static_cast<size_t>(x)] =
          engine::Color32(p[0], p[1], p[2], p[3]).Packed();
    }
  t->SetPixelData(image_.width, image_.height, std::move(px));
  t->Apply();
  t->set_filterMode(engine::FilterMode::Point);
  texture_ = t;
  return texture_;
}

rt::Ref<PixelImage> PixelImage::CreateRenderTarget(int32_t width, int32_t height, int32_t depthBits) {
  auto image = rt::New<PixelImage>(width, height);
  image->texture_ = rt::New<engine::RenderTexture>(width, height, depthBits);
  return image;
}

int32_t PixelImage::GetOpacityClass() {
  if (opacity_ != -2) return opacity_;
  int32_t kind = 0;
  for (size_t i = 3; i < image_.pixels.size(); i += 4) {
    const uint8_t a = image_.pixels[i];
    if (a != 255 && a != 0) {
      kind = 2;
      break;
    }
    if (a == 0) kind = 1;
  }
  opacity_ = kind;
  return kind;
}

void PixelImage::ReadBack() {
  auto* rtex = dynamic_cast<engine::RenderTexture*>(texture_.Get());
  if (!rtex) return;
  const engine::Surface& s = rtex->Color();
  for (int32_t y = 0; y < image_.height && y < s.height; ++y)
    for (int32_t x = 0; x < image_.width && x < s.width; ++x) {
      const engine::Color32 c = engine::Color32::FromPacked(s.At(x, s.height - 1 - y));
      uint8_t* p = image_.At(x, y);
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
}

}  // namespace vmf
