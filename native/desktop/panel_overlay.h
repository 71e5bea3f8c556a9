// The plugin's panels drawn over the game frame with the engine's immediate GUI: the text-entry
// panel with its message alert on top, and, in a window, the message dialog over everything. Installed as the frame driver's overlay on the first show;
// in a window SDL's text input types into the field, headless the script's char and key lines.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace native::desktop {

// Makes sure the overlay is installed (idempotent).
void InstallPanelOverlay();
// One GUI pass of the overlay (the frame driver calls it; tests may too).
void DrawPanelOverlay();
// Points to pixels: whole steps of the smaller screen side over 320, at least 1.
float OverlayScale(int32_t screenWidth, int32_t screenHeight);
// The text the field holds now (what OK would confirm).
rt::String PanelFieldText();

// Panel size in points.
inline constexpr int32_t kPanelWidth = 270;
inline constexpr const char* kPanelField = "NativePanelField";

}  // namespace native::desktop
