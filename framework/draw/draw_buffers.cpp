// Render-target access, target groups and the shared cache of platform-rendered text images, which
// ages its entries by the application's frame count.
#include <memory>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/draw/draw_context.h"
#include "framework/media/pixel_image.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/throw.h"

namespace vmf {

namespace {
// Without an application core the frame counts as 0.
int32_t CurrentFrame() {
  auto core = AppCore::get_Instance();
  return core ? core->get_FrameCount() : 0;
}
}  // namespace

// Slots may be null, since BindTarget fills just the one it is asked for; a gap throws here.
SpriteBatchSet& DrawContext::GetRenderTargetAt(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= BatchSets.size()) rt::ThrowIndexOutOfRange();
  auto& s = BatchSets[static_cast<size_t>(index)];
  if (!s) rt::ThrowNullReference();
  return *s;
}

// The recorder is also kept in the set's list, so it stays there after EndTargetGroup detaches it
// as the current one.
void DrawContext::BeginTargetGroup() {
  SpriteBatchSet& set = GetRenderTarget();
  set.recorder = rt::New<PrimitiveRecorder>();
  set.recorders.push_back(set.recorder);
}

rt::Ref<PrimitiveRecorder> DrawContext::EndTargetGroup() {
  SpriteBatchSet& set = GetRenderTarget();
  rt::Ref<PrimitiveRecorder> group = set.recorder;
  set.recorder = nullptr;
  return group;
}

void DrawContext::TextImageCacheEntry::Release() {
  if (image) image->Release();
  image = nullptr;
}

// The cache is ordered by last use: hits and new entries go to the front, so the back is the least
// recently used. The eviction below relies on this.
static rt::Ref<PixelImage> LookUpTextImage(DrawContext& g, const rt::String& given, bool outlined) {
  const rt::String text = given.IsNull() ? rt::String(DrawContext::kNullText) : given;
  const int32_t frame = CurrentFrame();
  // Integer arithmetic: off the device size 10 becomes 750 / 100 = 7. The reduced size is part of
  // the key.
  const int32_t size = g.EngineStyle->fontSize * (Config::OffDevice ? 75 : 100) / 100;
  const engine::Color c = g.EngineStyle->normal.textColor;
  auto& cache = DrawContext::TextImages;
  for (size_t i = 0; i < cache.size(); ++i) {
    auto& e = cache[i];
    // Alpha is left out: the blend fades the image as it is drawn.
    if (e.outlined != outlined || e.size != size || e.r != c.r || e.g != c.g || e.b != c.b || !(e.text == text))
      continue;
    e.lastUse = frame;
    if (i > 0) {
      // Moved out before the erase, which invalidates the reference e.
      DrawContext::TextImageCacheEntry hit = std::move(e);
      cache.erase(cache.begin() + static_cast<std::ptrdiff_t>(i));
      cache.insert(cache.begin(), std::move(hit));
    }
    return cache.front().image;
  }
  // At most one entry is dropped per miss, and only when it has gone unused long enough, so the
  // cache may exceed its limit while its entries are fresh.
  if (cache.size() > static_cast<size_t>(DrawContext::kTextImageLimit) &&
      frame - cache.back().lastUse > DrawContext::kTextImageFullAge) {
    cache.back().Release();
    cache.pop_back();
  }
  const int32_t argb = DrawContext::ColorToArgb(c);
  rt::Ref<PixelImage> image =
      outlined ? PlatformBridge::InvokeImageB(
                     text, argb, size,
                     rt::SatCast<int32_t>(DrawContext::GetOutlineWidth() * g.ScalePercent / 100.0f),
                     DrawContext::GetStaticMode())
               : PlatformBridge::InvokeImageA(text, argb, size);
  // A failure is not cached, so the next request asks the platform again.
  if (!image) return nullptr;
  DrawContext::TextImageCacheEntry entry;
  entry.text = text;
  entry.image = image;
  entry.r = c.r, entry.g = c.g, entry.b = c.b, entry.a = c.a;
  entry.size = size;
  entry.lastUse = frame;
  entry.outlined = outlined;
  cache.insert(cache.begin(), std::move(entry));
  return image;
}

rt::Ref<PixelImage> DrawContext::GetTextImage(const rt::String& text) { return LookUpTextImage(*this, text, false); }

rt::Ref<PixelImage> DrawContext::GetOutlinedTextImage(const rt::String& text) {
  return LookUpTextImage(*this, text, true);
}

void DrawContext::PurgeTextImages(const rt::Ref<rt::Object>& /*sender*/, const rt::Ref<rt::Object>& /*args*/) {
  const int32_t frame = CurrentFrame();
  // Runs backwards so that erasing does not shift entries still to be visited. An age of exactly
  // kTextImageAge is kept.
  for (size_t i = TextImages.size(); i-- > 0;) {
    if (frame - TextImages[i].lastUse <= kTextImageAge) continue;
    TextImages[i].Release();
    TextImages.erase(TextImages.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void DrawContext::ClearTextImages() {
  for (auto& e : TextImages) e.Release();
  TextImages.clear();
}

void DrawContext::HookFrameEvent() {
  // Once per application core: a test or a restarted host brings a new one.
  static std::weak_ptr<rt::Object> hooked;
  // The weak pointer does not keep an old core alive, and once that core is gone it yields null,
  // so a new core is hooked even at the same address.
  auto core = AppCore::get_Instance();
  if (!core || hooked.lock().get() == core.Get()) return;
  hooked = core->shared_from_this();
  core->add_EventHandler(FrameEventHandler(&DrawContext::PurgeTextImages));
}

}  // namespace vmf
