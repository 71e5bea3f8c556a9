// Comparing rendered text and GUI pictures with the reference PNGs under golden/. Set
// VMF_UPDATE_GOLDEN=1 to write the references from the current output instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/gfx/font.h"
#include "engine/gfx/image_codec.h"

namespace engine::testing {

inline std::string GoldenPath(const std::string& name) {
  return std::string(VMF_SOURCE_DIR) + "/tests/engine/gfx/golden/" + name;
}

// References were drawn with IPAGothic; another font draws other pixels.
inline bool ReferenceFontPresent() { return Font::Japanese()->Name() == "IPAGothic"; }

// Every channel within tolerance; at most `outliers` pixels beyond it (FreeType releases differ
// in a few edge pixels).
inline ::testing::AssertionResult MatchesGolden(const RgbaImage& actual, const std::string& name, int tolerance = 24,
                                                int outliers = 4) {
  std::string path = GoldenPath(name);
  const char* update = std::getenv("VMF_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    WritePngFile(path, actual);
    return ::testing::AssertionSuccess();
  }
  RgbaImage expected;
  try {
    expected = ReadImageFile(path);
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "no reference " << path << ": " << e.what();
  }
  if (expected.width != actual.width || expected.height != actual.height)
    return ::testing::AssertionFailure() << name << ": size " << actual.width << "x" << actual.height << ", reference "
                                         << expected.width << "x" << expected.height;
  int bad = 0;
  for (size_t i = 0; i < actual.pixels.size(); i += 4) {
    for (size_t c = 0; c < 4; ++c) {
      if (std::abs(int(actual.pixels[i + c]) - int(expected.pixels[i + c])) > tolerance) {
        ++bad;
        break;
      }
    }
  }
  if (bad > outliers) {
    WritePngFile(std::string(VMF_BINARY_DIR) + "/" + name, actual);
    return ::testing::AssertionFailure() << name << ": " << bad << " pixels differ; output written to "
                                         << VMF_BINARY_DIR << "/" << name;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace engine::testing
