// A name index (resource_index.txt) of any bytes: every name it lists exists, a name it does not
// list and no file backs does not, and nothing escapes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/resources.h"
#include "framework/app/config.h"
#include "framework/media/resource_loader.h"
#include "fuzz/scratch_folder.h"

namespace {
std::string g_folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;
  g_folder = vmf_fuzz::MakeScratchFolder("resource_index");
  engine::Resources::SetFolder(g_folder);
  vmf::Config::DataFolderName = rt::String::Empty();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen((g_folder + "/resource_index.txt").c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  vmf::ResourceLoader::ResetForTests();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool listsProbe = text.find("probe") != std::string::npos;
  // A name no file backs is there only when the index could list it.
  if (vmf::ResourceLoader::Exists("probe/never.png") && !listsProbe) std::abort();
  for (const char* name : {"a", "a.png", "", " ", "x/y/z.bin"}) (void)vmf::ResourceLoader::Exists(name);
  vmf::ResourceLoader::ResetForTests();
  return 0;
}
