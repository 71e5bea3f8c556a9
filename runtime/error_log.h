// The runtime's own error log, for failures nothing else caught (for example a worker's body).
#pragma once

#include <functional>

#include "runtime/string.h"

namespace rt {

void ErrorLog(const String& text);
// Replaces the sink (tests); nullptr restores standard error.
void SetErrorLogSink(std::function<void(const String&)> sink);

}  // namespace rt
