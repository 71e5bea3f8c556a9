#include "framework/platform/native_plugin.h"

#include <mutex>

#include "engine/core/log_file.h"

namespace vmf {

namespace {
std::mutex g_mu;
std::shared_ptr<NativePlugin>& Slot() {
  static std::shared_ptr<NativePlugin> plugin = std::make_shared<NativePlugin>();
  return plugin;
}
}  // namespace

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
