// Stand-in of the image layer's pixel image over decoded RGBA pixels: what the screenshot task
// and the framework scenes use (create, decode, read and write ARGB regions, resample, encode).
#pragma once

#include <cstdint>

#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture.h"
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
  void Release() {
    released_ = true;
    texture_ = nullptr;
  }
  // The engine texture: a render texture for images drawn into, else one made from the pixels
  // on first use (null for an empty image).
  rt::Ref<engine::Texture> GetTexture();
  void SetTexture(const rt::Ref<engine::Texture>& t) { texture_ = t; }
  // An image backed by a render texture with depth and stencil, for drawing contexts.
  static rt::Ref<PixelImage> CreateRenderTarget(int32_t width, int32_t height, int32_t depthBits = 24);
  int32_t GetWidth() const { return image_.width; }
  int32_t GetHeight() const { return image_.height; }
  // Logical size (-1: the pixel size).
  int32_t LogicalWidth = -1, LogicalHeight = -1;
  // Transparency class: -1 none, 0 opaque, 1 cut-out, 2 blended, 3 the kind drawn in two
  // sub-passes. Found from the pixels once unless set.
  int32_t GetOpacityClass();
  int32_t GetAlphaKind() { return GetOpacityClass(); }
  void SetOpacityClass(int32_t kind) { opacity_ = kind; }
  void SetState(int32_t kind) { opacity_ = kind; }
  // Atlas placement does not exist yet: the region is never valid.
  bool GetInAtlas() const { return false; }
  bool AtlasRegionValid() const { return false; }
  int32_t RenderQueueOffset = 0;
  int32_t FrameStamp = 0;
  rt::Ref<rt::Object> GetTag() const { return tag_; }
  void SetTag(const rt::Ref<rt::Object>& tag) { tag_ = tag; }
  // The render texture's pixels copied back into the image (top row first).
  void ReadBack();
  bool IsReleased() const { return released_; }
  const engine::RgbaImage& Pixels() const { return image_; }

 private:
  void CheckRegion(int32_t x, int32_t y, int32_t w, int32_t h) const;
  engine::RgbaImage image_;
  bool released_ = false;
  rt::Ref<engine::Texture> texture_;
  rt::Ref<rt::Object> tag_;
  int32_t opacity_ = -2;
};

}  // namespace vmf
