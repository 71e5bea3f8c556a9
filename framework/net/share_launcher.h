// Hands a title, a text and optionally a picture of the current screen to the platform's share
// (on the desktop: a file in the share folder and the text on the clipboard). The share runs as a
// coroutine on a throw-away game object, which waits frame by frame until the captured picture's
// file exists and is destroyed once the share is made. RunLater calls an action on the main
// thread two seconds later.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

// The empty behaviour that runs a share's coroutine.
class ShareRunner : public engine::Behaviour {
  RT_CLASS("vmf.ShareRunner")
};

class ShareRoutine : public engine::Coroutine {
  RT_CLASS("vmf.ShareRoutine")

 public:
  static constexpr int32_t kStart = 0, kWaitingForPicture = 1, kPicturePresent = 2, kRunning = -1;

  ShareRoutine(rt::String imagePath, rt::String title, rt::String text, rt::Ref<engine::GameObject> host)
      : imagePath(std::move(imagePath)), title(std::move(title)), text(std::move(text)), host(std::move(host)) {}
  bool MoveNext() override;
  rt::Ref<rt::Object> Current() const override { return current; }

  int32_t state = kStart;
  rt::Ref<rt::Object> current;  // null: one frame
  rt::String imagePath;
  rt::String title;
  rt::String text;
  rt::Ref<engine::GameObject> host;

 private:
  void Share();
};

class ShareLauncher {
 public:
  static constexpr const char* kTitleMark = "\\t";  // written in titles where a field separator goes
  static constexpr const char* kHostName = "ShareLauncher";
  static constexpr const char* kRunLaterLog = "share: the action runs in two seconds";
  static constexpr const char* kCapturedLog = "share: picture ";
  static constexpr const char* kSizeSeparator = ":";
  static constexpr const char* kSizeTail = ",_share";
  static constexpr int32_t kRunLaterMillis = 2000;

  static void ShareText(const rt::String& title, const rt::String& text);
  // Clears the capture folder, asks the scene stack for a capture of the screen and shares the
  // captured picture; onCaptured (may be empty) runs when the capture has answered.
  static void ShareScreen(const rt::String& title, const rt::String& text, std::function<void()> onCaptured);
  static void RunLater(std::function<void()> action);
  // The share's coroutine on a new host object; imagePath may be null.
  static rt::Ref<ShareRoutine> StartShare(const rt::String& title, const rt::String& text, const rt::String& imagePath);
  // The capture request's one line: the view's width and height.
  static rt::Array<rt::String> CaptureSizeText();
  // The title as shared: translated, the mark made the field separator; empty when none.
  static rt::String PrepareTitle(const rt::String& title);
  // What the capture's completion does with its answer (the first text is the picture's path).
  static void OnCaptured(const rt::String& title, const rt::String& text, const std::function<void()>& onCaptured,
                         const rt::Array<rt::String>& result);
};

}  // namespace vmf
