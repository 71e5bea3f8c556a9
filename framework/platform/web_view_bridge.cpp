#include "framework/platform/web_view_bridge.h"

#include <cmath>

#include "engine/core/url_opener.h"
#include "framework/app/app_core.h"
#include "framework/app/log.h"
#include "framework/media/pixel_image.h"

namespace vmf {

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
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

void WebViewBridge::ResetForTests() {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.clear();
  visible_ = made_ = false;
  CloseImageOverride = nullptr;
}

rt::Ref<PixelImage> WebViewBridge::CloseButtonImage() {
  if (CloseImageOverride) return CloseImageOverride;
  static rt::Ref<PixelImage> image;
  if (image && !image->IsReleased()) return image;
  const int32_t n = kCloseButtonSize;
  auto pixels = rt::Array<int32_t>::New(n * n);
  const float c = (static_cast<float>(n) - 1) * 0.5f;
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n; ++x) {
      const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
      const bool disc = dx * dx + dy * dy <= c * c;
      const bool cross = std::fabs(std::fabs(dx) - std::fabs(dy)) < 1.5f && std::fabs(dx) < c * 0.55f;
      pixels[y * n + x] = !disc ? 0 : cross ? static_cast<int32_t>(0xFFFFFFFFu) : static_cast<int32_t>(0xE0303030u);
    }
  image = PixelImage::CreateEmpty(n, n, 5, -1);
  image->SetPixelsArgb(0, 0, n, n, pixels, 0);
  image->SetTag("web view close button");
  return image;
}

bool WebViewBridge::QueryA() {
  return OnMainAnswer([] {
    auto image = CloseButtonImage();
    if (!image || !image->GetTexture()) {
      Log::Print(kNoCloseImageLog);
      return false;
    }
    made_ = true;
    Note("create");
    return true;
  });
}

void WebViewBridge::SetRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  OnMainAnswer([&] {
    Note("rect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
         std::to_string(height));
    return true;
  });
}

void WebViewBridge::CallWithText(const rt::String& url) {
  OnMainAnswer([&] {
    Note("load " + url.ToUtf8());
    return true;
  });
}

void WebViewBridge::CallWithInt(bool visible) {
  OnMainAnswer([&] {
    visible_ = visible && made_;
    Note(std::string("visible ") + (visible ? "1" : "0"));
    return true;
  });
}

bool WebViewBridge::QueryB() {
  return OnMainAnswer([] { return visible_; });
}

void WebViewBridge::CallA() {
  OnMainAnswer([] {
    made_ = visible_ = false;
    Note("dispose");
    return true;
  });
}

void WebViewBridge::CallWithObject(const rt::String& url) {
  OnMainAnswer([&] {
    Note("browser " + url.ToUtf8());
    return engine::UrlOpener::Open(url);
  });
}

}  // namespace vmf
