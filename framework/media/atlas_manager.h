// The process's texture atlases by index: the only way the rest of the system reaches them.
// Every step that touches an atlas or a texture is posted to the main thread and waited for, so
// callers may run on any thread. The list is guarded by a lock that is never held while waiting.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "framework/media/pixel_image.h"
#include "framework/media/texture_atlas.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class AtlasManager : public rt::Object {
  RT_CLASS("vmf.AtlasManager")

 public:
  // Diagnostic dump: the prefix (also the marker file DumpAll and DumpAt recreate empty) and the
  // five suffixes: trimmed image, whole image, layout, unplaced names, duplicates.
  static constexpr const char* kDumpPrefix = "atlas_dump";
  static constexpr const char* kSuffixTrimmed = TextureAtlas::kImageExtension;
  static constexpr const char* kSuffixWhole = "_whole.png";
  static constexpr const char* kSuffixLayout = "_layout.txt";
  static constexpr const char* kSuffixUnplaced = "_unplaced.txt";
  static constexpr const char* kSuffixDuplicates = "_duplicates.txt";
  static constexpr const char* kDuplicateAt = " is packed more than once at ";
  static constexpr const char* kDuplicateBy = " x ";
  static constexpr const char* kDuplicateEnd = "\n";
  static constexpr const char* kAddFailed = "atlas placement failed: ";

  static rt::Ref<AtlasManager> GetInstance();

  int32_t GetCount();
  // Null for an empty slot; an index outside the list raises index out of range.
  rt::Ref<TextureAtlas> GetAtlas(int32_t index);
  bool GetEnabled() const { return enabled_.load(); }
  void SetEnabled(bool on) { enabled_.store(on); }
  bool GetDeferApply() const { return deferApply_.load(); }
  void SetDeferApply(bool on) { deferApply_.store(on); }
  bool GetCreateWithoutImage() const { return createWithoutImage_.load(); }
  bool GetHasLoadedAtlas() const { return hasLoadedAtlas_.load(); }

  void CreateAtlas(int32_t index, int32_t width, int32_t height, int32_t format, int32_t filter);
  // Slot index holds a size x size atlas afterwards (size <= 0: any atlas, else 512).
  void EnsureAtlas(int32_t index, int32_t size);
  void DestroyAtlas(int32_t index);
  void DestroyAll();
  // -1: every atlas.
  void RequestRepack(int32_t index);
  // 0 placed or reserved, 1 not taken, 2 no room.
  int32_t AddImage(int32_t index, const rt::Ref<PixelImage>& image);
  void RemoveImage(const rt::Ref<PixelImage>& image);
  void RemoveOrRestore(const rt::Ref<PixelImage>& image);
  // Packs into slots index .. index + count - 1: each slot plain, then levelled.
  void PackImages(int32_t index, int32_t count, int32_t size, const rt::Array<rt::Ref<PixelImage>>& images,
                  const rt::String& layout);
  void PackImages(int32_t index, int32_t size, const rt::Array<rt::Ref<PixelImage>>& images,
                  const rt::String& layout) {
    PackImages(index, 1, size, images, layout);
  }
  void AttachLoadedAtlas(int32_t index, const rt::Ref<PixelImage>& image, const rt::String& layout,
                         const rt::Array<rt::String>& skipNames);
  rt::Ref<PixelImage> FindInLoaded(const rt::String& name, const rt::Array<uint8_t>& bytes);

  // Diagnostic files of storage kind 1 (main thread).
  void Dump(const rt::Ref<TextureAtlas>& atlas);
  void DumpAll();
  void DumpAt(int32_t index);

 private:
  void Grow(int32_t index);
  rt::Ref<TextureAtlas> Slot(int32_t index);
  void SetSlot(int32_t index, const rt::Ref<TextureAtlas>& atlas);
  void FlushPending();
  void ResetMarker();

  std::mutex lock_;
  std::vector<rt::Ref<TextureAtlas>> atlases_;
  std::atomic<bool> enabled_{true};
  std::atomic<bool> hasLoadedAtlas_{false};
  std::atomic<bool> createWithoutImage_{false};
  std::atomic<bool> deferApply_{false};
};

}  // namespace vmf
