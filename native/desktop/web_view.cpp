/*
 * Keeps the record of one web view in g_view and drives its page to match. The extern "C" entries
 * change the record first, then pass the change on if a page is open. The close button and
 * disposal both end in Remove, which posts the close message. Creation over a usable window
 * registers FrameStep, which dispatches GTK's events and keeps the page on the picture.
 */
#include "native/desktop/web_view.h"

#include "engine/core/log_file.h"
#include "engine/core/message_queue.h"
#include "engine/core/screen.h"
#include "engine/core/url_opener.h"
#include "native/desktop/desktop_plugin.h"
#include "native/desktop/desktop_texts.h"
#include "native/desktop/web_view_page.h"

namespace native::desktop {

namespace {

WebViewState g_view;
float g_scale = 1.0f;
// Counts over the whole run: ResetWebViewForTests leaves it alone.
int32_t g_closeMessages = 0;

// Removes the view from the screen; the message goes out once per removal.
void Remove() {
  // Disposal after the close button finds onScreen false here, so no second message is posted.
  if (!g_view.exists || !g_view.onScreen) return;
  g_view.onScreen = false;
  page::Close();
  g_view.page = false;
  ++g_closeMessages;
  engine::MessageQueue::Post(kWebBoxObject, kWebViewCloseMethod, rt::String::Empty());
}

// The page where the picture is shown now.
void PlacePage() {
  if (!g_view.page) return;
  const engine::WindowPlace picture = engine::HostWindow::Picture();
  const int32_t sw = engine::Screen::Width(), sh = engine::Screen::Height();
  const WebViewRect v = ToWindow(g_view.frame, sw, sh, picture);
  // The button is stored relative to the frame, so the frame's origin is added for the mapping and
  // the mapped view's origin taken off again, as page::Place expects.
  WebViewRect b = ToWindow({g_view.frame.x + g_view.closeButton.x, g_view.frame.y + g_view.closeButton.y,
                            g_view.closeButton.width, g_view.closeButton.height},
                           sw, sh, picture);
  page::Place({v.x, v.y, v.width, v.height}, {b.x - v.x, b.y - v.y, b.width, b.height});
}

// Every frame while GTK runs: its events, then the page follows the picture. Before the window
// goes, the page goes with it.
void FrameStep(bool windowClosing) {
  // No close message goes out here and the record stays; the last Pump lets GTK work on the
  // removal while the window still exists.
  if (windowClosing) {
    page::Close();
    g_view.page = false;
    page::Pump();
    return;
  }
  page::Pump();
  PlacePage();
}

}  // namespace

const WebViewState& CurrentWebView() { return g_view; }
int32_t WebViewCloseMessages() { return g_closeMessages; }
void ResetWebViewForTests() {
  page::Close();
  g_view = WebViewState();
  g_scale = 1.0f;
}
// Zero or negative scales become 1, since PlaceWebView divides by the scale.
void SetWebViewScale(float scale) { g_scale = scale > 0 ? scale : 1.0f; }

// At scale 2, a width of 641 pixels becomes 320 points and the button starts at x 276. A frame
// narrower than 44 points gives the button a negative x.
void PlaceWebView(WebViewRect pixels, float scale, WebViewRect& frame, WebViewRect& closeButton) {
  auto points = [scale](int32_t v) { return static_cast<int32_t>(static_cast<float>(v) / scale); };
  frame = {points(pixels.x), points(pixels.y), points(pixels.width), points(pixels.height)};
  closeButton = {frame.width - kCloseButtonPoints, 0, kCloseButtonPoints, kCloseButtonPoints};
}

// The tests run in order, so a store address goes outside whatever started the navigation. An http
// link for a new window has no target frame and gives kLoadInView.
Navigation NavigationPolicy(const std::string& url, bool linkActivation, bool hasTargetFrame, bool targetIsMainFrame) {
  if (url.find(kStoreWebHost) != std::string::npos) return Navigation::kOpenOutside;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) == 0) return Navigation::kOpenOutside;
  if (!linkActivation) return Navigation::kAllow;
  return hasTargetFrame && targetIsMainFrame ? Navigation::kAllow : Navigation::kLoadInView;
}

WebViewRect ToWindow(WebViewRect p, int32_t screenWidth, int32_t screenHeight, const engine::WindowPlace& picture) {
  if (screenWidth <= 0 || screenHeight <= 0) return {};
  auto along = [](int32_t v, int32_t screen, int32_t shown) {
    return static_cast<int32_t>(static_cast<int64_t>(v) * shown / screen);
  };
  // Both edges are mapped and the size is their difference, so neighbouring rectangles meet
  // without gaps. With 3 points shown on 10 pixels, x 1 and width 1 give edges 3 and 6, and the
  // next point spans 6 to 10.
  const int32_t x0 = along(p.x, screenWidth, picture.w), y0 = along(p.y, screenHeight, picture.h);
  const int32_t x1 = along(p.x + p.width, screenWidth, picture.w), y1 = along(p.y + p.height, screenHeight, picture.h);
  return {picture.x + x0, picture.y + y0, x1 - x0, y1 - y0};
}

void WebViewCloseTapped() {
  if (!g_view.exists || !g_view.onScreen) return;
  // Must come before Remove: page::Load does nothing once the page is closed.
  page::Load("about:blank");
  Remove();
  engine::LogFile::Write(std::string(texts::kLogPrefix) + texts::kWebViewClosed);
}

}  // namespace native::desktop

using native::desktop::g_view;

extern "C" {

void NativeWebViewCreate(const uint8_t* image, int32_t length) {
  using namespace native::desktop;
  page::Close();
  // An earlier view is dropped without a close message; g_scale carries over.
  g_view = WebViewState();
  g_view.exists = g_view.onScreen = true;
  if (image && length > 0) g_view.closeImage.assign(image, image + length);
  // Until placed, the view covers the engine's view taken as pixels.
  PlaceWebView({0, 0, engine::Screen::Width(), engine::Screen::Height()}, g_scale, g_view.frame, g_view.closeButton);
  const uint64_t window = engine::HostWindow::X11Window();
  if (const std::string why = page::Unavailable(window); !why.empty()) {
    engine::LogFile::Write(std::string(native::texts::kLogPrefix) + native::texts::kWebViewNoPage + why +
                           native::texts::kWebViewNoPageEnd);
    return;
  }
  page::Open(window, g_view.closeImage);
  g_view.page = true;
  engine::HostWindow::SetFrameStep(FrameStep);
  PlacePage();
}

void NativeWebViewSetRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  using namespace native::desktop;
  if (!g_view.exists) return;
  PlaceWebView({x, y, width, height}, g_scale, g_view.frame, g_view.closeButton);
  PlacePage();
}

void NativeWebViewLoadUrl(const char* url) {
  using namespace native::desktop;
  if (!g_view.exists || !url) return;
  // Recorded even when no page is open to load it.
  g_view.url = url;
  if (g_view.page) page::Load(g_view.url);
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
  if (!g_view.exists) return;
  g_view.hidden = !visible;
  if (g_view.page) native::desktop::page::SetHidden(g_view.hidden);
}

void NativeOpenUrlInBrowserSession(const char* url) {
  if (url) engine::UrlOpener::Open(rt::String::FromUtf8(url));
}

}  // extern "C"
