// The host side of the probe's picture cards: draws a card through the real screen context in the
// headless host or a window, saves the frame, and, given a reference, fails when the pictures
// differ (VMF_UPDATE_GOLDEN=1 writes the reference instead). Arguments: [--headless] --out
// FILE.png [--golden REF.png].
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/draw/draw_context.h"

namespace probe {

struct CardSpec {
  const char* name;  // the command, for messages
  int32_t width, height;
  std::function<void(const rt::Ref<vmf::DrawContext>& g)> draw;
};

int RunCard(const CardSpec& card, const std::vector<std::string>& args);

}  // namespace probe
