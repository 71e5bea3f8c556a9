// Image and region drawing of the drawing context: culling, crops, orientation flags, logical to
// pixel units, the clamped and inset texel rectangle and the textured quad through the passes.
#include <algorithm>
#include <cmath>

#include "engine/gfx/gl.h"
#include "engine/gfx/gui.h"
#include "framework/app/config.h"
#include "framework/app/frame_profiler.h"
#include "framework/app/log.h"
#include "framework/draw/missing_art.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/material_cache.h"
#include "framework/draw/matrix3.h"
#include "framework/draw/sprite_batch.h"
#include "framework/media/pixel_image.h"
#include "framework/media/texture_atlas.h"

namespace vmf {

namespace {

// Passed to FrameProfiler::Begin in DrawRegionCore, so whole images, regions and scaled regions
// that get past culling are timed under one name.
constexpr const char* kImageSection = "Draw.Image";

// Null guard of the image draws: returns true when there is nothing to draw, and the caller must
// then return before touching the image. The missing image is counted on each call, while the log
// line needs both Config::LogEnabled and NullImageLines.
bool LogNull(const rt::Ref<PixelImage>& image) {
  if (image) return false;
  missing_art::NoteNullImage();
  if (Config::LogEnabled && missing_art::NullImageLines()) Log::Print(DrawContext::kNullImageLog);
  // The note's text only while notes are kept: draws of empty slots come thousands a frame.
  if (missing_art::Enabled()) missing_art::Note("no image to draw");
  return true;
}

// One array shared by the calls that go through SetQuad. Its contents hold only until the next
// SetQuad, so a caller has to use them up before another quad is set.
rt::Array<float>& QuadPositions() {
  static rt::Array<float> a(12);
  return a;
}
// Scratch corners that EmitImageQuad overwrites for each quad, which spares an allocation per
// draw.
rt::Array<engine::Vector3>& QuadCorners() {
  static rt::Array<engine::Vector3> c(4);
  return c;
}
rt::Array<float>& QuadUvs() {
  static rt::Array<float> a(8);
  return a;
}
// Copied once from DrawContext::kQuadIndices into the array type DrawMesh takes, and never changed
// afterwards.
const rt::Array<int32_t>& QuadIndices() {
  static const rt::Array<int32_t> a = [] {
    rt::Array<int32_t> q(6);
    for (int32_t i = 0; i < 6; ++i) q[i] = DrawContext::kQuadIndices[static_cast<size_t>(i)];
    return q;
  }();
  return a;
}

// Fills the shared position and texture arrays in one corner order: left top, right top, right
// bottom, left bottom. Both lists must keep the same order, because the indices address a corner's
// position and its texture point together.
void SetQuad(float l, float t, float r, float b, float ul, float ut, float ur, float ub) {
  rt::Array<float>& p = QuadPositions();
  const float pos[12] = {l, t, 0, r, t, 0, r, b, 0, l, b, 0};
  for (int32_t i = 0; i < 12; ++i) p[i] = pos[i];
  rt::Array<float>& uv = QuadUvs();
  const float c[8] = {ul, ut, ur, ut, ur, ub, ul, ub};
  for (int32_t i = 0; i < 8; ++i) uv[i] = c[i];
}

// Composed of parts on a grid of cells; a keyed table replaces chosen regions instead.
bool IsGridTiled(const PixelImage& image) { return image.HasParts() && !image.IsKeyedTable(); }

// A pass that gives no colours draws in white; otherwise the first one colours the whole quad.
engine::Color PassColour(const rt::Array<engine::Color>& c) { return c.Length() > 0 ? c[0] : engine::Color::White(); }

// A grey copy of one region of an image.
class GreyEntry : public rt::Object {
  RT_CLASS("vmf.GreyEntry")

 public:
  // The image as the caller drew it, not the atlas page it may sit in. GreyCopy compares it by
  // identity.
  rt::Ref<PixelImage> source;
  rt::Ref<PixelImage> copy;
  // The rectangle as asked for, in whole texels of the texture read and before clamping, so the
  // same request finds its entry again even when the copy came out smaller.
  int32_t x = 0, y = 0, w = 0, h = 0;
};


// Cuts a source rectangle to the image (in its logical units) and the destination with it, so a
// region over the edge draws its part inside and never stretches or reads past it. A mirrored
// axis loses the cut part at the other end of the destination. False when nothing is left.
// Images composed of parts address their own cells and are left alone.
bool ClipSourceToImage(PixelImage& image, int32_t flags, int32_t& sx, int32_t& sy, int32_t& sw, int32_t& sh,
                       float& x, float& y, float& dw, float& dh) {
  if (image.HasParts()) return true;
  image.IsReady();
  const int32_t iw = image.GetLogicalWidth() >= 1 ? image.GetLogicalWidth() : image.GetWidth();
  const int32_t ih = image.GetLogicalHeight() >= 1 ? image.GetLogicalHeight() : image.GetHeight();
  if (iw <= 0 || ih <= 0) return true;  // size not known: the quad clamps to the texture
  // Source 10 long from -4, limit 8, drawn 20 long at 100: the scale is 2, lo is 0 and hi is 6, so
  // cutLow is 8 and cutHigh is 0. The destination becomes 12 long, at 108 when not mirrored and at
  // 100 when mirrored, and the source becomes 0 with length 6.
  auto axis = [](int32_t& s, int32_t& size, float& pos, float& length, int32_t limit, bool mirror) {
    if (size <= 0) return false;
    const float scale = length / static_cast<float>(size);
    // Worked in 64 bits, since s + size can pass the 32-bit range for a large region.
    const int64_t lo = std::max<int64_t>(s, 0), hi = std::min<int64_t>(static_cast<int64_t>(s) + size, limit);
    if (hi <= lo) return false;
    const float cutLow = static_cast<float>(lo - s) * scale, cutHigh = static_cast<float>(s + int64_t{size} - hi) * scale;
    pos += mirror ? cutHigh : cutLow;
    length -= cutLow + cutHigh;
    s = static_cast<int32_t>(lo);
    size = static_cast<int32_t>(hi - lo);
    return true;
  };
  // The y axis is left uncut when x has nothing left; the callers drop the draw on false, so the
  // half-updated values are not used.
  return axis(sx, sw, x, dw, iw, (flags & 1) != 0) && axis(sy, sh, y, dh, ih, (flags & 2) != 0);
}

}  // namespace

// Sorts an untyped reference: an image goes to the typed overload, which records the call itself,
// so it is not recorded twice. Any other object is recorded and draws nothing, and only a real
// null counts as a missing image.
void DrawContext::DrawImage(const rt::Ref<rt::Object>& image, float x, float y) {
  if (auto img = image.As<PixelImage>()) return DrawImage(img, x, y);
  if (Logging()) Record("DrawImage " + std::string(image ? "image" : "null") + " " + Num(x) + " " + Num(y));
  if (!image) LogNull(nullptr);
}

// Same sorting as the untyped DrawImage: the typed overload does its own recording and null
// handling, and an object that is not an image draws nothing.
void DrawContext::DrawRegion(const rt::Ref<rt::Object>& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh, float x,
                             float y) {
  if (auto img = image.As<PixelImage>()) return DrawRegion(img, sx, sy, sw, sh, x, y);
  if (Logging())
    Record("DrawRegion " + std::string(image ? "image" : "null") + " " + std::to_string(sx) + " " + std::to_string(sy) +
           " " + std::to_string(sw) + " " + std::to_string(sh) + " " + Num(x) + " " + Num(y));
  if (!image) LogNull(nullptr);
}

// The tag is read and converted only while LogImageTags is on; otherwise the fixed word keeps the
// record short.
std::string DrawContext::LoggedImageName(const rt::Ref<PixelImage>& image) {
  if (!image) return "null";
  return LogImageTags ? image->GetTag().ToUtf8() : "image";
}

void DrawContext::PrepareImage(const rt::Ref<PixelImage>& image) {
  if (image) image->IsReady();
}

// Draws the whole image at its natural size. A grid of cells needs one DrawRegionCore call per
// cell, because DrawParts handles just the cell in which a region starts; other images go through
// as a single region.
void DrawContext::DrawImage(const rt::Ref<PixelImage>& image, float x, float y) {
  if (Logging()) Record("DrawImage " + std::string(image ? "image" : "null") + " " + Num(x) + " " + Num(y));
  if (LogNull(image)) return;
  image->IsReady();
  // Raised for the nested drawing and lowered on the normal and the exception path alike, since a
  // missed decrement would stay in force for later draws.
  ++QuietDepth;
  try {
    if (IsGridTiled(*image)) {
      const int32_t tw = image->GetCellWidth(), th = image->GetCellHeight();
      for (int32_t r = 0; r < image->GetPartRows(); ++r)
        for (int32_t c = 0; c < image->GetPartColumns(); ++c)
          DrawRegionCore(image, c * tw, r * th, x + static_cast<float>(c * tw), y + static_cast<float>(r * th),
                         static_cast<float>(tw), static_cast<float>(th), static_cast<float>(tw),
                         static_cast<float>(th));
    } else {
      int32_t w = image->GetWidth(), h = image->GetHeight();
      int32_t lw = image->GetLogicalWidth(), lh = image->GetLogicalHeight();
      // For an image in an atlas the pixel size is that of its region, not of the page it shares
      // with others.
      if (image->GetInAtlas()) {
        const AtlasRegion& region = *image->AtlasRegionRef();
        w = region.width, h = region.height;
        const TextureAtlas* atlas = region.PeekAtlas();
        if (atlas && atlas->ImageRef())
          lw = atlas->ImageRef()->GetLogicalWidth(), lh = atlas->ImageRef()->GetLogicalHeight();
      }
      // The logical size is used when it is at least 1, otherwise the pixel size. Outside an
      // atlas, an image 200 pixels wide with logical width 100 is drawn 100 wide from a source of
      // 100, which DrawRegionQuad multiplies by 200 / 100 to reach all 200 texels.
      const float dw = lw >= 1 ? static_cast<float>(lw) : static_cast<float>(w);
      const float dh = lh >= 1 ? static_cast<float>(lh) : static_cast<float>(h);
      // The source is the whole image in logical units, which the quad turns back into pixels.
      DrawRegionCore(image, 0, 0, x, y, dw, dh, dw, dh, true);
    }
  } catch (...) {
    --QuietDepth;
    throw;
  }
  --QuietDepth;
}

// Draws a region at one destination unit per source unit. The call is recorded before clipping
// changes its arguments, so the record shows what was asked for.
void DrawContext::DrawRegion(const rt::Ref<PixelImage>& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh, float x,
                             float y) {
  if (Logging())
    RecordMade([&] {
      return "DrawRegion " + LoggedImageName(image) + " " + std::to_string(sx) + " " + std::to_string(sy) + " " +
             std::to_string(sw) + " " + std::to_string(sh) + " " + Num(x) + " " + Num(y);
    });
  if (LogNull(image)) return;
  float dw = static_cast<float>(sw), dh = static_cast<float>(sh);
  // ClipSourceToImage understands only the two mirror bits. From 4 upwards the region may be
  // turned, so its source axes no longer line up with the destination's; such a region is passed
  // on uncut and EmitImageQuad clamps its texels.
  if (Flags < 4 && !ClipSourceToImage(*image, Flags, sx, sy, sw, sh, x, y, dw, dh)) return;
  ++QuietDepth;
  try {
    DrawRegionCore(image, sx, sy, x, y, dw, dh, static_cast<float>(sw), static_cast<float>(sh));
  } catch (...) {
    --QuietDepth;
    throw;
  }
  --QuietDepth;
}

// As DrawRegion, but with a destination size of its own. Clipping shortens source and destination
// in proportion, so the scale of the part that remains does not change.
void DrawContext::DrawRegionScaled(const rt::Ref<PixelImage>& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                                   float x, float y, float dw, float dh) {
  if (Logging())
    Record("DrawRegionScaled " + LoggedImageName(image) + " " + std::to_string(sx) + " " +
           std::to_string(sy) + " " + std::to_string(sw) + " " + std::to_string(sh) + " " + Num(x) + " " + Num(y) +
           " " + Num(dw) + " " + Num(dh));
  if (LogNull(image)) return;
  if (Flags < 4 && !ClipSourceToImage(*image, Flags, sx, sy, sw, sh, x, y, dw, dh)) return;
  DrawRegionCore(image, sx, sy, x, y, dw, dh, static_cast<float>(sw), static_cast<float>(sh));
}

// Common path of the image and region draws: culls, crops, pushes the orientation matrix and hands
// over to DrawParts or DrawRegionQuad. Source sizes are floats because a crop can leave a fraction
// of a texel. The ready argument says that the caller has already called IsReady.
void DrawContext::DrawRegionCore(const rt::Ref<PixelImage>& image, int32_t isx, int32_t isy, float x, float y, float dw,
                                 float dh, float sw, float sh, bool ready) {
  if (!image) return;
  // CullRect is x, y, width and height, and can be compared with x and y directly only while no
  // transform is active. With a CullRect of 0, 0, 320, 240 an image at x = 320 is still drawn and
  // one at 321 is skipped.
  if (!CullEmpty && !HasTransform()) {
    // Edges included.
    const bool overlap = x <= CullRect[0] + CullRect[2] && x + dw >= CullRect[0] && y <= CullRect[1] + CullRect[3] &&
                         y + dh >= CullRect[1];
    if (!overlap) return;
  }
  // Whether a section was really opened is remembered, because EndIfOpen has to be told on both
  // ways out. Culled images return before this and are not timed.
  bool section = FrameProfiler::get_Active() && FrameProfiler::Begin(kImageSection);
  bool pushed = false;
  try {
    if (!ready) image->IsReady();
    float sx = static_cast<float>(isx), sy = static_cast<float>(isy);
    // A NaN position or size switches the crop off for that axis, so an image can be cropped on
    // one axis alone.
    bool cropX = !std::isnan(CropRect[0]) && !std::isnan(CropRect[2]);
    bool cropY = !std::isnan(CropRect[1]) && !std::isnan(CropRect[3]);
    if ((cropX || cropY) && image->IsKeyedTable()) {
      // Parts replace whole regions: a part of one cannot be cut out.
      if (!WarnedTiledCrop && Config::LogEnabled) Log::Print(kTiledCropWarning);
      // Set even when logging is off, so the warning is tied to the first such crop and not to the
      // first one that could be logged.
      WarnedTiledCrop = true;
      cropX = cropY = false;
    }
    bool empty = false;
    // One axis of the crop: the kept part of the destination and the matching source part,
    // mirrored inside the source when the axis is flipped.
    auto crop = [&](float& pos, float& size, float& s, float& ss, float c, float cs, bool mirror) {
      const float p0 = std::max(pos, c), p1 = std::min(pos + size, c + cs);
      // The source start is cut to a whole texel and the length below is measured from that start,
      // so the source end stays where it was: 2.5 to 10.5 becomes a start of 2 with length 8.5.
      const float ns = std::trunc(s + (p0 - pos) / size * ss);
      const float nss = (s + (p1 - pos) / size * ss) - ns;
      // Destination 16 long at 10, source 16 long from 0, crop 8 long from 12: ns is 2 and nss is
      // 8, so the plain source is 2 to 10. Mirrored, the start is 16 - 10 = 6, because the left
      // part of the destination shows the right part of the source.
      const float mirrored = std::trunc((s + ss + s) - (nss + ns));
      s = mirror ? mirrored : ns;
      ss = nss;
      pos = p0;
      size = p1 - p0;
      // No early return from here: the flag skips the drawing but still lets the profiler section
      // close below.
      if (size <= 0 || nss <= 0) empty = true;
    };
    if (cropX) crop(x, dw, sx, sw, CropRect[0], CropRect[2], (Flags & 1) != 0);
    if (cropY && !empty) crop(y, dh, sy, sh, CropRect[1], CropRect[3], (Flags & 2) != 0);
    if (!empty) {
      if (Flags == 4 || Flags == 5) {
        // Flags 4 and 5 both give the same quarter turn. The pivot is half the source size as left
        // by the crop, without x and y; DrawRegionQuad hands those to BeginOffset once a matrix
        // level is open.
        PushMatrix(Matrix3::SharedRotation(-90, sw * 0.5f, sh * 0.5f));
        // Set only after the push has succeeded, so a push that throws is not answered with a pop.
        pushed = true;
      } else if (Flags != 0) {
        // Bit 1 mirrors x and bit 2 mirrors y, so 3 mirrors both. Scaling by -1 about the middle
        // keeps the region in its own box: with a width of 16 the pivot is 8, and 0 lands on 16.
        PushMatrix(Matrix3::SharedScale((Flags & 1) ? -1.0f : 1.0f, (Flags & 2) ? -1.0f : 1.0f, sw * 0.5f, sh * 0.5f));
        pushed = true;
      }
      if (!image->HasParts()) {
        DrawRegionQuad(x, y, dw, dh, sx, sy, sw, sh, image, true);
      } else {
        DrawParts(image, x, y, dw, dh, sx, sy, sw, sh);
      }
    }
  } catch (...) {
    if (pushed) PopMatrix();
    FrameProfiler::EndIfOpen(section);
    throw;
  }
  if (pushed) PopMatrix();
  FrameProfiler::EndIfOpen(section);
}

// Draws one cell of a grid, or one replaced region of a keyed table. Each part is cut to the
// requested region, and its share of the destination is worked out from the region's scale before
// DrawRegionQuad draws it.
void DrawContext::DrawParts(const rt::Ref<PixelImage>& image, float x, float y, float dw, float dh, float sx, float sy,
                            float sw, float sh) {
  // The cell (or keyed row) holding the region and the origin of its parts.
  int32_t cell = -1, row = -1;
  int32_t baseX = 0, baseY = 0, tw = 0, th = 0;
  if (image->IsKeyedTable()) {
    // The table is searched with the whole rectangle, position and size, not just with its start.
    row = image->FindRow(static_cast<int32_t>(sx), static_cast<int32_t>(sy), static_cast<int32_t>(sw),
                         static_cast<int32_t>(sh));
    if (row < 0) return;  // a region the table does not replace draws nothing
    // The base is the region's own corner, so part offsets in a keyed row count from there.
    baseX = static_cast<int32_t>(sx), baseY = static_cast<int32_t>(sy);
  } else {
    tw = image->GetCellWidth(), th = image->GetCellHeight();
    if (image->GetLogicalWidth() >= 1) {
      // From logical units to grid pixels: 4 columns of 32 over a logical width of 64 give a
      // factor of 2, so a start of 32 becomes 64, which is column 2. Only the source changes; dw
      // and dh stay as asked.
      const float f = static_cast<float>(image->GetPartColumns() * tw) / static_cast<float>(image->GetLogicalWidth());
      sx = std::trunc(f * sx);
      sw = std::trunc(sw * f);
    }
    if (image->GetLogicalHeight() >= 1) {
      const float f = static_cast<float>(image->GetPartRows() * th) / static_cast<float>(image->GetLogicalHeight());
      sy = std::trunc(f * sy);
      sh = std::trunc(sh * f);
    }
    // The cell comes from the region's start alone, so a region reaching into the next cell still
    // gets only this cell's parts. A cell size of 0 selects index 0 instead of dividing. The
    // division truncates towards zero: -5 / 32 is 0, the first column.
    const int32_t c = tw == 0 ? 0 : static_cast<int32_t>(sx) / tw;
    const int32_t r = th == 0 ? 0 : static_cast<int32_t>(sy) / th;
    if (c < 0 || r < 0 || c >= image->GetPartColumns() || r >= image->GetPartRows()) return;
    cell = r * image->GetPartColumns() + c;
    baseX = c * tw, baseY = r * th;
  }
  // Written as a negation so that NaN is refused too; below, dw and dh are divided by these sizes.
  if (!(sw > 0 && sh > 0)) return;
  const rt::Array<rt::Ref<PixelImage>> images = image->GetPartImages();
  for (int32_t k = 0; k < image->GetPartsPerCell(); ++k) {
    const rt::Array<int32_t>* found =
        row >= 0 ? image->GetRowPart(row, k)
                 : image->GetCellPart(cell % image->GetPartColumns(), cell / image->GetPartColumns(), k);
    if (!found) continue;
    // In order: index of the part's image or -1 for this image, x and y inside the cell, x and y
    // of its source, width and height.
    const std::array<int32_t, 7> part = {(*found)[0], (*found)[1], (*found)[2], (*found)[3],
                                         (*found)[4], (*found)[5], (*found)[6]};
    rt::Ref<PixelImage> tile = image;
    if (part[0] != -1) {
      // A part naming an image the table was not given draws nothing.
      if (images.IsNull() || part[0] < 0 || part[0] >= images.Length() || !images[part[0]]) continue;
      tile = images[part[0]];
      tile->IsReady();
    }
    // A part 16 wide at 8 in its cell, for a region 32 wide from the cell's start drawn 64 wide:
    // ox is -8, so left moves by 16 and srcW falls to 24. That is 8 more than the part has, so
    // right moves back by 16 and srcW is 16. The part covers 32 units, the same scale of 2.
    float left = x, top = y, right = x + dw, bottom = y + dh;
    float ox = sx - static_cast<float>(baseX) - static_cast<float>(part[1]);
    float oy = sy - static_cast<float>(baseY) - static_cast<float>(part[2]);
    float srcW = sw, srcH = sh;
    // The order in this line matters: left and srcW both need the negative ox before it is set to
    // 0.
    if (ox < 0) left += dw / sw * -ox, srcW += ox, ox = 0;
    if (ox + srcW > static_cast<float>(part[5])) {
      right -= dw / sw * (ox + srcW - static_cast<float>(part[5]));
      srcW = static_cast<float>(part[5]) - ox;
    }
    if (oy < 0) top += dh / sh * -oy, srcH += oy, oy = 0;
    if (oy + srcH > static_cast<float>(part[6])) {
      bottom -= dh / sh * (oy + srcH - static_cast<float>(part[6]));
      srcH = static_cast<float>(part[6]) - oy;
    }
    // Parts that do not meet the region end here, since the cuts above leave them without source
    // or destination size.
    if (!(srcW > 0 && srcH > 0) || right <= left || bottom <= top) continue;
    const float qx = static_cast<float>(part[3]) + ox, qy = static_cast<float>(part[4]) + oy;
    if (!HasTransform()) {
      DrawRegionQuad(left, top, right - left, bottom - top, qx, qy, srcW, srcH, tile);
    } else {
      // Under a transform the quad keeps the region's x and y, which DrawRegionQuad passes to
      // BeginOffset, and the part's place inside the region goes into a matrix level of its own.
      // That level must be popped before the next part, or the shifts would add up.
      PushMatrix(Matrix3::SharedTranslation(left - x, top - y));
      try {
        DrawRegionQuad(x, y, right - left, bottom - top, qx, qy, srcW, srcH, tile);
      } catch (...) {
        PopMatrix();
        throw;
      }
      PopMatrix();
    }
  }
}

// Turns a source rectangle into texels of the texture that really holds the pixels, then emits the
// quad. The steps build on each other: logical units to pixels, then the shift into the atlas,
// then the grey copy, which starts again at 0, 0.
void DrawContext::DrawRegionQuad(float x, float y, float dw, float dh, float sx, float sy, float sw, float sh,
                                 const rt::Ref<PixelImage>& image, bool ready) {
  if (!ready) image->IsReady();
  // A grid-tiled image's parts are already in pixels of the part's image.
  if (!IsGridTiled(*image)) {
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
  }
  // Kept before the atlas shift, because the image's tasks are placed in the image's own pixels.
  const float taskX = sx, taskY = sy, taskW = sw, taskH = sh;
  // The image itself unless its pixels live elsewhere (an atlas, a grey copy); not copied, as
  // every draw passes here.
  rt::Ref<PixelImage> other;
  rt::Ref<TextureAtlas> own;  // holds the atlas while a grey copy is made
  const rt::Ref<PixelImage>* source = &image;
  if (image->GetInAtlas()) {
    const AtlasRegion& region = *image->AtlasRegionRef();
    // Not held: nothing the quad does drops an atlas (only the manager's steps do).
    const TextureAtlas* atlas = region.PeekAtlas();
    if (atlas && TintMode == 3) own = region.GetAtlas();
    if (atlas && atlas->ImageRef()) {
      // From here the rectangle is in atlas texels. Without an atlas image the source stays the
      // image itself and no shift is made.
      sx += static_cast<float>(region.x);
      sy += static_cast<float>(region.y);
      const rt::Ref<PixelImage>& atlasImage = atlas->ImageRef();
      // EmitImageQuad reads the opacity class from the texture's image. An atlas page is shared,
      // so the class of the image being drawn has to be written to it before each quad.
      atlasImage->SetOpacityClass(image->GetOpacityClass());
      source = &atlasImage;
    }
  }
  if (TintMode == 3) {
    // The lookup gets the rectangle already shifted into the atlas. The copy holds just that
    // region, so the source start returns to 0 afterwards.
    other = GreyCopy(image, *source, sx, sy, sw, sh);
    if (!other) return;
    source = &other;
    sx = sy = 0;
  }
  const rt::Ref<PixelImage>& texImage = *source;
  const rt::Ref<engine::Texture>& tex = texImage->TextureRef();
  if (!tex || tex->IsDestroyed()) return;
  // The texture is not held (no copy per draw): its size is read before the quad.
  const int32_t texWidth = tex->width(), texHeight = tex->height();
  const float ox = x, oy = y;
  const bool queuePushed = image->RenderQueueOffset != 0;
  // The image's own offset is added to the current one for this quad alone; both ways out must pop
  // it.
  if (queuePushed) SetRenderQueueOffset(QueueOffset + image->RenderQueueOffset);
  // Both answer at once without transform levels and folds (most draws).
  if (MatrixDepth >= 0 || OffsetLayerDepth > 0) BeginOffset(x, y);
  bool drawn = false;
  try {
    drawn = EmitImageQuad(texImage, tex, x, y, dw, dh, sx, sy, sw, sh);
  } catch (...) {
    EndOffset();
    if (queuePushed) PopRenderQueueOffset();
    throw;
  }
  if (OffsetDepth >= 1) EndOffset();
  if (queuePushed) PopRenderQueueOffset();
  if (!drawn) return;
  // Counted from the clamped rectangle that EmitImageQuad left in Scope, so the figure is source
  // texels and not the area covered on screen. TextureStamp makes a texture's full size count once
  // per frame, however many quads use it.
  if (Config::CountDraws) {
    const auto& c = Scope->clamped;
    ++Config::StatImageDraws;
    Config::StatDrawnPixels = Config::StatDrawnPixels + static_cast<int32_t>(c[2] * c[3]);
    if (texImage->TextureStamp != Config::DrawFrame) {
      texImage->TextureStamp = Config::DrawFrame;
      Config::StatUsedTexturePixels =
          Config::StatUsedTexturePixels + static_cast<int32_t>(static_cast<float>(texWidth) *
                                                               static_cast<float>(texHeight));
    }
  }
  // Tasks come after the image's own quad, with the position and source as they were before
  // BeginOffset and the atlas shift. A quad with nothing left to draw returned earlier and skips
  // them.
  if (image->GetTextTaskCount() > 0 || image->GetBalloonTaskCount() > 0)
    DrawImageTasks(image, ox, oy, dw, dh, taskX, taskY, taskW, taskH);
}

// Takes one of three ways: the engine's GUI drawing, the batches remembered from the last quad, or
// a full run through the passes. Scope keeps the texture, coordinates and batches between calls.
// Returns false when clamping leaves no source.
bool DrawContext::EmitImageQuad(const rt::Ref<PixelImage>& texImage, const rt::Ref<engine::Texture>& texture,
                                float x, float y, float dw, float dh, float sx, float sy, float sw, float sh) {
  BatchState& sc = *Scope;
  const engine::Texture& tex = *texture;
  const int32_t kind = texImage->GetOpacityClass();
  // Saved before the clamping below alters the values, so the next call is compared with what was
  // asked for and not with the clamped result.
  const std::array<float, 4> source = {sx, sy, sw, sh};
  // The passes do not depend on the source rectangle: a new region of the same texture in a clean
  // state keeps them and only works out its coordinates again.
  const bool sameTexture = !sc.dirty && sc.image.Get() == texImage.Get() && sc.texture == texture.Get();
  const bool sameImage = sameTexture && sc.Current().kind == kind;
  if (!sameImage || sc.source != source) {
    const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
    // Clamped to the texture; the destination stays as asked.
    if (sx < 0) sw += sx, sx = 0;
    if (sx + sw > tw) sw = tw - sx;
    if (sy < 0) sh += sy, sy = 0;
    if (sy + sh > th) sh = th - sy;
    if (sameTexture && !sameImage) {
      // Only the opacity class differs, as with two images of one atlas page, so the passes kept
      // for the other class remain usable. A new texture or a dirty state forgets them all.
      sc.SwitchKind(kind);
    } else if (!sameImage) {
      sc.image = texImage;
      sc.texture = texture.Get();
      sc.Current().kind = kind;
      // -1 marks that no batches are remembered; 0 would mean a finished run without passes.
      sc.Current().passCount = -1;
      sc.ForgetKinds();
    }
    sc.source = source;
    sc.clamped = {sx, sy, sw, sh};
    // Stored, so repeating an empty region returns false without new work. Its texCoords are then
    // left as they were, and the return below keeps them from being read.
    sc.valid = sw > 0 && sh > 0;
    if (sc.valid) {
      // Inset so that linear sampling never reaches the neighbouring texels; v grows upwards.
      const float left = sx + 0.005f, top = sy + 0.005f, right = sx + sw - 0.01f, bottom = sy + sh - 0.01f;
      const float uL = left / tw, uR = uL + (right - left) / tw;
      // For the top 32 rows of a texture 64 high, top is 0.005 and bottom 31.99, so vL is 32.01 /
      // 64 and vH is 63.995 / 64: the upper half of the image is the upper half of v.
      const float vL = (th - (bottom - top) - top) / th, vH = vL + (bottom - top) / th;
      sc.texCoords = {uL, vL, uR, vH};
    }
  }
  if (!sc.valid) return false;
  const float uL = sc.texCoords[0], vL = sc.texCoords[1], uR = sc.texCoords[2], vH = sc.texCoords[3];
  // Half of SeamMargin goes on each side, so neighbouring quads overlap slightly. The texture
  // coordinates are not widened with it.
  const float p = SeamMargin * 0.5f;
  const float l = x - p, t = y - p, r = x + dw + p, b = y + dh + p;
  // Tint mode 3 may pass because its grey is already in the copied pixels. Effects, masks, matrix
  // levels and translucency need the passes, and each of them rules this way out.
  if (IsImmediate() && Opaque && (TintMode == 0 || TintMode == 3) && !Effect && MatrixDepth == -1 && !MaskTesting &&
      !MaskWriting) {
    // Whole opaque quads of the immediate screen go to the engine's GUI drawing, past the passes.
    SyncGuiClip();
    if (Unobserved()) {
      // Its pixels alone: the quad counts as drawn.
      sc.dirty = false;
      return true;
    }
    // One rectangle is reused for all such quads and mapped in place, so its values hold only for
    // the draw that follows.
    static rt::Ref<EdgeRectF> dest = rt::New<EdgeRectF>();
    dest->Set(l, t, r, b);
    MapRectToGuiClip(dest, dest);
    engine::Gui::DrawTextureWithTexCoords(engine::Rect(dest->left, dest->top, dest->GetWidth(), dest->GetHeight()), tex,
                                          engine::Rect(uL, vL, uR - uL, vH - vL), kind != 0);
    if (Log::DrawTraceOn()) Log::TraceImageName(texImage, 1);
    sc.dirty = false;
    return true;
  }
  // ApplyClip's own first answers, without a call per quad.
  if (!MaskTesting && !MaskWriting && !(ClipApplied && AppliedClip->SameEdges(*ClipBounds))) ApplyClip();
  auto& corners = QuadCorners();
  const float xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
  const float origin = FlipOrigin();
  // Corners run left top, right top, right bottom, left bottom and are put through Transform here,
  // so batches receive finished positions. Subtracting from origin turns y upwards: with an origin
  // of 480, a y of 100 becomes 380.
  for (int i = 0; i < 4; ++i) {
    float px = xs[i], py = ys[i];
    Transform.MapPoint(px, py);
    corners[i] = engine::Vector3(px, origin - py, 0);
  }
  const bool batched = Batches();
  SpriteBatchSet* set = batched ? &GetRenderTarget() : nullptr;
  BatchState::KindPasses& cur = sc.Current();
  // The test for batched has to come first, as set is null without it. The remembered pointers
  // count only for the same set, the same stamp and the same queue offset.
  bool reuse = batched && cur.passCount >= 0 && cur.set == set && cur.setStamp == set->stamp &&
               cur.queueOffset == QueueOffset;
  // One released material is enough to give up the remembered batches and run all passes again.
  for (int32_t i = 0; reuse && i < cur.passCount; ++i)
    if (cur.batches[static_cast<size_t>(i)]->material->IsReleased()) reuse = false;
  if (reuse) {
    // A run from one texture and source rectangle in an unchanged state: the passes would give
    // the same batches and colours again.
    for (int32_t i = 0; i < cur.passCount; ++i) {
      SpriteMeshBatch& batch = *cur.batches[static_cast<size_t>(i)];
      batch.material->idle = 0;  // in use, as the look-up would have marked it
      batch.AddCornerQuad(corners, uL, vL, uR - uL, vH - vL, cur.colours[static_cast<size_t>(i)]);
    }
  } else {
    // Cleared before the run, so an exception halfway leaves no partly filled record for the next
    // quad to reuse.
    sc.Current().passCount = -1;
    auto passes = GetPassesForImage(texImage);
    for (int32_t i = 0; i < passes.Length(); ++i) {
      RenderScope& pass = *passes[i];
      // Each BeginImage needs its End, also when a material or a batch throws.
      const engine::Color colour = PassColour(pass.BeginImage());
      try {
        // A pass with its own material has it bound to this texture; otherwise a plain one is
        // looked up with the colour's alpha.
        auto material = pass.material ? Materials->Rebind(pass.material, texImage)
                                      : Materials->GetPlainMaterial(*this, texImage, false, -1, 0, 0, 0, colour.a);
        if (batched) {
          SpriteMeshBatch& batch = set->GetBatch(material);
          // Passes beyond kMaxPasses are still drawn but not remembered.
          if (i < BatchState::kMaxPasses) {
            sc.Current().batches[static_cast<size_t>(i)] = &batch;
            sc.Current().colours[static_cast<size_t>(i)] = colour;
          }
          batch.AddCornerQuad(corners, uL, vL, uR - uL, vH - vL, colour);
        } else {
          // The material has to be set before Begin, and each texture coordinate before its
          // vertex. The top corners take vH because v grows upwards.
          material->SetPass();
          engine::GL::Begin(engine::GL::QUADS);
          engine::GL::Color(colour);
          engine::GL::TexCoord2(uL, vH);
          engine::GL::Vertex3(corners[0].x, corners[0].y, corners[0].z);
          engine::GL::TexCoord2(uR, vH);
          engine::GL::Vertex3(corners[1].x, corners[1].y, corners[1].z);
          engine::GL::TexCoord2(uR, vL);
          engine::GL::Vertex3(corners[2].x, corners[2].y, corners[2].z);
          engine::GL::TexCoord2(uL, vL);
          engine::GL::Vertex3(corners[3].x, corners[3].y, corners[3].z);
          engine::GL::End();
          if (Log::DrawTraceOn()) Log::TraceImageName(texImage, 1);
        }
      } catch (...) {
        pass.End();
        throw;
      }
      pass.End();
    }
    // Recorded only when all passes fitted. With more, passCount stays -1 and the next quad runs
    // the passes again, since reusing a part of them would drop the rest.
    if (batched && passes.Length() <= BatchState::kMaxPasses) {
      sc.Current().passCount = passes.Length();
      sc.Current().set = set;
      sc.Current().setStamp = set->stamp;
      sc.Current().queueOffset = QueueOffset;
    }
  }
  sc.dirty = false;
  return true;
}

// Returns a grey copy of the region from the cache, or makes and caches one. A null result means
// there was nothing to read, and DrawRegionQuad then draws nothing.
rt::Ref<PixelImage> DrawContext::GreyCopy(const rt::Ref<PixelImage>& image, const rt::Ref<PixelImage>& texImage,
                                          float sx, float sy, float sw, float sh) {
  // The 0.1 makes up for rounding in the scaled values: 31.9999 becomes 32, while 31.5 still
  // becomes 31.
  const int32_t ix = static_cast<int32_t>(std::trunc(sx + 0.1f)), iy = static_cast<int32_t>(std::trunc(sy + 0.1f));
  const int32_t iw = static_cast<int32_t>(std::trunc(sw + 0.1f)), ih = static_cast<int32_t>(std::trunc(sh + 0.1f));
  for (auto it = GreyCache.begin(); it != GreyCache.end(); ++it) {
    auto e = it->As<GreyEntry>();
    if (!e || e->source != image || e->x != ix || e->y != iy || e->w != iw || e->h != ih) continue;
    // A copy that was released or moved into an atlas no longer has its pixels at 0, 0 of its own
    // texture, so it is replaced. The loop must stop after the erase, which invalidates the
    // iterator.
    if (!e->copy->GetInAtlas() && !e->copy->IsReleased()) return e->copy;
    GreyCache.erase(it);
    break;
  }
  if (iw <= 0 || ih <= 0 || !texImage->GetTexture()) return nullptr;
  // Clamped like the quad's source, so that a region over the edge reads inside the texture.
  const int32_t cx = std::max(ix, 0), cy = std::max(iy, 0);
  // From -2 with width 10 in an image 64 wide, cx is 0 and cw is 8, the part inside.
  const int32_t cw = std::min(ix + iw, texImage->GetWidth()) - cx, ch = std::min(iy + ih, texImage->GetHeight()) - cy;
  if (cw <= 0 || ch <= 0) return nullptr;
  rt::Array<int32_t> pixels = texImage->GetPixelsArgb(cx, cy, cw, ch, nullptr, 0);
  for (int32_t& v : pixels) {
    const uint32_t u = static_cast<uint32_t>(v);
    // The plain mean of the three channels, with alpha kept: 0xFF0A141E has 10, 20 and 30, so m is
    // 20 and the result is 0xFF141414.
    const uint32_t m = (((u >> 16) & 0xFF) + ((u >> 8) & 0xFF) + (u & 0xFF)) / 3;
    v = static_cast<int32_t>((u & 0xFF000000u) | m << 16 | m << 8 | m);
  }
  auto copy = PixelImage::CreateEmpty(cw, ch, 5, -1);
  copy->SetPixelsArgb(0, 0, cw, ch, pixels, 0);
  copy->SetExpiry(true, 20);
  copy->SetTag(image->GetTag() + kGreyTagSuffix);
  auto e = rt::New<GreyEntry>();
  e->source = image, e->copy = copy, e->x = ix, e->y = iy, e->w = iw, e->h = ih;
  GreyCache.push_back(e);
  ++GreyCopies;
  return copy;
}

// Fills w by h units at the origin of the current drawing space with texels starting at u, v. The
// source may run past the image, since Repeat starts it over: 200 texels of a 64 wide texture show
// it 3.125 times.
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

namespace vmf {

// The null test comes first because the size is read from the image for the call below.
void DrawContext::DrawImagePie(const rt::Ref<PixelImage>& image, float x, float y, float startAngle, float sweepAngle) {
  if (LogNull(image)) return;
  DrawRegionPie(image, 0, 0, image->GetWidth(), image->GetHeight(), x, y, startAngle, sweepAngle);
}

// Draws the slice of a region between two angles as a fan around its centre. The outline is made
// of the two points where the rays leave the rectangle and the corners between them. Angles are in
// degrees, with 0 to the right and growing counterclockwise on screen.
void DrawContext::DrawRegionPie(const rt::Ref<PixelImage>& image, int32_t isx, int32_t isy, int32_t isw, int32_t ish,
                                float x, float y, float startAngle, float sweepAngle) {
  if (LogNull(image)) return;
  image->IsReady();
  const float s = std::min(std::fabs(sweepAngle), 360.0f);
  if (s < 0.1f) return;
  // A negative sweep is turned into a positive one from its other end: start 90 with sweep -30
  // becomes 60 with span 30.
  float first = sweepAngle < 0 ? startAngle + sweepAngle : startAngle;
  while (first < 0) first += 360;
  // A full turn covers the whole region; both rays then start at the same point.
  const float span = s >= 360 ? 360.0f : std::fmod(s, 360.0f);
  const float sx = static_cast<float>(isx), sy = static_cast<float>(isy), sw = static_cast<float>(isw),
              sh = static_cast<float>(ish);
  const float m = SeamMargin * 0.5f;
  const float l = x - m, t = y - m, r = x + sw + m, b = y + sh + m;
  const float cx = x + sw / 2, cy = y + sh / 2, scx = sx + sw / 2 - 0.01f, scy = sy + sh / 2 - 0.01f;
  // Where the ray from the centre at the angle leaves the rectangle (x0, y0)-(x1, y1).
  auto leave = [](float ccx, float ccy, float x0, float y0, float x1, float y1, float deg, float& px, float& py) {
    // The sine is negated because y grows downwards here.
    const float c = std::cos(deg * 3.14159265358979f / 180.0f), sn = -std::sin(deg * 3.14159265358979f / 180.0f);
    // The distance along the ray to the nearest edge ahead. From (50, 50) in a square of 100 at 90
    // degrees the cosine is near 0 and its edges are skipped; the top edge gives 50, so the ray
    // leaves at (50, 0).
    float best = INFINITY;
    if (c > 1e-6f) best = std::min(best, (x1 - ccx) / c);
    if (c < -1e-6f) best = std::min(best, (x0 - ccx) / c);
    if (sn > 1e-6f) best = std::min(best, (y1 - ccy) / sn);
    if (sn < -1e-6f) best = std::min(best, (y0 - ccy) / sn);
    // A NaN angle fails all four tests above and ends here, so the slice is not drawn.
    if (!std::isfinite(best)) return false;
    px = ccx + c * best, py = ccy + sn * best;
    return px >= x0 - 0.5f && px <= x1 + 0.5f && py >= y0 - 0.5f && py <= y1 + 0.5f;
  };
  // Records of (x, y, angle, source x, source y): the two ray ends and the corners between them.
  static const rt::Array<rt::Array<float>> points = [] {
    // Six rows are enough: two ray ends and at most four corners. The table is shared between
    // calls, so just the first count rows belong to the current one.
    rt::Array<rt::Array<float>> table(6);
    for (int32_t i = 0; i < 6; ++i) table[i] = rt::Array<float>(5);
    return table;
  }();
  int32_t count = 0;
  for (float deg : {first, first + span}) {
    const rt::Array<float>& p = points[count];
    float px, py, pu, pv;
    // Destination and source are traced separately, because the seam margin can give them
    // different proportions.
    if (!leave(cx, cy, l, t, r, b, deg, px, py) || !leave(scx, scy, sx, sy, sx + sw, sy + sh, deg, pu, pv)) return;
    // Angles are stored relative to the first ray, so the ends are 0 and span and a slice across 0
    // degrees sorts without a special case.
    p[0] = px, p[1] = py, p[2] = count == 0 ? 0.0f : span, p[3] = pu, p[4] = pv;
    ++count;
  }
  const float corners[4][4] = {{l, t, sx, sy}, {r, t, sx + sw, sy}, {r, b, sx + sw, sy + sh}, {l, b, sx, sy + sh}};
  for (const auto& c : corners) {
    // The corner's angle from the first ray, brought into 0 to below 360. In a square with first 0
    // and span 90, the right top corner gives 45 and is kept, while the left top gives 135 and is
    // not.
    float a = std::atan2(-(c[1] - cy), c[0] - cx) * 180.0f / 3.14159265358979f - first;
    while (a < 0) a += 360;
    while (a >= 360) a -= 360;
    // Both ends are excluded, as a corner lying exactly on a ray is already there as that ray's
    // end.
    if (a <= 0 || a >= span) continue;
    const rt::Array<float>& p = points[count++];
    p[0] = c[0], p[1] = c[1], p[2] = a, p[3] = c[2], p[4] = c[3];
  }
  // Corners were added after both ends, but a fan needs its outline in angle order or its
  // triangles would cross.
  SortFanPoints(points, count);
  // The centre is point 0, followed by the outline. A quarter with one corner has n = 4 and two
  // triangles; a full turn has n = 7 and five, its first and last outline points meeting.
  const int32_t n = count + 1;
  rt::Array<float> pos(n * 3), uv(n * 2);
  rt::Array<int32_t> idx((n - 2) * 3);
  pos[0] = cx, pos[1] = cy, pos[2] = 0, uv[0] = scx, uv[1] = scy;
  for (int32_t i = 1; i < n; ++i) {
    const rt::Array<float>& p = points[i - 1];
    pos[3 * i] = p[0], pos[3 * i + 1] = p[1], pos[3 * i + 2] = 0;
    uv[2 * i] = p[3], uv[2 * i + 1] = p[4];
  }
  // Each triangle joins the centre to two neighbouring outline points, so the last one starts at n
  // - 2.
  for (int32_t i = 1; i < n - 1; ++i) idx[3 * (i - 1)] = 0, idx[3 * (i - 1) + 1] = i, idx[3 * (i - 1) + 2] = i + 1;
  rt::Ref<PixelImage> texImage = image;
  if (image->GetInAtlas()) {
    const auto region = image->GetAtlasRegion();
    // The texture points move into the atlas by the region's corner, centre included. Without an
    // atlas image they stay as they are and the image itself is drawn.
    if (auto atlas = region->GetAtlas(); atlas && atlas->GetImage()) {
      texImage = atlas->GetImage();
      for (int32_t i = 0; i < n; ++i)
        uv[2 * i] += static_cast<float>(region->x), uv[2 * i + 1] += static_cast<float>(region->y);
    }
  }
  DrawMesh(texImage, pos, uv, nullptr, idx, nullptr);
}

}  // namespace vmf
