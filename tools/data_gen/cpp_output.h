// What the generators write: C++ source text whole, with texts as string literals.
#pragma once

#include <string>

namespace datagen {

// The text as a C++ string literal (UTF-8 bytes kept, quotes, backslashes and controls escaped).
std::string CppString(const std::string& text);
// Writes the file whole (always, so the build sees the output newer than its sources).
void WriteFile(const std::string& path, const std::string& text);

}  // namespace datagen
