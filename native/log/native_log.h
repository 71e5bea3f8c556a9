// The plugin's entry to the device's system log. On the desktop the system log is standard error.
#pragma once

#include <functional>
#include <string>

namespace vmf {

// Writes one UTF-8 line; a null text writes nothing.
void NativeLog(const char* utf8);
// Replaces where the lines go (tests); nullptr restores standard error.
void SetNativeLogSink(std::function<void(const std::string&)> sink);

}  // namespace vmf
