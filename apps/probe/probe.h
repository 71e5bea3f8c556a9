// vmf_probe: small commands that show framework behaviour on the command line.
// Each command lives in its own file and registers itself here (the files are linked straight into
// the program, so static registration is safe).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace probe {

using Command = std::function<int(const std::vector<std::string>& args)>;

struct Registration {
  Registration(const char* name, const char* usage, Command run);
};

struct Entry {
  std::string usage;
  Command run;
};
std::map<std::string, Entry>& Commands();

}  // namespace probe
