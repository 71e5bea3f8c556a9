// The two diagnostic summaries written after a repaint: the draw counters by name and the
// position trace by depth. Each is one text through the log, and only while its trace is on.
#include <algorithm>
#include <vector>

#include "framework/app/app_core_links.h"
#include "framework/app/log.h"
#include "framework/base/string_util.h"
#include "runtime/number.h"
#include "runtime/string_builder.h"

namespace vmf::core_links {

namespace {

constexpr const char* kCounterHeading = "draw items: ";
constexpr const char* kCounterLead = "\n  ";
constexpr const char* kCounterBetween = " x ";
constexpr const char* kTraceHeading = "positions by depth:";
constexpr const char* kTraceLead = "\n  ";
constexpr const char* kTraceBetween = " ";
constexpr const char* kTraceListLead = ": ";

char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Names in dictionary order: letters compare without case first, then ordinally.
bool NameBefore(const rt::String& a, const rt::String& b) {
  const int32_t n = std::min(a.Length(), b.Length());
  for (int32_t i = 0; i < n; ++i) {
    const char16_t x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y;
  }
  if (a.Length() != b.Length()) return a.Length() < b.Length();
  return rt::String::CompareOrdinal(a, b) < 0;
}

void CounterSummary() {
  auto items = Log::EndDrawTrace().Items();
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& x, const auto& y) { return NameBefore(x.first, y.first); });
  int64_t sum = 0;
  for (const auto& [name, count] : items) sum += count;
  rt::StringBuilder text;
  text.Append(kCounterHeading).Append(rt::ToText(sum));
  for (const auto& [name, count] : items)
    text.Append(kCounterLead)
        .Append(StringUtil::PadLeftSpaces(rt::ToText(count), 2))
        .Append(kCounterBetween)
        .Append(name);
  Log::Print(text.ToString());
}

void TraceSummary() {
  std::vector<TraceEntry> items = Log::EndPositionTrace();
  // Deepest first, compared in steps of 1/10000.
  std::stable_sort(items.begin(), items.end(), [](const TraceEntry& a, const TraceEntry& b) {
    return static_cast<int32_t>((b.Z - a.Z) * 10000.0f) < 0;
  });
  rt::StringBuilder text;
  text.Append(kTraceHeading);
  for (size_t i = 0; i < items.size();) {
    size_t j = i;
    rt::StringBuilder list;
    while (j < items.size() && items[j].Name == items[i].Name && items[j].Z == items[i].Z) {
      if (j > i) list.Append(" ");
      list.Append("(")
          .Append(rt::ToText(static_cast<int32_t>(items[j].X)))
          .Append(",")
          .Append(rt::ToText(static_cast<int32_t>(items[j].Y)))
          .Append(")");
      ++j;
    }
    text.Append(kTraceLead)
        .Append(rt::ToText(items[i].Z))
        .Append(kTraceBetween)
        .Append(items[i].Name)
        .Append(kTraceListLead)
        .Append(list.ToString());
    i = j;
  }
  Log::Print(text.ToString());
}

}  // namespace

void LogSummaries() {
  if (Log::DrawTraceOn()) CounterSummary();
  if (Log::PositionTraceOn()) TraceSummary();
}

}  // namespace vmf::core_links
