// A sprite pack whose part lists are any bytes loads what its lines name or fails as a whole; a
// loaded pack serves every item it made and unloads. The input is the image, sprite-set and
// resource lists, split at zero bytes; the archive around them holds a few good entries to name
// (and the lists may name what it lacks).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "fuzz/scratch_folder.h"
#include "engine/core/application.h"
#include "engine/gfx/image_codec.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/media/pixel_image.h"
#include "framework/media/sprite_pack.h"
#include "framework/storage/file_storage.h"
#include "runtime/exceptions.h"
#include "tests/support/wav_bytes.h"
#include "tools/archive_writer/archive_writer.h"

namespace {

std::vector<vmf_tools::ArchiveEntry> g_entries;

std::vector<uint8_t> ReadSeed(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void AddEntry(const std::string& name, std::vector<uint8_t> bytes) {
  g_entries.push_back(vmf_tools::ArchiveEntry{name, std::move(bytes), false, std::nullopt, 0, std::nullopt});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;
  const std::string pattern = vmf_fuzz::MakeScratchFolder("sprite_pack");
  engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(pattern);
  vmf::Config::DataFolderName = rt::String::Empty();
  vmf::FileStorage::InitStatics();
  // Name variants need the device locale, and items are made on the main thread: this one.
  static rt::Ref<vmf::AppCore> core = rt::New<vmf::AppCore>();
  vmf::AppCore::SetInstance(core);
  core->Awake();
  engine::RgbaImage image(4, 4);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 37);
  AddEntry("a.png", engine::EncodePng(image));
  AddEntry("b.png", engine::EncodePng(engine::RgbaImage(2, 3)));
  const std::vector<uint8_t> set = ReadSeed(VMF_SOURCE_DIR "/fuzz/corpus/sprite_set/v0_blend.bin");
  if (set.empty()) std::abort();
  AddEntry("s.bin", set);
  AddEntry("c.wav", vmf_test::WavFile(8000, 1, 8, 64));
  AddEntry("t.txt", {'h', 'i'});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vmf_tools::ArchiveWriter w;
  for (const auto& e : g_entries) w.Add(e);
  static const char* const kLists[] = {"images.lst", "sprites.lst", "sounds.lst"};
  size_t at = 0;
  for (const char* list : kLists) {
    if (at > size) break;
    size_t end = at;
    while (end < size && data[end] != 0) ++end;
    w.Add(vmf_tools::ArchiveEntry{list, std::vector<uint8_t>(data + at, data + end), false, std::nullopt, 0,
                                  std::nullopt});
    at = end + 1;
  }
  auto pack = rt::New<vmf::SpritePack>();
  try {
    pack->Load(rt::ByteArray::FromVector(w.Build()));
  } catch (const rt::Exception&) {
    pack->Unload();
    return 0;
  }
  const auto images = pack->get_Images();
  for (int32_t i = 0; !images.IsNull() && i < images.Length(); ++i)
    if (images[i]) (void)images[i]->GetWidth();
  const auto sets = pack->GetSprites();
  for (int32_t i = 0; !sets.IsNull() && i < sets.Length(); ++i)
    if (sets[i]) (void)sets[i]->GetFrameCount();
  (void)pack->GetResources();
  (void)pack->GetProgressPercent();
  pack->Unload();
  for (const auto& p : vmf::PixelImage::GetLoadedImages()) p->Release();
  return 0;
}
