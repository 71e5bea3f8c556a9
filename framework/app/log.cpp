#include "framework/app/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "framework/app/config.h"

namespace vmf {

namespace {

std::atomic<LogListener*> g_listener{nullptr};
std::mutex g_writeMu;

bool LoggingOn() { return Config::LogEnabled; }

void WriteLine(const char* channel, const rt::String& text) {
  std::lock_guard<std::mutex> lock(g_writeMu);
  std::fprintf(stderr, "[%s] %s\n", channel, text.ToUtf8().c_str());
}

}  // namespace

rt::String Log::ShortTypeName(const rt::Ref<rt::Object>& object) {
  if (!object) return rt::String::Empty();
  rt::String name = object->GetClassName();
  if (name.IsNull()) return rt::String::Empty();
  const int32_t dot = name.LastIndexOf(u'.');
  if (dot >= 0) name = name.Substring(dot + 1);
  if (name.EndsWith("Component")) name = name.Substring(0, name.Length() - 9);
  if (name.EndsWith("Scene")) name = name.Substring(0, name.Length() - 5);
  return name;
}

rt::String Log::Compose(const rt::String& message, const rt::Ref<rt::Object>& object) {
  if (!object) return message;
  rt::String name = ShortTypeName(object);
  if (message.IsNull()) return name;
  return name + ": " + message;
}

rt::String Log::Print(const rt::String& message, const rt::Ref<rt::Object>& object) {
  rt::String text = Compose(message, object);
  if (LoggingOn()) {
    if (!text.IsNull()) WriteLine("native", text);
    if (object) WriteLine("console", object->ToString());
  }
  return text.IsNull() ? rt::String::Empty() : text;
}

rt::String Log::PrintAndNotify(const rt::String& message, const rt::Ref<rt::Object>& object) {
  rt::String text = Print(message, object);
  if (LogListener* listener = g_listener.load()) listener->OnLog(text);
  return text;
}

rt::String Log::PrintObject(const rt::Ref<rt::Object>& object) {
  if (object && LoggingOn()) WriteLine("console", object->ToString());
  return rt::String::Empty();
}

void Log::SetListener(LogListener* listener) { g_listener.store(listener); }

}  // namespace vmf
