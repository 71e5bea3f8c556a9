// The prefetch batch's built-in pattern lines (data/online/prefetch_patterns.tsv: key, pattern)
// turned into the C++ source of vmf::PrefetchBatch::BuiltInLines. Nine rows, distinct decimal
// keys, patterns that are not empty and hold no TAB.
#pragma once

#include <string>

namespace datagen {

std::string GeneratePrefetchPatterns(const std::string& patternsFile);

}  // namespace datagen
