// An optional log of what the renderer draws: one entry per immediate-mode primitive batch
// (GL::End), mesh draw, GUI label and GUI texture, with the vertex count, the pass's shader name
// and the window-pixel bounds. Off unless switched on; for tests and diagnostics.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gfx/color.h"
#include "runtime/string.h"

namespace engine {

struct DrawLogEntry {
  // Labels keep their group's GUI coordinates (from the top left).
  enum Kind { Immediate, Mesh, Label, Texture } kind = Immediate;
  int32_t vertexCount = 0;
  rt::String pass;  // the shader's name; empty for the built-in vertex-colour pass
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  Color firstColor;
};

class DrawLog {
 public:
  static bool enabled;
  static std::vector<DrawLogEntry>& Entries();
  static void Clear() { Entries().clear(); }
  static void Add(const DrawLogEntry& e) {
    if (enabled) Entries().push_back(e);
  }
};

}  // namespace engine
