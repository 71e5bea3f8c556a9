// vmf_part_table IN.txt OUT: writes the encoded part table of a text description (the format is
// in tools/part_table_encoder/part_table_encoder.h). Exit 1 names what is wrong; OUT is then
// left as it was.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/part_table_encoder/part_table_encoder.h"
#include "tools/command_line.h"

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: vmf_part_table IN.txt OUT\n";
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(kUsage);
  if (argc != 3) return vmf_cli::UsageError(kUsage);
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<uint8_t> bytes = vmf_tools::EncodeText(text.str());
    const std::string temp = std::string(argv[2]) + ".part";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) throw std::runtime_error("cannot write " + temp);
    }
    std::filesystem::rename(temp, argv[2]);
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
