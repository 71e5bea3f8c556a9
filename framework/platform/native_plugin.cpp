#include "framework/platform/native_plugin.h"

#include <cctype>
#include <mutex>
#include <string>

#include "engine/core/log_file.h"
#include "engine/core/url_opener.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {
std::mutex g_mu;
std::shared_ptr<NativePlugin>& Slot() {
  static std::shared_ptr<NativePlugin> plugin = std::make_shared<NativePlugin>();
  return plugin;
}
}  // namespace

void NativePlugin::OpenStorePage(const rt::String& appId) {
  const std::string id = appId.IsNull() ? std::string() : appId.ToUtf8();
  bool plain = !id.empty();
  for (unsigned char c : id) plain = plain && (std::isalnum(c) || c == '.' || c == '_' || c == '-');
  if (!plain) throw rt::ArgumentException(rt::String::FromUtf8("not an application id: " + id));
  if (!engine::UrlOpener::Open(rt::String::FromUtf8(kStorePagePrefix + id)))
    throw rt::IOException(rt::String::FromUtf8("the store page of " + id + " could not be opened"));
}

void NativePlugin::OpenDeveloperPage() {
  if (!engine::UrlOpener::Open(rt::String::FromUtf8(kDeveloperPage)))
    throw rt::IOException(rt::String::FromUtf8("the developer page could not be opened"));
}

void NativePlugin::Log(const rt::String& text) { engine::LogFile::Write("[native] " + text.ToUtf8()); }

std::shared_ptr<NativePlugin> NativePlugin::Current() {
  std::lock_guard<std::mutex> lock(g_mu);
  return Slot();
}

void NativePlugin::Install(std::shared_ptr<NativePlugin> plugin) {
  std::lock_guard<std::mutex> lock(g_mu);
  Slot() = plugin ? std::move(plugin) : std::make_shared<NativePlugin>();
}

}  // namespace vmf
