// Drawing through a sprite pack, the image memory passes and the save-slot archive cache.
#include <cmath>
#include <string>

#include "framework/draw/draw_context.h"
#include "framework/media/sprite_pack.h"
#include "framework/storage/save_slot_store.h"
#include "runtime/scope_exit.h"

namespace vmf {

namespace {

// One cached archive together with the packed slot pair that it was loaded for.
struct SlotArchive {
  int64_t key;
  rt::Ref<ResourceArchive> archive;
};
// The list is built on first use and shared by every pack. GetSlotArchive fills it and
// CloseSlotArchives empties it.
std::vector<SlotArchive>& SlotArchives() {
  static std::vector<SlotArchive> list;
  return list;
}

// The second slot number takes the high 32 bits and the first the low 32. Casting the first to
// unsigned keeps the sign bits of a negative value out of the other half: (3, 1) gives 4294967299,
// and (-1, 0) gives 0xFFFFFFFF rather than -1.
int64_t SlotKey(int32_t a, int32_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(b)) << 32 | static_cast<uint32_t>(a));
}

}  // namespace

// A loop length of 0 leaves the frame as it is and -1 pins it to frame 0. Otherwise the frame
// wraps by remainder, so frame 7 with a loop of 5 draws frame 2. Both special values have to be
// tested before the division.
int32_t SpritePack::ReduceFrame(int32_t frame, int32_t loopLength) {
  if (loopLength == 0) return frame;
  if (loopLength == -1) return 0;
  return frame % loopLength;
}

void SpritePack::DrawSprite(const rt::Ref<DrawContext>& g, int32_t set, float x, float y) {
  rt::Ref<SpriteSet> s = sets_[set];
  // Registering comes first because it may send the animation counter back to 0, and the note and
  // the draw below must both see the frame that results.
  s->RegisterForAdvance();
  if (g->Recording || g->Recorder) s->NoteDraw(g, "frame " + std::to_string(s->GetCurrentFrame()), x, y);
  ++g->QuietDepth;
  // The depth is raised just for DrawParts and lowered by the exit guard, so an exception in the
  // draw cannot leave the context quiet.
  rt::OnExit loud([&] { --g->QuietDepth; });
  s->DrawParts(g, images_, &overrides_, s->GetCurrentFrame(), -1, x, y);
}

void SpritePack::DrawSpriteFrame(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, float x, float y) {
  DrawSpriteLayer(g, set, frame, -1, x, y);
}

void SpritePack::DrawSpriteLayer(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, int32_t layer, float x,
                                 float y) {
  rt::Ref<SpriteSet> s = sets_[set];
  s->DrawParts(g, images_, &overrides_, ReduceFrame(frame, s->GetLoopLength()), layer, x, y);
}

void SpritePack::DrawSpriteLayerAtDepth(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, int32_t layer,
                                        float x, float y, float depth) {
  // The depth stays on the context after the call; nothing here puts the earlier value back.
  g->SetDepth(depth);
  DrawSpriteLayer(g, set, frame, layer, x, y);
}

// The box's own origin is taken off the point before anchoring, so a box at (-8, -16) with x and y
// of 0 passes on 8 and 16. The frame is not wrapped here, and GetFrameRect throws for one outside
// the set, so callers wrap it first.
const rt::Array<float>& SpritePack::GetAnchorOffset(int32_t set, int32_t frame, int32_t anchor, float x, float y) {
  const std::array<int16_t, 4>& rect = sets_[set]->GetFrameRect(frame);
  return DrawContext::ApplyAnchorF(anchor, x - static_cast<float>(rect[0]), y - static_cast<float>(rect[1]),
                                   static_cast<float>(rect[2]), static_cast<float>(rect[3]));
}

void SpritePack::DrawSpriteLayerAnchored(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, int32_t layer,
                                         int32_t anchor, float x, float y) {
  rt::Ref<SpriteSet> s = sets_[set];
  // Wrapped once up front so that the anchor is measured on the very frame that is drawn.
  const int32_t f = ReduceFrame(frame, s->GetLoopLength());
  const rt::Array<float>& offset = GetAnchorOffset(set, f, anchor, 0, 0);
  s->SetOffset(offset[0], offset[1]);
  // The offset is stored on the set itself, which other draws share, so it has to be cleared even
  // when DrawParts throws.
  rt::OnExit reset([&] { s->ResetOffset(); });
  s->DrawParts(g, images_, &overrides_, f, layer, x, y);
}

void SpritePack::DrawSpriteFrameAnchored(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, int32_t anchor,
                                         float x, float y) {
  DrawSpriteLayerAnchored(g, set, frame, -1, anchor, x, y);
}

void SpritePack::DrawSpriteAnchored(const rt::Ref<DrawContext>& g, int32_t set, int32_t anchor, float x, float y) {
  rt::Ref<SpriteSet> s = sets_[set];
  // This may restart the counter, so it must run before GetCurrentFrame is read.
  s->RegisterForAdvance();
  DrawSpriteLayerAnchored(g, set, s->GetCurrentFrame(), -1, anchor, x, y);
}

void SpritePack::DrawSpriteLayerAnchoredAtDepth(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame,
                                                int32_t layer, int32_t anchor, float x, float y, float depth) {
  g->SetDepth(depth);
  DrawSpriteLayerAnchored(g, set, frame, layer, anchor, x, y);
}

void SpritePack::DrawRegionsOf(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, bool anchored, int32_t anchor,
                               float x, float y, float base) {
  rt::Ref<SpriteSet> s = sets_[set];
  rt::Array<rt::Ref<SpriteRegion>> regions = s->GetRegions(frame, 1, 0, 2147483647);
  if (regions.IsNull()) return;  // a frame outside the set has no regions and draws nothing
  for (const rt::Ref<SpriteRegion>& region : regions) {
    // Each region draws its run of layers at its own depth plus the base: depth 2, first layer 3
    // and two layers with a base of 10 draw layers 3 and 4 at depth 12. The last region's depth
    // remains set on the context.
    g->SetDepth(static_cast<float>(region->Depth) + base);
    for (int32_t j = 0; j < region->LayerCount; ++j) {
      if (anchored)
        DrawSpriteLayerAnchored(g, set, frame, region->FirstLayer + j, anchor, x, y);
      else
        DrawSpriteLayer(g, set, frame, region->FirstLayer + j, x, y);
    }
  }
}

void SpritePack::DrawSpriteRegions(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, float x, float y,
                                   float base) {
  DrawRegionsOf(g, set, frame, false, 0, x, y, base);
}

void SpritePack::DrawCurrentRegions(const rt::Ref<DrawContext>& g, int32_t set, float x, float y, float base) {
  // The set is not registered here, so unlike DrawSprite this draw does not enrol it for
  // AdvanceAll.
  DrawRegionsOf(g, set, sets_[set]->GetCurrentFrame(), false, 0, x, y, base);
}

void SpritePack::DrawSpriteRegionsAnchored(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, int32_t anchor,
                                           float x, float y, float base) {
  DrawRegionsOf(g, set, frame, true, anchor, x, y, base);
}

void SpritePack::DrawCurrentRegionsAnchored(const rt::Ref<DrawContext>& g, int32_t set, int32_t anchor, float x,
                                            float y, float base) {
  DrawRegionsOf(g, set, sets_[set]->GetCurrentFrame(), true, anchor, x, y, base);
}

// ---- image memory

void SpritePack::ImagePass(const std::function<void(const rt::Ref<PixelImage>&)>& perImage) {
  if (images_.IsNull()) return;
  // The pass indexes this local, so assigning images_ midway does not change the array being
  // walked.
  const rt::Array<rt::Ref<PixelImage>> images = images_;
  RunBatched(kReleaseBudget, [&](int32_t i) {
    if (i >= images.Length()) return false;
    // An empty slot is skipped but still answers true; false is kept for an index past the end, so
    // a gap is not mistaken for the last image.
    if (images[i]) perImage(images[i]);
    return true;
  });
}

void SpritePack::RestoreTextures() {
  ImagePass([](const rt::Ref<PixelImage>& image) { image->EnsureLoaded(); });
}

void SpritePack::DiscardTextures() {
  ImagePass([](const rt::Ref<PixelImage>& image) { image->Unload(); });
}

void SpritePack::ReloadImageData() {
  ImagePass([](const rt::Ref<PixelImage>& image) {
    image->EnsureLoaded();
    // This call is what sets the pass apart from RestoreTextures, and it follows the load.
    image->SetExpiry(false, 0);
  });
}

void SpritePack::DropImageData() {
  ImagePass([](const rt::Ref<PixelImage>& image) {
    image->Unload();
    image->SetExpiry(false, 0);
  });
}

// ---- save-slot archives

rt::Ref<ResourceArchive> SpritePack::GetSlotArchive(int32_t slotA, int32_t slotB) {
  const int64_t key = SlotKey(slotA, slotB);
  for (const SlotArchive& entry : SlotArchives())
    if (entry.key == key) return entry.archive;
  // The entry is added only after loading and construction succeed, so a load that throws leaves
  // nothing cached and the next call tries again. Later calls for the same pair return this same
  // archive.
  auto archive = rt::New<ResourceArchive>(SaveSlotStore::Load(slotA, slotB));
  SlotArchives().push_back({key, archive});
  return archive;
}

void SpritePack::CloseSlotArchives() {
  std::vector<SlotArchive>& list = SlotArchives();
  if (list.empty()) return;
  // Archives close in the reverse of the order they were opened. A caller still holding one is
  // left with a closed archive, while the next GetSlotArchive for that pair loads a new one.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->archive) it->archive->Close();
  list.clear();
}

int32_t SpritePack::SlotArchiveCount() { return static_cast<int32_t>(SlotArchives().size()); }

}  // namespace vmf
