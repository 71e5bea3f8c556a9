// Texture atlases: one shared texture into which many small images are copied so that they draw
// from one texture. Removed images leave holes that later images reuse; a grid of 32 x 32 cells
// lists the regions near each place so that a placement only tests its neighbours. A layout text
// saves the placements and restores them, also over a saved atlas texture. Main thread only: the
// atlas manager posts every step there.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/gfx/color.h"
#include "framework/media/pixel_image.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class TextureAtlas;

// Where an image's pixels lie in its atlas; also the record of a hole and of a saved placement.
// Regions compare by identity.
class AtlasRegion : public rt::Object {
  RT_CLASS("vmf.AtlasRegion")

 public:
  AtlasRegion() = default;
  explicit AtlasRegion(const rt::Ref<TextureAtlas>& atlas) : atlas_(atlas), atlasPtr_(atlas.Get()) {}

  rt::Ref<TextureAtlas> GetAtlas() const { return atlas_.Lock(); }
  // The linked atlas while it lives, without taking a reference (no atomic update): for reads
  // within one draw on the main thread, where atlases are dropped only by the manager's steps.
  TextureAtlas* PeekAtlas() const { return atlas_.Expired() ? nullptr : atlasPtr_; }
  bool IsValid() const { return valid; }
  // Detaches the region from its image and clears it.
  void Release();

  rt::Ref<PixelImage> image;
  int32_t x = 0, y = 0, width = 0, height = 0;
  // Transient copy of the image's pixels (top row first) while it is being moved.
  rt::Array<engine::Color> pixels;
  bool valid = false;
  bool reserved = false;
  int32_t savedTransparency = 0;

 private:
  friend class TextureAtlas;
  rt::WeakRef<TextureAtlas> atlas_;
  TextureAtlas* atlasPtr_ = nullptr;  // what atlas_ points to, read only while it has not expired
};

// A placement candidate: the first free row at pixel column x.
struct AtlasColumn {
  int32_t x = 0, y = 0;
  void Set(int32_t nx, int32_t ny) { x = nx, y = ny; }
  void SetY(int32_t ny) { y = ny; }
};

class TextureAtlas : public rt::Object {
  RT_CLASS("vmf.TextureAtlas")

 public:
  static constexpr int32_t kCell = 32;
  static constexpr const char* kBackingPrefix = "atlas";
  static constexpr const char* kRepackFailed = "atlas repack failed: ";
  static constexpr const char* kUnnamedImage = "atlas layout leaves out an image without a name: ";
  static constexpr const char* kLayoutRead = "atlas layout not read: ";
  static constexpr const char* kTrimFailed = "trimmed atlas export failed, exporting the whole texture: ";
  // Image-file extension: appended to skip names without '.', and the suffix of the dumped image.
  static constexpr const char* kImageExtension = ".png";

  // Sides rounded up to powers of two; format -1 -> 5, filter -1 -> the image default. Sides
  // below 32 are refused.
  static rt::Ref<TextureAtlas> Create(int32_t id, int32_t width, int32_t height, int32_t format, int32_t filter);

  int32_t GetId() const { return id_; }
  rt::Ref<PixelImage> GetImage() const { return image_; }
  // The held image itself (per-draw reads that keep no copy).
  const rt::Ref<PixelImage>& ImageRef() const { return image_; }
  void GetStats(int32_t& total, int32_t& used, int32_t& holeArea, int32_t& imageCount, int32_t& placedCount) const;
  static bool Overlaps(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2, int32_t h2);
  // Largest (width + 100 x height) first, images outside an atlas last; stable.
  static rt::Array<rt::Ref<PixelImage>> SortBySize(const rt::Array<rt::Ref<PixelImage>>& images);

  // The existing region, or a new placement that is applied at once unless applies are deferred.
  rt::Ref<AtlasRegion> GetOrAdd(const rt::Ref<PixelImage>& image);
  // Width or height 0: the image's. An image already in the atlas is refused.
  rt::Ref<AtlasRegion> AddImage(const rt::Ref<PixelImage>& image, int32_t width, int32_t height);
  void Remove(const rt::Ref<PixelImage>& image);
  // Gives the image its own texture back, then removes it.
  void Restore(const rt::Ref<PixelImage>& image);
  void RestoreAll();
  void Flush();
  bool GetApplyPending() const { return applyPending_; }
  bool GetLayoutChanged() const { return layoutChanged_; }
  int32_t GetLoaded() const { return loaded_; }

  void Reset();
  void Destroy();
  // Every later placement goes below everything placed.
  void Level();
  void Repack();
  static void RequestRepack(const rt::Ref<TextureAtlas>& atlas);

  // ---- layout text and export ----
  rt::String SaveLayout() const;
  void LoadLayout(const rt::String& text) { LoadLayout(text, nullptr); }
  void LoadLayout(const rt::String& text, const rt::Array<rt::String>& skipNames);
  // The saved texture becomes the backing image.
  void AttachLoaded(const rt::Ref<PixelImage>& image, const rt::String& text, const rt::Array<rt::String>& skipNames);
  // An image served from the attached texture when the layout holds name at the encoded size.
  rt::Ref<PixelImage> ImageFromLayout(const rt::String& name, const rt::Array<uint8_t>& bytes);
  rt::Array<uint8_t> EncodeImage() const { return EncodeImage(false); }
  rt::Array<uint8_t> EncodeImage(bool trim) const;

  // ---- inspection ----
  rt::Ref<AtlasRegion> GetRegion(const rt::Ref<PixelImage>& image) const;
  // Images in the order they were given.
  std::vector<rt::Ref<PixelImage>> GetImages() const;
  const std::vector<rt::Ref<AtlasRegion>>& GetHoles() const { return holes_; }
  const std::vector<AtlasColumn>& GetColumns() const { return columns_; }
  const std::vector<AtlasColumn>& GetSavedColumns() const { return savedColumns_; }
  const std::map<std::u16string, rt::Ref<AtlasRegion>>& GetSaved() const { return saved_; }
  int32_t GetCellRows() const { return cellRows_; }
  int32_t GetCellColumns() const { return cellColumns_; }
  const std::vector<rt::Ref<AtlasRegion>>& GetCell(int32_t row, int32_t column) const;
  // (first row, last row, first column, last column), overwritten by the next call.
  const int32_t* CellRange(int32_t x, int32_t y, int32_t width, int32_t height);

 private:
  friend class AtlasRegion;
  void Place(const rt::Ref<AtlasRegion>& region);
  void RegisterCells(const rt::Ref<AtlasRegion>& region);
  void UnregisterCells(const rt::Ref<AtlasRegion>& region);
  void SortColumns();
  void ResetColumns();
  void ClearCells();
  void EnterSavedInCells();
  // The region's pixels: its cached copy, else the image's own, kept in the region.
  const rt::Array<engine::Color>& RegionPixels(const rt::Ref<AtlasRegion>& region);
  void WriteBacking(const rt::Ref<AtlasRegion>& region);
  void GiveOwnTexture(const rt::Ref<PixelImage>& image, int32_t w, int32_t h, const rt::Array<engine::Color>& pixels);
  void EraseImage(const rt::Ref<PixelImage>& image);
  static rt::String SavedKey(const rt::String& name, int32_t w, int32_t h);
  void NameBacking();

  int32_t id_ = 0;
  // Image -> region by identity, with the order images were given.
  std::unordered_map<const PixelImage*, rt::Ref<AtlasRegion>> images_;
  std::vector<rt::Ref<PixelImage>> order_;
  std::vector<rt::Ref<AtlasRegion>> holes_;
  rt::Ref<PixelImage> image_;
  std::vector<AtlasColumn> columns_;
  bool layoutChanged_ = false;
  bool applyPending_ = false;
  int32_t loaded_ = 0;
  int32_t cellRows_ = 0, cellColumns_ = 0;
  std::vector<std::vector<rt::Ref<AtlasRegion>>> cells_;
  std::vector<rt::Ref<AtlasRegion>> scratch_;
  std::map<std::u16string, rt::Ref<AtlasRegion>> saved_;
  std::vector<AtlasColumn> savedColumns_;
  int32_t range_[4] = {0, 0, 0, 0};
};

}  // namespace vmf
