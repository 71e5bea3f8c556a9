// The bundle of images, sprite sets and sounds one resource archive carries, named in up to seven
// part lists. Loading reads the lists on the calling thread and makes the items on the main
// thread in time-limited steps while the caller waits; unloading releases them in main-thread
// batches.
//
// Part list line: [slot index TAB] name. Parts 0 (images) and 1 (sprite sets): the name is the
// data entry followed by comma-separated options; part 2 (resources) names a resource whose kind
// is the suffix it ends with. Names beginning with "@" or "~" are deferred: a later load of the
// same pack makes them. Image options: "data", "file", "point" / "bilinear" / "trilinear",
// "rgb24" / "rgb565" / "argb32" / "argb4444", NAME.pal, vN or #N (value), a or aN (atlas slot),
// WxH (logical size; eWxH only while the secondary language is active). Sprite-set options: u
// (mirrored), v (flipped), cN (key cache of depth N).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "framework/media/pixel_image.h"
#include "framework/media/resource_archive.h"
#include "framework/media/sprite_set.h"
#include "framework/platform/sound_clip.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class DrawContext;

// A load has two halves: ReadNames fills the name lists, then ReadContents makes the items, and
// SetPartNames may change a list in between. Once the pack is loaded, another ReadContents adds
// the deferred entries in their slots. A failing item is logged and the load goes on, while a
// malformed number in a list line throws to the caller.
class SpritePack : public rt::Object {
  RT_CLASS("vmf.SpritePack")

 public:
  static constexpr int32_t kParts = 7;
  static constexpr const char* kListExtension = ".lst";
  static constexpr const char* kIndexSeparator = "\t";
  static constexpr const char* kOptionSeparator = ",";
  static constexpr const char* kDeferredPrefixes[2] = {"@", "~"};
  // The position is the kind number given to CreateResource, so kSoundKind must stay the index of
  // ".wav". HandleResourceLine takes the first suffix that fits.
  static constexpr const char* kKindSuffixes[kParts] = {".txt", ".bin", ".json", ".csv", ".dat", ".tbl", ".wav"};
  static constexpr int32_t kSoundKind = 6;
  // Indexed by part; the constructor adds the list extension, so part 0 defaults to "images.lst".
  static constexpr const char* kDefaultPartNames[kParts] = {"images", "sprites", "sounds", "extra3",
                                                            "extra4", "extra5",  "extra6"};
  static constexpr const char* kDataKeyword = "data";
  static constexpr const char* kFileKeyword = "file";
  // The position is the filter value itself: "trilinear" gives 2. HandleImageLine passes the
  // length as a literal 3, so a new keyword needs a change there too.
  static constexpr const char* kFilterKeywords[3] = {"point", "bilinear", "trilinear"};
  static constexpr const char* kFormatKeywords[4] = {"rgb24", "rgb565", "argb32", "argb4444"};
  // Runs parallel to kFormatKeywords: "rgb565" at position 1 gives 7. Reordering one array without
  // the other would pick wrong formats.
  static constexpr int32_t kFormatValues[4] = {3, 7, 5, 2};
  // HandleImageLine compares exactly the last four characters of an option with this, so its
  // length is fixed.
  static constexpr const char* kPaletteSuffix = ".pal";
  static constexpr char kValuePrefixes[2] = {'v', '#'};
  static constexpr char kAtlasPrefix = 'a';
  // Stands between the atlas stem and the entry name in the keys that HandleImageLine looks up in
  // a loaded atlas.
  static constexpr const char* kAtlasKeySeparator = "#";
  static constexpr const char* kResourcePrefixHead = "file:";
  static constexpr const char* kUnknownOptionLog = "Sprite pack: unknown option in line ";
  static constexpr const char* kImageFailed = "Sprite pack: image failed: ";
  static constexpr const char* kSetFailed = "Sprite pack: sprite set failed: ";
  static constexpr const char* kResourceFailed = "Sprite pack: resource failed: ";
  static constexpr const char* kNoResourceObject = "Sprite pack: the resource kind makes no object";
  static constexpr const char* kDeferredSlotEmpty = "Sprite pack: the deferred entry is missing";
  static constexpr const char* kUnsupported = "Sprite pack: not supported";
  // Milliseconds of work per main-thread batch in Unload.
  static constexpr int32_t kReleaseBudget = 200;
  // "Sprite pack: main-thread step, 12 lines in 150 ms"
  static constexpr const char* kStepLog = "Sprite pack: main-thread step, ";
  static constexpr const char* kStepLogMiddle = " lines in ";
  static constexpr const char* kStepLogTail = " ms";

  // Null names keep the default of their slot.
  explicit SpritePack(const rt::String& p0 = nullptr, const rt::String& p1 = nullptr, const rt::String& p2 = nullptr,
                      const rt::String& p3 = nullptr, const rt::String& p4 = nullptr, const rt::String& p5 = nullptr,
                      const rt::String& p6 = nullptr);
  ~SpritePack() override;

  // ---- loading
  void Load(const rt::ByteArray& bytes);
  // Leaves the archive open; closing it is up to the caller.
  void LoadArchive(const rt::Ref<ResourceArchive>& archive);
  void LoadFrom(const rt::String& path);
  void LoadFromSlot(int32_t slotA, int32_t slotB);
  void LoadEmbedded(const rt::String& assembly, const rt::String& name);
  void ReadNamesFrom(const rt::ByteArray& bytes);
  void ReadContentsFrom(const rt::ByteArray& bytes);
  // Does nothing on a loaded pack. Otherwise it unloads first, which discards lists set earlier
  // with SetPartNames.
  void ReadNames(const rt::Ref<ResourceArchive>& archive);
  // Works from the names already in place and returns when all steps are done. It may be called
  // from a worker or from the main thread.
  void ReadContents(const rt::Ref<ResourceArchive>& archive);
  // Releases the items, takes the pack off the live list and resets it. With keepNames the lines
  // of the part lists survive; the names of the lists survive either way.
  void Unload(bool keepNames = false);
  void Init(bool keepNames);
  // Unlike Unload, this drops the items without releasing them and leaves the live list alone.
  void Reset() { Init(false); }
  [[noreturn]] static void Unsupported();
  [[noreturn]] static void UnsupportedToo();

  // ---- state
  void SetPartNames(int32_t part, const rt::Array<rt::String>& names);
  rt::Array<rt::String> GetPartNames(int32_t part) const;
  rt::String GetPartListName(int32_t part) const { return partNames_[static_cast<size_t>(part)]; }
  // Value 1 tags images with their entry name, 2 names sprite sets and 4 names sound clips; the
  // default of 255 turns on all three.
  void SetNameFlags(int32_t flags) { nameFlags_ = flags; }
  int32_t GetNameFlags() const { return nameFlags_; }
  int32_t GetNameTotal() const { return nameTotal_; }
  // Counts the lines gone past, including skipped and failed ones, rather than the items made.
  int32_t GetProgress() const { return progress_; }
  int32_t GetProgressPercent() const;
  // True once ReadContents has run to its end, even if single items failed.
  bool IsLoaded() const { return loaded_; }
  void SetAtlasStem(const rt::String& path);
  rt::String GetAtlasStem() const { return atlasStem_; }
  rt::String GetResourcePrefix() const { return resourcePrefix_; }
  const ImageOverrides& GetOverrides() const { return overrides_; }
  void SetOverrides(const ImageOverrides& overrides) { overrides_ = overrides; }
  int32_t get_SlotA() const { return slotA_; }
  int32_t get_SlotB() const { return slotB_; }

  // The pack's own images, without the overrides that GetImage applies.
  rt::Array<rt::Ref<PixelImage>> get_Images() const { return images_; }
  void set_Images(const rt::Array<rt::Ref<PixelImage>>& images) { images_ = images; }
  rt::Array<rt::Ref<SpriteSet>> GetSprites() const { return sets_; }
  rt::Array<rt::Ref<SoundClip>> GetResources() const { return resources_; }
  void set_Resources(const rt::Array<rt::Ref<SoundClip>>& clips) { resources_ = clips; }
  rt::Ref<SpriteSet> GetSet(int32_t index) const { return sets_[index]; }
  rt::Ref<PixelImage> GetImage(int32_t index) const;

  static std::vector<rt::Ref<SpritePack>> GetLivePacks();
  static int32_t GetStepBudget() { return stepBudget_; }
  // Shared by all packs, in milliseconds. With 0, a step ends after each item made.
  static void SetStepBudget(int32_t ms) { stepBudget_ = ms; }
  static rt::String NormaliseName(const rt::String& name);
  bool IncludeEntry(const rt::String& name) const;

  using ItemAction = std::function<bool(int32_t index)>;
  // Calls the action with 0, 1, 2 and so on until it returns false, so the action must check the
  // index itself and expect one call past its last item.
  static void RunBatched(int32_t budgetMs, const ItemAction& action);
  static rt::Ref<PixelImage> CreateImage(const rt::ByteArray& bytes, int32_t format, int32_t filter);
  static rt::Ref<PixelImage> CreateImage(const rt::Ref<InputStreamBase>& stream, int32_t format, int32_t filter);
  static rt::Ref<SpriteSet> CreateSpriteSet(const rt::ByteArray& bytes);
  static rt::Ref<SpriteSet> CreateSpriteSet(const rt::Ref<InputStreamBase>& stream);
  // Gives null for any kind but kSoundKind.
  static rt::Ref<SoundClip> CreateResource(const rt::String& path, int32_t kind);

  // ---- drawing
  void DrawSprite(const rt::Ref<DrawContext>& g, int32_t set, float x, float y);
  void DrawSpriteFrame(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, float x, float y);
  void DrawSpriteLayer(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, int32_t layer, float x, float y);
  void DrawSpriteLayerAtDepth(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, int32_t layer, float x,
                              float y, float depth);
  void DrawSpriteRegions(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, float x, float y, float base);
  void DrawCurrentRegions(const rt::Ref<DrawContext>& g, int32_t set, float x, float y, float base);
  void DrawSpriteAnchored(const rt::Ref<DrawContext>& g, int32_t set, int32_t anchor, float x, float y);
  void DrawSpriteFrameAnchored(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, int32_t anchor, float x,
                               float y);
  void DrawSpriteLayerAnchored(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, int32_t layer, int32_t anchor,
                               float x, float y);
  void DrawSpriteLayerAnchoredAtDepth(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, int32_t layer,
                                      int32_t anchor, float x, float y, float depth);
  void DrawSpriteRegionsAnchored(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, int32_t anchor, float x,
                                 float y, float base);
  void DrawCurrentRegionsAnchored(const rt::Ref<DrawContext>& g, int32_t set, int32_t anchor, float x, float y,
                                  float base);
  const rt::Array<float>& GetAnchorOffset(int32_t set, int32_t frame, int32_t anchor, float x, float y);
  static int32_t ReduceFrame(int32_t frame, int32_t loopLength);

  // ---- image memory and save-slot archives
  void RestoreTextures();
  void DiscardTextures();
  void ReloadImageData();
  void DropImageData();
  static rt::Ref<ResourceArchive> GetSlotArchive(int32_t slotA, int32_t slotB);
  static void CloseSlotArchives();
  static int32_t SlotArchiveCount();

 private:
  struct LoadJob;
  void CreationStep(LoadJob& job, bool& done);
  bool HandleImageLine(LoadJob& job, int32_t k, const rt::String& line);
  bool HandleSetLine(LoadJob& job, int32_t k, const rt::String& line);
  bool HandleResourceLine(LoadJob& job, int32_t k, const rt::String& line);
  void PlaceBySlot(const std::array<std::vector<int32_t>, kParts>& indices);
  void LoadPartTables(const rt::Ref<ResourceArchive>& archive);
  void PackAtlasGroups();
  void ImagePass(const std::function<void(const rt::Ref<PixelImage>&)>& perImage);
  void DrawRegionsOf(const rt::Ref<DrawContext>& g, int32_t set, int32_t frame, bool anchored, int32_t anchor, float x,
                     float y, float base);
  // shared_from_this throws std::bad_weak_ptr unless a shared pointer already owns the pack, so
  // neither the constructor nor a pack on the stack can use this, and ReadContents depends on it.
  rt::Ref<SpritePack> SelfRef() {
    return rt::Ref<SpritePack>(std::static_pointer_cast<SpritePack>(shared_from_this()));
  }

  // In line order while the first load runs, in slot order after it. An entry is null if its line
  // failed, is still deferred or does not exist. The arrays start out empty, so their length can
  // be read before any load.
  rt::Array<rt::Ref<PixelImage>> images_ = rt::Array<rt::Ref<PixelImage>>(0);
  rt::Array<rt::Ref<SpriteSet>> sets_ = rt::Array<rt::Ref<SpriteSet>>(0);
  rt::Array<rt::Ref<SoundClip>> resources_ = rt::Array<rt::Ref<SoundClip>>(0);
  // Whole list lines after ReadNames; once the first load is done, names without indices, in the
  // same slot order as the items. Parts 3 to 6 are stored but make no items.
  std::array<rt::Array<rt::String>, kParts> names_;
  std::array<rt::String, kParts> partNames_;
  // Put in front of each resource name; stays null until an archive with a base path has been
  // read.
  rt::String resourcePrefix_;
  rt::String atlasStem_;
  // A slotA_ of -1 means the pack does not come from a save slot.
  int32_t slotA_ = -1, slotB_ = -1;
  int32_t nameTotal_ = 0;
  int32_t progress_ = 0;
  bool loaded_ = false;
  int32_t nameFlags_ = 255;
  ImageOverrides overrides_;

  static inline int32_t stepBudget_ = 150;
};

}  // namespace vmf
