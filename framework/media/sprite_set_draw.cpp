// Sprite-set drawing: pieces, frames, anchored and current-frame draws, and depth regions.
#include <cmath>
#include <cstdio>
#include <string>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/draw/missing_art.h"
#include "framework/draw/draw_context.h"
#include "framework/draw/matrix3.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"
#include "runtime/scope_exit.h"

namespace vmf {

using namespace key_field;

namespace {

// The set holds its pack weakly, so a draw first turns that into a strong reference. The caller
// keeps the result in a local until it returns, because the override map is passed down as a bare
// pointer into the pack.
rt::Ref<SpritePack> RequirePack(const rt::WeakRef<SpritePack>& weak) {
  rt::Ref<SpritePack> pack = weak.Lock();
  if (!pack) rt::ThrowNullReference();
  return pack;
}

// %g keeps six significant digits and drops trailing zeros, so 3.0 is logged as "3" and 12.5 as
// "12.5".
std::string Coordinate(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

void SpriteSet::NoteDraw(const rt::Ref<DrawContext>& g, const std::string& what, float x, float y) const {
  // Nothing is logged without a recording or a recorder, nor while an outer draw has raised
  // QuietDepth. This keeps one line per sprite-level draw.
  if ((!g->Recording && !g->Recorder) || g->QuietDepth > 0) return;
  g->Note("sprite " + (LogIndex >= 0 ? std::to_string(LogIndex) : name_.Debug()) + " " + what + " at " + Coordinate(x) +
          "," + Coordinate(y));
}

rt::Ref<PixelImage> SpriteSet::LookupImage(const rt::Array<rt::Ref<PixelImage>>& images, int32_t index) const {
  // Negative kinds are not image indices, so they return before the array is looked at; the null
  // check applies only to real indices.
  if (index < 0) return nullptr;
  if (images.IsNull()) rt::ThrowNullReference();
  if (index < images.Length()) return images[index];
  if (Config::LogEnabled)
    Log::Print(name_ + rt::String(kImageIndexLog) + rt::String::FromUtf8(std::to_string(index)) +
               rt::String(kImageIndexLogTail) + rt::String::FromUtf8(std::to_string(images.Length())));
  return nullptr;
}

// Draws one key record. A null record, or a negative kind other than -2, -3 and -4, draws nothing,
// so DrawParts can pass a whole frame's layer list through without filtering it.
void SpriteSet::DrawPiece(const rt::Ref<DrawContext>& g, const rt::Array<rt::Ref<PixelImage>>& images,
                          const ImageOverrides* overrides, const SpriteKeyRecord* rp, float x, float y) {
  if (!rp) return;
  const SpriteKeyRecord& r = *rp;
  const float px = offset_[0] + static_cast<float>(r[kX]);
  const float py = offset_[1] + static_cast<float>(r[kY]);
  // With a transform in force the piece's offset goes into the matrix and x, y stay as they came.
  // Otherwise the offset is added to x, y directly. Doing both would move the piece twice.
  if (g->HasTransform()) {
    g->PushMatrix(Matrix3::SharedTranslation(px, py));
  } else {
    x += px;
    y += py;
  }
  bool pushed = false;
  if (r[kBlend] != 0) {
    int32_t alpha = static_cast<int32_t>(static_cast<uint32_t>(r[kColour]) >> 24);
    // The key's alpha is scaled by the context's own alpha while blend mode 0 is set. With a
    // colour of 0x80FFFFFF and BlendA 128, the alpha is 128 * 128 / 255 = 64, and blend 1 then
    // pushes 64 and 191.
    if (g->BlendMode == 0 && g->BlendA != 255) alpha = g->BlendA * alpha / 255;
    switch (r[kBlend]) {
      case 1:
        g->PushBlend(1, alpha, 255 - alpha), pushed = true;
        break;
      case 2:
        g->PushBlend(1, alpha, 255), pushed = true;
        break;
      case 3:
        g->PushBlend(2, alpha, 255), pushed = true;
        break;
      default:
        break;
    }
  }
  // The pushed states come off again even when a draw fails.
  rt::OnExit pop([&] {
    if (pushed) g->PopBlend();
    if (g->HasTransform()) g->PopMatrix();
  });
  const int32_t kind = r[kKind];
  if (kind >= 0) {
    // The two flips pack into flag bits: horizontal 1, vertical 2, both 3. They are set back to 0
    // after the draw, not to an earlier value, so flags a caller set beforehand do not outlast a
    // flipped piece.
    const int32_t flip = r[kHFlip] + 2 * r[kVFlip];
    if (flip != 0) g->SetFlags(flip);
    rt::OnExit clearFlags([&] {
      if (flip != 0) g->SetFlags(0);
    });
    rt::Ref<PixelImage> image;
    if (overrides) {
      // An override replaces the pack image only when its entry holds an image; a null entry falls
      // back to the normal lookup.
      auto it = overrides->find(kind);
      if (it != overrides->end() && it->second) image = it->second;
    }
    if (!image) image = LookupImage(images, kind);
    g->DrawRegion(image, r[kSx], r[kSy], r[kW], r[kH], x, y);
  } else if (kind == -2 || kind == -3 || kind == -4) {
    // Shapes take only red, green and blue from the key's colour. Its top byte acts solely through
    // the blend pushed above, and only if the key has a blend.
    const int32_t c = r[kColour];
    g->SetColor(DrawContext::PackRgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    if (kind == -2)
      g->FillRect(x, y, static_cast<float>(r[kW]), static_cast<float>(r[kH]));
    else if (kind == -3)
      g->DrawRect(x, y, static_cast<float>(r[kW]), static_cast<float>(r[kH]));
    else
      g->DrawLine(x, y, x + static_cast<float>(r[kW]), y + static_cast<float>(r[kH]), 1.0f);
  }
}

void SpriteSet::DrawParts(const rt::Ref<DrawContext>& g, const rt::Array<rt::Ref<PixelImage>>& images,
                          const ImageOverrides* overrides, int32_t id, int32_t layer, float x, float y) {
  if (layer == -1) {
    // These records are scratch buffers of the set, so nothing inside the loop may look up another
    // frame's layers. Drawing runs in layer order, later layers over earlier ones.
    const std::vector<SpriteKeyRecord*>& records = GetFrameLayers(id);
    for (size_t i = 0; i < records.size(); ++i) DrawPiece(g, images, overrides, records[i], x, y);
    return;
  }
  const SpriteKeyRecord* key = GetLayerKey(id, layer);
  // A whole frame skips the layers without a key there; a part asked for by its layer is missing.
  if (!key && missing_art::Enabled())
    missing_art::Note((name_.IsNull() ? std::string(kDefaultName) : name_.ToUtf8()) + ": no key on layer " +
                      std::to_string(layer) + " at frame " + std::to_string(id));
  DrawPiece(g, images, overrides, key, x, y);
}

// Wraps the frame number into the loop while keeping the mirroring part of the id. In a set of 8
// frames, 10019 becomes 10000 + 19 % 8 = 10003. A set without frames returns the id as it is,
// which avoids a division by zero.
int32_t SpriteSet::ReduceToLoop(int32_t id) const {
  if (frameCount_ == 0) return id;
  return (id / 10000) * 10000 + (id % 10000) % frameCount_;
}

void SpriteSet::Draw(const rt::Ref<DrawContext>& g, int32_t id, int32_t layer, float x, float y, int32_t argb) {
  // -1 is opaque white, which changes nothing when multiplied, so no filter is pushed for it.
  if (argb == -1) return DrawFrame(g, id, layer, x, y);
  g->PushColorFilter(2, argb);
  rt::OnExit pop([&] { g->PopColorFilter(); });
  DrawFrame(g, id, layer, x, y);
}

void SpriteSet::DrawFrame(const rt::Ref<DrawContext>& g, int32_t id, int32_t layer, float x, float y) {
  rt::Ref<SpritePack> pack = RequirePack(pack_);
  // The note must come before QuietDepth is raised, or NoteDraw would suppress it. The outer test
  // spares building the text when nobody records.
  if (g->Recording || g->Recorder) NoteDraw(g, "frame " + std::to_string(id) + " part " + std::to_string(layer), x, y);
  ++g->QuietDepth;
  rt::OnExit loud([&] { --g->QuietDepth; });
  DrawParts(g, pack->get_Images(), &pack->GetOverrides(), ReduceToLoop(id), layer, x, y);
}

void SpriteSet::DrawCurrent(const rt::Ref<DrawContext>& g, const rt::Array<rt::Ref<PixelImage>>& images, int32_t layer,
                            float x, float y, const ImageOverrides* overrides) {
  RegisterForAdvance();
  // The current frame is used as it stands, without ReduceToLoop, and the images come from the
  // caller, so this draw needs no pack.
  DrawParts(g, images, overrides, currentFrame_, layer, x, y);
}

void SpriteSet::DrawDefault(const rt::Ref<DrawContext>& g, float x, float y) {
  RegisterForAdvance();
  rt::Ref<SpritePack> pack = RequirePack(pack_);
  if (g->Recording || g->Recorder) NoteDraw(g, "frame " + std::to_string(currentFrame_), x, y);
  ++g->QuietDepth;
  rt::OnExit loud([&] { --g->QuietDepth; });
  DrawParts(g, pack->get_Images(), &pack->GetOverrides(), currentFrame_, -1, x, y);
}

// Measures the anchor against the frame's box instead of the sprite's origin. On an axis with
// anchor bits (0x07 across, 0x70 down) the box's start is taken off first: with a left edge of -5
// and bx 0, bx becomes 5, which puts that edge on the draw position. An axis without bits skips
// this step.
const rt::Array<float>& SpriteSet::GetAnchorOffset(int32_t id, int32_t anchor, float bx, float by) const {
  const std::array<int16_t, 4>& rect = GetFrameRect(id);
  if ((anchor & 0x07) != 0) bx -= static_cast<float>(rect[0]);
  if ((anchor & 0x70) != 0) by -= static_cast<float>(rect[1]);
  return DrawContext::ApplyAnchorF(anchor, bx, by, static_cast<float>(rect[2]), static_cast<float>(rect[3]));
}

void SpriteSet::DrawAnchored(const rt::Ref<DrawContext>& g, int32_t id, int32_t layer, int32_t anchor, float x,
                             float y) {
  const int32_t reduced = ReduceToLoop(id);
  const rt::Array<float>& offset = GetAnchorOffset(reduced, anchor, 0, 0);
  // The offset travels through the shared offset_ field, which DrawPiece adds to each piece. The
  // guard follows at once, so a missing pack or a failed draw cannot leave it behind for the next
  // draw. It resets to zero, so an offset set by a caller is lost here.
  SetOffset(offset[0], offset[1]);
  rt::OnExit reset([&] { ResetOffset(); });
  rt::Ref<SpritePack> pack = RequirePack(pack_);
  DrawParts(g, pack->get_Images(), &pack->GetOverrides(), reduced, layer, x, y);
}

void SpriteSet::DrawCurrentAnchored(const rt::Ref<DrawContext>& g, int32_t anchor, float x, float y) {
  RegisterForAdvance();
  const rt::Array<float>& offset = GetAnchorOffset(currentFrame_, anchor, 0, 0);
  SetOffset(offset[0], offset[1]);
  rt::OnExit reset([&] { ResetOffset(); });
  RegisterForAdvance();
  rt::Ref<SpritePack> pack = RequirePack(pack_);
  DrawParts(g, pack->get_Images(), &pack->GetOverrides(), currentFrame_, -1, x, y);
}

// ---- depth regions

void SpriteRegion::BuildLines(const SpriteKeyRecord& r, int32_t scale) {
  // A key can hold two vectors from the same point x, y: one in sx, sy and one in w, h. Each
  // nonzero vector gives four numbers, its start and end. Only the y values are scaled: x 10, y 5,
  // w 20, h 4 at scale 2 gives 10, 10, 30, 18.
  const bool v1 = r[kSx] != 0 || r[kSy] != 0;
  const bool v2 = r[kW] != 0 || r[kH] != 0;
  const int32_t length = (!v1 || !v2) ? 4 : 8;
  if (Points.IsNull() || Points.Length() != length) Points = rt::Array<int32_t>(length);
  int32_t at = 0;
  if (v1) {
    Points[0] = r[kX], Points[1] = r[kY], Points[2] = r[kX] + r[kSx], Points[3] = r[kY] + r[kSy];
    at = 4;
  }
  if (v2) {
    Points[at] = r[kX], Points[at + 1] = r[kY], Points[at + 2] = r[kX] + r[kW], Points[at + 3] = r[kY] + r[kH];
  }
  for (int32_t i = 1; i < length; i += 2) Points[i] = rt::MulWrap(Points[i], scale);
}

// Packs four values into 16 bits each, x topmost. GetScreenRect reads them back as signed, so -3
// is stored as 0xFFFD and returns as -3. Values outside -32768 to 32767 do not survive the trip.
void SpriteRegion::SetRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  auto field = [](int32_t v) { return static_cast<uint64_t>(static_cast<uint32_t>(v) & 0xFFFFu); };
  Rect = static_cast<int64_t>(field(x) << 48 | field(y) << 32 | field(w) << 16 | field(h));
}

rt::Array<int32_t> SpriteRegion::GetScreenRect(int32_t dx, int32_t dy) const {
  const uint64_t u = static_cast<uint64_t>(Rect);
  int32_t x = static_cast<int16_t>(u >> 48), y = static_cast<int16_t>(u >> 32);
  const int32_t w = static_cast<int16_t>(u >> 16), h = static_cast<int16_t>(u);
  rt::Ref<SpriteSet> owner = Owner.Lock();
  // Mirroring follows the set's flags, not the frame id, and is left out once the owning set is
  // gone. The division drops an odd pixel: widths 20 and 21 both turn x -5 into -20 + 5 = -15.
  if (owner && owner->IsMirrored()) x = (-w / 2) * 2 - x;
  if (owner && owner->IsFlipped()) y = (-h / 2) * 2 - y;
  return rt::Array<int32_t>({x + dx, y + dy, w, h});
}

rt::Array<rt::Ref<SpriteRegion>> SpriteSet::GetRegions(int32_t id, int32_t a, int32_t unit, int32_t marker) {
  if (unit == 2147483647) unit = defaultDepthUnit_;
  // The mirroring part of the id is dropped, so a frame and its mirrored id share one cache slot.
  // A negative id leaves a negative remainder and is turned away here along with frames past the
  // end.
  const int32_t f = id % 10000;
  if (f < 0 || f >= frameCount_) return nullptr;
  if (regionCache_.size() != static_cast<size_t>(frameCount_)) regionCache_.resize(static_cast<size_t>(frameCount_));
  rt::Array<rt::Ref<SpriteRegion>>& cached = regionCache_[static_cast<size_t>(f)];
  if (!cached.IsNull()) {
    if (cached.Length() == 0 || cached[0]->Scale == a) return cached;
    // A different scale rewrites the cached regions in place, so region objects handed out earlier
    // change as well.
    for (const rt::Ref<SpriteRegion>& region : cached) {
      const int32_t base = region->Scale == 0 ? 0 : rt::DivOrZero(region->Depth, region->Scale);
      region->Depth = rt::MulWrap(base, a);
      region->Scale = a;
    }
    return cached;
  }
  const std::vector<SpriteKeyRecord*>& records = GetPartCache(f);
  const int32_t layers = static_cast<int32_t>(records.size());
  rt::Ref<SpriteSet> self = SelfRef();
  std::vector<rt::Ref<SpriteRegion>> out;
  auto fresh = [&] {
    auto r = rt::New<SpriteRegion>(self);
    r->Depth = rt::MulWrap(unit, a);
    r->Scale = a;
    r->UnitDepth = true;
    return r;
  };
  rt::Ref<SpriteRegion> current = fresh();
  int32_t c = 0;
  // c is the first layer of the open region. The loop runs one step past the last layer to close
  // the final region. Kinds -1, 5, -2, -9, 7 give two regions: layers 1 to 2, then layer 4. The
  // marker layer belongs to neither.
  for (int32_t i = 0; i <= layers; ++i) {
    SpriteKeyRecord* rec = i < layers ? records[static_cast<size_t>(i)] : nullptr;
    const int32_t e = rec ? (*rec)[kKind] : -1;
    if (e == -9 || e == -8 || i == layers) {
      // Two markers in a row leave no layers between them, so the pending region is dropped
      // together with its depth.
      if (i - c >= 1) {
        current->FirstLayer = c;
        current->LayerCount = i - c;
        bool any = false;
        int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (int32_t j = c; j < i; ++j) {
          SpriteKeyRecord* p = records[static_cast<size_t>(j)];
          if (!p) continue;
          const int32_t k = (*p)[kKind];
          if (!(k >= 0 || k == -2 || k == -3 || k == -4)) continue;
          const int32_t x0 = (*p)[kX], y0 = (*p)[kY], x1 = x0 + (*p)[kW], y1 = y0 + (*p)[kH];
          if (!any) {
            minX = x0, minY = y0, maxX = x1, maxY = y1, any = true;
          } else {
            minX = std::min(minX, x0), minY = std::min(minY, y0), maxX = std::max(maxX, x1), maxY = std::max(maxY, y1);
          }
        }
        // The size is one more than the distance between the edges: a piece at x 2 with width 10
        // has edges 2 and 12 and gives width 11. A region without a drawable piece keeps an
        // all-zero rectangle.
        if (any) current->SetRect(minX, minY, maxX - minX + 1, maxY - minY + 1);
        out.push_back(current);
      }
      if (e == -8) {
        current = fresh();
        current->BuildLines(*rec, a);
        if (!current->Points.IsNull()) {
          int32_t depth = current->Points[0];
          for (int32_t p = 2; p < current->Points.Length(); p += 2) depth = std::min(depth, current->Points[p]);
          current->Depth = depth;
        }
        c = i + 1;
      } else if (e == -9) {
        current = rt::New<SpriteRegion>(self);
        // A marker one row high gives its depth through y, a taller one through its height. With
        // scale 2 and unit 5, a height of 12 gives depth 24, but if 12 is also the marker value
        // the unit depth 10 is used.
        const int32_t m = (*rec)[kH] == 1 ? (*rec)[kY] : (*rec)[kH];
        current->UnitDepth = m == marker;
        current->Depth = current->UnitDepth ? rt::MulWrap(unit, a) : rt::MulWrap(a, m);
        // The anchor is the middle of the marker's bottom row: x -8 with width 16 gives 0, and y
        // -11 with height 12 gives 0. Regions not opened by such a marker keep anchor 0, 0.
        current->AnchorX = (*rec)[kX] + (*rec)[kW] / 2;
        current->AnchorY = (*rec)[kY] + (*rec)[kH] - 1;
        current->Scale = a;
        c = i + 1;
      }
    } else if (i == c && e < 0 && e != -2 && e != -3 && e != -4) {
      // Layers without a piece at the start of a region are stepped over by moving the start. Once
      // a region has begun, such layers stay in its count and simply draw nothing.
      c = i + 1;
    }
  }
  cached = rt::Array<rt::Ref<SpriteRegion>>::FromVector(out);
  return cached;
}

void SpriteSet::DrawByRegions(const rt::Ref<DrawContext>& g, float x, float y, float z, int32_t id, bool anchored,
                              int32_t anchor, float d, bool depthGiven) {
  // Frame ids are not wrapped into the loop here as DrawFrame does: frame 12 of an 8-frame set
  // finds no regions.
  rt::Array<rt::Ref<SpriteRegion>> regions = GetRegions(id, 1);
  if (regions.IsNull()) return;  // a frame outside the set has no regions and draws nothing
  float o = 0;
  // The shift makes a region anchored at 0, 0 land exactly on the given depth, with the others
  // placed relative to it. If the function returns y, then at y 40 with depth 100 the shift is 60,
  // and a region with AnchorY -6 gets 60 + 34 = 94.
  if (DepthFunction) o = depthGiven ? d - DepthFunction(x, y) : 0;
  for (const rt::Ref<SpriteRegion>& region : regions) {
    const float depth = DepthFunction ? o + DepthFunction(x + static_cast<float>(region->AnchorX),
                                                          y + static_cast<float>(region->AnchorY))
                                      : d + static_cast<float>(region->Depth);
    g->SetDepth(depth);
    // z only raises the picture; the depth above was worked out from the unraised y. Anchored
    // layers all take their offset from the same whole-frame box, so the regions still line up
    // with each other.
    for (int32_t j = 0; j < region->LayerCount; ++j) {
      if (anchored)
        DrawAnchored(g, id, region->FirstLayer + j, anchor, x, y - z);
      else
        DrawFrame(g, id, region->FirstLayer + j, x, y - z);
    }
  }
}

void SpriteSet::DrawLayered(const rt::Ref<DrawContext>& g, float x, float y, float z, int32_t id, int32_t layer,
                            float depth) {
  if (layer != -1) {
    g->SetDepth(depth);
    DrawFrame(g, id, layer, x, y - z);
    return;
  }
  // NaN compares unequal to everything, itself included, so it needs isnan. Without a given depth,
  // y takes its place as the base for the region depths.
  const bool given = !std::isnan(depth);
  DrawByRegions(g, x, y, z, id, false, 0, given ? depth : y, given);
}

void SpriteSet::DrawLayered(const rt::Ref<DrawContext>& g, float x, float y, int32_t id) {
  DrawLayered(g, x, y, 0, id, -1, std::nanf(""));
}

void SpriteSet::DrawRegionLayers(const rt::Ref<DrawContext>& g, float x, float y, float z, int32_t id,
                                 const rt::Ref<SpriteRegion>& region, float d) {
  // Without a depth function the region's stored depth counts, at whatever scale the last
  // GetRegions call for that frame left it.
  const float depth =
      DepthFunction ? DepthFunction(x + static_cast<float>(region->AnchorX), y + static_cast<float>(region->AnchorY))
                    : static_cast<float>(region->Depth) + d;
  g->SetDepth(depth);
  for (int32_t j = 0; j < region->LayerCount; ++j) DrawFrame(g, id, region->FirstLayer + j, x, y - z);
}

void SpriteSet::DrawCurrentLayered(const rt::Ref<DrawContext>& g, float x, float y, float z, int32_t anchor,
                                   float depth) {
  RegisterForAdvance();
  // The depth counts as given here, with no NaN test as in DrawLayered, so callers must pass a
  // real number.
  DrawByRegions(g, x, y, z, currentFrame_, true, anchor, depth, true);
}

void SpriteSet::DrawLayeredAnchored(const rt::Ref<DrawContext>& g, float x, float y, float z, int32_t id,
                                    int32_t anchor, float depth) {
  DrawByRegions(g, x, y, z, id, true, anchor, depth, true);
}

void SpriteSet::DrawLayeredAnchoredLayer(const rt::Ref<DrawContext>& g, float x, float y, float z, int32_t id,
                                         int32_t layer, int32_t anchor, float depth) {
  // Layer -1 means the whole frame, split into regions with a depth each; a single layer takes the
  // given depth unchanged.
  if (layer == -1) return DrawLayeredAnchored(g, x, y, z, id, anchor, depth);
  g->SetDepth(depth);
  DrawAnchored(g, id, layer, anchor, x, y - z);
}

}  // namespace vmf
