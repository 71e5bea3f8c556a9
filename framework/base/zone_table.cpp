#include "framework/base/zone_table.h"

#include <mutex>

#include "runtime/exceptions.h"

namespace vmf {

namespace {

struct KnownZone {
  const char* id;
  int32_t offsetMs;
};

constexpr KnownZone kKnown[] = {
#include "framework/base/zone_table_ids.inc"
};
static_assert(sizeof(kKnown) / sizeof(kKnown[0]) == ZoneTable::kKnownIds);

std::mutex g_mu;
std::unordered_map<rt::String, int32_t>& Table() {
  static std::unordered_map<rt::String, int32_t> table;
  return table;
}

}  // namespace

void ZoneTable::Load() {
  std::lock_guard<std::mutex> lock(g_mu);
  auto& table = Table();
  for (const KnownZone& z : kKnown) {
    if (!table.emplace(rt::String(z.id), z.offsetMs).second)
      throw rt::ArgumentException("An item with the same key has already been added. Key: " + rt::String(z.id));
  }
}

int32_t ZoneTable::Count() {
  std::lock_guard<std::mutex> lock(g_mu);
  return static_cast<int32_t>(Table().size());
}

bool ZoneTable::TryGetOffset(const rt::String& id, int32_t& offsetMs) {
  std::lock_guard<std::mutex> lock(g_mu);
  auto it = Table().find(id);
  if (it == Table().end()) return false;
  offsetMs = it->second;
  return true;
}

std::unordered_map<rt::String, int32_t> ZoneTable::Snapshot() {
  std::lock_guard<std::mutex> lock(g_mu);
  return Table();
}

}  // namespace vmf
