// Stand-in of the native plugin's share sheet until the platform facade lands: the item (title, a
// line break, the text) is logged and kept, as the desktop has no share sheet.
#pragma once

#include <string>
#include <vector>

namespace vmf {

// Both texts UTF-8; the plugin copies them.
void NativeShareText(const char* title, const char* text);
// The items shared so far (tests).
std::vector<std::string> SharedItems();

}  // namespace vmf
