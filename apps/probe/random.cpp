// vmf_probe random SEED N: prints N draws of a random source seeded with SEED, one a line.
#include <cstdio>

#include "apps/probe/probe.h"
#include "framework/base/random_source.h"
#include "runtime/number.h"

namespace {

int Random(const std::vector<std::string>& args) {
  int32_t seed = 0, count = 0;
  if (args.size() != 2 || !rt::TryParseInt32(rt::String::FromUtf8(args[0]), seed) ||
      !rt::TryParseInt32(rt::String::FromUtf8(args[1]), count) || count < 0) {
    std::fprintf(stderr, "usage: vmf_probe random SEED N   (SEED an int32, N >= 0)\n");
    return 2;
  }
  vmf::RandomSource source(seed);
  for (int32_t i = 0; i < count; i++) std::printf("%d\n", source.Next());
  return 0;
}

probe::Registration reg("random", "SEED N", Random);

}  // namespace
