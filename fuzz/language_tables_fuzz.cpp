// The shipped language files of any bytes (split at the first zero byte): the resource entries
// (language/resource_entries.csv) and the tables archive (language/tables.vpk). Loading the packs
// and the secondary tables reads them or fails with the runtime's failure; nothing else escapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/player_prefs.h"
#include "engine/core/resources.h"
#include "framework/app/config.h"
#include "framework/media/resource_loader.h"
#include "framework/text/language.h"
#include "framework/text/language_pack_format.h"
#include "framework/text/language_texts.h"
#include "fuzz/scratch_folder.h"
#include "runtime/exceptions.h"

namespace {

std::string g_folder;

void Write(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(g_folder + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out.flush()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;
  g_folder = vmf_fuzz::MakeScratchFolder("language_tables");
  std::filesystem::create_directories(g_folder + "/language");
  engine::Resources::SetFolder(g_folder);
  vmf::Config::DataFolderName = rt::String::Empty();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t split = 0;
  while (split < size && data[split] != 0) ++split;
  Write(vmf::pack_loading::kResourceEntryFile, data, split);
  const size_t rest = split < size ? split + 1 : size;
  Write(vmf::language_texts::kTablesArchive, data + rest, size - rest);
  vmf::ResourceLoader::ResetForTests();
  vmf::Language::ResetForTests();
  try {
    vmf::Language::LoadPacks();
  } catch (const rt::Exception&) {
  }
  try {
    vmf::Language::LoadSecondaryTables();
  } catch (const rt::Exception&) {
  }
  vmf::Language::ResetForTests();
  engine::PlayerPrefs::ResetForTests();
  return 0;
}
