/*
 * Holds the window id, picture rectangle and frame step in one process-wide record, which the
 * host's calls fill and the views' calls read, without locking.
 */
#include "engine/core/host_window.h"

#include <utility>

namespace engine {

namespace {

struct State {
  uint64_t x11Window = 0;
  WindowPlace picture;
  HostWindow::FrameStep step;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

uint64_t HostWindow::X11Window() { return S().x11Window; }
WindowPlace HostWindow::Picture() { return S().picture; }
void HostWindow::SetFrameStep(FrameStep step) { S().step = std::move(step); }
void HostWindow::HostSetX11Window(uint64_t id) { S().x11Window = id; }
void HostWindow::HostSetPicture(WindowPlace place) { S().picture = place; }

void HostWindow::HostRunFrameStep(bool windowClosing) {
  // A copy: the step may replace itself.
  if (FrameStep step = S().step) step(windowClosing);
}

// Replacing the whole record also drops the stored step, along with whatever it captured.
void HostWindow::ResetForTests() { S() = State(); }

}  // namespace engine
