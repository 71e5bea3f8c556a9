// The in-game message dialog (scene 203) and the busy overlay (scene 200).
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/app/framework_scene.h"
#include "framework/app/message_dialog_texts.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class TextBox;

class DialogScene : public FrameworkScene {
  RT_CLASS("vmf.DialogScene")

 public:
  static constexpr int32_t kId = 203;
  static constexpr int32_t kOpen = -99;
  // The same separator the message dialog joins its button labels with.
  static constexpr const char* kLabelSeparator = dialog_texts::kLabelSeparator;
  static constexpr const char* kOkKey = "OK";
  static constexpr const char* kYesKey = "Yes";
  static constexpr const char* kNoKey = "No";
  static constexpr const char* kCancelKey = "Cancel";
  // Yes, no and cancel in the message dialog's result codes.
  static constexpr int32_t kTypeFourValues[3] = {4, 8, 2};

  DialogScene(int32_t type, const rt::String& title, const rt::String& message, const rt::String& buttons,
              bool vertical);

  // Pushes a dialog (not vertical) on the application core's stack; from any thread. Always true.
  static bool Show(int32_t type, const rt::String& title, const rt::String& message, const rt::String& buttons);
  // The top scene is not a dialog; true for an empty stack.
  static bool IsTopOther();
  static int32_t get_Result() { return Result; }
  void set_Dim(bool on) { dim = on; }

  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<DrawContext>& g) override;
  bool OnFinish() override;

  bool closed = false;
  bool dim = true;
  bool vertical;
  int32_t result = kOpen;
  rt::String title;
  rt::String message;
  rt::Ref<TextBox> textBox;
  int32_t buttonWidth = 100;
  rt::Array<int32_t> values;
  rt::Array<rt::String> labels;

  // The result of the most recent dialog; -99 from its construction until a choice.
  static inline std::atomic<int32_t> Result{kOpen};
};

class BusyScene : public FrameworkScene {
  RT_CLASS("vmf.BusyScene")

 public:
  static constexpr int32_t kId = 200;
  static constexpr const char* kBusyKey = "Please wait...";

  BusyScene() : FrameworkScene(kId) {}

  // Only the first call in a process pushes a busy scene.
  static void Show();

  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<DrawContext>& g) override;
  bool OnTouch(const rt::Ref<TouchRegionEvent>& touch) override;

  static inline std::atomic<bool> Shown{false};
};

}  // namespace vmf
