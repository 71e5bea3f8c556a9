// A request run on the main thread that answers a list of texts. On the device it always answers
// null and callers take their native path. Off the device it runs the desktop tool program that
// stands in for native dialogs and reads its answer from the tool's standard output.
#pragma once

#include "framework/base/native_receiver.h"
#include "runtime/array.h"
#include "runtime/child_process.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class MainThreadRequest : public rt::Object {
  RT_CLASS("vmf.MainThreadRequest")

 public:
  // The editor window type and its two position members (static float fields), looked up by name.
  static constexpr const char* kWindowType = "vmf.editor.ToolWindow";
  static constexpr const char* kPositionX = "PositionX";
  static constexpr const char* kPositionY = "PositionY";
  // Argument 0 with this text: the request does not wait for the tool.
  static constexpr const char* kNoWaitCommand = "nowait";
  static constexpr const char* kPositionSeparator = ",";
  // Relative to the executable's folder.
  static constexpr const char* kToolPath = "tools/vmf_dialog_tool";
  static constexpr const char* kOutputCharset = "UTF-8";
  static constexpr const char* kCancelText = "[cancel]";

  static rt::Array<rt::String> Run(const rt::Array<rt::Ref<rt::Object>>& arguments);
  static rt::Array<rt::String> Run(const ExitCallback& onExit, const rt::Array<rt::Ref<rt::Object>>& arguments);

  static rt::Ref<rt::ChildProcess> get_Current();
  static void SetCurrent(const rt::Ref<rt::ChildProcess>& process);

  // The tool's answer split into parts: quotes trimmed, the cancel text as null, the rest
  // form-URL decoded. The whole answer equal to the cancel text gives null.
  static rt::Array<rt::String> ParseAnswer(const rt::String& text);

  rt::Array<rt::Ref<rt::Object>> arguments;
  ExitCallback onExit;

 private:
  rt::Array<rt::String> Body();
};

}  // namespace vmf
