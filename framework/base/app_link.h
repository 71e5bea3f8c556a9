// What the base folder needs of the application core, which is built on top of it: four of the
// configuration's switches, the log and the main thread. The base folder includes nothing of
// framework/app; framework/app/app_link.cpp answers these at link time.
#pragma once

#include <cstdint>

#include "runtime/delegate.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf::app_link {

// The configuration's switches of the same names.
bool OffDevice();
bool CheckStreamTexts();
bool LogEnabled();
int32_t PlatformCode();

// The log's print of one line.
void Print(const rt::String& text);

using MainThreadBody = rt::Delegate<rt::Ref<rt::Object>()>;
// Runs body on the core's main thread and waits for its result; as the core's own call, it
// fails with the null-reference failure when no core runs.
rt::Ref<rt::Object> InvokeOnMainThread(const MainThreadBody& body);
// The same, but with no core running body runs here.
rt::Ref<rt::Object> InvokeOnMainThreadOrHere(const MainThreadBody& body);

}  // namespace vmf::app_link
