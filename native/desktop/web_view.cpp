#include "native/desktop/web_view.h"

#include "engine/core/message_queue.h"
#include "engine/core/screen.h"
#include "engine/core/url_opener.h"
#include "native/desktop/desktop_plugin.h"

namespace native::desktop {

namespace {

WebViewState g_view;
float g_scale = 1.0f;
int32_t g_closeMessages = 0;

// Removes the view from the screen; the message goes out once per removal.
void Remove() {
  if (!g_view.exists || !g_view.onScreen) return;
  g_view.onScreen = false;
  ++g_closeMessages;
  engine::MessageQueue::Post(kWebBoxObject, kWebViewCloseMethod, rt::String::Empty());
}

}  // namespace

const WebViewState& CurrentWebView() { return g_view; }
int32_t WebViewCloseMessages() { return g_closeMessages; }
void ResetWebViewForTests() {
  g_view = WebViewState();
  g_scale = 1.0f;
}
void SetWebViewScale(float scale) { g_scale = scale > 0 ? scale : 1.0f; }

void PlaceWebView(WebViewRect pixels, float scale, WebViewRect& frame, WebViewRect& closeButton) {
  auto points = [scale](int32_t v) { return static_cast<int32_t>(static_cast<float>(v) / scale); };
  frame = {points(pixels.x), points(pixels.y), points(pixels.width), points(pixels.height)};
  closeButton = {frame.width - kCloseButtonPoints, 0, kCloseButtonPoints, kCloseButtonPoints};
}

Navigation NavigationPolicy(const std::string& url, bool linkActivation, bool hasTargetFrame,
                            bool targetIsMainFrame) {
  if (url.find(kStoreWebHost) != std::string::npos) return Navigation::kOpenOutside;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) == 0) return Navigation::kOpenOutside;
  if (!linkActivation) return Navigation::kAllow;
  return hasTargetFrame && targetIsMainFrame ? Navigation::kAllow : Navigation::kLoadInView;
}

}  // namespace native::desktop

using native::desktop::g_view;

extern "C" {

void NativeWebViewCreate(const uint8_t* image, int32_t length) {
  using namespace native::desktop;
  g_view = WebViewState();
  g_view.exists = g_view.onScreen = true;
  if (image && length > 0) g_view.closeImage.assign(image, image + length);
  // Until placed, the view covers the engine's view taken as pixels.
  PlaceWebView({0, 0, engine::Screen::Width(), engine::Screen::Height()}, g_scale, g_view.frame, g_view.closeButton);
}

void NativeWebViewSetRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  using namespace native::desktop;
  if (!g_view.exists) return;
  PlaceWebView({x, y, width, height}, g_scale, g_view.frame, g_view.closeButton);
}

void NativeWebViewLoadUrl(const char* url) {
  using namespace native::desktop;
  if (!g_view.exists || !url) return;
  // No page is embedded: the browser shows it, and the view goes as by its close button.
  engine::UrlOpener::Open(rt::String::FromUtf8(url));
  Remove();
}

void NativeWebViewDispose() {
  using namespace native::desktop;
  g_view.closeImage.clear();
  if (!g_view.exists) return;
  Remove();
  g_view = WebViewState();
}

bool NativeWebViewIsVisible() { return g_view.exists && !g_view.hidden; }

void NativeWebViewSetVisible(bool visible) {
  if (g_view.exists) g_view.hidden = !visible;
}

void NativeOpenUrlInBrowserSession(const char* url) {
  if (url) engine::UrlOpener::Open(rt::String::FromUtf8(url));
}

}  // extern "C"
