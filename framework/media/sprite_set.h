// The animated composite sprite: layers of keys read from the compact binary sprite-set format,
// looked up per frame (bisection over the key frames, interpolation between keys), mirrored and
// flipped by frame id and set flags, optionally cached, boxed per frame, animated per set or
// centrally once per engine frame, and drawn piece by piece, by depth region, tiled or sliced.
//
// Format (big-endian): a signed lead byte (negative: version = -lead and an int16 layer count
// follows; otherwise version 0 and the lead byte is the layer count's high byte), an int16 frame
// count, then per layer an int16 key count (version 0: and a reserved int16) and its keys, then
// trailer chunks (int32 length, a four-character tag, content) to the end of the data. Version 0
// keys are ten int16 values; version 1 keys have fields by kind and blend. Versions above 1 and
// sets needing more than 256 wide keys or wide frame boxes are rejected with FormatException.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/int_tuple.h"
#include "framework/containers/rect_records.h"
#include "framework/media/pixel_image.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawContext;
class InputStreamBase;
class SpritePack;
class SpriteSet;

// The decoded form of one key: frame, kind, sx, sy, w, h, x, y, hflip, vflip, blend, colour.
using SpriteKeyRecord = std::array<int32_t, 12>;
namespace key_field {
enum : int32_t { kFrame, kKind, kSx, kSy, kW, kH, kX, kY, kHFlip, kVFlip, kBlend, kColour };
}

using ImageOverrides = std::map<int32_t, rt::Ref<PixelImage>>;

// A depth region of one frame: consecutive layers drawn at one depth.
class SpriteRegion : public rt::Object {
  RT_CLASS("vmf.SpriteRegion")

 public:
  explicit SpriteRegion(const rt::Ref<SpriteSet>& owner) : Owner(owner) {}
  void BuildLines(const SpriteKeyRecord& r, int32_t scale);
  void SetRect(int32_t x, int32_t y, int32_t w, int32_t h);
  rt::Array<int32_t> GetScreenRect(int32_t dx, int32_t dy) const;
  int32_t GetLastLayer() const { return FirstLayer + LayerCount - 1; }

  rt::WeakRef<SpriteSet> Owner;
  int32_t Depth = 0;
  int32_t AnchorX = 0, AnchorY = 0;
  int32_t Scale = 1;
  int32_t FirstLayer = 0;
  int32_t LayerCount = 0;
  bool UnitDepth = false;
  int64_t Rect = 0;
  rt::Array<int32_t> Points;
};

class SpriteSet : public rt::Object {
  RT_CLASS("vmf.SpriteSet")

 public:
  static constexpr const char* kDefaultName = "sprite set";
  static constexpr const char* kToStringHead = "sprite set \"";
  static constexpr const char* kToStringMiddle = "\" of ";
  static constexpr const char* kFrameRectTag = "FRCT";
  static constexpr const char* kImageIndexLog = ": no image ";
  static constexpr const char* kImageIndexLogTail = " among images: ";

  SpriteSet();
  explicit SpriteSet(const rt::Ref<InputStreamBase>& stream);
  explicit SpriteSet(const rt::ByteArray& bytes);
  explicit SpriteSet(const SpriteSet& source);  // shares the source's tables
  SpriteSet& operator=(const SpriteSet&) = delete;

  void Load(const rt::Ref<InputStreamBase>& stream);
  void Reset();

  rt::String get_Name() const { return name_; }
  void set_Name(const rt::String& name) { name_ = name; }
  rt::Ref<SpritePack> get_ImageSet() const { return pack_.Lock(); }
  void set_ImageSet(const rt::Ref<SpritePack>& pack) { pack_ = pack; }
  rt::Ref<SpritePack> GetPack() const { return get_ImageSet(); }
  rt::Array<rt::Ref<PixelImage>> GetImages() const;
  rt::Ref<PixelImage> GetImage(int32_t index) const;
  int32_t GetLoopLength() const { return frameCount_; }
  int32_t GetFrameCount() const { return frameCount_; }
  rt::String ToString() const override;

  // ---- frame ids
  static int32_t FrameNumber(int32_t id) { return id % 10000; }
  static bool IsMirroredId(int32_t id) { return id > 9999; }
  static int32_t MakeFrameId(int32_t frame, bool mirrored) { return frame % 10000 + (mirrored ? 10000 : 0); }
  bool IsMirrored() const { return (flags_ & 2) != 0; }
  bool IsFlipped() const { return (flags_ & 1) != 0; }
  int32_t GetFlags() const { return flags_; }

  // ---- key lookup; records are scratch, valid until the next call of the same kind
  SpriteKeyRecord* GetFrameParts(int32_t id, int32_t layer);
  SpriteKeyRecord* GetFrameParts(int32_t id) { return GetFrameParts(id, 0); }
  SpriteKeyRecord* GetLayerKey(int32_t id, int32_t layer);
  const std::vector<SpriteKeyRecord*>& GetFrameLayers(int32_t id);
  const std::vector<SpriteKeyRecord*>& GetPartCache(int32_t id);
  // The frame's records as tuples: copies of the values (a null tuple where a layer has no record).
  rt::Array<IntTuple> GetPartTuples(int32_t id);
  IntTuple GetPartTuple(int32_t id, int32_t layer);
  void DecodeKey(int32_t index, SpriteKeyRecord& record, bool mirrored) const;
  int32_t GetLayerCount() const;

  // ---- boxes
  IntRect GetFrameBox(int32_t id) const;
  const std::array<int16_t, 4>& GetFrameRect(int32_t id) const;
  IntRect GetFrameRectangle(int32_t id) const;
  IntRect GetFrameBounds(int32_t id, int32_t layer);
  IntRect GetUnionBox() const;
  const std::array<int32_t, 4>& GetUnionArray() const;
  IntRect GetUnionRect();
  bool IsBlankFrame(int32_t id);
  int32_t GetPiecePixel(int32_t id, int32_t layer, int32_t px, int32_t py);
  bool HasFrameRects() const { return rects_ != nullptr; }

  // ---- flags, cache and animation
  void SetFlags(bool mirror, bool verticalFlip);
  void CreateCache(int32_t depth);
  int32_t GetCurrentFrame() const { return currentFrame_; }
  void SetCurrentFrame(int32_t frame) { currentFrame_ = frame; }
  void AdvanceFrame();
  bool RegisterForAdvance();
  static void AdvanceAll();
  static void ClearRegistrations();
  static int32_t GetAdvanceMode() { return advanceMode_; }
  static void SetAdvanceMode(int32_t mode) { advanceMode_ = mode; }
  static int32_t NextFrame(int32_t c, int32_t frameCount);
  bool IsRegistered() const { return registered_; }
  // The set's slot in its pack, named in the drawing context's call log; -1 logs the name.
  int32_t LogIndex = -1;
  // The call log line of a sprite-level draw; the pieces below it are drawn quietly.
  void NoteDraw(const rt::Ref<DrawContext>& g, const std::string& what, float x, float y) const;

  // ---- drawing
  void DrawPiece(const rt::Ref<DrawContext>& g, const rt::Array<rt::Ref<PixelImage>>& images,
                 const ImageOverrides* overrides, const SpriteKeyRecord* r, float x, float y);
  rt::Ref<PixelImage> LookupImage(const rt::Array<rt::Ref<PixelImage>>& images, int32_t index) const;
  void DrawParts(const rt::Ref<DrawContext>& g, const rt::Array<rt::Ref<PixelImage>>& images,
                 const ImageOverrides* overrides, int32_t id, int32_t layer, float x, float y);
  void Draw(const rt::Ref<DrawContext>& g, const rt::Array<rt::Ref<PixelImage>>& images, int32_t id, int32_t layer,
            float x, float y) {
    DrawParts(g, images, nullptr, id, layer, x, y);
  }
  void Draw(const rt::Ref<DrawContext>& g, const rt::Array<rt::Ref<PixelImage>>& images,
            const ImageOverrides* overrides, int32_t id, int32_t layer, float x, float y) {
    DrawParts(g, images, overrides, id, layer, x, y);
  }
  // A tint other than -1 draws through a multiply colour filter of that colour.
  void Draw(const rt::Ref<DrawContext>& g, int32_t id, int32_t layer, float x, float y, int32_t argb);
  void DrawFrame(const rt::Ref<DrawContext>& g, int32_t id, int32_t layer, float x, float y);
  void DrawCurrent(const rt::Ref<DrawContext>& g, const rt::Array<rt::Ref<PixelImage>>& images, int32_t layer, float x,
                   float y, const ImageOverrides* overrides = nullptr);
  void DrawDefault(const rt::Ref<DrawContext>& g, float x, float y);
  const rt::Array<float>& GetAnchorOffset(int32_t id, int32_t anchor, float bx, float by) const;
  void DrawAnchored(const rt::Ref<DrawContext>& g, int32_t id, int32_t layer, int32_t anchor, float x, float y);
  void DrawAnchoredAll(const rt::Ref<DrawContext>& g, int32_t id, int32_t anchor, float x, float y) {
    DrawAnchored(g, id, -1, anchor, x, y);
  }
  void DrawCurrentAnchored(const rt::Ref<DrawContext>& g, int32_t anchor, float x, float y);
  void SetOffset(float x, float y) { offset_ = {x, y}; }
  void ResetOffset() { offset_ = {0, 0}; }
  const std::array<float, 2>& GetOffset() const { return offset_; }
  int32_t ReduceToLoop(int32_t id) const;
  static void BeginWorldRender(int32_t) {}
  static void EndWorldRender() {}

  // ---- depth regions
  rt::Array<rt::Ref<SpriteRegion>> GetRegions(int32_t id, int32_t scale, int32_t unit, int32_t marker);
  rt::Array<rt::Ref<SpriteRegion>> GetRegions(int32_t id, int32_t scale) {
    return GetRegions(id, scale, defaultDepthUnit_, 2147483647);
  }
  rt::Array<rt::Ref<SpriteRegion>> GetRegions(int32_t id, int32_t scale, int32_t unit) {
    return GetRegions(id, scale, unit, 2147483647);
  }
  static void SetDefaultDepthUnit(int32_t unit) { defaultDepthUnit_ = unit; }
  static int32_t GetDefaultDepthUnit() { return defaultDepthUnit_; }
  using DepthFunc = std::function<float(float x, float y)>;
  static inline DepthFunc DepthFunction;
  // Layer -1 region by region; depth NaN means none (the region depths then add to y).
  void DrawLayered(const rt::Ref<DrawContext>& g, float x, float y, float z, int32_t id, int32_t layer, float depth);
  void DrawLayered(const rt::Ref<DrawContext>& g, float x, float y, int32_t id);
  void DrawRegionLayers(const rt::Ref<DrawContext>& g, float x, float y, float z, int32_t id,
                        const rt::Ref<SpriteRegion>& region, float depth);
  void DrawCurrentLayered(const rt::Ref<DrawContext>& g, float x, float y, float z, int32_t anchor, float depth);
  void DrawLayeredAnchored(const rt::Ref<DrawContext>& g, float x, float y, float z, int32_t id, int32_t anchor,
                           float depth);
  void DrawLayeredAnchoredLayer(const rt::Ref<DrawContext>& g, float x, float y, float z, int32_t id, int32_t layer,
                                int32_t anchor, float depth);

  // ---- tiled, stretched and sliced
  void DrawLayerFill(const rt::Ref<DrawContext>& g, float w, float h, int32_t id, int32_t layer, float x, float y);
  void DrawLayerScaled(const rt::Ref<DrawContext>& g, int32_t id, int32_t layer, int32_t modeX, int32_t modeY, float x,
                       float y, float w, float h);
  void DrawLayerTiled(const rt::Ref<DrawContext>& g, int32_t id, int32_t layer, float x, float y, float px, float py);
  void DrawTiled(const rt::Ref<DrawContext>& g, int32_t id, float x, float y, float px, float py);
  void DrawHSlices(const rt::Ref<DrawContext>& g, float w, int32_t first, float x, float y);
  void DrawHSlicesScaled(const rt::Ref<DrawContext>& g, float w, float h, int32_t first, float x, float y);
  void DrawVSlices(const rt::Ref<DrawContext>& g, float h, int32_t first, float x, float y);
  void DrawVSlicesScaled(const rt::Ref<DrawContext>& g, float w, float h, int32_t first, float x, float y);
  void DrawHSliceLayers(const rt::Ref<DrawContext>& g, float w, int32_t id, int32_t first, float x, float y);
  void DrawHSliceLayersScaled(const rt::Ref<DrawContext>& g, float w, float h, int32_t id, int32_t first, float x,
                              float y);
  void DrawVSliceLayers(const rt::Ref<DrawContext>& g, float h, int32_t id, int32_t first, float x, float y);
  void DrawVSliceLayersScaled(const rt::Ref<DrawContext>& g, float w, float h, int32_t id, int32_t first, float x,
                              float y);
  void DrawNineSlice(const rt::Ref<DrawContext>& g, float w, float h, int32_t first, float x, float y);
  void DrawNineSliceLayers(const rt::Ref<DrawContext>& g, float w, float h, int32_t id, int32_t first, float x,
                           float y);

  // Shared tables of a loaded set (copies point at the same ones).
  struct KeyTables {
    std::vector<int32_t> layerStarts;
    std::vector<int16_t> keyFrames;
    std::vector<uint8_t> compact;
    std::vector<int16_t> wide;
  };
  struct BoxTables {
    std::vector<uint8_t> frameBoxes;
    std::vector<int16_t> wideBoxes;
  };
  const KeyTables* GetKeyTables() const { return keys_.get(); }
  const BoxTables* GetBoxTables() const { return boxes_.get(); }
  int32_t GetKeyCacheDepth() const { return static_cast<int32_t>(cache_.size()); }

 private:
  SpriteKeyRecord* Lookup(int32_t id, int32_t layer, bool scratch);
  // Per frame of the freshly loaded keys: any piece (0 or 1), min x, min y, max x, max y.
  std::vector<int32_t> ComputeFrameExtents(int32_t frames);
  void Interpolate(int32_t a, int32_t b, int32_t d, bool mirrored, SpriteKeyRecord& target) const;
  IntRect MirrorBox(IntRect box, bool mirrored) const;
  void FillPiece(const rt::Ref<DrawContext>& g, const SpriteKeyRecord& r, float x, float y, float w, float h);
  void ScaledCell(const rt::Ref<DrawContext>& g, const SpriteKeyRecord& r, int32_t sx, int32_t sy, int32_t sw,
                  int32_t sh, float x, float y, float dw, float dh);
  SpriteKeyRecord& RequirePiece(int32_t id, int32_t layer);
  void DrawByRegions(const rt::Ref<DrawContext>& g, float x, float y, float z, int32_t id, bool anchored,
                     int32_t anchor, float depth, bool depthGiven);
  rt::Ref<SpriteSet> SelfRef() { return rt::Ref<SpriteSet>(std::static_pointer_cast<SpriteSet>(shared_from_this())); }

  rt::String name_ = kDefaultName;
  int32_t currentFrame_ = 0;
  int32_t frameCount_ = 0;
  std::shared_ptr<const KeyTables> keys_;
  uint8_t flags_ = 0;
  std::vector<std::vector<SpriteKeyRecord>> cache_;  // levels x layers
  std::vector<std::vector<bool>> cacheMirror_;       // the mirroring each cached record was decoded with
  int64_t unionBox_ = 0;
  std::shared_ptr<const BoxTables> boxes_;
  std::shared_ptr<const std::vector<IntRect>> rects_;
  IntRect cachedUnion_ = IntRect::Empty;
  rt::WeakRef<SpritePack> pack_;
  std::vector<rt::Array<rt::Ref<SpriteRegion>>> regionCache_;
  std::array<float, 2> offset_{0, 0};
  bool registered_ = false;
  int32_t lastRegistration_ = 0;
  // Key buffers: one record per layer and the arrays handed out.
  std::vector<SpriteKeyRecord> bufferRecords_;
  std::vector<SpriteKeyRecord*> bufferParts_;

  static inline int32_t advanceMode_ = 0;
  static inline int32_t defaultDepthUnit_ = 0;
};

}  // namespace vmf
