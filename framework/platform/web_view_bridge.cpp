/*
 * The bridge's operations pass a small body to OnMainAnswer, which runs it on the main thread and
 * carries its bool back to the caller. Most bodies stop early off the device, then make the native
 * call and add a line to a list kept under a lock. Create first has to turn the close-button image
 * into PNG bytes, and makes no view without them. The stub class takes the same thread route with
 * bodies that do nothing.
 */
#include "framework/platform/web_view_bridge.h"

#include "engine/gfx/image_codec_texture.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/media/pixel_image.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "native/native_entries.h"

namespace vmf {

namespace {
// A null string becomes an empty one, so the native side gets a valid pointer.
std::string Utf8(const rt::String& s) { return s.IsNull() ? std::string() : s.ToUtf8(); }
}  // namespace

// The bodies capture locals by reference, which works only because the caller waits until the body
// has run. Without a core the body runs directly on the calling thread.
bool WebViewBridge::OnMainAnswer(const std::function<bool()>& body) {
  bool answer = false;
  if (auto core = AppCore::get_Instance())
    core->RunOnMainThread([&] { answer = body(); }, true);
  else
    answer = body();
  return answer;
}

void WebViewBridge::Note(std::string line) {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back(std::move(line));
}

std::vector<std::string> WebViewBridge::Calls() {
  // Returns a copy made under the lock, so the caller can read it while other threads add lines.
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

void WebViewBridge::ResetForTests() {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.clear();
  CloseImageOverride = nullptr;
}

rt::Ref<PixelImage> WebViewBridge::CloseButtonImage() {
  if (CloseImageOverride) return CloseImageOverride;
  auto core = AppCore::get_Instance();
  rt::Ref<SpritePack> pack = core ? core->GetSystemImages() : nullptr;
  // Index 4 needs at least five sets; a shorter or unloaded pack gives null instead of an index
  // failure.
  if (!pack || pack->GetSprites().IsNull() || pack->GetSprites().Length() <= kCloseImageSet) return nullptr;
  rt::Ref<SpriteSet> set = pack->GetSet(kCloseImageSet);
  if (!set) return nullptr;
  SpriteKeyRecord* part = set->GetFrameParts(0);
  if (!part) return nullptr;
  // The part's kind field selects the image within the set's own image list.
  return set->LookupImage(set->GetImages(), (*part)[key_field::kKind]);
}

std::vector<uint8_t> WebViewBridge::CloseImagePng() {
  rt::Ref<PixelImage> image = CloseButtonImage();
  if (!image) return {};
  // The texture is made on demand, so this has to come before GetTexture2D.
  image->EnsureTexture();
  rt::Ref<engine::Texture2D> texture = image->GetTexture2D();
  if (!texture) return {};
  return engine::EncodeToPng(*texture);
}

bool WebViewBridge::Create() {
  return OnMainAnswer([] {
    // Off the device this is an expected answer, so it is false without a log line.
    if (Config::OffDevice) return false;
    rt::Ref<PixelImage> image = CloseButtonImage();
    if (image) image->EnsureTexture();
    // CloseImagePng tests for the texture too, but answers empty for either failure. Testing here
    // first lets the log tell a missing texture from a failed encoding.
    if (!image || !image->GetTexture2D()) {
      Log::Print(kNoCloseImageLog);
      return false;
    }
    const std::vector<uint8_t> png = CloseImagePng();
    if (png.empty()) {
      Log::Print(kNoPngLog);
      return false;
    }
    // The bytes belong to the local vector and are gone once this block ends.
    native::Entries().WebViewCreate(png.data(), static_cast<int32_t>(png.size()));
    // Noted after the native call, so the line stands only for a creation that returned.
    Note("create");
    return true;
  });
}

void WebViewBridge::SetRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  OnMainAnswer([&] {
    if (Config::OffDevice) return false;
    native::Entries().WebViewSetRect(x, y, width, height);
    Note("rect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
         std::to_string(height));
    return true;
  });
}

void WebViewBridge::LoadUrl(const rt::String& url) {
  OnMainAnswer([&] {
    if (Config::OffDevice) return false;
    // Noted before the native call, so the address is on record even if that call fails.
    Note("load " + Utf8(url));
    // The temporary string lives until the end of this statement, long enough for the call but no
    // longer.
    native::Entries().WebViewLoadUrl(Utf8(url).c_str());
    return true;
  });
}

void WebViewBridge::SetVisible(bool visible) {
  OnMainAnswer([&] {
    if (Config::OffDevice) return false;
    native::Entries().WebViewSetVisible(visible);
    Note(std::string("visible ") + (visible ? "1" : "0"));
    return true;
  });
}

bool WebViewBridge::IsVisible() {
  // The device test comes first, so the plugin is not asked off the device. Queries leave no line
  // in the record.
  return OnMainAnswer([] { return !Config::OffDevice && native::Entries().WebViewIsVisible(); });
}

void WebViewBridge::Dispose() {
  OnMainAnswer([] {
    if (Config::OffDevice) return false;
    native::Entries().WebViewDispose();
    Note("dispose");
    return true;
  });
}

void WebViewBridge::OpenInBrowserSession(const rt::String& url) {
  OnMainAnswer([&] {
    Note("browser " + Utf8(url));
    native::Entries().OpenUrlInBrowserSession(Utf8(url).c_str());
    return true;
  });
}

// The stubs still go through OnMainAnswer, so a caller waits for the main thread as with a real
// view, but nothing is recorded.
bool WebViewStub::Create() { return WebViewBridge::QueryAStub(); }
void WebViewStub::SetRect(int32_t x, int32_t y, int32_t w, int32_t h) { WebViewBridge::SetRectStub(x, y, w, h); }
void WebViewStub::LoadUrl(const rt::String& url) { WebViewBridge::CallWithTextStub(url); }
void WebViewStub::SetVisible(bool visible) { WebViewBridge::CallWithIntStub(visible); }
bool WebViewStub::IsVisible() { return WebViewBridge::QueryBStub(); }
void WebViewStub::Dispose() { WebViewBridge::CallAStub(); }
// The value is dropped; it shares the stub of Dispose, since both do nothing.
void WebViewStub::SetOption(int32_t) { WebViewBridge::CallAStub(); }
void WebViewStub::OpenInBrowserSession(const rt::String& url) { WebViewBridge::CallWithObjectStub(url); }

}  // namespace vmf
