// The window's id in its display system, apart from the window host: SDL's window-manager header
// brings X11's macros (None, Bool, ...), which would clash with the engine's names.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace engine {

// The X11 window behind an SDL window; 0 when the window is not an X11 one.
uint64_t X11WindowId(SDL_Window* window);

}  // namespace engine
