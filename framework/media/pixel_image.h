// Stand-in of the image layer's pixel image over decoded RGBA pixels: what the screenshot task
// and the framework scenes use (create, decode, read and write ARGB regions, resample, encode).
#pragma once

#include <cstdint>

#include "engine/gfx/image_codec.h"
#include "runtime/array.h"
#include "runtime/object.h"

namespace vmf {

class PixelImage : public rt::Object {
  RT_CLASS("vmf.PixelImage")

 public:
  PixelImage(int32_t width, int32_t height) : image_(width, height) {}
  explicit PixelImage(engine::RgbaImage image) : image_(std::move(image)) {}

  static rt::Ref<PixelImage> CreateSized(int32_t width, int32_t height, int32_t /*format*/, int32_t /*mode*/) {
    return rt::New<PixelImage>(width, height);
  }
  // Null when the bytes are not a decodable image.
  static rt::Ref<PixelImage> Load(const rt::Array<uint8_t>& bytes, int32_t format, int32_t mode);
  // Releases cached images not drawn within their timeout; once per paint.
  static void ReleaseStale() { ++ReleaseStaleCount; }
  static inline int32_t ReleaseStaleCount = 0;

  int32_t get_Width() const { return image_.width; }
  int32_t get_Height() const { return image_.height; }
  // ARGB pixels of a region, row by row; a region outside the image raises the index failure.
  void GetPixels(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<int32_t>& out) const;
  void SetPixels(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<int32_t>& in);
  void Fill(int32_t argb);
  // Replaces the image by the region resampled (nearest pixel) to the target size.
  void ResampleRegion(int32_t targetW, int32_t targetH, int32_t x, int32_t y, int32_t w, int32_t h);
  rt::Array<uint8_t> EncodePng() const;
  void Release() { released_ = true; }
  bool IsReleased() const { return released_; }
  const engine::RgbaImage& Pixels() const { return image_; }

 private:
  void CheckRegion(int32_t x, int32_t y, int32_t w, int32_t h) const;
  engine::RgbaImage image_;
  bool released_ = false;
};

}  // namespace vmf
