// Rendering quality settings the framework reads. The software renderer draws without
// multisampling, so anti-aliasing is 0 unless a caller sets a sample count.
#pragma once

#include <cstdint>

namespace engine {

class QualitySettings {
 public:
  // Samples per pixel: 0 (off), 2, 4 or 8.
  static int32_t AntiAliasing();
  static void SetAntiAliasing(int32_t samples);
};

}  // namespace engine
