#include "framework/base/main_thread_request.h"

#include <string>
#include <vector>

#include "framework/base/app_link.h"
#include "framework/base/percent_encoding.h"
#include "framework/base/string_util.h"
#include "runtime/encoding.h"
#include "runtime/exceptions.h"
#include "runtime/registry.h"

namespace vmf {

namespace {
// Main thread only.
rt::Ref<rt::ChildProcess> g_current;

float ReadPosition(const char* member) {
  auto* f = rt::reflect::Registry::Instance().FindField(MainThreadRequest::kWindowType, member);
  if (!f || !f->get) return 0;
  return rt::Unbox<float>(f->get(nullptr));
}
}  // namespace

rt::Ref<rt::ChildProcess> MainThreadRequest::get_Current() { return g_current; }
void MainThreadRequest::SetCurrent(const rt::Ref<rt::ChildProcess>& process) { g_current = process; }

rt::Array<rt::String> MainThreadRequest::Run(const rt::Array<rt::Ref<rt::Object>>& arguments) {
  return Run(ExitCallback(), arguments);
}

rt::Array<rt::String> MainThreadRequest::Run(const ExitCallback& onExit,
                                             const rt::Array<rt::Ref<rt::Object>>& arguments) {
  auto request = rt::New<MainThreadRequest>();
  request->arguments = arguments;
  request->onExit = onExit;
  auto body = [request] { return rt::BoxValue(request->Body()); };
  rt::Ref<rt::Object> result = app_link::InvokeOnMainThreadOrHere(body);
  return rt::Unbox<rt::Array<rt::String>>(result);
}

rt::Array<rt::String> MainThreadRequest::Body() {
  if (!app_link::OffDevice()) return nullptr;
  if (!rt::reflect::Registry::Instance().FindType(kWindowType)) return nullptr;
  const float x = ReadPosition(kPositionX);
  const float y = ReadPosition(kPositionY);
  const bool noWait = !arguments.IsNull() && arguments.Length() > 0 && arguments[0] &&
                      arguments[0]->ToString() == rt::String(kNoWaitCommand);

  // Every argument is its own argv entry, so no text of the caller can split or join arguments.
  std::vector<std::string> argv;
  argv.push_back(std::to_string(static_cast<int32_t>(x)) + kPositionSeparator +
                 std::to_string(static_cast<int32_t>(y + 80)));
  if (!arguments.IsNull())
    for (int32_t i = 0; i < arguments.Length(); ++i)
      if (arguments[i]) argv.push_back(arguments[i]->ToString().ToUtf8());

  auto process = rt::New<rt::ChildProcess>(rt::ChildProcess::ExecutableFolder() + kToolPath, argv, true);
  if (onExit) {
    ExitCallback callback = onExit;
    process->OnExited = [callback] { callback(nullptr); };
  }
  SetCurrent(process);
  if (!process->Start()) {
    SetCurrent(nullptr);
    throw rt::InvalidOperationException(rt::String("cannot start the desktop tool ") + kToolPath);
  }
  if (noWait) return nullptr;

  std::vector<uint8_t> output = process->ReadAllOutput();
  process->WaitForExit();
  process->Close();
  SetCurrent(nullptr);
  rt::String text = rt::Encoding::Get(kOutputCharset).Decode(output.data(), static_cast<int32_t>(output.size()));
  return ParseAnswer(text);
}

rt::Array<rt::String> MainThreadRequest::ParseAnswer(const rt::String& text) {
  if (text == rt::String(kCancelText)) return nullptr;
  auto parts = StringUtil::SplitEx(text, " ", false, false, false);
  for (int32_t i = 0; i < parts.Length(); ++i) {
    rt::String p = parts[i];
    int32_t start = 0, end = p.Length();
    while (start < end && p[start] == u'"') ++start;
    while (end > start && p[end - 1] == u'"') --end;
    p = p.Substring(start, end - start);
    parts[i] = p == rt::String(kCancelText) ? rt::String() : PercentEncoding::Decode(p);
  }
  return parts;
}

}  // namespace vmf
