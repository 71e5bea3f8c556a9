// Test clips made in code: a PCM WAV file of a square wave, so no sound file is shipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/array.h"

namespace vmf_test {

// The samples are built first because the header stores their byte count in two places. Any bits
// value other than 8 writes two-byte samples, so header and data agree for 8 and 16.
inline std::vector<uint8_t> WavFile(int32_t rate, int32_t channels, int32_t bits, int32_t frames) {
  std::vector<uint8_t> data;
  for (int32_t f = 0; f < frames; ++f)
    for (int32_t c = 0; c < channels; ++c) {
      // Eight frames high, then eight low: a cycle lasts 16 frames, so a rate of 8000 gives 500
      // Hz. All channels of a frame share one level.
      const bool high = (f / 8) % 2 == 0;
      if (bits == 8) {
        // Eight-bit PCM is unsigned around 128, so the two levels are 128 + 64 and 128 - 64.
        data.push_back(high ? 192 : 64);
      } else {
        const int16_t v = high ? 16384 : -16384;
        data.push_back(static_cast<uint8_t>(v & 0xFF));
        data.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
      }
    }
  std::vector<uint8_t> out;
  auto text = [&out](const char* s) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(s[i]));
  };
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&out](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  text("RIFF");
  // The RIFF size leaves out the 8 bytes of its own tag and size field: 44 header bytes - 8 = 36.
  u32(static_cast<uint32_t>(36 + data.size()));
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);
  u16(static_cast<uint32_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * bits / 8));
  u16(static_cast<uint32_t>(channels * bits / 8));
  u16(static_cast<uint32_t>(bits));
  text("data");
  u32(static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

inline rt::Array<uint8_t> ToBytes(const std::vector<uint8_t>& v) {
  rt::Array<uint8_t> a(static_cast<int32_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a[static_cast<int32_t>(i)] = v[i];
  return a;
}

}  // namespace vmf_test
