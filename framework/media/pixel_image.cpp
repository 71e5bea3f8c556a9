/*
 * Implements an image that decodes its bytes or named source into an engine texture on demand,
 * reads and edits the pixels, and gives the texture up when a budget or an idle period calls for
 * it. EnsureTexture leads through EnsureLoaded to LoadTexture, which fetches, decodes, joins the
 * loaded list, enforces the budget and then offers the image to its atlas. The live list holds raw
 * pointers for ReleaseAll; the loaded list holds references and drives eviction. Callers count
 * rows from the top while textures count from the bottom, so pixel methods convert between the
 * two.
 */
#include "framework/media/pixel_image.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/gfx/image_codec_texture.h"
#include "engine/gfx/render_texture.h"
#include "framework/app/app_core.h"
#include "framework/app/class_registry.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/engine_compat.h"
#include "framework/draw/draw_context.h"
#include "framework/media/atlas_manager.h"
#include "framework/media/resource_archive.h"
#include "framework/media/sprite_pack.h"
#include "framework/storage/file_storage.h"
#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

// The live list and the loaded list with its counters are reached from the main thread and the
// loading worker; none of these locks is held while waiting for the main thread.
// Never destroyed: images held by other statics leave the list during exit.
std::mutex& LiveLock() {
  static auto* m = new std::mutex;
  return *m;
}
// Raw pointers: an image nobody holds is freed and leaves the list in its destructor.
std::vector<PixelImage*>& Live() {
  static auto* v = new std::vector<PixelImage*>;
  return *v;
}
std::recursive_mutex& LoadedLock() {
  static std::recursive_mutex m;
  return m;
}
// A maxCount or maxPixels below 1 sets no limit, and a defaultExpiry of 0 or less leaves images
// without their own expiry loaded. The list runs in joining order, newest last, which
// EnforceBudget relies on.
struct LoadedState {
  std::vector<rt::Ref<PixelImage>> list;
  int32_t pixels = 0;
  int32_t maxCount = 0;
  int32_t maxPixels = 0;
  int32_t defaultExpiry = 0;
};
LoadedState& Loaded() {
  static LoadedState s;
  return s;
}

constexpr int32_t kDefaultFormat = 5;
constexpr int32_t kDefaultFilter = 0;

void OnMain(std::function<void()> body) { PixelImage::RunOnMain(std::move(body)); }

engine::TextureFormat FormatOf(int32_t format) {
  switch (format) {
    case 1: case 2: case 3: case 4: case 5: case 7:
      return static_cast<engine::TextureFormat>(format);
    default:
      rt::ThrowArgumentOutOfRange("format");
  }
}

engine::FilterMode FilterOf(int32_t filter) {
  if (filter < 0 || filter > 2) rt::ThrowArgumentOutOfRange("filter");
  return static_cast<engine::FilterMode>(filter);
}

// The sum is formed in 64 bits and then narrowed; nothing is counted while Config::CountDraws is
// off.
void CountTexturePixels(int64_t delta) {
  if (Config::CountDraws) Config::StatTexturePixels = static_cast<int32_t>(Config::StatTexturePixels + delta);
}

uint8_t At(const rt::Array<uint8_t>& b, int32_t i) { return b[i]; }

bool StartsWith(const rt::Array<uint8_t>& b, std::initializer_list<uint8_t> sig) {
  if (b.IsNull() || b.Length() < static_cast<int32_t>(sig.size())) return false;
  int32_t i = 0;
  for (uint8_t s : sig)
    if (b[i++] != s) return false;
  return true;
}

bool IsGif(const rt::Array<uint8_t>& b) { return !b.IsNull() && b.Length() > 2 && StartsWith(b, {71, 73, 70}); }
bool IsPng(const rt::Array<uint8_t>& b) {
  return !b.IsNull() && b.Length() > 7 && StartsWith(b, {137, 80, 78, 71, 13, 10, 26, 10});
}
bool IsJpeg(const rt::Array<uint8_t>& b) { return !b.IsNull() && b.Length() > 1 && StartsWith(b, {0xFF, 0xD8}); }

// Start-of-frame markers of every coding process (not the table and arithmetic markers).
bool IsFrameMarker(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

}  // namespace

// Many bodies capture the caller's locals by reference and the caller reads them straight
// afterwards, so this must not return before the body has run. Without an AppCore the body runs on
// the calling thread.
void PixelImage::RunOnMain(std::function<void()> body) {
  rt::Ref<AppCore> core = AppCore::get_Instance();
  if (!core) {
    body();
    return;
  }
  core->RunOnMainThread(std::move(body), true);
}

// ---- construction

void PixelImage::Register() {
  // Called before LiveLock is taken: that mutex is not recursive, so an image constructed during
  // this call could not register while the lock was held.
  AtlasManager::GetInstance();
  std::lock_guard<std::mutex> lock(LiveLock());
  Live().push_back(this);
}

// Release may already have removed the entry; the erase then finds nothing and does no harm.
PixelImage::~PixelImage() {
  std::lock_guard<std::mutex> lock(LiveLock());
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// Works only while a shared pointer owns the image, so neither a constructor nor the destructor
// may call it. The methods that need it, such as JoinLoaded and LeaveLoaded, carry the same limit.
rt::Ref<PixelImage> PixelImage::SelfRef() { return rt::Ref<PixelImage>(std::static_pointer_cast<PixelImage>(shared_from_this())); }

PixelImage::PixelImage() { Register(); }

PixelImage::PixelImage(const rt::Ref<engine::Texture>& texture) : texture_(texture) {
  if (texture) {
    width_ = texture->width();
    height_ = texture->height();
    CountTexturePixels(int64_t{width_} * height_);
  }
  Register();
}

// A side of 0 is accepted: the size is recorded but no texture is made, and the pixel methods then
// find nothing to work on.
PixelImage::PixelImage(int32_t width, int32_t height) {
  if (width < 0 || height < 0) rt::ThrowArgumentOutOfRange("size");
  if (width > 0 && height > 0) {
    auto t = rt::New<engine::Texture2D>(width, height, engine::TextureFormat::ARGB32, false);
    t->set_filterMode(engine::FilterMode::Point);
    t->set_wrapMode(engine::TextureWrapMode::Clamp);
    texture_ = t;
  }
  width_ = width;
  height_ = height;
  madeInMemory_ = true;
  Register();
}

// Reads just the size from the header; decoding waits for LoadTexture. Bytes in no recognised
// format give a size of 0 by 0 here.
PixelImage::PixelImage(const rt::Array<uint8_t>& encoded, int32_t format, int32_t filter)
    : requestedFormat_(format), requestedFilter_(filter), encoded_(encoded) {
  const rt::Array<int32_t>& size = ReadImageSize(encoded);
  width_ = size[0];
  height_ = size[1];
  Register();
}

PixelImage::PixelImage(const rt::String& name, int32_t format, int32_t filter)
    : PixelImage(name, rt::String(), format, filter) {}

// The placeholder size stands until LoadTexture stores the decoded one, so code that needs the
// true size must load the image first.
PixelImage::PixelImage(const rt::String& name, const rt::String& paletteName, int32_t format, int32_t filter)
    : width_(kPlaceholderSide),
      height_(kPlaceholderSide),
      requestedFormat_(format),
      requestedFilter_(filter),
      name_(name),
      paletteName_(paletteName) {
  Register();
}

PixelImage::PixelImage(int32_t slotA, int32_t slotB, const rt::String& name, const rt::String& paletteName,
                       int32_t format, int32_t filter)
    : PixelImage(name, paletteName, format, filter) {
  slotA_ = slotA;
  slotB_ = slotB;
}

PixelImage::PixelImage(const rt::Array<int32_t>& rgb, int32_t width, int32_t height, int32_t format, int32_t filter)
    : requestedFormat_(format), requestedFilter_(filter) {
  auto t = rt::New<engine::Texture2D>(width, height, FormatOf(format < 0 ? kDefaultFormat : format), false);
  t->set_filterMode(FilterOf(filter < 0 ? kDefaultFilter : filter));
  texture_ = t;
  width_ = width;
  height_ = height;
  madeInMemory_ = true;
  Register();
  SetPixelsRgb(0, 0, width, height, rgb, 0);
}

// Format and filter are checked before any work is queued for the main thread. The image joins the
// loaded list by hand because it never passes through LoadTexture. heldByHand_ exempts it from
// idle expiry but not from the budget, which may still release it.
rt::Ref<PixelImage> PixelImage::CreateEmpty(int32_t width, int32_t height, int32_t format, int32_t filter) {
  const engine::TextureFormat f = FormatOf(format < 0 ? 3 : format);
  const engine::FilterMode m = FilterOf(filter < 0 ? kDefaultFilter : filter);
  rt::Ref<PixelImage> image;
  OnMain([&] {
    auto t = rt::New<engine::Texture2D>(width, height, f, false, false);
    t->set_filterMode(m);
    image = rt::New<PixelImage>(rt::Ref<engine::Texture>(t));
  });
  image->madeInMemory_ = true;
  image->heldByHand_ = true;
  image->JoinLoaded();
  return image;
}

rt::Ref<engine::Texture2D> PixelImage::DecodeTexture(const rt::Array<uint8_t>& bytes, int32_t format,
                                                      int32_t filter) {
  if (bytes.IsNull()) rt::ThrowArgumentNull("bytes");
  auto t = rt::New<engine::Texture2D>(1, 1, FormatOf(format < 0 ? kDefaultFormat : format), false);
  t->set_filterMode(FilterOf(filter < 0 ? kDefaultFilter : filter));
  t->set_wrapMode(engine::TextureWrapMode::Clamp);
  if (!EngineCompat::TestVersioned(t, rt::BoxValue(bytes))) {
    // The decoder names what is wrong; a picture it accepts but a texture cannot hold is too large.
    engine::DecodeImage(std::span<const uint8_t>(bytes.Data(), static_cast<size_t>(bytes.Length())));
    throw rt::FormatException("the decoded image is larger than a texture may be");
  }
  return t;
}

// Decodes at once and does not keep the bytes, so the image cannot be reloaded later; Unload
// therefore leaves its texture in place. An opacity class of -1 from the header is not stored,
// which leaves the answer to the pixel scan.
rt::Ref<PixelImage> PixelImage::Load(const rt::Array<uint8_t>& bytes, int32_t format, int32_t filter) {
  rt::Ref<engine::Texture2D> t;
  OnMain([&] { t = DecodeTexture(bytes, format, filter); });
  auto image = rt::New<PixelImage>(rt::Ref<engine::Texture>(t));
  const int32_t k = HeaderOpacityClass(bytes);
  if (k != -1) image->opacity_ = k;
  return image;
}

rt::Ref<PixelImage> PixelImage::Load(const rt::String& fileName, int32_t format, int32_t filter) {
  return Load(FileStorage::ReadFile(3, false, fileName), format, filter);
}

rt::Ref<PixelImage> PixelImage::CreateRenderTarget(int32_t width, int32_t height, int32_t depthBits) {
  auto image = rt::New<PixelImage>();
  image->texture_ = rt::New<engine::RenderTexture>(width, height, depthBits);
  image->width_ = width;
  image->height_ = height;
  image->madeInMemory_ = true;
  return image;
}

// ---- queries

rt::Ref<engine::Texture2D> PixelImage::GetTexture2D() const {
  // A missing and a destroyed texture both give null, which the pixel methods take as nothing to
  // do. A render texture raises a failure instead, so those methods need a Texture2D.
  if (!texture_ || texture_->IsDestroyed()) return nullptr;
  auto t = texture_.As<engine::Texture2D>();
  if (!t) rt::ThrowInvalidOperation(kNotTexture2D);
  return t;
}

rt::String PixelImage::GetQualifiedTag() const {
  if (owner_ && AtlasStemOf) {
    const rt::String stem = AtlasStemOf(owner_);
    if (!rt::String::IsNullOrEmpty(stem)) return stem + kTagSeparator + tag_;
  }
  return tag_;
}

rt::String PixelImage::ToString() const { return rt::String("PixelImage(") + tag_ + ") " + rt::Object::ToString(); }

rt::Array<rt::Ref<PixelImage>> PixelImage::GetLiveImages() {
  std::lock_guard<std::mutex> lock(LiveLock());
  std::vector<rt::Ref<PixelImage>> out;
  // An image whose last reference has just gone stays listed until its destructor gets the lock.
  // Its weak reference no longer locks, so it is passed over instead of being handed out half
  // destroyed.
  for (PixelImage* p : Live())
    if (auto self = p->weak_from_this().lock()) out.push_back(rt::Ref<PixelImage>(std::static_pointer_cast<PixelImage>(self)));
  return rt::Array<rt::Ref<PixelImage>>::FromVector(out);
}

int32_t PixelImage::NextPowerOfTwo(int32_t n) {
  if (n <= 1) return n;
  // The 64-bit p lets the loop end for n above 2^30, where doubling in 32 bits could never reach
  // n. 5 gives 8, 8 stays 8, and 1 or less is returned unchanged.
  int64_t p = 1;
  while (p < n) p <<= 1;
  return static_cast<int32_t>(p);  // wraps for n above 2^30, as 32-bit doubling does
}

// ---- texture life cycle

void PixelImage::EnsureTexture() {
  // Load failures end here in the log, so a caller must test texture_ afterwards, as SetAtlasSlot
  // does. EnsureLoaded does the same work but lets the failure through.
  if (texture_ && !texture_->IsDestroyed()) return;
  if (GetInAtlas()) return;
  try {
    EnsureLoaded();
  } catch (...) {
    if (Config::LogEnabled) Log::Print(rt::String(kLoadFailedLog) + rt::DescribeException(std::current_exception()));
  }
}

void PixelImage::EnsureLoaded() {
  if (texture_ && !texture_->IsDestroyed()) return;
  if (encoded_.IsNull() && name_.IsNull()) return;
  OnMain([this] { LoadTexture(); });
}

// A slotA_ of -1 selects file storage, any other value the sprite pack's archive. A missing entry
// gives null rather than a failure, which lets LoadTexture treat palettes and part tables as
// optional.
rt::Array<uint8_t> PixelImage::ReadSource(const rt::String& name) const {
  if (slotA_ != -1) {
    const rt::Ref<ResourceArchive> archive = SpritePack::GetSlotArchive(slotA_, slotB_);
    if (!archive->Exists(name)) return nullptr;
    return archive->ReadAllBytes(name);
  }
  if (!FileStorage::FileExists(3, name)) return nullptr;
  return FileStorage::ReadFile(3, false, name);
}

void PixelImage::LoadTexture() {
  rt::Array<uint8_t> bytes = encoded_;
  if (bytes.IsNull() && !name_.IsNull()) {
    bytes = ReadSource(name_);
    // The palette is written into the array just read, and applies to named sources only; encoded_
    // bytes are decoded as they are. A missing palette leaves the bytes unchanged.
    if (!bytes.IsNull() && !paletteName_.IsNull()) bytes = ApplyPalette(bytes, ReadSource(paletteName_));
  }
  if (bytes.IsNull()) {
    if (Config::LogEnabled)
      Log::Print(rt::String(kNoBytesLog) + tag_ + kNoBytesLogMiddle +
                 (name_.IsNull() ? rt::String("") : rt::String(kNoBytesLogName) + name_));
    return;
  }
  rt::Array<uint8_t> parts = partTableData_;
  // A table handed over in partTableData_ wins. Otherwise one is looked up beside a named source,
  // unless the parts are already present from before.
  if (parts.IsNull() && !name_.IsNull() && partBytes_.IsNull() && partShorts_.IsNull()) {
    const rt::String key = PartTableName(name_);
    parts = ReadSource(key);
  }
  // The engine's decoders have no transient failure, so the decode is not repeated.
  rt::Ref<engine::Texture2D> t = DecodeTexture(bytes, -1, -1);
  texture_ = t;
  if (!parts.IsNull()) ReadPartTable(parts, nullptr);
  if (opacity_ == -1) {
    const int32_t k = HeaderOpacityClass(bytes);
    if (k != -1) opacity_ = k;
  }
  // The size must be stored before the counting and JoinLoaded below, since both use width_ times
  // height_. With the placeholder size still in place, LeaveLoaded would later subtract a
  // different amount from the one added.
  width_ = t->width();
  height_ = t->height();
  CountTexturePixels(int64_t{width_} * height_);
  JoinLoaded();
  EnforceBudget();
  auto manager = AtlasManager::GetInstance();
  if (atlasSlot_ != -1 && manager->GetEnabled()) manager->AddImage(atlasSlot_, SelfRef());
}

bool PixelImage::GetInAtlas() const { return atlasRegion_ && atlasRegion_->IsValid(); }

// True when texture_ is the atlas's own backing texture. DestroyTextureNow then merely lets go of
// it, since destroying it would blank the other images in that atlas.
bool PixelImage::SharesAtlasTexture() const {
  if (!atlasRegion_) return false;
  auto atlas = atlasRegion_->GetAtlas();
  return atlas && atlas->GetLoaded() == 1 && atlas->GetImage() && texture_ &&
         atlas->GetImage()->GetTexture() == texture_;
}

// Gives 1 when atlases are disabled or the image has no texture, 0 after a plain detach with slot
// -1, and otherwise what AddImage answers. The old atlas place is given up before the new slot is
// stored.
int32_t PixelImage::SetAtlasSlot(int32_t slot) {
  auto manager = AtlasManager::GetInstance();
  if (!manager->GetEnabled()) return 1;
  EnsureTexture();
  manager->RemoveOrRestore(SelfRef());
  atlasSlot_ = slot;
  if (slot == -1) return 0;
  if (!texture_ || texture_->IsDestroyed()) return 1;
  return manager->AddImage(slot, SelfRef());
}

void PixelImage::Unload() {
  if (!texture_) return;
  // An image wrapped around a texture from outside has no source to rebuild it from, so it keeps
  // the texture until Release.
  if (encoded_.IsNull() && name_.IsNull() && !madeInMemory_) return;
  OnMain([this] { UnloadNow(); });
}

void PixelImage::UnloadNow() {
  // width_ and height_ keep their values through an unload, so the amounts subtracted here and in
  // LeaveLoaded match those added at loading.
  if (texture_) CountTexturePixels(-int64_t{width_} * height_);
  DestroyTexture();
  LeaveLoaded();
  auto manager = AtlasManager::GetInstance();
  if (atlasSlot_ != -1 && manager->GetEnabled()) manager->RemoveImage(SelfRef());
}

void PixelImage::DestroyTexture() {
  if (!texture_) return;
  OnMain([this] { DestroyTextureNow(); });
}

void PixelImage::DestroyTextureNow() {
  // Tested again because the texture may have gone between the check in DestroyTexture and this
  // body's turn on the main thread.
  if (!texture_) return;
  // The attached atlas keeps drawing from the shared texture.
  if (SharesAtlasTexture()) {
    texture_ = nullptr;
    return;
  }
  if (auto r = texture_.As<engine::RenderTexture>()) r->Release();
  if (!texture_->IsDestroyed()) engine::Object::DestroyImmediate(texture_);
  texture_ = nullptr;
}

// Unload runs first because it needs the source fields and the size that are cleared further down.
// A texture still present after it came from outside, and is counted off and destroyed here.
// Returns false when the image had already left the live list, as on a second call.
bool PixelImage::Release() {
  Unload();
  if (texture_) CountTexturePixels(-int64_t{width_} * height_);
  DestroyTexture();
  auto manager = AtlasManager::GetInstance();
  if (atlasSlot_ != -1 && manager->GetEnabled()) manager->RemoveImage(SelfRef());
  partImages_ = nullptr;
  partBytes_ = nullptr;
  texture_ = nullptr;
  partTableData_ = nullptr;
  encoded_ = nullptr;
  paletteName_ = nullptr;
  name_ = nullptr;
  width_ = height_ = 0;
  released_ = true;
  LeaveLoaded();
  std::lock_guard<std::mutex> lock(LiveLock());
  auto& live = Live();
  auto it = std::find(live.begin(), live.end(), this);
  if (it == live.end()) return false;
  live.erase(it);
  return true;
}

void PixelImage::ReleaseAll() {
  // Walks a snapshot, since Release takes LiveLock itself and would block on it if the loop held
  // it.
  for (const rt::Ref<PixelImage>& image : GetLiveImages()) image->Release();
}

void PixelImage::InstallHooks() { ClassRegistry::Hooks().releaseImages = [] { ReleaseAll(); }; }

void PixelImage::Apply() {
  OnMain([this] {
    if (auto t = GetTexture2D()) t->Apply();
  });
}

void PixelImage::SetFilterMode(int32_t mode) {
  const engine::FilterMode m = FilterOf(mode);
  OnMain([this, m] {
    if (texture_) texture_->set_filterMode(m);
  });
}

void PixelImage::SetRepeat(bool repeat) {
  OnMain([this, repeat] {
    if (texture_) texture_->set_wrapMode(repeat ? engine::TextureWrapMode::Repeat : engine::TextureWrapMode::Clamp);
  });
}

rt::Ref<DrawContext> PixelImage::CreateDrawContext() {
  rt::Ref<DrawContext> made;
  OnMain([this, &made] {
    if (texture_) made = rt::New<DrawContext>(SelfRef(), nullptr);
  });
  return made;
}

engine::RgbaImage PixelImage::Pixels() const {
  if (!texture_ || texture_->IsDestroyed()) return engine::RgbaImage();
  if (auto r = texture_.As<engine::RenderTexture>()) return engine::FromTexturePixels(r->Color());
  return engine::FromTexturePixels(GetTexture2D()->Pixels());
}

// ---- render tasks

void PixelImage::AddTextTask(const TextRenderTask& task) {
  if (textTaskCount_ >= textTasks_.Length()) {
    rt::Array<TextRenderTask> grown(textTasks_.Length() + 1);
    std::copy(textTasks_.begin(), textTasks_.end(), grown.begin());
    textTasks_ = grown;
  }
  textTasks_[textTaskCount_++] = task;
}

void PixelImage::AddObjectTask(const rt::Ref<TaskObject>& object) {
  if (!object) rt::ThrowArgumentNull("object");
  if (objectTaskCount_ >= objectTasks_.Length()) {
    rt::Array<rt::Ref<TaskObject>> grown(objectTasks_.Length() + 1);
    std::copy(objectTasks_.begin(), objectTasks_.end(), grown.begin());
    objectTasks_ = grown;
  }
  objectTasks_[objectTaskCount_++] = object;
  // Raised once per queued entry, so an object queued twice counts 2; ClearTasks lowers it by the
  // same amount.
  ++object->UseCount;
}

void PixelImage::ClearTasks() {
  for (int32_t i = 0; i < objectTaskCount_ && i < objectTasks_.Length(); ++i)
    if (objectTasks_[i]) --objectTasks_[i]->UseCount;
  // Resetting the counts alone keeps the arrays' length, so the next round allocates only if it
  // queues more tasks than before. Old entries, object references included, stay until
  // overwritten.
  textTaskCount_ = balloonTaskCount_ = objectTaskCount_ = 0;
}

void PixelImage::AddBalloonTask(const BalloonRenderTask& task) {
  if (balloonTaskCount_ >= balloonTasks_.Length()) {
    rt::Array<BalloonRenderTask> grown(balloonTasks_.Length() + 1);
    std::copy(balloonTasks_.begin(), balloonTasks_.end(), grown.begin());
    balloonTasks_ = grown;
  }
  balloonTasks_[balloonTaskCount_++] = task;
}

// ---- pixels

// Reads follow the atlas link: an image in a valid region reads its atlas's backing image.
namespace {
// Moves x and y from image to atlas coordinates: pixel (3, 4) of a region at (64, 32) becomes (67,
// 36). When it returns null, both are unchanged and the caller goes on with its own texture.
rt::Ref<PixelImage> AtlasBacking(const PixelImage& image, int32_t& x, int32_t& y) {
  if (!image.GetInAtlas()) return nullptr;
  auto region = image.GetAtlasRegion();
  auto atlas = region->GetAtlas();
  if (!atlas || !atlas->GetImage()) return nullptr;
  x += region->x;
  y += region->y;
  return atlas->GetImage();
}
}  // namespace

engine::Color PixelImage::GetPixel(int32_t x, int32_t y) {
  if (auto backing = AtlasBacking(*this, x, y)) return backing->GetPixel(x, y);
  auto t = GetTexture2D();
  if (!t) return engine::Color::White();
  // Converts a row counted from the top: in a texture 64 high, row 0 is read at 63.
  return t->GetPixel(x, t->height() - 1 - y);
}

int32_t PixelImage::GetPixelArgb(int32_t x, int32_t y) { return DrawContext::ColorToArgb(GetPixel(x, y)); }
int32_t PixelImage::GetPixelRgb(int32_t x, int32_t y) { return DrawContext::ColorToRgb(GetPixel(x, y)); }

engine::Color PixelImage::GetPixelBilinear(float x, float y) {
  auto t = GetTexture2D();
  if (!t) return engine::Color::White();
  return t->GetPixelBilinear(x / static_cast<float>(width_), (static_cast<float>(height_) - 1 - y) / height_);
}

int32_t PixelImage::GetPixelBilinearArgb(float x, float y) { return DrawContext::ColorToArgb(GetPixelBilinear(x, y)); }
int32_t PixelImage::GetPixelBilinearRgb(float x, float y) { return DrawContext::ColorToRgb(GetPixelBilinear(x, y)); }

void PixelImage::SetPixel(int32_t x, int32_t y, const engine::Color& c) {
  auto t = GetTexture2D();
  if (!t) return;
  t->SetPixel(x, t->height() - 1 - y, c);
  // Applied for every single pixel, so larger edits belong in SetPixels, which applies once per
  // block.
  t->Apply();
}

void PixelImage::SetPixelArgb(int32_t x, int32_t y, int32_t argb) { SetPixel(x, y, DrawContext::ArgbToColor(argb)); }
void PixelImage::SetPixelRgb(int32_t x, int32_t y, int32_t rgb) { SetPixel(x, y, DrawContext::RgbToColor(rgb)); }

void PixelImage::FillApply(int32_t argb) {
  auto t = GetTexture2D();
  if (!t) return;
  const engine::Color c = DrawContext::ArgbToColor(argb);
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) t->SetPixel(x, y, c);
  t->Apply();
}

void PixelImage::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t argb) {
  auto t = GetTexture2D();
  if (!t) return;
  const engine::Color c = DrawContext::ArgbToColor(argb);
  const int32_t th = t->height();
  // Rows are converted one by one: with th 10 and y 2, the first row lands on texture row 7 and
  // the next on 6.
  for (int32_t i = 0; i < h; ++i)
    for (int32_t j = 0; j < w; ++j) t->SetPixel(x + j, th - i - y - 1, c);
  t->Apply();
}

rt::Array<engine::Color> PixelImage::GetPixels(int32_t x, int32_t y, int32_t w, int32_t h,
                                               rt::Array<engine::Color> out, int32_t offset) {
  if (auto backing = AtlasBacking(*this, x, y)) return backing->GetPixels(x, y, w, h, out, offset);
  OnMain([&] {
    auto t = GetTexture2D();
    if (!t) return;
    // The texture wants the block's bottom row: in a texture 16 high, y 0 and h 4 start at 12.
    // Rows arrive bottom first, so the copy below reverses them.
    const rt::Array<engine::Color> raw = t->GetPixels(x, t->height() - y - h, w, h);
    // A new array also has room for the offset entries in front, which keep their default value. A
    // caller's array is range-checked before anything is written to it.
    if (out.IsNull()) out = rt::Array<engine::Color>(offset + w * h);
    out.CheckRange(offset, w * h);
    for (int32_t i = 0; i < h; ++i)
      for (int32_t j = 0; j < w; ++j) out[offset + i * w + j] = raw[(h - 1 - i) * w + j];
  });
  return out;
}

rt::Array<int32_t> PixelImage::GetPixelsArgb(int32_t x, int32_t y, int32_t w, int32_t h, rt::Array<int32_t> out,
                                             int32_t offset) {
  const rt::Array<engine::Color> colors = GetPixels(x, y, w, h, nullptr, 0);
  // Null means there was no texture; the caller's array then comes back untouched, and null stays
  // null.
  if (colors.IsNull()) return out;
  if (out.IsNull()) out = rt::Array<int32_t>(offset + w * h);
  out.CheckRange(offset, w * h);
  for (int32_t i = 0; i < w * h; ++i) out[offset + i] = DrawContext::ColorToArgb(colors[i]);
  return out;
}

rt::Array<int32_t> PixelImage::GetPixelsRgb(int32_t x, int32_t y, int32_t w, int32_t h, rt::Array<int32_t> out,
                                            int32_t offset) {
  const rt::Array<engine::Color> colors = GetPixels(x, y, w, h, nullptr, 0);
  if (colors.IsNull()) return out;
  if (out.IsNull()) out = rt::Array<int32_t>(offset + w * h);
  out.CheckRange(offset, w * h);
  for (int32_t i = 0; i < w * h; ++i) out[offset + i] = DrawContext::ColorToRgb(colors[i]);
  return out;
}

// Leaves the rows in the texture's bottom-up order. The result suits SetPixelsRaw, not SetPixels,
// which would turn it upside down.
rt::Array<engine::Color> PixelImage::GetPixelsRaw(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (auto backing = AtlasBacking(*this, x, y)) return backing->GetPixelsRaw(x, y, w, h);
  rt::Array<engine::Color> out;
  OnMain([&] {
    if (auto t = GetTexture2D()) out = t->GetPixels(x, t->height() - y - h, w, h);
  });
  return out;
}

void PixelImage::SetPixels(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<engine::Color>& in,
                           int32_t offset) {
  OnMain([&] {
    auto t = GetTexture2D();
    if (!t) return;
    in.CheckRange(offset, w * h);
    rt::Array<engine::Color> raw(w * h);
    for (int32_t i = 0; i < h; ++i)
      for (int32_t j = 0; j < w; ++j) raw[(h - 1 - i) * w + j] = in[offset + i * w + j];
    t->SetPixels(x, t->height() - y - h, w, h, raw);
    t->Apply();
  });
}

void PixelImage::SetPixelsArgb(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<int32_t>& in,
                               int32_t offset) {
  in.CheckRange(offset, w * h);
  rt::Array<engine::Color> colors(w * h);
  for (int32_t i = 0; i < w * h; ++i) colors[i] = DrawContext::ArgbToColor(in[offset + i]);
  SetPixels(x, y, w, h, colors, 0);
}

void PixelImage::SetPixelsRgb(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<int32_t>& in,
                              int32_t offset) {
  in.CheckRange(offset, w * h);
  rt::Array<engine::Color> colors(w * h);
  for (int32_t i = 0; i < w * h; ++i) colors[i] = DrawContext::RgbToColor(in[offset + i]);
  SetPixels(x, y, w, h, colors, 0);
}

// Does not call Apply, so a caller can write several blocks and then call Apply once.
void PixelImage::SetPixelsRaw(int32_t x, int32_t y, int32_t w, int32_t h, const rt::Array<engine::Color>& in) {
  OnMain([&] {
    if (auto t = GetTexture2D()) t->SetPixels(x, t->height() - y - h, w, h, in);
  });
}

void PixelImage::Fill(int32_t argb) {
  OnMain([&] {
    auto t = GetTexture2D();
    if (!t) return;
    rt::Array<engine::Color> all(t->width() * t->height());
    all.Fill(DrawContext::ArgbToColor(argb));
    t->SetPixels(all);
    t->Apply();
  });
}

void PixelImage::Fill(int32_t a, int32_t r, int32_t g, int32_t b) { Fill(DrawContext::PackArgb(r, g, b, a)); }

// Overwrites the alpha of every pixel, so differences between pixels are lost and a later 255 does
// not bring them back. Repeating the current value does nothing.
void PixelImage::SetAlpha(int32_t value) {
  OnMain([&] {
    auto t = GetTexture2D();
    if (!t || value == alpha_) return;
    alpha_ = value;
    rt::Array<engine::Color> all = t->GetPixels();
    for (engine::Color& c : all) c.a = static_cast<float>(value) / 255.0f;
    t->SetPixels(all);
    t->Apply();
    // At 255 the class is forgotten and worked out again from the pixels when next asked for.
    // Below that, classes 0 and 1 no longer hold and become 2; class 3 stays.
    if (value > 254)
      opacity_ = -1;
    else if (opacity_ == 0 || opacity_ == 1)
      opacity_ = 2;
  });
}

// The classes are 0 for fully opaque, 1 for opaque with transparent pixels, 2 for translucent with
// nothing opaque, and 3 for translucent beside opaque. An image-wide alpha below 255 decides
// without a scan; otherwise the result is kept in opacity_ until something sets it back to -1.
int32_t PixelImage::WorkOutOpacityClass() {
  if (alpha_ == 0) return 1;
  if (alpha_ < 255) return 2;
  if (opacity_ != -1) return opacity_;
  opacity_ = 0;
  OnMain([this] {
    // What a render texture holds changes with every pass: it blends as translucent.
    if (texture_ && !texture_->IsDestroyed() && !texture_.Is<engine::Texture2D>()) {
      opacity_ = 3;
      return;
    }
    auto t = GetTexture2D();
    if (!t) return;
    // On the packed bytes: alpha below 0.01 is a byte of at most 2, at most 0.999 one of at most 254.
    const engine::Surface& pixels = t->Pixels();
    int64_t transparent = 0, translucent = 0;
    for (const uint32_t p : pixels.pixels) {
      const uint32_t a = p >> 24;
      if (a <= 2)
        ++transparent;
      else if (a <= 254)
        ++translucent;
    }
    // Of 16 pixels, 4 translucent and 12 transparent give 2, because 16 - 4 equals 12. With 2
    // transparent and 10 opaque instead, the class is 3.
    if (translucent > 0)
      opacity_ = int64_t{t->width()} * t->height() - translucent == transparent ? 2 : 3;
    else if (transparent > 0)
      opacity_ = 1;
  });
  return opacity_;
}

void PixelImage::ReplaceTexture(const rt::Ref<engine::Texture2D>& t) {
  // Replaced textures are destroyed at once.
  if (texture_ && texture_ != t && !texture_->IsDestroyed()) engine::Object::DestroyImmediate(texture_);
  texture_ = t;
}

void PixelImage::ApplyColorKey(bool enable) {
  auto t = GetTexture2D();
  if (!t) return;
  // Read before any ReplaceTexture below, which destroys the texture these pixels come from.
  rt::Array<int32_t> pixels = GetPixelsArgb(0, 0, width_, height_, nullptr, 0);
  const int32_t f = static_cast<int32_t>(t->format());
  if (!enable) {
    if (HasAlphaFormat(f)) {
      auto n = rt::New<engine::Texture2D>(width_, height_, engine::TextureFormat::RGB24, false);
      n->set_filterMode(t->filterMode());
      n->set_wrapMode(t->wrapMode());
      ReplaceTexture(n);
    }
    SetPixelsRgb(0, 0, width_, height_, pixels, 0);
    opacity_ = 0;
    return;
  }
  if (!HasAlphaFormat(f)) {
    auto n = rt::New<engine::Texture2D>(width_, height_, engine::TextureFormat::ARGB32, false);
    n->set_filterMode(t->filterMode());
    n->set_wrapMode(t->wrapMode());
    ReplaceTexture(n);
    for (int32_t& p : pixels) p = static_cast<int32_t>(static_cast<uint32_t>(p) | 0xFF000000u);
  }
  // Compares colour without alpha, and a match loses its alpha but keeps its colour: with key
  // 0xFF00FF, 0xFFFF00FF becomes 0x00FF00FF. Other pixels keep the alpha they have.
  const uint32_t key = static_cast<uint32_t>(colorKey_) & 0xFFFFFFu;
  for (int32_t& p : pixels)
    if ((static_cast<uint32_t>(p) & 0xFFFFFFu) == key) p = static_cast<int32_t>(static_cast<uint32_t>(p) & 0xFFFFFFu);
  SetPixelsArgb(0, 0, width_, height_, pixels, 0);
  if (opacity_ == 0) opacity_ = 1;
}

// W and H are the new size; sx, sy, sw and sh pick the source rectangle, counted from the top
// left. Images in an atlas are refused, since their pixels lie in a region of a shared texture.
void PixelImage::ResizeSampled(int32_t W, int32_t H, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  if (GetInAtlas()) rt::ThrowInvalidOperation(kInAtlas);
  if (W < 1 || H < 1) rt::ThrowArgumentOutOfRange("size");
  OnMain([&] {
    auto t = GetTexture2D();
    if (!t) return;
    const int32_t tw = t->width(), th = t->height();
    rt::Array<engine::Color> dst(W * H);
    for (int32_t i = 0; i < H; ++i)
      for (int32_t j = 0; j < W; ++j) {
        // Integer arithmetic picks one source texel per target pixel: from sw 100 to W 50, column
        // 10 reads texel 20 when sx is 0.
        const float u = static_cast<float>(sx + j * sw / W) / static_cast<float>(tw);
        // Row i counts from the bottom: with th and sh 100, sy 0 and H 50, row 0 reads texel row 0
        // and row 1 reads row 2.
        const float v = static_cast<float>(th - sy - sh * (H - i) / H) / static_cast<float>(th);
        dst[j + i * W] = engine::Color32::FromPacked(t->Sample(u, v));
      }
    const int64_t delta = int64_t{W} * H - int64_t{tw} * th;
    {
      // Corrects the loaded total now if the image is listed, because LeaveLoaded will later
      // subtract the new size.
      std::lock_guard<std::recursive_mutex> lock(LoadedLock());
      auto& list = Loaded().list;
      if (std::find(list.begin(), list.end(), SelfRef()) != list.end())
        Loaded().pixels = static_cast<int32_t>(Loaded().pixels + delta);
    }
    CountTexturePixels(delta);
    auto n = rt::New<engine::Texture2D>(W, H, t->format(), false);
    n->set_filterMode(t->filterMode());
    n->set_wrapMode(t->wrapMode());
    n->SetPixels(dst);
    n->Apply();
    ReplaceTexture(n);
    width_ = W;
    height_ = H;
  });
}

void PixelImage::ResizeSampled(float percent) {
  // The product is cut to a whole number: 64 wide at 1 percent gives 0, which the other overload
  // rejects.
  ResizeSampled(static_cast<int32_t>(static_cast<float>(width_) * percent / 100),
                static_cast<int32_t>(static_cast<float>(height_) * percent / 100), 0, 0, width_, height_);
}

// ---- encoded data

rt::String PixelImage::DetectFormat(const rt::Array<uint8_t>& bytes) {
  if (IsGif(bytes)) return kFormatGif;
  if (IsPng(bytes)) return kFormatPng;
  if (IsJpeg(bytes)) return kFormatJpeg;
  return nullptr;
}

// The returned array belongs to the thread and is overwritten by its next call, so copy the
// numbers out at once. Unrecognised or null data gives 0 and 0.
const rt::Array<int32_t>& PixelImage::ReadImageSize(const rt::Array<uint8_t>& b) {
  thread_local rt::Array<int32_t> size(2);
  size[0] = size[1] = 0;
  if (IsGif(b)) {
    // Low byte first: 0x40 followed by 0x01 is 320.
    size[0] = At(b, 6) | At(b, 7) << 8;
    size[1] = At(b, 8) | At(b, 9) << 8;
  } else if (IsPng(b)) {
    auto be32 = [&](int32_t p) {
      return static_cast<int32_t>(static_cast<uint32_t>(At(b, p)) << 24 | static_cast<uint32_t>(At(b, p + 1)) << 16 |
                                  static_cast<uint32_t>(At(b, p + 2)) << 8 | At(b, p + 3));
    };
    size[0] = be32(16);
    size[1] = be32(20);
  } else if (IsJpeg(b)) {
    int32_t p = 2;
    for (;;) {
      // A marker is due here; anything else is data cut short or corrupt.
      if (At(b, p) != 0xFF) rt::ThrowIndexOutOfRange();
      const uint8_t m = At(b, p + 1);
      if (IsFrameMarker(m)) {
        size[1] = At(b, p + 5) << 8 | At(b, p + 6);
        size[0] = At(b, p + 7) << 8 | At(b, p + 8);
        break;
      }
      // A segment's length counts its own two bytes but not the two marker bytes, hence the added
      // 2: a length of 16 moves p on by 18.
      p += (At(b, p + 2) << 8 | At(b, p + 3)) + 2;
    }
  }
  return size;
}

// Judges from the header without decoding, using the numbers of WorkOutOpacityClass; -1 means the
// pixels must be examined.
int32_t PixelImage::HeaderOpacityClass(const rt::Array<uint8_t>& b) {
  if (IsGif(b)) return 1;
  if (IsJpeg(b)) return 0;
  if (IsPng(b)) {
    const uint8_t type = At(b, 25);
    // A transparency chunk before the image data can make any colour type see-through: the
    // pixels decide then.
    for (int32_t p = 8; p + 8 <= b.Length();) {
      const int32_t len = static_cast<int32_t>(static_cast<uint32_t>(b[p]) << 24 | b[p + 1] << 16 | b[p + 2] << 8 |
                                               b[p + 3]);
      const bool idat = b[p + 4] == 'I' && b[p + 5] == 'D' && b[p + 6] == 'A' && b[p + 7] == 'T';
      if (idat) break;
      if (b[p + 4] == 't' && b[p + 5] == 'R' && b[p + 6] == 'N' && b[p + 7] == 'S') return -1;
      if (len < 0 || int64_t{p} + 12 + len > b.Length()) break;
      // A chunk's data is surrounded by 12 bytes of length, type and checksum, so the 13-byte
      // header chunk moves p from 8 to 33. The test above stops the walk at a negative length or
      // one that runs past the data.
      p += 12 + len;
    }
    switch (type) {
      case 0: return 0;
      case 2: return 0;
      case 3: return 1;
      default: return -1;
    }
  }
  return -1;
}

// Gives the palette's byte offset and entry count, or null when there is none. The global table is
// preferred; without one, the search steps over extensions to the first image and looks for its
// local table.
rt::Array<int32_t> PixelImage::FindGifPalette(const rt::Array<uint8_t>& b) {
  thread_local rt::Array<int32_t> result(2);
  if (IsPng(b)) {
    if (Config::DebugMode) Log::Print(kPngHasNoPalette);
    return nullptr;
  }
  if (!IsGif(b)) return nullptr;
  const uint8_t packed = At(b, 10);
  if (packed & 0x80) {
    result[0] = 13;
    // The low three bits hold the table size as a power of two: 7 gives 256 entries, or 768 bytes
    // at three bytes each.
    result[1] = 1 << ((packed & 7) + 1);
    return result;
  }
  int32_t pos = 13;
  while (pos < b.Length()) {
    const uint8_t tag = b[pos];
    if (tag == 0x21) {
      // Steps over tag, label, size byte and data, then over a closing 0. A graphic control block
      // with 4 data bytes thus takes 7 + 1 = 8.
      pos += At(b, pos + 2) + 3;
      if (pos < b.Length() && b[pos] == 0) ++pos;
    } else if (tag == 0x2C) {
      const uint8_t p = At(b, pos + 9);
      if (!(p & 0x80)) return nullptr;
      result[0] = pos + 10;
      result[1] = 1 << ((p & 7) + 1);
      return result;
    } else {
      return nullptr;
    }
  }
  return nullptr;
}

void PixelImage::ReplacePalette(const rt::Array<uint8_t>& bytes, const rt::Array<uint8_t>& palette, int32_t a,
                                int32_t b, int32_t c) {
  const rt::Array<int32_t> table = FindGifPalette(bytes);
  if (table.IsNull()) return;
  const int32_t offset = table[0], entries = table[1];
  // The smallest of the requested count, what the palette holds from entry b and what the table
  // holds from entry a. A 48-byte palette applied to a 256-entry table replaces 16 entries.
  int32_t count = std::min({c, palette.Length() / 3 - b, entries - a});
  if (count <= 0) return;
  // Checked copy: a table cut short by the end of the data raises the range failure.
  palette.CheckRange(b * 3, count * 3);
  bytes.CheckRange(offset + a * 3, count * 3);
  std::copy_n(palette.Data() + b * 3, count * 3, bytes.Data() + offset + a * 3);
}

rt::Array<uint8_t> PixelImage::ApplyPalette(const rt::Array<uint8_t>& bytes, const rt::Array<uint8_t>& palette) {
  if (!bytes.IsNull() && !palette.IsNull()) ReplacePalette(bytes, palette, 0, 0, palette.Length() / 3);
  return bytes;
}

// ---- budget and expiry

void PixelImage::SetMaxLoadedCount(int32_t n) {
  std::lock_guard<std::recursive_mutex> lock(LoadedLock());
  Loaded().maxCount = n;
}

void PixelImage::SetMaxLoadedPixels(int32_t n) {
  std::lock_guard<std::recursive_mutex> lock(LoadedLock());
  Loaded().maxPixels = n;
}

void PixelImage::SetDefaultExpiry(int32_t frames) {
  std::lock_guard<std::recursive_mutex> lock(LoadedLock());
  Loaded().defaultExpiry = frames;
}

int32_t PixelImage::GetLoadedPixels() {
  std::lock_guard<std::recursive_mutex> lock(LoadedLock());
  return Loaded().pixels;
}

rt::Array<rt::Ref<PixelImage>> PixelImage::GetLoadedImages() {
  std::lock_guard<std::recursive_mutex> lock(LoadedLock());
  return rt::Array<rt::Ref<PixelImage>>::FromVector(Loaded().list);
}

// The list's reference keeps the image alive until it leaves. Setting lastUsed_ starts the idle
// count now, so a fresh image does not look long unused.
void PixelImage::JoinLoaded() {
  std::lock_guard<std::recursive_mutex> lock(LoadedLock());
  lastUsed_ = Config::DrawFrame;
  Loaded().list.push_back(SelfRef());
  Loaded().pixels = static_cast<int32_t>(Loaded().pixels + int64_t{width_} * height_);
}

// Must run while width_ and height_ are those counted on joining. An unlisted image changes
// nothing, which lets Release call this again after Unload.
void PixelImage::LeaveLoaded() {
  std::lock_guard<std::recursive_mutex> lock(LoadedLock());
  auto& list = Loaded().list;
  auto it = std::find(list.begin(), list.end(), SelfRef());
  if (it == list.end()) return;
  list.erase(it);
  Loaded().pixels = static_cast<int32_t>(Loaded().pixels - int64_t{width_} * height_);
}

// An image with a source is merely unloaded and can load again. One made in memory or added
// through SetExpiry has nothing to reload from, so it is released for good.
void PixelImage::Evict(const rt::Ref<PixelImage>& victim) {
  if (victim->madeInMemory_ || victim->joinedByHand_)
    victim->Release();
  else
    victim->Unload();
}

void PixelImage::EnforceBudget() {
  for (;;) {
    rt::Ref<PixelImage> victim;
    size_t before;
    {
      std::lock_guard<std::recursive_mutex> lock(LoadedLock());
      const LoadedState& s = Loaded();
      before = s.list.size();
      if (before < 2) return;
      const bool over = (s.maxCount >= 1 && static_cast<int64_t>(before) > s.maxCount) ||
                        (s.maxPixels >= 1 && s.pixels > s.maxPixels);
      if (!over) return;
      const int32_t frame = Config::DrawFrame;
      int64_t best = 0;
      // Leaves out the last entry, the newest, so that loading an image does not at once evict
      // that same image.
      for (size_t i = 0; i + 1 < before; ++i) {
        const PixelImage& p = *s.list[i];
        // Each idle frame weighs 1000 and every 100 pixels take off 1. A 256x256 image idle for 10
        // frames scores 10000 - 655 = 9345 and goes before a 16x16 one idle for 9 frames at 8998.
        // At equal idle time the smaller image goes first.
        const int64_t score =
            (int64_t{frame} - p.lastUsed_) * 1000 - (int64_t{p.width_} * p.height_) / 100;
        if (!victim || score > best) {
          victim = s.list[i];
          best = score;
        }
      }
    }
    if (Config::ImageReuseLog && Config::DrawFrame - victim->lastUsed_ == 1)
      Log::Print(rt::String(kEvictionWarning) + victim->tag_ + kEvictionWarningEnd);
    // Runs with LoadedLock released, because eviction may wait for the main thread, which may need
    // that lock itself.
    Evict(victim);
    // A victim that could not leave would be picked forever.
    std::lock_guard<std::recursive_mutex> lock(LoadedLock());
    const auto& list = Loaded().list;
    if (list.size() == before && std::find(list.begin(), list.end(), victim) != list.end()) return;
  }
}

void PixelImage::ExpireIdle() {
  const int32_t frame = Config::DrawFrame;
  const auto due = [frame](const PixelImage& p, int32_t fallback) {
    // -1 takes the default, and any result of 0 or less means no expiry. With 60 frames, an image
    // last used in frame 100 is due from frame 161.
    const int32_t frames = p.expiryFrames_ == -1 ? fallback : p.expiryFrames_;
    return frames > 0 && !p.heldByHand_ && frame - p.lastUsed_ > frames;
  };
  {
    // Called every frame and nearly always with nothing due: look first, without copying the list.
    std::lock_guard<std::recursive_mutex> lock(LoadedLock());
    const auto& loaded = Loaded();
    if (std::none_of(loaded.list.begin(), loaded.list.end(),
                     [&](const rt::Ref<PixelImage>& p) { return due(*p, loaded.defaultExpiry); }))
      return;
  }
  // A copy, because Evict takes entries out of the loaded list while the loop runs. Its references
  // also keep each image alive through its own eviction.
  const rt::Array<rt::Ref<PixelImage>> list = GetLoadedImages();
  int32_t fallback;
  {
    std::lock_guard<std::recursive_mutex> lock(LoadedLock());
    fallback = Loaded().defaultExpiry;
  }
  for (int32_t i = list.Length() - 1; i >= 0; --i) {
    const rt::Ref<PixelImage>& p = list[i];
    if (due(*p, fallback)) Evict(p);
  }
}

// An image wrapped around an outside texture is not listed by loading, so it is added or removed
// here. It counts toward maxCount but adds nothing to the pixel total; Release matches this by
// zeroing the size before LeaveLoaded subtracts it.
void PixelImage::SetExpiry(bool expire, int32_t frames) {
  if (encoded_.IsNull() && name_.IsNull() && !madeInMemory_) {
    joinedByHand_ = true;
    std::lock_guard<std::recursive_mutex> lock(LoadedLock());
    auto& list = Loaded().list;
    auto it = std::find(list.begin(), list.end(), SelfRef());
    if (expire) {
      // Looked up first so that repeated calls do not list the image twice; without a texture
      // there is nothing to expire.
      if (it == list.end() && texture_) {
        lastUsed_ = Config::DrawFrame;
        list.push_back(SelfRef());
      }
    } else if (it != list.end()) {
      list.erase(it);
    }
  }
  // Applies to every kind of image: false holds it against idle expiry whatever frames says, and a
  // frames of -1 falls back to the shared default.
  heldByHand_ = !expire;
  expiryFrames_ = frames;
}

}  // namespace vmf
