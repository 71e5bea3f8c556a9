// The plugin's answer rules, apart from where the desktop reads its values, so they can be
// checked as tables.
#pragma once

#include <cstdint>
#include <string>

namespace native::rules {

// Insets in points, truncated; with byOrientation the inset on the side of the landscape
// orientation is cleared. Packed left << 24 | top << 16 | right << 8 | bottom, OR-ed unmasked.
int32_t PackSafeArea(float top, float left, float bottom, float right, bool byOrientation, bool landscapeLeft,
                     bool landscapeRight);
// System battery state (0 unknown, 1 unplugged, 2 charging, 3 full) to the plugin's numbering.
int32_t BatteryStatus(int32_t systemState);
// Level 0..1 (negative: monitoring off) to a whole percent, 0..100.
int32_t BatteryLevel(float level);
// The status bar's smaller side times the screen scale, truncated.
int32_t StatusBarPixels(float width, float height, float scale);
// The usable height: the status bar taken off in points.
int32_t UsableHeight(int32_t heightPt, int32_t statusBarPx, float scale);
// "ja..." and "en..." identifiers folded to their language; others unchanged.
std::string FoldLanguage(const std::string& identifier);
// Seconds times 1000 in wrapping 32-bit arithmetic.
int32_t OffsetMillis(int32_t seconds);
// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT", also with a numeric or named zone) to seconds
// since 1970 in UTC; 0 when it does not parse.
int64_t ParseHttpDate(const std::string& text);
// The leading number of a version text ("12.4.1" reads 12.4); 0 without one.
float VersionNumber(const std::string& version);
// The store page of an application for a system of the given version.
std::string StorePageAddress(const std::string& appId, float systemVersion);
std::string DeveloperPageAddress();

// A name of one file in a folder: not empty, no '/', not "." or "..", no NUL.
bool IsPlainFileName(const std::string& name);

// The custom share target: its title and icon, the application's address scheme and the message
// template after it, whose first "%@" takes the kind and the second the value.
struct ShareTarget {
  std::string title, scheme, icon, messageTemplate;
};
// From "key<TAB>value" lines (title, scheme, icon, template); missing keys stay empty.
ShareTarget ParseShareTarget(const std::string& text);
// What picking the target opens: with an image the kind "image" and the pasteboard's name, else
// the kind "text" and the title, " - " and the body when there is one; percent-escaped for UTF-8.
// Empty without an image and without a title.
std::string ShareTargetAddress(const ShareTarget& target, const std::string& title, const std::string& body,
                               bool withImage, const std::string& pasteboardName);

}  // namespace native::rules
