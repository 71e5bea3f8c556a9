// vmf_part_table IN.txt OUT: writes the encoded part table of a text description (the format is
// in tools/part_table_encoder/part_table_encoder.h). Exit 1 names what is wrong; OUT is then
// left as it was.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "runtime/exceptions.h"
#include "tools/part_table_encoder/part_table_encoder.h"
#include "tools/command_line.h"

// A description is a few KiB; the cap keeps a FIFO or a device from being read without end.
constexpr int64_t kMaxInputBytes = int64_t{16} << 20;

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: vmf_part_table IN.txt OUT\n";
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(kUsage);
  if (argc != 3) return vmf_cli::UsageError(kUsage);
  try {
    const rt::ByteArray in = engine::Files::ReadNamedFile(argv[1], kMaxInputBytes);
    const std::vector<uint8_t> bytes = vmf_tools::EncodeText(std::string(in.begin(), in.end()));
    // The replacing write: OUT is whole or as it was.
    engine::Files::WriteAllBytes(argv[2], rt::ByteArray::FromVector(bytes));
  } catch (const rt::Exception& e) {
    std::fprintf(stderr, "vmf_part_table: %s\n", e.Message().ToUtf8().c_str());
    return vmf_cli::kFailed;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return vmf_cli::kFailed;
  }
  return 0;
}
