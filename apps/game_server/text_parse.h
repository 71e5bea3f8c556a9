// The server's small text parsers, shared by the routes, the address decoder and the fault table.
#pragma once

#include <cstdint>
#include <string>

namespace game_server {

// The value of one hexadecimal digit of either case; -1 for any other character.
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A plain decimal of 1 to 12 digits; false (and *out untouched) for anything else, the empty text too.
inline bool ParseInt(const std::string& text, int64_t* out) {
  if (text.empty() || text.size() > 12) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

}  // namespace game_server
