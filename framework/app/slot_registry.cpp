/*
 * Keeps one shared array of slots and works out what the started ones are worth. Init builds the
 * array, Start stamps a slot with the current time and tells the platform, and GetValue turns a
 * started slot's stored value into an amount through the four-value table. Before Init, the calls
 * that take a slot index log a notice and return early; after it, an index outside the array is
 * left to the array's own index failure, apart from the -1 that GetValue accepts.
 */
#include "framework/app/slot_registry.h"

#include "framework/app/log.h"
#include "framework/base/boxed_int.h"
#include "framework/base/string_util.h"
#include "framework/base/system_calls.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/number.h"

namespace vmf {

namespace {

void LogLine(const char* before, int32_t n, const char* after) { Log::Print(before + rt::ToText(n) + after, nullptr); }

void LogNotInitialised(int32_t index) { LogLine("slot ", index, ": registry not initialised"); }

}  // namespace

rt::Ref<SlotEntry> SlotEntry::Parse(const rt::String& text) {
  auto e = rt::New<SlotEntry>();
  rt::Array<rt::String> f = StringUtil::Split(text, kFieldSeparator);
  e->Id = BoxedInt::Parse(f[0]);
  if (f.Length() == 1) return e;
  e->Value = BoxedInt::Parse(f[1]);
  e->Flag = BoxedInt::Parse(f[2]) == 1;
  e->TextA = f[3];
  e->TextB = f[4];
  return e;
}

rt::Array<int32_t> SlotRegistry::DefaultTable() {
  return rt::Array<int32_t>{kDefaultTable[0], kDefaultTable[1], kDefaultTable[2], kDefaultTable[3]};
}

void SlotRegistry::Init(int32_t count) {
  if (count <= 0) return;
  rt::Array<rt::Ref<SlotEntry>> entries(count);
  // The text of a bare number holds no separator, so Parse returns right after the id and the
  // other fields keep their defaults, StartTime -1 among them.
  for (int32_t i = 0; i < count; ++i) entries[i] = SlotEntry::Parse(rt::ToText(i));
  // A later Init replaces the whole array, so earlier start times go with it.
  entries_ = entries;
}

void SlotRegistry::SetValueTable(const rt::Array<int32_t>& table) {
  if (table.Length() != 4) {
    LogLine("slot value table of ", table.Length(), " values ignored");
    return;
  }
  table_ = table;
}

void SlotRegistry::Start(int32_t index, bool once) {
  if (entries_.IsNull()) {
    LogNotInitialised(index);
    return;
  }
  SlotEntry& e = *entries_[index];
  if (once && e.StartTime != -1) {
    LogLine("slot ", index, " already started");
    return;
  }
  // A repeated start with once false keeps the first time, yet it is still logged and passed to
  // the platform again.
  if (e.StartTime == -1) e.StartTime = SystemCalls::NowMillis();
  LogLine("slot ", index, " started");
  PlatformBridge::PassThroughC(index);
}

bool SlotRegistry::IsKnown(int32_t index) {
  if (entries_.IsNull()) {
    LogNotInitialised(index);
    return false;
  }
  (void)entries_[index];  // outside the array: the index failure
  return true;
}

// With the default table, v = 6 gives index 2 and so the value 5.
int32_t SlotRegistry::TableValue(int32_t v) { return table_[v % 4]; }

int32_t SlotRegistry::GetValue(int32_t index) {
  if (entries_.IsNull()) {
    LogNotInitialised(index);
    return 0;
  }
  // Tested before the lookup below, where -1 would lie outside the array.
  if (index == -1) {
    int32_t total = 0;
    for (int32_t i = 0; i < entries_.Length(); ++i)
      if (entries_[i]->StartTime != -1) total += TableValue(entries_[i]->Value);
    return total;
  }
  const SlotEntry& e = *entries_[index];
  return e.StartTime == -1 ? 0 : TableValue(e.Value);
}

void SlotRegistry::PassThroughA() { PlatformBridge::PassThroughA(); }
void SlotRegistry::PassThroughB() { PlatformBridge::PassThroughB(); }

void SlotRegistry::ResetForTests() {
  table_ = DefaultTable();
  entries_ = nullptr;
}

}  // namespace vmf
