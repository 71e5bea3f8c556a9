/*
 * Looks up a window's X11 id through SDL's window-manager query.
 */
#include "engine/host_sdl/native_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine {

uint64_t X11WindowId(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version before filling info, so it is set first.
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    return static_cast<uint64_t>(info.info.x11.window);
#else
  (void)window;
#endif
  return 0;
}

}  // namespace engine
