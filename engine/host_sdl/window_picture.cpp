/*
 * Centres a frame drawn on the processor in an SDL window, converts window positions to screen
 * positions, and copies the frame into the window's own surface. Layout stores the picture's
 * rectangle and the output-to-window ratio; ToScreen and Present only read them, so Layout must
 * run first and again after a size change. Present clears the bars, then writes directly or
 * through a staging surface kept between calls.
 */
#include "engine/host_sdl/window_picture.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/screen.h"
#include "engine/host_sdl/frame_blit.h"

namespace engine {

namespace {

// Everything of the surface outside the picture, black.
void ClearBars(SDL_Surface* surface, const SDL_Rect& place) {
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  // The side bars cover only the picture's rows, so the four never overlap. An 800x600 surface
  // with a 640x480 picture at (80, 60) gets two bars of 800x60 and two of 80x480; an empty place
  // at (0, 0) makes the second bar the whole surface.
  const SDL_Rect bars[4] = {{0, 0, surface->w, place.y},
                            {0, place.y + place.h, surface->w, surface->h - place.y - place.h},
                            {0, place.y, place.x, place.h},
                            {place.x + place.w, place.y, surface->w - place.x - place.w, place.h}};
  for (const SDL_Rect& r : bars)
    if (r.w > 0 && r.h > 0) SDL_FillRect(surface, &r, black);
}

}  // namespace

void WindowPicture::UseWindowSurface() { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); }

WindowPicture::~WindowPicture() { SDL_FreeSurface(staging_); }

void WindowPicture::OutputSize(SDL_Window* window, int& w, int& h) {
  w = h = 0;
  SDL_GetWindowSizeInPixels(window, &w, &h);
}

void WindowPicture::Layout(SDL_Window* window, int32_t picW, int32_t picH) {
  int outW = 0, outH = 0, winW = 0, winH = 0;
  OutputSize(window, outW, outH);
  SDL_GetWindowSize(window, &winW, &winH);
  outPerWindow_ = winW > 0 ? static_cast<float>(outW) / static_cast<float>(winW) : 1.0f;
  int w = picW, h = picH;
  if (w > outW || h > outH) {  // smaller than the picture: shrink it, keeping its shape
    // Compares outW / picW with outH / picH by cross products, in 64 bits against overflow; the
    // tighter axis sets the scale. A 1920x1080 picture in a 960x1080 area becomes 960x540 at y
    // 270.
    if (static_cast<int64_t>(outW) * picH <= static_cast<int64_t>(outH) * picW) {
      w = outW;
      h = static_cast<int>(static_cast<int64_t>(picH) * outW / std::max(picW, 1));
    } else {
      h = outH;
      w = static_cast<int>(static_cast<int64_t>(picW) * outH / std::max(picH, 1));
    }
  }
  x_ = (outW - w) / 2;
  y_ = (outH - h) / 2;
  // Shrinking can round a side to 0; at least 1 keeps ToScreen's divisions defined.
  w_ = std::max(w, 1);
  h_ = std::max(h, 1);
}

void WindowPicture::ToScreen(float wx, float wy, float& x, float& y) const {
  // With ratio 2, x_ 100, w_ 640 and a screen 1280 wide, wx 210 gives px 320 and x 640.
  const float px = wx * outPerWindow_ - static_cast<float>(x_), py = wy * outPerWindow_ - static_cast<float>(y_);
  const float sw = static_cast<float>(Screen::Width()), sh = static_cast<float>(Screen::Height());
  x = std::clamp(px * sw / static_cast<float>(w_), 0.0f, std::max(sw - 1, 0.0f));
  y = std::clamp(py * sh / static_cast<float>(h_), 0.0f, std::max(sh - 1, 0.0f));
}

// Only the bars beside the picture are cleared. A surface in a layout of its own (not 32-bit
// R G B A or 0xAARRGGBB) takes the frame through SDL's conversion, from a surface of the frame's
// layout.
void WindowPicture::Present(SDL_Window* window, const FrameImage* frame) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  const SDL_Rect dst{x_, y_, w_, h_}, whole{0, 0, surface->w, surface->h};
  SDL_Rect place;
  if (!SDL_IntersectRect(&dst, &whole, &place)) place = SDL_Rect{0, 0, 0, 0};
  ClearBars(surface, place);
  if (place.w > 0 && frame && frame->rgba && frame->width > 0 && frame->height > 0) {
    const Uint32 format = surface->format->format;
    // Direct writing needs a known layout and an uncut picture, because BlitFrame gets the full
    // rectangle; the staged path relies on SDL_BlitSurface to clip.
    const bool own = format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_XBGR8888 ||
                     format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_XRGB8888;
    const WindowPixels layout = format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_XBGR8888
                                    ? WindowPixels::Rgba
                                    : WindowPixels::Argb;
    // The picture keeps its place when the window's edge cuts it.
    if (own && SDL_RectEquals(&place, &dst) && SDL_LockSurface(surface) == 0) {
      BlitFrame(*frame, static_cast<uint8_t*>(surface->pixels), surface->pitch, layout, PixelPlace{x_, y_, w_, h_});
      SDL_UnlockSurface(surface);
    } else {
      if (!staging_ || staging_->w != w_ || staging_->h != h_) {
        SDL_FreeSurface(staging_);
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ABGR8888);
        // Without this SDL would blend the frame by its alpha instead of replacing the pixels.
        if (staging_) SDL_SetSurfaceBlendMode(staging_, SDL_BLENDMODE_NONE);
      }
      if (staging_ && SDL_LockSurface(staging_) == 0) {
        BlitFrame(*frame, static_cast<uint8_t*>(staging_->pixels), staging_->pitch, WindowPixels::Rgba,
                  PixelPlace{0, 0, w_, h_});
        SDL_UnlockSurface(staging_);
        // SDL_BlitSurface writes the clipped rectangle back, so it gets a copy.
        SDL_Rect at = dst;
        SDL_BlitSurface(staging_, nullptr, surface, &at);
      }
    }
  } else if (place.w > 0) {
    SDL_FillRect(surface, &place, SDL_MapRGB(surface->format, 24, 28, 36));  // no frame yet: a plain colour
  }
  SDL_UpdateWindowSurface(window);
}

}  // namespace engine
