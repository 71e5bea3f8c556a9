// Image and region drawing of the drawing context: culling, crops, orientation flags, logical to
// pixel units, the clamped and inset texel rectangle and the textured quad through the passes.
#include <cmath>

#include "framework/app/config.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/log.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/matrix3.h"
#include "framework/media/pixel_image.h"

namespace vmf {

namespace {

constexpr const char* kImageSection = "Draw.Image";

bool LogNull(const rt::Ref<PixelImage>& image) {
  if (image) return false;
  if (Config::LogEnabled) Log::Print(DrawContext::kNullImageLog);
  return true;
}

rt::Array<float>& QuadPositions() {
  static rt::Array<float> a(12);
  return a;
}
rt::Array<float>& QuadUvs() {
  static rt::Array<float> a(8);
  return a;
}
const rt::Array<int32_t>& QuadIndices() {
  static const rt::Array<int32_t> a = [] {
    rt::Array<int32_t> q(6);
    for (int32_t i = 0; i < 6; ++i) q[i] = DrawContext::kQuadIndices[static_cast<size_t>(i)];
    return q;
  }();
  return a;
}

void SetQuad(float l, float t, float r, float b, float ul, float ut, float ur, float ub) {
  rt::Array<float>& p = QuadPositions();
  const float pos[12] = {l, t, 0, r, t, 0, r, b, 0, l, b, 0};
  for (int32_t i = 0; i < 12; ++i) p[i] = pos[i];
  rt::Array<float>& uv = QuadUvs();
  const float c[8] = {ul, ut, ur, ut, ur, ub, ul, ub};
  for (int32_t i = 0; i < 8; ++i) uv[i] = c[i];
}

}  // namespace

void DrawContext::DrawImage(const rt::Ref<rt::Object>& image, float x, float y) {
  if (auto img = image.As<PixelImage>()) return DrawImage(img, x, y);
  Record("DrawImage " + std::string(image ? "image" : "null") + " " + Num(x) + " " + Num(y));
  if (!image) LogNull(nullptr);
}

void DrawContext::DrawRegion(const rt::Ref<rt::Object>& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh, float x,
                             float y) {
  if (auto img = image.As<PixelImage>()) return DrawRegion(img, sx, sy, sw, sh, x, y);
  Record("DrawRegion " + std::string(image ? "image" : "null") + " " + std::to_string(sx) + " " + std::to_string(sy) +
         " " + std::to_string(sw) + " " + std::to_string(sh) + " " + Num(x) + " " + Num(y));
  if (!image) LogNull(nullptr);
}

void DrawContext::PrepareImage(const rt::Ref<PixelImage>& image) {
  if (image) image->IsReady();
}

void DrawContext::DrawImage(const rt::Ref<PixelImage>& image, float x, float y) {
  Record("DrawImage " + std::string(image ? "image" : "null") + " " + Num(x) + " " + Num(y));
  if (LogNull(image)) return;
  image->IsReady();
  const int32_t w = image->GetWidth(), h = image->GetHeight();
  const float dw = image->GetLogicalWidth() >= 1 ? static_cast<float>(image->GetLogicalWidth()) : static_cast<float>(w);
  const float dh = image->GetLogicalHeight() >= 1 ? static_cast<float>(image->GetLogicalHeight()) : static_cast<float>(h);
  ++QuietDepth;
  try {
    // The source is the whole image in logical units, which the quad turns back into pixels.
    DrawRegionCore(image, 0, 0, x, y, dw, dh, dw, dh);
  } catch (...) {
    --QuietDepth;
    throw;
  }
  --QuietDepth;
}

void DrawContext::DrawRegion(const rt::Ref<PixelImage>& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh, float x,
                             float y) {
  Record("DrawRegion " + std::string(image ? "image" : "null") + " " + std::to_string(sx) + " " + std::to_string(sy) +
         " " + std::to_string(sw) + " " + std::to_string(sh) + " " + Num(x) + " " + Num(y));
  if (LogNull(image)) return;
  ++QuietDepth;
  try {
    DrawRegionCore(image, sx, sy, x, y, static_cast<float>(sw), static_cast<float>(sh), static_cast<float>(sw),
                   static_cast<float>(sh));
  } catch (...) {
    --QuietDepth;
    throw;
  }
  --QuietDepth;
}

void DrawContext::DrawRegionScaled(const rt::Ref<PixelImage>& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                                   float x, float y, float dw, float dh) {
  Record("DrawRegionScaled " + std::string(image ? "image" : "null") + " " + std::to_string(sx) + " " +
         std::to_string(sy) + " " + std::to_string(sw) + " " + std::to_string(sh) + " " + Num(x) + " " + Num(y) + " " +
         Num(dw) + " " + Num(dh));
  if (LogNull(image)) return;
  DrawRegionCore(image, sx, sy, x, y, dw, dh, static_cast<float>(sw), static_cast<float>(sh));
}

void DrawContext::DrawRegionCore(const rt::Ref<PixelImage>& image, int32_t isx, int32_t isy, float x, float y,
                                 float dw, float dh, float sw, float sh) {
  if (!image) return;
  if (!CullEmpty && !HasTransform()) {
    // Edges included.
    const bool overlap = x <= CullRect[0] + CullRect[2] && x + dw >= CullRect[0] && y <= CullRect[1] + CullRect[3] &&
                         y + dh >= CullRect[1];
    if (!overlap) return;
  }
  bool section = FrameProfiler::Begin(kImageSection);
  bool pushed = false;
  try {
    image->IsReady();
    float sx = static_cast<float>(isx), sy = static_cast<float>(isy);
    const bool cropX = !std::isnan(CropRect[0]) && !std::isnan(CropRect[2]);
    const bool cropY = !std::isnan(CropRect[1]) && !std::isnan(CropRect[3]);
    bool empty = false;
    // One axis of the crop: the kept part of the destination and the matching source part,
    // mirrored inside the source when the axis is flipped.
    auto crop = [&](float& pos, float& size, float& s, float& ss, float c, float cs, bool mirror) {
      const float p0 = std::max(pos, c), p1 = std::min(pos + size, c + cs);
      const float ns = std::trunc(s + (p0 - pos) / size * ss);
      const float nss = (s + (p1 - pos) / size * ss) - ns;
      const float mirrored = std::trunc((s + ss + s) - (nss + ns));
      s = mirror ? mirrored : ns;
      ss = nss;
      pos = p0;
      size = p1 - p0;
      if (size <= 0 || nss <= 0) empty = true;
    };
    if (cropX) crop(x, dw, sx, sw, CropRect[0], CropRect[2], (Flags & 1) != 0);
    if (cropY && !empty) crop(y, dh, sy, sh, CropRect[1], CropRect[3], (Flags & 2) != 0);
    if (!empty) {
      if (Flags == 4 || Flags == 5) {
        PushMatrix(Matrix3::SharedRotation(-90, sw * 0.5f, sh * 0.5f));
        pushed = true;
      } else if (Flags != 0) {
        PushMatrix(Matrix3::SharedScale((Flags & 1) ? -1.0f : 1.0f, (Flags & 2) ? -1.0f : 1.0f, sw * 0.5f, sh * 0.5f));
        pushed = true;
      }
      DrawRegionQuad(x, y, dw, dh, sx, sy, sw, sh, image);
    }
  } catch (...) {
    if (pushed) PopMatrix();
    FrameProfiler::EndIfOpen(section);
    throw;
  }
  if (pushed) PopMatrix();
  FrameProfiler::EndIfOpen(section);
}

void DrawContext::DrawRegionQuad(float x, float y, float dw, float dh, float sx, float sy, float sw, float sh,
                                 const rt::Ref<PixelImage>& image) {
  image->IsReady();
  if (image->GetLogicalWidth() >= 1) {
    const float f = static_cast<float>(image->GetWidth()) / static_cast<float>(image->GetLogicalWidth());
    sx *= f;
    sw *= f;
  }
  if (image->GetLogicalHeight() >= 1) {
    const float f = static_cast<float>(image->GetHeight()) / static_cast<float>(image->GetLogicalHeight());
    sy *= f;
    sh *= f;
  }
  const rt::Ref<engine::Texture> tex = image->GetTexture();
  if (!tex || tex->IsDestroyed()) return;
  const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  // Clamped to the texture; the destination stays as asked.
  if (sx < 0) sw += sx, sx = 0;
  if (sx + sw > tw) sw = tw - sx;
  if (sy < 0) sh += sy, sy = 0;
  if (sy + sh > th) sh = th - sy;
  if (!(sw > 0 && sh > 0)) return;
  // Inset so that linear sampling never reaches the neighbouring texels.
  const float left = sx + 0.005f, top = sy + 0.005f, right = sx + sw - 0.01f, bottom = sy + sh - 0.01f;
  const float p = SeamMargin * 0.5f;
  SetQuad(x - p, y - p, x + dw + p, y + dh + p, left, top, right, bottom);
  DrawMesh(image, QuadPositions(), QuadUvs(), nullptr, QuadIndices(), nullptr);
}

void DrawContext::DrawImageRepeat(const rt::Ref<PixelImage>& image, int32_t u, int32_t v, int32_t w, int32_t h) {
  if (LogNull(image)) return;
  image->IsReady();
  if (auto tex = image->GetTexture()) tex->set_wrapMode(engine::TextureWrapMode::Repeat);
  const float fu = static_cast<float>(u), fv = static_cast<float>(v), fw = static_cast<float>(w),
              fh = static_cast<float>(h);
  SetQuad(0, 0, fw, fh, fu, fv, fu + fw, fv + fh);
  DrawMesh(image, QuadPositions(), QuadUvs(), nullptr, QuadIndices(), nullptr);
}

}  // namespace vmf
