// Stand-in of the platform bridge's web-view calls until the bridge lands: the desktop has no
// native web view, so each call is recorded (tests read the record) and answers as a device whose
// view was made would; opening a page in the in-app browser hands it to the desktop's browser.
// Every call runs on the main thread, the caller waiting. The stub twins serve panels without a
// web view: they record nothing and answer false.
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

  // Makes the view with the close-button image; false (logged) when the image has no texture.
  static bool QueryA();
  static void SetRect(int32_t x, int32_t y, int32_t width, int32_t height);
  static void CallWithText(const rt::String& url);  // loads the page
  static void CallWithInt(bool visible);
  static bool QueryB();  // whether the view is shown
  static void CallA();   // disposes of the view
  static void CallWithObject(const rt::String& url);  // the in-app browser

  static bool QueryAStub() { return OnMainAnswer([] { return false; }); }
  static bool QueryBStub() { return OnMainAnswer([] { return false; }); }
  static void SetRectStub(int32_t, int32_t, int32_t, int32_t) { OnMainAnswer([] { return false; }); }
  static void CallWithTextStub(const rt::String&) { OnMainAnswer([] { return false; }); }
  static void CallAStub() { OnMainAnswer([] { return false; }); }
  static void CallWithIntStub(bool) { OnMainAnswer([] { return false; }); }
  static void CallWithObjectStub(const rt::String&) { OnMainAnswer([] { return false; }); }

  // The framework's close-button image (made once, a cross on a dark disc).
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
  static inline bool visible_ = false;
  static inline bool made_ = false;
};

}  // namespace vmf
