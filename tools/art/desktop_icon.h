// The game's desktop icon at a given side in pixels (tools/desktop_icon installs the hicolor sizes).
#pragma once

#include "engine/gfx/image_codec.h"

namespace vmf_tools::art {

engine::RgbaImage DrawDesktopIcon(int size);

}  // namespace vmf_tools::art
