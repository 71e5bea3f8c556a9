// Runs the engine's frames for a host. Per frame: time, input, messages posted by name, start for
// behaviours not yet started, update, coroutine steps, late update, the renderer's cameras, one GUI
// pass per input event, the repaint pass, and the destroys that have come due between these phases. Exceptions of a
// behaviour's message are logged and the frame goes on.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/input_feed.h"

namespace engine {

class FrameDriver {
 public:
  static void RunFrame(int64_t nowMicros, InputFeed& input);
  // Application messages, sent to every live behaviour between frames.
  static void SendPause(bool paused);
  static void SendFocus(bool focused);
  static void SendQuit();
  // Destroys every object and forgets queued messages (end of a run).
  static void Shutdown();

  // Called around every GUI pass (the immediate GUI keeps per-pass state); empty by default.
  static void SetGuiPassHooks(std::function<void()> begin, std::function<void()> end);
  // The platform layer's overlay: its GUI runs in every pass after every behaviour's, so it is
  // drawn over the frame and sees the input the game's own controls left. Null removes it.
  static void SetOverlay(std::function<void()> gui);
  // The renderer's part of a frame: `begin` before any message of the frame, `render` after late
  // update and before the GUI passes (the cameras draw there). Empty by default.
  static void SetRenderHooks(std::function<void()> begin, std::function<void()> render);

  // The first scene: the game registers a builder that creates its host object and main
  // behaviour; the host runs it once before the first frame.
  static void SetFirstScene(std::function<void()> build);
  static bool LoadFirstScene();
};

}  // namespace engine
