#include "framework/platform/native_plugin.h"

#include <cstdio>
#include <mutex>

namespace vmf {

namespace {
std::mutex g_mu;
std::shared_ptr<NativePlugin>& Slot() {
  static std::shared_ptr<NativePlugin> plugin = std::make_shared<NativePlugin>();
  return plugin;
}
}  // namespace

void NativePlugin::Log(const rt::String& text) { std::fprintf(stderr, "[native] %s\n", text.ToUtf8().c_str()); }

std::shared_ptr<NativePlugin> NativePlugin::Current() {
  std::lock_guard<std::mutex> lock(g_mu);
  return Slot();
}

void NativePlugin::Install(std::shared_ptr<NativePlugin> plugin) {
  std::lock_guard<std::mutex> lock(g_mu);
  Slot() = plugin ? std::move(plugin) : std::make_shared<NativePlugin>();
}

}  // namespace vmf
