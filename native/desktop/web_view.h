// The plugin's web view on the desktop: a record of the view (rectangle in points, visibility,
// close image) with no embedded browser. Loading a page opens it in the desktop's browser, and the
// view is then removed as by its close button, which sends "OnWebViewClose" to "WebBox" once.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

inline constexpr const char* kWebBoxObject = "WebBox";
inline constexpr const char* kWebViewCloseMethod = "OnWebViewClose";
inline constexpr const char* kStoreWebHost = "//store.vemra.invalid/";
inline constexpr int32_t kCloseButtonPoints = 44;

}  // namespace native::desktop
