// The framework's layer over the plugin's web view: every native call runs on the main thread, the
// caller waiting. Off the device nothing reaches the plugin (Create and IsVisible answer false).
// Each call is also recorded, one line each, for tests. WebViewStub serves web boxes without a
// native view: its calls do nothing and its queries answer false.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class PixelImage;

class WebViewBridge {
 public:
  static constexpr const char* kNoCloseImageLog = "web view: the close button image has no texture";
  static constexpr int32_t kCloseButtonSize = 24;

  static constexpr const char* kNoPngLog = "web view: the close button image did not encode";
  static constexpr int32_t kCloseImageSet = 4;

  // Makes the view with the close-button image (part 0 of frame 0 of the system set 4, as PNG);
  // false (logged) when that image has no texture or does not encode.
  static bool Create();
  static void SetRect(int32_t x, int32_t y, int32_t width, int32_t height);  // pixels
  static void LoadUrl(const rt::String& url);
  static void SetVisible(bool visible);
  static bool IsVisible();
  static void Dispose();
  static void SetOption(int32_t /*value*/) { OnMainAnswer([] { return false; }); }
  static void OpenInBrowserSession(const rt::String& url);
  // The PNG bytes Create hands the plugin; empty when there is no image.
  static std::vector<uint8_t> CloseImagePng();

  // Earlier names of the same calls.
  static bool QueryA() { return Create(); }
  static void CallWithText(const rt::String& url) { LoadUrl(url); }
  static void CallWithInt(bool visible) { SetVisible(visible); }
  static bool QueryB() { return IsVisible(); }
  static void CallA() { Dispose(); }
  static void CallWithObject(const rt::String& url) { OpenInBrowserSession(url); }

  static bool QueryAStub() { return OnMainAnswer([] { return false; }); }
  static bool QueryBStub() { return OnMainAnswer([] { return false; }); }
  static void SetRectStub(int32_t, int32_t, int32_t, int32_t) { OnMainAnswer([] { return false; }); }
  static void CallWithTextStub(const rt::String&) { OnMainAnswer([] { return false; }); }
  static void CallAStub() { OnMainAnswer([] { return false; }); }
  static void CallWithIntStub(bool) { OnMainAnswer([] { return false; }); }
  static void CallWithObjectStub(const rt::String&) { OnMainAnswer([] { return false; }); }

  // The close-button image: the override, else the system pack's set 4 image (null when none).
  static rt::Ref<PixelImage> CloseButtonImage();

  // What the calls did, one line each ("create", "rect 1 2 3 4", "load URL", "visible 1",
  // "dispose", "browser URL"); tests clear it.
  static std::vector<std::string> Calls();
  static void ResetForTests();
  // The close-button image tests may replace (null: the built-in one).
  static inline rt::Ref<PixelImage> CloseImageOverride;

 private:
  static bool OnMainAnswer(const std::function<bool()>& body);
  static void Note(std::string line);
  static inline std::mutex lock_;
  static inline std::vector<std::string> calls_;
};

class WebViewStub {
 public:
  static bool Create();
  static void SetRect(int32_t x, int32_t y, int32_t width, int32_t height);
  static void LoadUrl(const rt::String& url);
  static void SetVisible(bool visible);
  static bool IsVisible();
  static void Dispose();
  static void SetOption(int32_t value);
  static void OpenInBrowserSession(const rt::String& url);
};

}  // namespace vmf
