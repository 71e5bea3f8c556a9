// Fixed texts that the message dialog shares with its users: the in-game dialog scene splits the
// joined button labels at the same separator, and storage errors break their lines with the marker.
#pragma once

namespace vmf::dialog_texts {

// Between the message key and the link in MessageDialog::SetText.
inline constexpr const char* kLinkSeparator = "|";
// Between button labels.
inline constexpr const char* kLabelSeparator = ",";
// Marks a line break inside a message; replaced by kLineBreak when the message is set.
inline constexpr const char* kLineMarker = "<br>";
inline constexpr const char* kLineBreak = "\n";

}  // namespace vmf::dialog_texts
