// Engine vectors: the two- and three-component records of the engine core, and the
// four-component one that shader properties and clip-space points take.
#pragma once

#include "engine/core/vector.h"

namespace engine {

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
  friend bool operator==(const Vector4&, const Vector4&) = default;
};

}  // namespace engine
