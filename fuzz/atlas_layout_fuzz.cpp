// A saved atlas layout of any text attaches to its atlas picture or fails; the images it names
// are served from the picture (or not found) without reading outside it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/app/config.h"
#include "framework/media/atlas_manager.h"
#include "framework/media/pixel_image.h"
#include "runtime/exceptions.h"

namespace {

rt::Ref<vmf::AtlasManager> g_manager;
rt::Ref<vmf::PixelImage> g_picture;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;
  g_manager = vmf::AtlasManager::GetInstance();
  g_manager->SetEnabled(true);
  g_picture = vmf::PixelImage::CreateEmpty(64, 32, 5, -1);
  g_picture->FillRect(0, 0, 8, 8, static_cast<int32_t>(0xFFFF0000u));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rt::String layout = rt::String::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    g_manager->AttachLoadedAtlas(1, g_picture, layout, nullptr);
    const rt::ByteArray bytes{1, 2, 3};
    for (const char* name : {"a.png", "stem#a.png", "b.png", ""}) {
      const rt::Ref<vmf::PixelImage> found = g_manager->FindInLoaded(name, bytes);
      if (found) (void)found->GetPixelArgb(0, 0);
    }
  } catch (const rt::Exception&) {
  }
  g_manager->DestroyAll();
  return 0;
}
