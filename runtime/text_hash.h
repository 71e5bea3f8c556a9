// The fixed 32-bit hash of a text: FNV-1a over its UTF-16 code units (low byte first), the same
// on every run and every device, so it can key caches and travel to peers. A null text hashes to 0,
// the empty text to the FNV offset basis. (String::Hash is the 64-bit hash of the containers.)
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace rt {

inline int32_t TextHash32(const String& text) {
  if (text.IsNull()) return 0;
  uint32_t h = 2166136261u;
  for (char16_t c : text.View()) {
    h = (h ^ static_cast<uint32_t>(c & 0xFF)) * 16777619u;
    h = (h ^ static_cast<uint32_t>(c >> 8)) * 16777619u;
  }
  return static_cast<int32_t>(h);
}

}  // namespace rt
