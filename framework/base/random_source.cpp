#include "framework/base/random_source.h"

#include "framework/base/system_calls.h"
#include "runtime/intmath.h"

namespace vmf {

RandomSource::RandomSource() { SetSeed(static_cast<int32_t>(SystemCalls::NowMillis())); }

void RandomSource::SetSeed(int32_t seed) {
  if (FixedSeed) seed = 0;
  // MSEED - |s|, wrapping: a negative seed gives MSEED + s.
  int32_t mj = seed < 0 ? rt::AddWrap(kMSeed, seed) : rt::SubWrap(kMSeed, seed);
  seed_[55] = mj;
  int32_t mk = 1;
  for (int32_t i = 1; i < 55; i++) {
    int32_t ii = (21 * i) % 55;
    seed_[ii] = mk;
    mk = rt::SubWrap(mj, mk);
    if (mk < 0) mk = rt::AddWrap(mk, kMBig);
    mj = seed_[ii];
  }
  for (int32_t k = 1; k < 5; k++) {
    for (int32_t i = 1; i < 56; i++) {
      seed_[i] = rt::SubWrap(seed_[i], seed_[1 + (i + 30) % 55]);
      if (seed_[i] < 0) seed_[i] = rt::AddWrap(seed_[i], kMBig);
    }
  }
  inext_ = 0;
  inextp_ = 31;
}

int32_t RandomSource::NextBelow(int32_t n) {
  int32_t draw = Next();
  return n == 0 ? draw : draw % n;
}

}  // namespace vmf
