// Drawing that finds nothing to draw: a null image, a sprite-set part whose frame has no key on
// the layer asked for. Off by default (the game draws on past a missing picture); test runs and
// the checked headless run switch it on, and then every miss writes one marker line to the log
// and is counted, so a run can fail on art the data lacks.
#pragma once

#include <cstdint>
#include <string>

namespace vmf::missing_art {

inline constexpr const char* kMarker = "MISSING ART: ";

void SetEnabled(bool on);
bool Enabled();
// Logs kMarker + what and counts it, when enabled.
void Note(const std::string& what);
int64_t Count();
void ResetCount();

// Null images drawn, counted whether enabled or not. A run that draws over empty image slots on
// purpose turns the drawing context's line per image off and reports the count instead.
void NoteNullImage();
int64_t NullImages();
void SetNullImageLines(bool on);
bool NullImageLines();
void ResetNullImages();

}  // namespace vmf::missing_art
