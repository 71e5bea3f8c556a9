#include <iostream>
#include <string>
#include <vector>

#include "apps/sim/sim_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return sim::Main(args);
}
