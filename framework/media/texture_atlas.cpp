/*
 * Packs many images into one backing texture and gives their pixels back on request. Place looks
 * for a spot in the saved layout, then among the holes left by removed images, then along the
 * columns, which record for each x how high the atlas is filled. A grid of cells lists the regions
 * near each cell, so a collision test looks at neighbours and not at the whole atlas. Once placed,
 * an image loses its own texture and the atlas holds the pixels, so they must be read back before
 * their rectangle is cleared. Remove, Restore and Repack all depend on that order.
 */
#include "framework/media/texture_atlas.h"

#include <algorithm>
#include <limits>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/media/atlas_manager.h"
#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

constexpr int32_t kDefaultFormat = 5;
constexpr int64_t kHoleFactor = 1001;
constexpr int64_t kTakeAtOnce = 5000;

int32_t RoundSide(int32_t n) { return PixelImage::NextPowerOfTwo(n); }

// Top-row-first pixels into the texture's bottom-up order, not applied.
void WriteBlock(const rt::Ref<PixelImage>& target, int32_t x, int32_t y, int32_t w, int32_t h,
                const rt::Array<engine::Color>& pixels) {
  // Rows are mirrored within the block: with h = 3, source row 0 goes to row 2 and row 2 to row 0.
  // The block's own x and y are passed on unchanged.
  rt::Array<engine::Color> raw(w * h);
  for (int32_t i = 0; i < h; ++i)
    for (int32_t j = 0; j < w; ++j) raw[(h - 1 - i) * w + j] = pixels[i * w + j];
  target->SetPixelsRaw(x, y, w, h, raw);
}

}  // namespace

void AtlasRegion::Release() {
  // The image may have been linked to another region since, and that link must survive. The image
  // reference is dropped last because this test needs it.
  if (image && image->GetAtlasRegion().Get() == this) image->SetAtlasRegion(nullptr);
  pixels = nullptr;
  valid = false;
  reserved = false;
  atlas_ = rt::WeakRef<TextureAtlas>();
  atlasPtr_ = nullptr;
  image = nullptr;
}

rt::Ref<TextureAtlas> TextureAtlas::Create(int32_t id, int32_t width, int32_t height, int32_t format,
                                           int32_t filter) {
  const int32_t w = RoundSide(width), h = RoundSide(height);
  // A smaller side has no cell grid to place into.
  if (w < kCell || h < kCell) rt::ThrowArgumentOutOfRange("an atlas side below 32 pixels");
  // For both format and filter, -1 asks for the default.
  if (format == -1) format = kDefaultFormat;
  if (filter == -1) filter = 0;
  auto atlas = rt::New<TextureAtlas>();
  atlas->id_ = id;
  // An atlas made without a backing image gets its columns and cells all the same, but AddImage
  // refuses it while image_ is null.
  if (!AtlasManager::GetInstance()->GetCreateWithoutImage()) {
    rt::Ref<PixelImage> backing;
    // The block fills a local by reference that is used right after the call, so RunOnMain has to
    // finish the block before it returns.
    PixelImage::RunOnMain([&] {
      auto t = rt::New<engine::Texture2D>(w, h, static_cast<engine::TextureFormat>(format), false);
      t->set_wrapMode(engine::TextureWrapMode::Clamp);
      t->set_filterMode(static_cast<engine::FilterMode>(filter));
      backing = rt::New<PixelImage>(rt::Ref<engine::Texture>(t));
    });
    atlas->image_ = backing;
    atlas->NameBacking();
    backing->Fill(0);
  }
  // One column per pixel of width, all starting at height 0.
  atlas->columns_.resize(static_cast<size_t>(w));
  atlas->ResetColumns();
  atlas->cellRows_ = h / kCell;
  atlas->cellColumns_ = w / kCell;
  // A 256 x 128 atlas has 4 rows of 8 cells, stored row after row.
  atlas->cells_.assign(static_cast<size_t>(atlas->cellRows_) * atlas->cellColumns_, {});
  return atlas;
}

void TextureAtlas::NameBacking() {
  if (image_) image_->SetTag(rt::String(kBackingPrefix) + rt::String::FromUtf8(std::to_string(id_)));
}

void TextureAtlas::ResetColumns() {
  for (size_t i = 0; i < columns_.size(); ++i) columns_[i].Set(static_cast<int32_t>(i), 0);
}

void TextureAtlas::ClearCells() {
  for (auto& c : cells_) c.clear();
}

void TextureAtlas::GetStats(int32_t& total, int32_t& used, int32_t& holeArea, int32_t& imageCount,
                            int32_t& placedCount) const {
  total = image_ ? image_->GetWidth() * image_->GetHeight() : 0;
  used = holeArea = placedCount = 0;
  // Counts the images that found no room too; placedCount leaves them out.
  imageCount = static_cast<int32_t>(images_.size());
  for (const auto& h : holes_) holeArea += h->width * h->height;
  for (const auto& [key, r] : images_)
    if (r->valid) used += r->width * r->height, ++placedCount;
}

bool TextureAtlas::Overlaps(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2,
                            int32_t h2) {
  // Compares last pixels, so rectangles that merely touch do not overlap: x 0 with width 10 ends
  // at 9, and a neighbour at 10 is clear of it.
  return x2 + w2 - 1 >= x1 && y2 + h2 - 1 >= y1 && x1 + w1 - 1 >= x2 && y1 + h1 - 1 >= y2;
}

rt::Array<rt::Ref<PixelImage>> TextureAtlas::SortBySize(const rt::Array<rt::Ref<PixelImage>>& images) {
  if (images.IsNull()) return images;
  auto key = [](const rt::Ref<PixelImage>& i) {
    // Height outweighs width: 50 x 20 gives 2050 and goes before 300 x 10 with 1300. Null entries
    // and images with slot -1 get 0 and end up last.
    return i && i->GetAtlasSlot() != -1 ? i->GetWidth() + 100 * i->GetHeight() : 0;
  };
  std::vector<rt::Ref<PixelImage>> v(images.begin(), images.end());
  std::stable_sort(v.begin(), v.end(), [&](const auto& a, const auto& b) { return key(a) > key(b); });
  // The sorted order is written back into the array that was passed in.
  for (int32_t i = 0; i < images.Length(); ++i) images[i] = v[static_cast<size_t>(i)];
  return images;
}

rt::Ref<AtlasRegion> TextureAtlas::GetRegion(const rt::Ref<PixelImage>& image) const {
  auto it = images_.find(image.Get());
  return it == images_.end() ? nullptr : it->second;
}

// A copy, so a caller can remove images while walking the list.
std::vector<rt::Ref<PixelImage>> TextureAtlas::GetImages() const { return order_; }

const std::vector<rt::Ref<AtlasRegion>>& TextureAtlas::GetCell(int32_t row, int32_t column) const {
  if (row < 0 || row >= cellRows_ || column < 0 || column >= cellColumns_) rt::ThrowIndexOutOfRange();
  return cells_[static_cast<size_t>(row) * cellColumns_ + column];
}

rt::Ref<AtlasRegion> TextureAtlas::GetOrAdd(const rt::Ref<PixelImage>& image) {
  // The region may come back with valid false when the atlas is full; the image then stays
  // registered and a later Repack tries it again.
  if (auto r = GetRegion(image)) return r;
  auto region = AddImage(image, 0, 0);
  if (region->valid) {
    // In deferred mode the upload waits for Flush, so several additions can share one.
    if (AtlasManager::GetInstance()->GetDeferApply())
      applyPending_ = true;
    else
      image_->Apply();
  }
  return region;
}

rt::Ref<AtlasRegion> TextureAtlas::AddImage(const rt::Ref<PixelImage>& image, int32_t width, int32_t height) {
  if (!image) rt::ThrowArgumentNull("image");
  if (!image_) rt::ThrowInvalidOperation("the atlas has no backing image");
  if (images_.count(image.Get())) rt::ThrowArgument("the image is already in the atlas");
  // Zero stands for the image's own size.
  if (width == 0) width = image->GetWidth();
  if (height == 0) height = image->GetHeight();
  // Known now, while the image still has its own texture.
  image->GetOpacityClass();
  auto region = rt::New<AtlasRegion>(rt::Ref<TextureAtlas>(std::static_pointer_cast<TextureAtlas>(shared_from_this())));
  region->image = image;
  region->width = width;
  region->height = height;
  // The map and order_ are filled together and emptied together; EraseImage, Reset and Repack rely
  // on an image being in both or in neither. The map's key is a bare address, kept alive by the
  // references in order_ and in the region.
  images_[image.Get()] = region;
  order_.push_back(image);
  image->SetAtlasRegion(region);
  Place(region);
  return region;
}

const int32_t* TextureAtlas::CellRange(int32_t x, int32_t y, int32_t width, int32_t height) {
  // The range reaches beyond the rectangle so that close neighbours are found too. With 32-pixel
  // cells, x 32 and width 32 give columns 0 to 3, cut off at the edge of the grid.
  int32_t c0 = (x - 1) / kCell, c1 = (x + width + kCell) / kCell;
  int32_t r0 = (y - 1) / kCell, r1 = (y + height + kCell) / kCell;
  if (c0 < 0) c0 = 0;
  if (r0 < 0) r0 = 0;
  if (c1 >= cellColumns_) c1 = cellColumns_ - 1;
  if (r1 >= cellRows_) r1 = cellRows_ - 1;
  // First row, last row, first column, last column. The next call overwrites this array, so a
  // caller must be done with it by then.
  range_[0] = r0, range_[1] = r1, range_[2] = c0, range_[3] = c1;
  return range_;
}

void TextureAtlas::RegisterCells(const rt::Ref<AtlasRegion>& region) {
  const int32_t* r = CellRange(region->x, region->y, region->width, region->height);
  for (int32_t row = r[0]; row <= r[1]; ++row)
    for (int32_t col = r[2]; col <= r[3]; ++col) cells_[static_cast<size_t>(row) * cellColumns_ + col].push_back(region);
}

void TextureAtlas::UnregisterCells(const rt::Ref<AtlasRegion>& region) {
  // The region must still have the position and size it was registered with, or entries outside
  // the new range stay behind.
  const int32_t* r = CellRange(region->x, region->y, region->width, region->height);
  for (int32_t row = r[0]; row <= r[1]; ++row)
    for (int32_t col = r[2]; col <= r[3]; ++col) {
      auto& list = cells_[static_cast<size_t>(row) * cellColumns_ + col];
      auto it = std::find(list.begin(), list.end(), region);
      if (it != list.end()) list.erase(it);
    }
}

void TextureAtlas::SortColumns() {
  std::stable_sort(columns_.begin(), columns_.end(), [](const AtlasColumn& a, const AtlasColumn& b) {
    // Orders by 100 * y + x, lowest first. One pixel of height weighs as much as 100 of x: a
    // column at x 150, y 10 (1150) comes after one at x 0, y 11 (1100).
    return (a.y - b.y) * 100 + (a.x - b.x) < 0;
  });
}

const rt::Array<engine::Color>& TextureAtlas::RegionPixels(const rt::Ref<AtlasRegion>& region) {
  // Repack fills this cache beforehand, because by the time it places a region the backing texture
  // is already blank.
  if (region->pixels.IsNull()) region->pixels = region->image->GetPixels(0, 0, region->width, region->height, nullptr, 0);
  if (region->pixels.IsNull()) rt::ThrowInvalidOperation("the image has no pixels to place");
  return region->pixels;
}

void TextureAtlas::WriteBacking(const rt::Ref<AtlasRegion>& region) {
  WriteBlock(image_, region->x, region->y, region->width, region->height, RegionPixels(region));
}

void TextureAtlas::GiveOwnTexture(const rt::Ref<PixelImage>& image, int32_t w, int32_t h,
                                  const rt::Array<engine::Color>& pixels) {
  auto t = rt::New<engine::Texture2D>(w, h, engine::TextureFormat::ARGB32, false);
  t->set_filterMode(engine::FilterMode::Point);
  // Replaces the texture without freeing an earlier one; both callers first check that the image
  // has none of its own in use.
  image->texture_ = t;
  WriteBlock(image, 0, 0, w, h, pixels);
  image->Apply();
}

namespace {
void ReleaseOwnTexture(const rt::Ref<PixelImage>& image) {
  if (image->GetTexture()) image->DestroyTextureNow();
}
}  // namespace

void TextureAtlas::Place(const rt::Ref<AtlasRegion>& region) {
  const int32_t w = region->width, h = region->height;
  const int32_t W = image_->GetWidth(), H = image_->GetHeight();
  const rt::Ref<PixelImage> image = region->image;
  if (!saved_.empty()) {
    // A saved position counts only for the same tag and the same size.
    auto it = saved_.find(SavedKey(image->GetQualifiedTag(), w, h).Units());
    if (it != saved_.end()) {
      region->x = it->second->x;
      region->y = it->second->y;
      region->reserved = true;
      // The saved layout marks an image without a place by x = -1, and no other spot is tried for
      // it.
      if (region->x == -1) {
        region->valid = false;
        return;
      }
      // The cell lists are left alone on this path; EnterSavedInCells enters the saved regions
      // themselves.
      WriteBacking(region);
      region->pixels = nullptr;
      region->valid = true;
      ReleaseOwnTexture(image);
      return;
    }
  }
  region->valid = false;
  // Held in 64 bits: above 1024 px the product leaves the 32-bit range.
  int64_t best = std::numeric_limits<int64_t>::max();
  int32_t bestIndex = -1;
  for (size_t i = 0; i < holes_.size(); ++i) {
    const auto& hole = holes_[i];
    if (hole->width < w || hole->height < h) continue;
    // Spare width times spare height, scaled. A 10 x 10 image in a 12 x 12 hole scores 2 * 2 *
    // 1001 = 4004. An exact fit in one direction scores 0, however much is spare in the other.
    const int64_t score = int64_t{hole->width - w} * (hole->height - h) * kHoleFactor;
    if (score < best) best = score, bestIndex = static_cast<int32_t>(i);
  }
  bool placed = false;
  // A hole scoring below 5000 is taken without looking further. A looser one, such as 15 x 11 for
  // a 10 x 10 image with 5005, is the fallback if the columns offer nothing.
  if (bestIndex == -1 || best >= kTakeAtOnce) {
    for (const AtlasColumn& c : columns_) {
      if (!(c.x + w - 1 < W && c.y + h - 1 < H)) continue;
      // A region stands in several cells, so the neighbours are gathered once each before they are
      // tested.
      scratch_.clear();
      const int32_t* r = CellRange(c.x, c.y, w, h);
      for (int32_t row = r[0]; row <= r[1]; ++row)
        for (int32_t col = r[2]; col <= r[3]; ++col)
          for (const auto& g : cells_[static_cast<size_t>(row) * cellColumns_ + col])
            if (std::find(scratch_.begin(), scratch_.end(), g) == scratch_.end()) scratch_.push_back(g);
      bool collides = false;
      for (const auto& g : scratch_) {
        // Demands one free pixel on all sides. For a candidate covering x 10 to 19, a neighbour
        // ending at 9 collides and one ending at 8 does not. Holes are marked valid and therefore
        // block as well.
        if ((g->valid || g->reserved) && g->x + g->width - 1 >= c.x - 1 && g->y + g->height - 1 >= c.y - 1 &&
            g->x <= c.x + w && g->y <= c.y + h) {
          collides = true;
          break;
        }
      }
      if (collides) continue;
      region->x = c.x;
      region->y = c.y;
      placed = true;
      break;
    }
    if (placed) {
      WriteBacking(region);
      // The columns under the image rise to one pixel past its edge, which keeps the gap: y 0 and
      // height 10 give 11. The sort then brings the lowest columns to the front again for the next
      // scan.
      for (AtlasColumn& c : columns_)
        if (c.x >= region->x && c.x <= region->x + w - 1) c.SetY(region->y + h + 1);
      SortColumns();
    } else if (bestIndex == -1) {
      // No room: a cached copy becomes the image's own texture again.
      if (!region->pixels.IsNull() && !image->GetTexture()) GiveOwnTexture(image, w, h, region->pixels);
      region->pixels = nullptr;
      // Set on failure too, since otherwise Repack would return at once and not retry this image.
      layoutChanged_ = true;
      return;
    }
  }
  if (!placed) {
    const rt::Ref<AtlasRegion> hole = holes_[static_cast<size_t>(bestIndex)];
    region->x = hole->x;
    region->y = hole->y;
    WriteBacking(region);
    UnregisterCells(hole);
    // The hole is used up whole; what a smaller image leaves over does not go back on the list.
    holes_.erase(holes_.begin() + bestIndex);
  }
  region->pixels = nullptr;
  region->valid = true;
  // Must come after the pixels are written, because they may have been read from this very
  // texture.
  ReleaseOwnTexture(image);
  RegisterCells(region);
  layoutChanged_ = true;
}

void TextureAtlas::EraseImage(const rt::Ref<PixelImage>& image) {
  // The find is sure to succeed here, since an image in the map is in order_ as well.
  if (images_.erase(image.Get())) order_.erase(std::find(order_.begin(), order_.end(), image));
}

void TextureAtlas::Remove(const rt::Ref<PixelImage>& image) {
  if (!image) return;
  rt::Ref<AtlasRegion> region = GetRegion(image);
  if (!region) {
    // An image can be linked to this atlas without being in the map; its region is then found
    // through the link.
    auto link = image->GetAtlasRegion();
    if (link && link->GetAtlas().Get() == this) region = link;
  }
  if (region) {
    // An unplaced region owns no rectangle, so it leaves no hole.
    if (region->valid) {
      auto hole = rt::New<AtlasRegion>();
      hole->x = region->x, hole->y = region->y, hole->width = region->width, hole->height = region->height;
      hole->valid = true;
      holes_.push_back(hole);
      // The freed rectangle keeps blocking the column scan; only the hole list reuses it.
      const int32_t* r = CellRange(region->x, region->y, region->width, region->height);
      for (int32_t row = r[0]; row <= r[1]; ++row)
        for (int32_t col = r[2]; col <= r[3]; ++col)
          for (auto& e : cells_[static_cast<size_t>(row) * cellColumns_ + col])
            if (e == region) e = hole;
      if (image_) image_->FillRect(region->x, region->y, region->width, region->height, 0);
      layoutChanged_ = true;
    }
    // Comes after the hole has copied the rectangle and taken the region's place in the cells.
    region->Release();
  }
  EraseImage(image);
  image->SetAtlasIndex(-1);
}

void TextureAtlas::Restore(const rt::Ref<PixelImage>& image) {
  if (!image) return;
  auto region = GetRegion(image);
  const bool ownTexture = image->GetTexture() && !image->GetTexture()->IsDestroyed();
  if (!image->IsReleased() && region && region->valid && !ownTexture && image_) {
    // Read before Remove below, which blanks the rectangle. An image that has a live texture of
    // its own, or was not placed, is just removed.
    const rt::Array<engine::Color> pixels =
        image_->GetPixels(region->x, region->y, region->width, region->height, nullptr, 0);
    GiveOwnTexture(image, region->width, region->height, pixels);
  }
  Remove(image);
}

void TextureAtlas::RestoreAll() {
  // Restore takes images out of order_, so the loop walks a copy.
  const std::vector<rt::Ref<PixelImage>> snapshot = order_;
  for (const auto& i : snapshot) Restore(i);
}

void TextureAtlas::Flush() {
  applyPending_ = false;
  if (image_) image_->Apply();
}

void TextureAtlas::EnterSavedInCells() {
  for (const auto& [key, r] : saved_)
    if (r->x != -1) RegisterCells(r);
  // The saved columns may differ in number from the atlas's width; columns beyond them keep their
  // fresh state.
  const size_t n = std::min(columns_.size(), savedColumns_.size());
  for (size_t i = 0; i < n; ++i) columns_[i] = savedColumns_[i];
}

void TextureAtlas::Reset() {
  // Cuts the links without giving pixels back; a caller that wants the images to survive restores
  // them first, as Destroy does.
  for (const auto& i : order_) images_[i.Get()]->Release();
  images_.clear();
  order_.clear();
  holes_.clear();
  ClearCells();
  ResetColumns();
  // Comes after the cells and columns are cleared, or the saved layout would be wiped again.
  if (!saved_.empty()) EnterSavedInCells();
  layoutChanged_ = false;
}

void TextureAtlas::Destroy() {
  // Emptied first, so that Reset below does not enter the saved layout again.
  saved_.clear();
  auto core = AppCore::get_Instance();
  const bool shuttingDown = core && core->get_IsShutDown();
  // A loaded atlas's pixels live only in its texture, and at shut-down nothing is drawn again.
  if (loaded_ == 0 && !shuttingDown) RestoreAll();
  Reset();
  if (image_) {
    image_->Release();
    image_ = nullptr;
  }
  loaded_ = 0;
}

void TextureAtlas::Level() {
  // Columns at heights 0, 33 and 20 all go to 33. Spots are tried only at a column's own height,
  // so a wide image can be blocked by a taller neighbour although there is room above; from a
  // level line it can start there.
  int32_t top = 0;
  for (const AtlasColumn& c : columns_) top = std::max(top, c.y);
  for (AtlasColumn& c : columns_) c.SetY(top);
  std::stable_sort(columns_.begin(), columns_.end(), [](const AtlasColumn& a, const AtlasColumn& b) { return a.x < b.x; });
}

void TextureAtlas::Repack() {
  if (!layoutChanged_) return;
  std::vector<rt::Ref<AtlasRegion>> list;
  for (const auto& i : order_) list.push_back(images_[i.Get()]);
  try {
    // All pixels are copied out before the fill below, since for a placed image the atlas holds
    // the only copy. Unplaced images are read from their own texture.
    for (const auto& r : list) {
      if (r->valid)
        r->pixels = image_->GetPixels(r->x, r->y, r->width, r->height, nullptr, 0);
      else
        r->pixels = r->image->GetPixels(0, 0, r->width, r->height, nullptr, 0);
    }
    // Tall images go first and the small ones fill what remains.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
      return a->width + 100 * a->height > b->width + 100 * b->height;
    });
    ResetColumns();
    holes_.clear();
    ClearCells();
    for (const auto& r : list) r->valid = false;
    image_->Fill(0);
    int32_t failed = 0;
    for (const auto& r : list) {
      Place(r);
      if (!r->valid) ++failed;
    }
    if (failed > 0) {
      Level();
      for (const auto& r : list)
        if (!r->valid) Place(r);
    }
    // Place has set the flag again, so it is cleared at the end. After an exception it stays set
    // and a later call tries once more.
    layoutChanged_ = false;
  } catch (...) {
    if (Config::LogEnabled) Log::Print(rt::String(kRepackFailed) + rt::DescribeException(std::current_exception()));
  }
  for (const auto& r : list) r->pixels = nullptr;
  // One upload covers the fill and all the placements.
  if (image_) image_->Apply();
}

void TextureAtlas::RequestRepack(const rt::Ref<TextureAtlas>& atlas) {
  if (!atlas || !AtlasManager::GetInstance()->GetEnabled()) return;
  PixelImage::RunOnMain([&] { atlas->Repack(); });
}

rt::String TextureAtlas::SavedKey(const rt::String& name, int32_t w, int32_t h) {
  // Name "a" at 10 x 20 gives "a,10,20"; the keys of saved_ must have this same form for Place to
  // find them.
  return name + "," + rt::String::FromUtf8(std::to_string(w)) + "," + rt::String::FromUtf8(std::to_string(h));
}

}  // namespace vmf
