// The system's seedable pseudo-random source: Knuth's subtractive generator. A given seed always
// gives the same sequence; seeds s and -s give the same one.
#pragma once

#include <bit>
#include <cstdint>

#include "runtime/intmath.h"
#include "runtime/object.h"

namespace vmf {

class RandomSource : public rt::Object {
  RT_CLASS("vmf.RandomSource")
 public:
  // While set, every source made or re-seeded afterwards uses seed 0 (input playback).
  static inline bool FixedSeed = false;

  RandomSource();  // seeded from the millisecond clock
  explicit RandomSource(int32_t seed) { SetSeed(seed); }

  // Re-seeds as the constructor does.
  void SetSeed(int32_t seed);
  // 0 .. 2147483646. Inline: the game draws hundreds of thousands a year.
  int32_t Next() {
    if (++inext_ >= 56) inext_ = 1;
    if (++inextp_ >= 56) inextp_ = 1;
    int32_t r = rt::SubWrap(seed_[inext_], seed_[inextp_]);
    if (r < 0) r = rt::AddWrap(r, kMBig);
    seed_[inext_] = r;
    // Both multiplications, in double, as the reference generator does them.
    const double d = std::bit_cast<double>(0x3E00000000200000ull);
    double sample = r * d;
    return static_cast<int32_t>(sample * 2147483647.0);
  }
  int64_t NextWide() { return Next(); }
  // The draw modulo n, 0 .. |n|-1; n = 0 gives the draw itself.
  int32_t NextBelow(int32_t n);

 private:
  static constexpr int32_t kMBig = 2147483647;
  static constexpr int32_t kMSeed = 161803398;

  int32_t seed_[56] = {};
  int32_t inext_ = 0;
  int32_t inextp_ = 0;
};

}  // namespace vmf
