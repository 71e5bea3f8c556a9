// The registry of known zone ids with their raw offsets in milliseconds. Nothing reads it to
// build zones: those take their offsets from the device.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "runtime/string.h"

namespace vmf {

class ZoneTable {
 public:
  static constexpr int32_t kKnownIds = 622;

  // Adds every known id in ascending order of offset. A second load fails on the first id already
  // present, keeping what the table holds.
  static void Load();
  static int32_t Count();
  // False when the id is not in the table.
  static bool TryGetOffset(const rt::String& id, int32_t& offsetMs);
  static std::unordered_map<rt::String, int32_t> Snapshot();
};

}  // namespace vmf
