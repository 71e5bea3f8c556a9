// The Shift_JIS (code page 932) range tables, in ascending order of code. A code is the single
// byte, or lead byte * 256 + trail byte. Each table is {first code, last code, units...}.
#pragma once

#include <cstdint>

namespace vmf::sjis {

constexpr int32_t kTableCount = 104;
extern const char16_t* const kTables[kTableCount];

}  // namespace vmf::sjis
