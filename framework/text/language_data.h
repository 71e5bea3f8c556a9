// The language manager's compiled-in data, generated from data/language by tools/language_data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vmf::language_data {

extern const char* const kFields[][2];  // name, value
extern const int32_t kFieldCount;
extern const char* const kTextPairs[][2];    // 318 rows
extern const char* const kLabelPairs[][2];   // 94 rows
extern const char* const kCodeTable[16][6];  // absent cells are null
extern const int32_t kCodeLengths[16];
extern const char* const kScriptFrom[217];
extern const char* const kScriptTo[217];
extern const int32_t kScriptExcluded[29];
extern const unsigned char kArchive[];  // the embedded language archive
extern const size_t kArchiveSize;

}  // namespace vmf::language_data
