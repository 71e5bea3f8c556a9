// The plugin's start-up sequence on the desktop: the movie chosen for the screen, played a picture
// a tick (splash_movie.h) and filling the view, then the launch logo fading in, held and fading out
// over the game frame; a touch ends the movie at once and the logo on the next tick. A missing or
// unreadable movie passes straight to the logo. Ticked at 30 Hz from the engine clock, so a run's
// pictures depend only on its frame times; one sequence at a time, forgotten when it closes. Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace native::desktop {

// The movie file names for a screen in points at a scale: the sized name first, then the "4x3_"
// name of the same orientation.
struct SplashMovieNames {
  std::string sized;
  std::string fallback;
};
SplashMovieNames SplashMovieNamesFor(float widthPt, float heightPt, float scale);
// The first of the two names `exists` accepts, or empty.
std::string ChooseSplashMovie(float widthPt, float heightPt, float scale,
                              const std::function<bool(const std::string&)>& exists);

// The logo's side for a view: 64-point steps from 128 while they fit, the view's shorter side
// from 1024 on.
int32_t SplashLogoSide(float viewWidth, float viewHeight);

enum class SplashPhase : int32_t { kIdle = 0, kShown, kMovie, kFadeIn, kHold, kFadeOut, kFinished };

struct SplashState {
  SplashPhase phase = SplashPhase::kIdle;
  int32_t frame = 0;
  float curtain = 1;  // the black curtain's alpha over the logo
  bool movieShown = false;
  bool logoShown = false;
  bool logoLoaded = false;
  int32_t logoSide = 0;
};

// Shows the sequence (creating it if needed) at the engine time given: the orientation (1 portrait,
// 3 landscape), or 0 when it was already showing.
int32_t ShowSplash(int64_t nowMicros);
bool SplashClosed();
// Runs the ticks that have come due by the engine time, 30 a second (several after a long frame).
void AdvanceSplash(int64_t nowMicros);
// A touch lifted on the sequence (a lifted pointer or key on the desktop).
void TouchSplash();
// The state of the sequence showing now (phase idle when none).
SplashState CurrentSplash();
// The overlay's part: ticks from the engine's frame time, takes touches and draws the movie and
// the logo.
void DrawSplashOverlay();
void ResetSplashForTests();

inline constexpr int64_t kSplashTickMicros = 1000000 / 30;
inline constexpr const char* kLaunchLogoFile = "LaunchLogo.png";

}  // namespace native::desktop
