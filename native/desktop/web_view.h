// The plugin's web view on the desktop: the record of the view (rectangle in points, visibility,
// close image, address) and, over a window, its page (web_view_page.h), laid over the game's
// picture: a point is a pixel of the engine's screen, mapped to the window's pixels where the
// picture is shown, and followed every frame as the window changes its scale. The close button
// loads "about:blank" and removes the page, sending "OnWebViewClose" to "WebBox" once. Without a
// window (a headless run) or a web engine, the view is the record alone and loads nothing, which
// its creation logs in one line. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/host_window.h"

namespace native::desktop {

struct WebViewRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WebViewRect&) const = default;
};

struct WebViewState {
  bool exists = false;
  bool onScreen = false;  // false once removed by the close button
  bool hidden = false;
  WebViewRect frame;        // points
  WebViewRect closeButton;  // points, inside the frame
  std::vector<uint8_t> closeImage;
  std::string url;    // the last address loaded
  bool page = false;  // shown over a window
};

const WebViewState& CurrentWebView();
// How many close messages the view has sent in the run.
int32_t WebViewCloseMessages();
void ResetWebViewForTests();
// Pixels over the screen scale, truncated; the close button is 44 points in the top right corner.
void PlaceWebView(WebViewRect pixels, float scale, WebViewRect& frame, WebViewRect& closeButton);
// The screen scale the placement divides by (1 on the desktop until a host sets another).
void SetWebViewScale(float scale);

enum class Navigation { kAllow, kOpenOutside, kLoadInView };
// What the view does with a navigation to the address: a store link or an https page opens
// outside; a link activation for another frame or a new window loads in the view itself.
Navigation NavigationPolicy(const std::string& url, bool linkActivation, bool hasTargetFrame, bool targetIsMainFrame);
// Points to the window's pixels, by where the picture of a screen of that size is shown.
WebViewRect ToWindow(WebViewRect points, int32_t screenWidth, int32_t screenHeight, const engine::WindowPlace& picture);
// The page's close button: "about:blank", then the view is removed.
void WebViewCloseTapped();

inline constexpr const char* kWebBoxObject = "WebBox";
inline constexpr const char* kWebViewCloseMethod = "OnWebViewClose";
inline constexpr const char* kStoreWebHost = "//store.vemra.invalid/";
inline constexpr int32_t kCloseButtonPoints = 44;

}  // namespace native::desktop
