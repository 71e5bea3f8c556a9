// Hands the hosts the screen target's pixels as the finished frame.
#pragma once

#include "engine/core/frame_output.h"

namespace engine {

class ScreenPresenter : public FramePresenter {
 public:
  bool CurrentFrame(FrameImage& out) override;
  // Registers one process-wide presenter with the frame output.
  static void Install();
};

}  // namespace engine
