// A preferences file of any bytes loads as values or is set aside as corrupt; either way the
// store answers and writes itself back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "fuzz/scratch_folder.h"
#include "engine/core/player_prefs.h"
#include "framework/storage/prefs_store.h"
#include "runtime/exceptions.h"

namespace {

std::string g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string pattern = vmf_fuzz::MakeScratchFolder("prefs");
  g_folder = pattern;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = g_folder + "/prefs.bin";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  engine::PlayerPrefs::SetFilePath(path);
  for (const char* key : {"a", "volume", "~shared~a"}) {
    (void)vmf::PrefsStore::GetInt(key, 1);
    (void)vmf::PrefsStore::GetFloat(key, 1.0f);
    (void)vmf::PrefsStore::GetString(key, "x");
    (void)vmf::PrefsStore::HasKey(key);
  }
  engine::PlayerPrefs::SetString("written", "back");
  if (!engine::PlayerPrefs::Save()) std::abort();
  engine::PlayerPrefs::SetFilePath(path);  // what was saved loads again
  if (engine::PlayerPrefs::GetString("written", "") != "back") std::abort();
  engine::PlayerPrefs::ResetForTests();
  return 0;
}
