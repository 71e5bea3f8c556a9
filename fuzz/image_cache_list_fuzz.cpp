// The image cache's stored list of any bytes (the server offline): the load takes the lines it can
// read, refuses names that could leave the cache folder, and is loaded only with a picture for
// every name; nothing escapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/application.h"
#include "engine/gfx/image_codec.h"
#include "framework/app/config.h"
#include "framework/storage/file_storage.h"
#include "fuzz/scratch_folder.h"
#include "game/online_scenes/image_cache_scene.h"

namespace {
using game::ImageCacheScene;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;
  vmf::Config::NetworkEnabled = false;
  engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(vmf_fuzz::MakeScratchFolder("image_cache"));
  vmf::Config::DataFolderName = rt::String::Empty();
  vmf::FileStorage::InitStatics();
  // One cached picture the lists may name.
  const engine::RgbaImage pixel(1, 1);
  vmf::FileStorage::WriteFile(ImageCacheScene::kStorageKind, false, rt::String(ImageCacheScene::kCachePrefix) + "a",
                              rt::ByteArray::FromVector(engine::EncodePng(pixel)));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vmf::FileStorage::WriteFile(ImageCacheScene::kStorageKind, false,
                              rt::String(ImageCacheScene::kCachePrefix) + ImageCacheScene::kListName,
                              rt::ByteArray::FromRange(data, data + size));
  auto scene = rt::New<ImageCacheScene>();
  scene->LoadAll();
  if (scene->Loaded) {
    if (scene->Textures.size() != scene->Names.size()) std::abort();
    for (size_t i = 0; i < scene->Names.size(); ++i)
      if (!scene->Textures[i] || !ImageCacheScene::IsPlainName(scene->Names[i])) std::abort();
  }
  return 0;
}
