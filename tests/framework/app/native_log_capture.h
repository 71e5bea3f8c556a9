// Installs a native plugin that keeps the device log's lines, for tests of what is logged.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/platform/native_plugin.h"

namespace vmf::testing {

class NativeLogCapture {
 public:
  NativeLogCapture() : plugin_(std::make_shared<Plugin>()) { NativePlugin::Install(plugin_); }
  ~NativeLogCapture() { NativePlugin::Install(nullptr); }
  std::vector<std::string>& Lines() { return plugin_->lines; }

 private:
  struct Plugin : NativePlugin {
    void Log(const rt::String& text) override { lines.push_back(text.ToUtf8()); }
    std::vector<std::string> lines;
  };
  std::shared_ptr<Plugin> plugin_;
};

}  // namespace vmf::testing
