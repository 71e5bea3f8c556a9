// A font table (resource "fonts.table") of any bytes: every name loads a font, none, the format
// failure naming the file, or the refusal of a source no resource may have; nothing else escapes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/resources.h"
#include "engine/gfx/font.h"
#include "fuzz/scratch_folder.h"
#include "runtime/exceptions.h"

namespace {
std::string g_folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_folder = vmf_fuzz::MakeScratchFolder("font_table");
  engine::Resources::SetFolder(g_folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen((g_folder + "/fonts.table").c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  engine::Font::ClearNamedForTests();
  for (const char* name : {"fonts/ui", "fonts/ui-ja", "mono", "fonts.table"}) {
    try {
      (void)engine::Resources::LoadFont(name);
    } catch (const rt::FormatException&) {
    } catch (const rt::ArgumentException&) {
      // A source the table names that no resource may have (the refusal rule).
    }
  }
  return 0;
}
