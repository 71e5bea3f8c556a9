/*
 * Joins text parts into one string and records it in the usage log as a one-element array;
 * SendDefault differs only in supplying a fixed name text.
 */
#include "game/state/log_text.h"

#include "framework/net/usage_log.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"

namespace game {

void LogText::Send(int32_t id, const rt::String& name, const rt::Array<rt::String>& parts) {
  if (parts.IsNull()) throw rt::NullReferenceException();
  // An empty array therefore still records one entry, the empty string.
  rt::String joined = rt::String::Empty();
  for (int32_t i = 0; i < parts.Length(); ++i) {
    if (i > 0) joined += Text(texts::PageBreakText);
    joined += parts[i];
  }
  rt::Array<rt::String> one(1);
  one[0] = joined;
  vmf::UsageLog::Record(id, name, one);
}

void LogText::SendDefault(int32_t id, const rt::Array<rt::String>& parts) {
  Send(id, Text(texts::LogTextDefaultName), parts);
}

}  // namespace game
