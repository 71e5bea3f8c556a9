// A picture compared with its stored reference PNG: equal within 2 per channel, or the failure
// names how many pixels differ and where the actual picture was written. VMF_UPDATE_GOLDEN=1
// writes the picture over the reference instead (where the caller allows it).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <string>

#include "engine/gfx/image_codec.h"

namespace test_support {

inline ::testing::AssertionResult MatchesGoldenPng(const engine::RgbaImage& actual, const std::string& path,
                                                   const std::string& label, bool mayWrite = true) {
  const char* update = std::getenv("VMF_UPDATE_GOLDEN");
  if (mayWrite && update && std::string(update) == "1") {
    engine::WritePngFile(path, actual);
    return ::testing::AssertionSuccess();
  }
  engine::RgbaImage expected;
  try {
    expected = engine::ReadImageFile(path);
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "no reference " << path << ": " << e.what();
  }
  if (expected.width != actual.width || expected.height != actual.height)
    return ::testing::AssertionFailure() << label << ": size differs";
  int bad = 0;
  for (size_t i = 0; i < actual.pixels.size(); i += 4)
    for (size_t c = 0; c < 4; ++c)
      if (std::abs(int(actual.pixels[i + c]) - int(expected.pixels[i + c])) > 2) {
        ++bad;
        break;
      }
  if (bad == 0) return ::testing::AssertionSuccess();
  const std::string out = std::string(VMF_BINARY_DIR) + "/" + label + ".png";
  engine::WritePngFile(out, actual);
  return ::testing::AssertionFailure() << label << ": " << bad << " pixels differ; see " << out;
}

}  // namespace test_support
