// Lists the save slots and generations of a storage folder and checks every generation file with
// a scramble key. The folder's own files are the home application's; each subfolder is another
// application's store.
//   vmf_slot_list (--key HEX | --key-file FILE) FOLDER
// Exit status: 0 when every file checks, 1 when one is damaged, 2 for bad arguments.
#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "framework/storage/corrupt_data_exception.h"
#include "framework/storage/save_slot_store.h"
#include "framework/storage/scramble_key_file.h"
#include "runtime/exceptions.h"
#include "tools/command_line.h"

namespace {

constexpr const char* kUsage = "usage: vmf_slot_list (--key HEX | --key-file FILE) FOLDER\n";

int Usage() { return vmf_cli::UsageError(kUsage); }

}  // namespace

int main(int argc, char** argv) {
  if (vmf_cli::AsksForHelp(argc, argv)) return vmf_cli::Help(kUsage);
  rt::ByteArray key;
  std::string folder;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--key" && i + 1 < argc) {
        key = vmf::ScrambleKeyFile::Parse(argv[++i]);
      } else if (arg == "--key-file" && i + 1 < argc) {
        key = vmf::ScrambleKeyFile::Read(argv[++i]);
        // A null key here means there is no such file; a key that cannot be parsed or read throws
        // instead and reaches the catch below. Both give status 2.
        if (key.IsNull()) {
          std::cerr << "no key file " << argv[i] << "\n";
          return 2;
        }
      } else if (folder.empty() && arg.rfind("--", 0) != 0) {
        // Only the first argument without "--" is the folder. A second one, an unknown option, or
        // --key as the last argument gets the usage.
        folder = arg;
      } else {
        return Usage();
      }
    }
  } catch (const rt::Exception& e) {
    std::cerr << e.Message().ToUtf8() << "\n";
    return 2;
  }
  if (key.IsNull() || folder.empty()) return Usage();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!engine::Files::DirectoryExists(folder)) {
    std::cerr << "no folder " << folder << "\n";
    return 2;
  }

  // store ("" = the folder itself) -> slot -> file names
  std::map<std::string, std::map<int, std::vector<std::string>>> stores;
  for (const std::string& path : engine::Files::ListFilesRecursive(folder)) {
    // Skips the folder and one '/', which is right only because trailing slashes were removed
    // above: with folder "saves", "saves/app/3x" becomes "app/3x".
    const std::string rel = path.substr(folder.size() + 1);
    // Cut at the last slash, so deeper folders stay whole in the store name: "a/b/3x" is store
    // "a/b", file "3x".
    const size_t cut = rel.find_last_of('/');
    const std::string store = cut == std::string::npos ? "" : rel.substr(0, cut);
    const std::string name = cut == std::string::npos ? rel : rel.substr(cut + 1);
    // The slot is the first character, a single digit, so slots run from 0 to 9. Files that are
    // not generations are passed over and do not affect the exit status.
    if (name.empty() || name[0] < '0' || name[0] > '9') continue;
    const int slot = name[0] - '0';
    if (!vmf::SaveSlotStore::IsGenerationName(rt::String::FromUtf8(name), slot)) continue;
    stores[store][slot].push_back(name);
  }

  int damaged = 0;
  // The map's order puts the home store first, as its name is empty, then the others by name, with
  // slots ascending.
  for (auto& [store, slots] : stores) {
    std::cout << "store " << (store.empty() ? "(home)" : store) << "\n";
    for (auto& [slot, names] : slots) {
      std::sort(names.begin(), names.end());
      std::cout << "  slot " << slot << ": " << names.size() << " generation" << (names.size() == 1 ? "" : "s") << "\n";
      for (const std::string& name : names) {
        const std::string path = folder + "/" + (store.empty() ? "" : store + "/") + name;
        const rt::ByteArray file = engine::Files::ReadAllBytes(path);
        // The text between the slot digit and the first dot: "30012.x" has its dot at 5, so 4
        // characters from index 1 give "0012". Without a dot it is the whole rest.
        const std::string generation =
            name.substr(1, name.find('.') == std::string::npos ? std::string::npos : name.find('.') - 1);
        std::cout << "    " << generation << "  " << file.Length() << " bytes  ";
        try {
          const rt::ByteArray payload = vmf::SaveSlotStore::DecodeSlotFile(file, key);
          // A file that decodes to nothing is listed as reserved and does not count as damaged.
          if (payload.Length() == 0) {
            std::cout << "reserved\n";
          } else {
            std::cout << "ok, payload " << payload.Length() << " bytes\n";
          }
        } catch (const vmf::CorruptDataException&) {
          // Both handlers count and go on, so one damaged file does not keep the later ones from
          // being checked.
          std::cout << "DAMAGED: checksum mismatch\n";
          ++damaged;
        } catch (const rt::Exception& e) {
          std::cout << "DAMAGED: " << e.Message().ToUtf8() << "\n";
          ++damaged;
        }
      }
    }
  }
  if (stores.empty()) std::cout << "no save files\n";
  // An empty listing also gives 0, since only damage raises the status.
  return damaged == 0 ? 0 : 1;
}
