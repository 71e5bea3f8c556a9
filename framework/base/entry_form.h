// A form model of a title, one input field and two buttons laid over the device's native
// text-entry panel. The panel draws itself, so the form's layout calls are accepted and ignored.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class EntryLabel : public rt::Object {
  RT_CLASS("vmf.EntryLabel")

 public:
  static constexpr int32_t Width = 240;
  static constexpr int32_t Height = 12;

  EntryLabel();
  // The translated text.
  explicit EntryLabel(const rt::String& text);
  void NoOp(int32_t /*x*/, int32_t /*y*/) {}

  rt::String text;
};

class EntryField : public rt::Object {
  RT_CLASS("vmf.EntryField")

 public:
  static constexpr int32_t Width = 240;
  static constexpr int32_t Height = 12;
  // Removed from the initial text: the panel takes one line.
  static constexpr const char* kStrippedText = "\n";

  EntryField(const rt::String& initialText, int32_t fieldSize);
  void SetMode(int32_t m) { mode = m; }
  void SetMaxLength(int32_t n) { maxLength = n; }
  const rt::String& GetText() const { return text; }
  void NoOp(int32_t /*x*/, int32_t /*y*/) {}

  rt::String text;
  int32_t size;  // kept, not used
  int32_t mode = 2;
  int32_t maxLength = 0;
};

class EntryCommand : public rt::Object {
  RT_CLASS("vmf.EntryCommand")

 public:
  static constexpr int32_t Width = 60;
  static constexpr int32_t Height = 12;

  explicit EntryCommand(const rt::String& labelText);
  void NoOp(int32_t /*x*/, int32_t /*y*/) {}

  rt::String label;
};

class EntryForm : public rt::Object {
  RT_CLASS("vmf.EntryForm")

 public:
  static constexpr int32_t Width = 240;
  static constexpr int32_t Height = 240;
  static constexpr const char* kBlockingLogText = "entry form: showing the panel";
  static constexpr const char* kBlockingWaitText = "entry form: waiting for the answer";
  static constexpr const char* kBlockingResultText = "entry form: answer entries ";

  EntryForm() = default;

  void SetTitle(const rt::String& /*title*/) {}
  void SetNoOpB(int32_t /*value*/) {}
  void SetNoOpC(int32_t /*value*/) {}
  void SetListener(const rt::Ref<rt::Object>& /*listener*/) {}
  void SetListenerB(const rt::Ref<rt::Object>& /*listener*/) {}

  // Labels and fields fill their slots; commands fill the first empty command slot.
  void Append(const rt::Ref<rt::Object>& item);

  void ShowDefault();
  void Show(int32_t maxLength);
  // Asks the panel and waits for its answer; does not touch Current.
  void ShowBlocking();
  // Called once per scene-loop pass while Current is set; true once a button was delivered.
  bool Poll();

  // Called with kind 1 and extra 0 when a panel button was pressed.
  virtual void OnCommand(const rt::Ref<EntryCommand>& command, int32_t kind, int32_t extra);

  // Display columns: 1 for printable ASCII and half-width katakana, 2 for any other unit.
  static int32_t DisplayWidth(const rt::String& text);
  static bool IsHalfWidth(char16_t c);

  static rt::Ref<EntryForm> get_Current();
  static void SetCurrent(const rt::Ref<EntryForm>& form);

  rt::Ref<EntryLabel> label;
  rt::Ref<EntryField> field;
  rt::Ref<EntryCommand> firstCommand;
  rt::Ref<EntryCommand> secondCommand;
  int32_t state = 0;

 private:
  void ShowWith(int32_t maxLength);
  void Deliver(const rt::Array<rt::String>& result);
};

}  // namespace vmf
