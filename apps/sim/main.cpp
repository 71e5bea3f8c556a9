#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "apps/sim/sim_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const int rc = sim::Main(args);
  // The run's state (the record's thousands of arrays, caches, pools) goes with the process:
  // freeing it piece by piece in the static destructors is most of a short run's exit. Every
  // output is a stream, flushed here.
  std::cout.flush();
  std::cerr.flush();
  std::clog.flush();
  std::fflush(nullptr);
  std::_Exit(rc);
}
