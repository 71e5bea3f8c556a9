// Prints the sections of a record table stored as bytes, or as a packer text holding one.
//   vmf_record_dump [--packed] [--data DIR] [--fixture] [game-stream | system-record] FILE
// --packed: FILE holds a packer text; its key table is read from DIR/settings (default: data).
// game-stream, system-record: the stream in the table's byte block 0 instead, piece by piece
// (stream_dump.h); --fixture reads it with the test fixture's master data.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "framework/storage/packer.h"
#include "framework/storage/record_table.h"
#include "runtime/exceptions.h"
#include "tools/command_line.h"
#include "tools/record_dump/stream_dump.h"

namespace {

// Prints at most limit bytes, each as a space and two digits with the high half first, so 10 gives
// " 0a". Only a block longer than limit ends in " ...", so exactly 32 bytes with a limit of 32
// print without it.
void Hex(std::ostream& os, const rt::ByteArray& b, int32_t limit) {
  static const char* digits = "0123456789abcdef";
  for (int32_t i = 0; i < b.Length() && i < limit; ++i) os << ' ' << digits[b[i] >> 4] << digits[b[i] & 15];
  if (b.Length() > limit) os << " ...";
}

// Section 0 holds nested tables, so this calls itself for each of them with four more spaces of
// indent; it ends at tables whose section 0 is empty. An empty section still prints its heading
// with a count of 0.
void Dump(std::ostream& os, const rt::Ref<vmf::RecordTable>& r, const std::string& indent) {
  for (int32_t type = 0; type < vmf::RecordTable::SectionCount; ++type) {
    const int32_t n = r->SectionLength(type);
    os << indent << "section " << type << " " << vmf::RecordTable::SectionName(type).ToUtf8() << ": " << n << "\n";
    for (int32_t i = 0; i < n; ++i) {
      os << indent << "  [" << i << "]";
      switch (type) {
        case 0:
          os << " record\n";
          Dump(os, r->Records[i], indent + "    ");
          // Not break: the nested dump has ended its own lines, and the newline after the switch
          // would add an empty one.
          continue;
        case 1:
          os << ' ' << r->Ints[i];
          break;
        case 2:
          os << ' ' << r->Longs[i];
          break;
        case 3:
          os << " \"" << r->Strings[i].ToUtf8() << '"';
          break;
        case 4:
          // A null block prints as "null", an empty one as "0 bytes:".
          if (r->Blobs[i].IsNull()) {
            os << " null";
          } else {
            os << ' ' << r->Blobs[i].Length() << " bytes:";
            Hex(os, r->Blobs[i], 32);
          }
          break;
      }
      os << "\n";
    }
  }
}

constexpr const char* kUsage =
    "usage: vmf_record_dump [--packed] [--data DIR] [--fixture] [game-stream | system-record] FILE\n";

int Usage() { return vmf_cli::UsageError(kUsage); }

}  // namespace

int main(int argc, char** argv) {
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(kUsage);
  bool packed = false, fixture = false;
  std::string data = "data";
  std::string file, stream;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--packed") {
      packed = true;
    } else if (a == "--fixture") {
      fixture = true;
    } else if ((a == "game-stream" || a == "system-record") && stream.empty() && file.empty()) {
      // Taken as the stream only once and before FILE. A second "game-stream" falls through to the
      // FILE branch, so "game-stream game-stream" dumps from a file of that name.
      stream = a;
    } else if (a == "--data" && i + 1 < argc) {
      // As the last argument --data has no value, matches no other branch because of its dash, and
      // ends in the usage.
      data = argv[++i];
    } else if (!a.empty() && a[0] != '-' && file.empty()) {
      file = a;
    } else {
      return Usage();
    }
  }
  if (file.empty()) return Usage();
  std::string raw;
  try {
    const rt::ByteArray bytes = engine::Files::ReadNamedFile(file);
    raw.assign(bytes.begin(), bytes.end());
  } catch (const rt::Exception& e) {
    std::cerr << "cannot read " << file << ": " << e.Message().ToUtf8() << "\n";
    return 1;
  }
  try {
    rt::ByteArray bytes;
    if (packed) {
      // Must be set before Unpack, which needs its key table from there; --data has an effect only
      // together with --packed.
      engine::Application::Facts().dataPath = rt::String::FromUtf8(data);
      rt::String text = rt::String::FromUtf8(raw).Trim();
      bytes = vmf::Packer::Unpack(text);
    } else {
      bytes = rt::ByteArray::FromRange(raw.begin(), raw.end());
    }
    auto record = rt::New<vmf::RecordTable>();
    record->Load(bytes);
    if (!stream.empty()) {
      // The order matters: the array itself, then its length, then block 0 is tested, so no
      // element is touched before it is known to exist.
      if (record->Blobs.IsNull() || record->Blobs.Length() == 0 || record->Blobs[0].IsNull()) {
        std::cerr << "the record table has no byte block 0\n";
        return 1;
      }
      const bool whole = stream == "game-stream"
                             ? record_dump::DumpGameStream(std::cout, std::cerr, record->Blobs[0], fixture)
                             : record_dump::DumpSystemRecord(std::cout, std::cerr, record->Blobs[0], fixture);
      // The stream dump has already written its error line, so only the status is left to set.
      return whole ? 0 : 1;
    }
    // The size after unpacking, so with --packed it is not the size of FILE.
    std::cout << "record table, " << bytes.Length() << " bytes\n";
    Dump(std::cout, record, "");
  } catch (const rt::Exception& e) {
    std::cerr << "not a record table: " << e.ToString().ToUtf8() << "\n";
    return 1;
  }
  return 0;
}
