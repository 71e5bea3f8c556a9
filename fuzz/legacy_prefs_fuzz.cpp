// A preferences file of the earlier binary form, of any bytes, is imported whole or refused with
// nothing added; the store answers afterwards, and what was imported saves and loads again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "fuzz/scratch_folder.h"
#include "engine/core/player_prefs.h"

namespace {

std::string g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string pattern = vmf_fuzz::MakeScratchFolder("legacy_prefs");
  g_folder = pattern;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string legacy = g_folder + "/prefs.bin";
  FILE* f = std::fopen(legacy.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  const std::string json = g_folder + "/prefs.json";
  std::remove(json.c_str());
  engine::PlayerPrefs::SetFilePath(json);
  engine::PlayerPrefs::SetString("kept", "mine");
  const bool imported = engine::PlayerPrefs::ImportLegacyFile(legacy);
  // A key already set keeps its value; a refused file adds nothing.
  if (engine::PlayerPrefs::GetString("kept", "") != "mine") std::abort();
  if (!imported && engine::PlayerPrefs::HasKey("n")) std::abort();
  for (const char* key : {"n", "s", "f", ""}) {
    (void)engine::PlayerPrefs::GetInt(key, 1);
    (void)engine::PlayerPrefs::GetFloat(key, 1.0f);
    (void)engine::PlayerPrefs::GetString(key, "x");
  }
  // What was imported saves and loads again (a durable save is slow: only then).
  if (imported) {
    if (!engine::PlayerPrefs::Save()) std::abort();
    engine::PlayerPrefs::SetFilePath(json);
    if (engine::PlayerPrefs::GetString("kept", "") != "mine") std::abort();
  }
  engine::PlayerPrefs::ResetForTests();
  return 0;
}
