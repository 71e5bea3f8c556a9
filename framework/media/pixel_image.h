// The image every drawing operation draws: one engine texture with its size, a tag, the sources
// it can be rebuilt from (encoded bytes or a file of storage kind 3), the loaded-image budget and
// expiry, and the render tasks a drawing context queues on the image it draws into (texts,
// balloons, and objects its drawn content keeps in use).
//
// Engine texture work runs on the main thread: the posted operations hand their body to the
// application core's queue and wait (they run at once on the main thread or without a core).
// Pixel coordinates have their origin at the top-left; the texture keeps rows bottom-up.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

#include "engine/gfx/color.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class AtlasRegion;
class BigEndianReader;
class WorkerThread;
class DrawContext;
class DrawState;
class OffscreenLayer;
class PixelImage;

// Text queued by a context drawing into an image; the image only stores it.
struct TextRenderTask {
  rt::String Text;
  float X = 0, Y = 0;
  int32_t Anchor = 0;
  int32_t Color = 0;
  rt::Ref<rt::Object> Font;
};

// A balloon drawing queued by a context drawing into an image: a copy of the balloon, its anchor
// in the image's pixels and the layer of the context that queued it (framework/draw).
struct BalloonRenderTask {
  BalloonRenderTask() = default;
  BalloonRenderTask(const rt::Ref<DrawState>& balloon, const rt::Ref<OffscreenLayer>& layer, float x, float y);
  rt::Ref<DrawState> Balloon;
  float X = 0, Y = 0;
  rt::Ref<OffscreenLayer> Layer;
};

// An object that an image's drawn content keeps in use, queued on the image's third task list:
// each entry in a list counts one use, given back when the entry is dropped (a cleared list, or an
// off-screen pass that redraws the content and so replaces the entries it started from).
class TaskObject : public rt::Object {
  RT_CLASS("vmf.TaskObject")

 public:
  int32_t UseCount = 0;
};

using ImageFactory = std::function<rt::Ref<PixelImage>()>;

class PixelImage : public rt::Object {
  RT_CLASS("vmf.PixelImage")
  friend class TextureAtlas;

 public:
  // Runs the body on the main thread and waits; at once on the main thread or without a core.
  static void RunOnMain(std::function<void()> body);

  static constexpr const char* kDefaultTag = "image";
  static constexpr const char* kTagSeparator = "/";
  static constexpr const char* kNoBytesLog = "image ";
  static constexpr const char* kNoBytesLogMiddle = " has no data";
  static constexpr const char* kNoBytesLogName = ": missing ";
  static constexpr const char* kLoadFailedLog = "image load failed: ";
  static constexpr const char* kNotTexture2D = "the image's texture is not a 2D texture";
  static constexpr const char* kInAtlas = "an image placed in an atlas cannot be resampled";
  static constexpr const char* kEvictionWarning = "image ";
  static constexpr const char* kEvictionWarningEnd = " evicted one frame after use: raise the image budget";
  static constexpr const char* kFormatGif = "gif";
  static constexpr const char* kFormatPng = "png";
  static constexpr const char* kFormatJpeg = "jpg";
  static constexpr const char* kPngHasNoPalette = "a PNG has no replaceable palette";
  // Size reported by a file-backed image until its first load.
  static constexpr int32_t kPlaceholderSide = 240;

  // Empty image, 0 x 0, no source.
  PixelImage();
  // Over an existing engine texture.
  explicit PixelImage(const rt::Ref<engine::Texture>& texture);
  // A blank texture of format 5 made in memory (0 x 0: none).
  PixelImage(int32_t width, int32_t height);
  // Source = encoded bytes; the size comes from their header; not loaded.
  PixelImage(const rt::Array<uint8_t>& encoded, int32_t format, int32_t filter);
  // Source = a file of storage kind 3, optionally with a replacement GIF palette file.
  PixelImage(const rt::String& name, int32_t format, int32_t filter);
  PixelImage(const rt::String& name, const rt::String& paletteName, int32_t format, int32_t filter);
  // Source = entries of the save-slot archive (slotA, slotB), read when the texture is made.
  PixelImage(int32_t slotA, int32_t slotB, const rt::String& name, const rt::String& paletteName, int32_t format,
             int32_t filter);
  // RGB pixels top row first, alpha 255; made in memory.
  PixelImage(const rt::Array<int32_t>& rgb, int32_t width, int32_t height, int32_t format, int32_t filter);
  ~PixelImage() override;

  // ---- creators (block until the main thread has done the work) ----
  // Blank texture; format -1 -> 3, filter -1 -> the default filter. Made in memory, held by hand,
  // in the loaded list.
  static rt::Ref<PixelImage> CreateEmpty(int32_t width, int32_t height, int32_t format, int32_t filter);
  static rt::Ref<PixelImage> CreateSized(int32_t width, int32_t height, int32_t format, int32_t filter) {
    return CreateEmpty(width, height, format, filter);
  }
  // Decoded at once; no source, never in the loaded list. Data that does not decode raises the
  // format failure naming why.
  static rt::Ref<PixelImage> Load(const rt::Array<uint8_t>& bytes, int32_t format, int32_t filter);
  static rt::Ref<PixelImage> Load(const rt::String& fileName, int32_t format, int32_t filter);
  static rt::Ref<engine::Texture2D> DecodeTexture(const rt::Array<uint8_t>& bytes, int32_t format, int32_t filter);
  // An image for drawing contexts, backed by a render texture with depth and stencil.
  static rt::Ref<PixelImage> CreateRenderTarget(int32_t width, int32_t height, int32_t depthBits = 24);

  // ---- queries and plain settings ----
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int32_t get_Width() const { return width_; }
  int32_t get_Height() const { return height_; }
  rt::Ref<engine::Texture> GetTexture() const { return texture_; }
  // The held texture itself (per-draw reads that keep no copy).
  const rt::Ref<engine::Texture>& TextureRef() const { return texture_; }
  // Null when absent or destroyed; raises invalid operation for another kind of texture.
  rt::Ref<engine::Texture2D> GetTexture2D() const;
  void SetTexture(const rt::Ref<engine::Texture>& t) { texture_ = t; }
  rt::String GetTag() const { return tag_; }
  void SetTag(const rt::String& tag) { tag_ = tag; }
  rt::Ref<rt::Object> GetOwner() const { return owner_; }
  void SetOwner(const rt::Ref<rt::Object>& owner) { owner_ = owner; }
  // Drawing units; 0 means the pixel size.
  void SetLogicalSize(int32_t width, int32_t height) { logicalWidth_ = width, logicalHeight_ = height; }
  int32_t GetLogicalWidth() const { return logicalWidth_; }
  int32_t GetLogicalHeight() const { return logicalHeight_; }
  bool IsReleased() const { return released_; }
  bool IsMadeInMemory() const { return madeInMemory_; }
  bool IsHeldByHand() const { return heldByHand_; }
  int32_t GetAtlasSlot() const { return atlasSlot_; }
  // A number a part list keeps with the image, and whether it keeps its encoded data to reload.
  int32_t GetIntValue() const { return intValue_; }
  void SetIntValue(int32_t value) { intValue_ = value; }
  bool IsReloadable() const { return reloadable_; }
  void SetReloadable(bool on) { reloadable_ = on; }
  int32_t GetAlpha() const { return alpha_; }
  int32_t GetColorKey() const { return colorKey_; }
  void SetColorKey(int32_t key) { colorKey_ = key; }
  int32_t GetLastUsed() const { return lastUsed_; }
  void SetLastUsed(int32_t frame) { lastUsed_ = frame; }
  // The owner's atlas stem, the separator and the tag; the tag alone without a stem.
  rt::String GetQualifiedTag() const;
  rt::String ToString() const override;
  // Every image constructed and not yet released.
  static rt::Array<rt::Ref<PixelImage>> GetLiveImages();

  // The owner's atlas stem; the sprite packs install it.
  static inline std::function<rt::String(const rt::Ref<rt::Object>& owner)> AtlasStemOf;

  // ---- texture life cycle ----
  // Before drawing: loads a rebuildable image that has no texture; failures are only logged.
  void EnsureTexture();
  bool IsReady() {
    if (texture_ && !texture_->IsDestroyed()) return true;
    EnsureTexture();
    // A render texture (an off-screen layer's image) is drawn as it is.
    // A live texture is ready whatever its kind; only a destroyed one needs the type test.
    return texture_ && (!texture_->IsDestroyed() || !texture_.Is<engine::Texture2D>());
  }
  void EnsureLoaded();
  void LoadTexture();
  void Unload();
  void UnloadNow();
  void DestroyTexture();
  void DestroyTextureNow();
  // True when the image was still live. Leaves the render task arrays.
  bool Release();
  void Apply();
  void SetFilterMode(int32_t mode);
  void SetRepeat(bool repeat);
  // A context drawing into this image, made on the main thread; null while there is no texture.
  rt::Ref<DrawContext> CreateDrawContext();

  // ---- small statics ----
  static bool HasAlphaFormat(int32_t format) { return format != 3 && format != 7; }
  static bool TypeHasAlpha(int32_t format) { return HasAlphaFormat(format); }
  static int32_t ToRenderFormat(int32_t format) { return format == 2 ? 5 : format == 7 ? 4 : 0; }
  static int32_t RenderFormatFor(int32_t format) { return ToRenderFormat(format); }
  static int32_t NextPowerOfTwo(int32_t n);

  // ---- pixels (main thread; nothing without a texture) ----
  engine::Color GetPixel(int32_t x, int32_t y);
  int32_t GetPixelArgb(int32_t x, int32_t y);
  int32_t GetPixelRgb(int32_t x, int32_t y);
  engine::Color GetPixelBilinear(float x, float y);
  int32_t GetPixelBilinearArgb(float x, float y);
  int32_t GetPixelBilinearRgb(float x, float y);
  void SetPixel(int32_t x, int32_t y, const engine::Color& c);
  void SetPixelArgb(int32_t x, int32_t y, int32_t argb);
  void SetPixelRgb(int32_t x, int32_t y, int32_t rgb);
  void FillApply(int32_t argb);
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t argb);
  void ApplyColorKey(bool enable);

  // ---- blocks (posted; top row first unless raw) ----
  rt::Array<engine::Color> GetPixels(int32_t x, int32_t y, int32_t w, int32_t h, rt::Array<engine::Color> out,
                                     int32_t offset);
  rt::Array<int32_t> GetPixelsArgb(int32_t x, int32_t y, int32_t w, int32_t h, rt::Array<int32_t> out,
                                   int32_t offset);
  rt::Array<int32_t> GetPixelsRgb(int32_t x, int32_t y, int32_t w, int32_t h, rt::Array<int32_t> out,
                                  int32_t offset);
  // ARGB into a caller's array from index 0.
  void GetPixels(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<int32_t>& out) {
    GetPixelsArgb(x, y, w, h, out, 0);
  }
  rt::Array<engine::Color> GetPixelsRaw(int32_t x, int32_t y, int32_t w, int32_t h);
  void SetPixels(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<engine::Color>& in, int32_t offset);
  void SetPixelsArgb(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<int32_t>& in, int32_t offset);
  void SetPixelsRgb(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<int32_t>& in, int32_t offset);
  void SetPixels(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<int32_t>& in) {
    SetPixelsArgb(x, y, w, h, in, 0);
  }
  // Written in engine order and not applied: callers apply.
  void SetPixelsRaw(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<engine::Color>& in);
  void Fill(int32_t argb);
  void Fill(int32_t a, int32_t r, int32_t g, int32_t b);
  void SetAlpha(int32_t value);
  // -1 undetermined, 0 opaque, 1 cut-out, 2 translucent without opaque pixels, 3 mixed.
  int32_t GetOpacityClass() { return alpha_ >= 255 && opacity_ != -1 ? opacity_ : WorkOutOpacityClass(); }
  int32_t GetAlphaKind() { return GetOpacityClass(); }
  void SetOpacityClass(int32_t kind) { opacity_ = kind; }
  void SetState(int32_t kind) { opacity_ = kind; }
  void ResizeSampled(int32_t newWidth, int32_t newHeight, int32_t sx, int32_t sy, int32_t sw, int32_t sh);
  void ResizeSampled(float percent);
  void ResizeSampled(int32_t newWidth, int32_t newHeight) { ResizeSampled(newWidth, newHeight, 0, 0, width_, height_); }
  void ResampleRegion(int32_t newWidth, int32_t newHeight, int32_t x, int32_t y, int32_t w, int32_t h) {
    ResizeSampled(newWidth, newHeight, x, y, w, h);
  }
  // Resizes the texture to W x H with one job per processor, each a slice of rows (main thread;
  // one call at a time). Bilinear needs a source of at least 2 x 2. A failed job is raised once
  // every job has ended.
  static void ResizeParallel(const rt::Ref<engine::Texture2D>& texture, int32_t width, int32_t height, bool bilinear);
  static void ResizeParallel(const rt::Ref<engine::Texture2D>& texture, int32_t width, int32_t height,
                             int32_t bilinear) {
    ResizeParallel(texture, width, height, bilinear != 0);
  }
  // Jobs of the last ResizeParallel (tests, benchmarks).
  static int32_t LastResizeJobs();
  static engine::Color LerpColor(const engine::Color& a, const engine::Color& b, float t);

  // ---- encoded data (any thread) ----
  // "gif", "png", "jpg" by the leading bytes; null otherwise.
  static rt::String DetectFormat(const rt::Array<uint8_t>& bytes);
  // (width, height) in a per-thread pair overwritten by the next call; (0, 0) for other data.
  static const rt::Array<int32_t>& ReadImageSize(const rt::Array<uint8_t>& bytes);
  static int32_t HeaderOpacityClass(const rt::Array<uint8_t>& bytes);
  // (offset of the colour table, entries) in a per-thread pair, or null.
  static rt::Array<int32_t> FindGifPalette(const rt::Array<uint8_t>& bytes);
  static void ReplacePalette(const rt::Array<uint8_t>& bytes, const rt::Array<uint8_t>& palette, int32_t first,
                             int32_t firstSource, int32_t count);
  static rt::Array<uint8_t> ApplyPalette(const rt::Array<uint8_t>& bytes, const rt::Array<uint8_t>& palette);

  // ---- budget and expiry ----
  static void SetMaxLoadedCount(int32_t n);
  static void SetMaxLoadedPixels(int32_t n);
  static void SetDefaultExpiry(int32_t frames);
  static int32_t GetLoadedPixels();
  static rt::Array<rt::Ref<PixelImage>> GetLoadedImages();
  void SetExpiry(bool expire, int32_t frames);
  void SetAtlasEnabled(bool expire, int32_t frames) { SetExpiry(expire, frames); }
  bool IsExpiring() const { return !heldByHand_; }
  // Once per paint: drops the textures of images idle past their expiry.
  static void ExpireIdle();
  static void ReleaseStale() { ExpireIdle(); }
  // An empty image at once, filled on a worker: after a 50 ms start, while the frame has spent
  // 10 ms or more on fills the worker waits in 10 ms steps; then, one fill at a time, the factory
  // runs on the main thread and its image's fields are copied in, the texture last.
  static rt::Ref<PixelImage> CreateDeferred(const ImageFactory& factory);
  rt::Ref<WorkerThread> StartDeferredFill(const ImageFactory& factory);
  // Main-thread milliseconds spent on deferred fills this frame; the application core clears it.
  static int64_t GetFrameWorkTime();
  static void ClearFrameWorkTime();
  // Releases every live image (the application's shut-down).
  static void ReleaseAll();
  // Installs ReleaseAll as the class registry's image release.
  static void InstallHooks();

  // ---- render tasks ----
  void AddTextTask(const TextRenderTask& task);
  void AddBalloonTask(const BalloonRenderTask& task);
  void QueueBalloon(const BalloonRenderTask& task) { AddBalloonTask(task); }
  const rt::Array<TextRenderTask>& GetTextTasks() const { return textTasks_; }
  int32_t GetTextTaskCount() const { return textTaskCount_; }
  const rt::Array<BalloonRenderTask>& GetBalloonTasks() const { return balloonTasks_; }
  rt::Array<TextRenderTask>& TextTasks() { return textTasks_; }
  rt::Array<BalloonRenderTask>& BalloonTasks() { return balloonTasks_; }
  int32_t GetBalloonTaskCount() const { return balloonTaskCount_; }
  // The third list; queuing counts one use of the object (null is an argument failure).
  void AddObjectTask(const rt::Ref<TaskObject>& object);
  const rt::Array<rt::Ref<TaskObject>>& GetObjectTasks() const { return objectTasks_; }
  rt::Array<rt::Ref<TaskObject>>& ObjectTasks() { return objectTasks_; }
  int32_t GetObjectTaskCount() const { return objectTaskCount_; }
  // Empties the three lists; the dropped objects give back their use.
  void ClearTasks();
  // Sets the three counts without use counting (an off-screen pass saves, empties and puts back
  // the lists itself); each is kept within its array.
  void RestoreTaskCounts(int32_t text, int32_t balloon, int32_t objects) {
    textTaskCount_ = std::clamp(text, 0, textTasks_.Length());
    balloonTaskCount_ = std::clamp(balloon, 0, balloonTasks_.Length());
    objectTaskCount_ = std::clamp(objects, 0, objectTasks_.Length());
  }

  // ---- part table: the image composed of parts of other images ----
  // Suffix of the companion resource that holds an image's part table.
  static constexpr const char* kPartTableSuffix = ".parts";
  // Reads one encoded table; parts index partImages (-1 = this image). A table that ends early
  // raises end-of-stream and a negative count overflow; the image keeps what was read before.
  void ReadPartTable(const rt::Ref<BigEndianReader>& in, const rt::Array<rt::Ref<PixelImage>>& partImages);
  void ReadPartTable(const rt::Array<uint8_t>& bytes, const rt::Array<rt::Ref<PixelImage>>& partImages);
  bool HasParts() const { return partsPerCell_ != 0; }
  // Grid form: the k-th part of cell (column, row) as seven values in the per-thread array of
  // GetPart, or null for an empty slot; a cell outside the grid raises index out of range.
  const rt::Array<int32_t>* GetCellPart(int32_t column, int32_t row, int32_t k);
  const rt::Array<int32_t>& GetTile(int32_t column, int32_t row, int32_t k) {
    static const rt::Array<int32_t> none;
    const rt::Array<int32_t>* p = GetCellPart(column, row, k);
    return p ? *p : none;
  }
  // Keyed form: the k-th part of row j, or null.
  const rt::Array<int32_t>* GetRowPart(int32_t row, int32_t k);
  // Record index of the byte or short record table, per thread, overwritten by the next call.
  static const rt::Array<int32_t>& GetPartRecord(const PixelImage& image, bool isShort, int32_t index);
  const rt::Array<int32_t>& GetPart(bool isShort, int32_t index) const { return GetPartRecord(*this, isShort, index); }
  const rt::Array<int32_t>& GetPart(uint8_t code) const { return GetPart((code & 0x80) != 0, code & 0x7F); }
  const rt::Array<int32_t>& GetPart(int16_t code) const {
    return GetPart((code & 0x8000) != 0, code & 0x7FFF);
  }
  // The row's key (x, y, width, height of the region it replaces), per thread.
  const rt::Array<int32_t>& GetRowKey(int32_t row) const;
  const rt::Array<int32_t>& SelectPart(int32_t row) const { return GetRowKey(row); }
  // The keyed row whose key equals the rectangle, or -1.
  int32_t FindRow(int32_t x, int32_t y, int32_t w, int32_t h) const;
  int32_t GetPartColumns() const { return partColumns_; }
  int32_t GetPartRows() const { return partRows_; }
  int32_t GetPartsPerCell() const { return partsPerCell_; }
  // Rows of the keyed form; 0 for the grid form.
  int32_t GetKeyedRowCount() const { return rowKeys_.IsNull() ? 0 : rowKeys_.Length() / 4; }
  bool IsKeyedTable() const { return !rowKeys_.IsNull(); }
  int32_t GetCellWidth() const { return cellWidth_; }
  int32_t GetCellHeight() const { return cellHeight_; }
  rt::Array<rt::Ref<PixelImage>> GetPartImages() const { return partImages_; }
  // Encoded table read at the next load.
  void SetPartTableData(const rt::Array<uint8_t>& bytes) { partTableData_ = bytes; }
  // The companion resource name: the name before its first ',', cut at its last '.', then the
  // suffix; a name without '.' is refused.
  static rt::String PartTableName(const rt::String& name);

  // ---- atlas link ----
  // 0 placed or reserved, 1 not taken (manager disabled, no texture, an error), 2 no room.
  int32_t SetAtlasSlot(int32_t slot);
  void SetAtlasIndex(int32_t slot) { atlasSlot_ = slot; }
  rt::Ref<AtlasRegion> GetAtlasRegion() const { return atlasRegion_; }
  // The held region itself, for per-draw reads that keep no copy.
  const rt::Ref<AtlasRegion>& AtlasRegionRef() const { return atlasRegion_; }
  void SetAtlasRegion(const rt::Ref<AtlasRegion>& region) { atlasRegion_ = region; }
  // Served by a valid atlas region: drawing and pixel reads go to the atlas's backing image.
  bool GetInAtlas() const;
  bool AtlasRegionValid() const { return GetInAtlas(); }
  // The texture is an attached atlas's: destroying the image only forgets it.
  bool SharesAtlasTexture() const;
  // Material key offset stored by the sprite packs.
  int32_t RenderQueueOffset = 0;
  // Paint frame whose texture-area statistic counted this image already.
  int32_t TextureStamp = -1;

  // The texture's pixels top row first (render textures read their colour surface).
  engine::RgbaImage Pixels() const;
  // Kept for callers that read a render target back: the pixels are always read from the texture.
  void ReadBack() {}

 private:
  void Register();
  rt::Ref<PixelImage> SelfRef();
  void JoinLoaded();
  void LeaveLoaded();
  static void EnforceBudget();
  static void Evict(const rt::Ref<PixelImage>& victim);
  void ApplyAlphaToTexture(int32_t value);
  void ReplaceTexture(const rt::Ref<engine::Texture2D>& t);
  void CheckSource(int32_t x, int32_t y, int32_t w, int32_t h) const;
  void CopyFrom(const PixelImage& other);
  rt::Array<uint8_t> ReadSource(const rt::String& name) const;

  // GetOpacityClass past its quick answers (a set alpha, a known class).
  int32_t WorkOutOpacityClass();

  rt::Ref<engine::Texture> texture_;
  rt::Ref<rt::Object> owner_;
  rt::String tag_ = kDefaultTag;
  int32_t width_ = 0, height_ = 0;
  int32_t format_ = 0;
  int32_t requestedFormat_ = -1, requestedFilter_ = 0;
  rt::Array<uint8_t> encoded_;
  rt::String name_, paletteName_;
  int32_t slotA_ = -1, slotB_ = -1;
  bool reloadable_ = false;
  bool heldByHand_ = false;
  int32_t expiryFrames_ = -1;
  int32_t logicalWidth_ = 0, logicalHeight_ = 0;
  int32_t lastUsed_ = 0;
  int32_t colorKey_ = 0;
  bool released_ = false;
  bool madeInMemory_ = false;
  bool joinedByHand_ = false;
  int32_t alpha_ = 255;
  int32_t opacity_ = -1;
  int32_t atlasSlot_ = -1;
  int32_t intValue_ = 0;
  rt::Ref<AtlasRegion> atlasRegion_;
  rt::Array<uint8_t> partTableData_;
  rt::Array<int8_t> partBytes_;
  rt::Array<int16_t> partShorts_;
  rt::Array<uint8_t> indexBytes_;
  rt::Array<int16_t> indexShorts_;
  int32_t partColumns_ = 0, partRows_ = 0, partsPerCell_ = 0;
  rt::Array<uint8_t> rowKeys_;
  rt::Array<int16_t> keyOverflow_;
  rt::Array<rt::Ref<PixelImage>> partImages_;
  int16_t cellWidth_ = 0, cellHeight_ = 0;
  rt::Array<TextRenderTask> textTasks_ = rt::Array<TextRenderTask>(0);
  int32_t textTaskCount_ = 0;
  rt::Array<BalloonRenderTask> balloonTasks_ = rt::Array<BalloonRenderTask>(0);
  int32_t balloonTaskCount_ = 0;
  rt::Array<rt::Ref<TaskObject>> objectTasks_ = rt::Array<rt::Ref<TaskObject>>(0);
  int32_t objectTaskCount_ = 0;
};

}  // namespace vmf
