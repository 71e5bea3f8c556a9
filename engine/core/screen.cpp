/*
 * Keeps the display state in one process-wide record with a script side and a host side.
 * SetFullScreen and SetResolution only note a pending request, which the host collects with
 * HostTakeRequest. Width, Height and FullScreen keep their old values until the host reports the
 * outcome through its own setters. Orientation, autorotation and sleep timeout have no such round
 * trip and are stored at once.
 */
#include "engine/core/screen.h"

#include <atomic>
#include <mutex>

namespace engine {

namespace {

struct State {
  std::mutex mu;
  // Read by every draw and by worker threads through the platform facade: loads take no lock.
  std::atomic<int32_t> width{1280};
  std::atomic<int32_t> height{720};
  float dpi = 96.0f;
  bool fullScreen = false;
  ScreenOrientation requested = ScreenOrientation::AutoRotation;
  bool autorotatePortrait = true;
  int32_t sleepTimeout = -2;
  Screen::Request request;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

int32_t Screen::Width() { return S().width.load(std::memory_order_relaxed); }
int32_t Screen::Height() { return S().height.load(std::memory_order_relaxed); }
float Screen::Dpi() {
  std::lock_guard<std::mutex> l(S().mu);
  return S().dpi;
}

// AutoRotation and Unknown are not fixed choices, so the answer then comes from the size: 1280 by
// 720 is LandscapeLeft, and a square 800 by 800 counts as Portrait.
ScreenOrientation Screen::Orientation() {
  std::lock_guard<std::mutex> l(S().mu);
  State& s = S();
  if (s.requested != ScreenOrientation::AutoRotation && s.requested != ScreenOrientation::Unknown) return s.requested;
  return s.width.load() > s.height.load() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}
void Screen::SetOrientation(ScreenOrientation o) {
  std::lock_guard<std::mutex> l(S().mu);
  S().requested = o;
}
bool Screen::AutorotateToPortrait() {
  std::lock_guard<std::mutex> l(S().mu);
  return S().autorotatePortrait;
}
void Screen::SetAutorotateToPortrait(bool on) {
  std::lock_guard<std::mutex> l(S().mu);
  S().autorotatePortrait = on;
}

Rect Screen::SafeArea() {
  std::lock_guard<std::mutex> l(S().mu);
  return Rect{0.0f, 0.0f, static_cast<float>(S().width.load()), static_cast<float>(S().height.load())};
}

bool Screen::FullScreen() {
  std::lock_guard<std::mutex> l(S().mu);
  return S().fullScreen;
}
void Screen::SetFullScreen(bool on) {
  std::lock_guard<std::mutex> l(S().mu);
  S().request.fullScreenChange = true;
  S().request.fullScreen = on;
}
// A width or height of zero or less drops the resize but still asks for the full-screen state.
// Calls made before the host collects are merged: the latest value of each part wins, and a later
// SetFullScreen leaves a pending resize in place.
void Screen::SetResolution(int32_t width, int32_t height, bool fullScreen) {
  std::lock_guard<std::mutex> l(S().mu);
  State& s = S();
  if (width > 0 && height > 0) {
    s.request.resize = true;
    s.request.width = width;
    s.request.height = height;
  }
  s.request.fullScreenChange = true;
  s.request.fullScreen = fullScreen;
}

int32_t Screen::SleepTimeout() {
  std::lock_guard<std::mutex> l(S().mu);
  return S().sleepTimeout;
}
void Screen::SetSleepTimeout(int32_t seconds) {
  std::lock_guard<std::mutex> l(S().mu);
  S().sleepTimeout = seconds;
}

// Each side is checked on its own, so (0, 600) changes only the height. The lock keeps the pair
// consistent for Orientation and SafeArea; Width and Height take no lock and may be read between
// the two stores.
void Screen::HostSetSize(int32_t width, int32_t height) {
  std::lock_guard<std::mutex> l(S().mu);
  if (width > 0) S().width.store(width);
  if (height > 0) S().height.store(height);
}
void Screen::HostSetDpi(float dpi) {
  std::lock_guard<std::mutex> l(S().mu);
  if (dpi > 0.0f) S().dpi = dpi;
}
void Screen::HostSetFullScreen(bool on) {
  std::lock_guard<std::mutex> l(S().mu);
  S().fullScreen = on;
}
// Copying and clearing under one lock means a request made meanwhile is neither lost nor handed
// out twice.
Screen::Request Screen::HostTakeRequest() {
  std::lock_guard<std::mutex> l(S().mu);
  Request r = S().request;
  S().request = {};
  return r;
}

// Repeats the starting values of State, so a default changed there must be changed here too.
void Screen::ResetForTests() {
  std::lock_guard<std::mutex> l(S().mu);
  State& s = S();
  s.width.store(1280);
  s.height.store(720);
  s.dpi = 96.0f;
  s.fullScreen = false;
  s.requested = ScreenOrientation::AutoRotation;
  s.autorotatePortrait = true;
  s.sleepTimeout = -2;
  s.request = {};
}

}  // namespace engine
