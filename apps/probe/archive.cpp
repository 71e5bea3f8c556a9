// vmf_probe archive RESOURCES ARCHIVE NAME...: opens a shipped archive of the resource folder
// RESOURCES (as the data build writes it), lists its entries with their sizes, then for each
// name and for two density buckets and two languages prints the candidate names in the order
// they are tried and the entry found.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/probe/probe.h"
#include "engine/core/resources.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/screen_density.h"
#include "framework/media/resource_archive.h"
#include "framework/media/resource_loader.h"
#include "framework/storage/file_storage.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"

namespace {

int Archive(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: vmf_probe archive RESOURCES ARCHIVE NAME...\n");
    return 2;
  }
  vmf::Config::LogEnabled = false;
  engine::Resources::SetFolder(args[0]);
  // The device locale is asked on the main thread: this thread, through a core.
  auto core = rt::New<vmf::AppCore>();
  vmf::AppCore::SetInstance(core);
  core->Awake();
  try {
    const rt::ByteArray bytes = vmf::FileStorage::ReadFile(3, false, rt::String::FromUtf8(args[1]));
    if (bytes.IsNull()) {
      std::fprintf(stderr, "archive: %s is not shipped\n", args[1].c_str());
      return 1;
    }
    auto archive = rt::New<vmf::ResourceArchive>(bytes);
    const rt::Array<rt::String> names = archive->GetNames();
    std::printf("archive %s: %d entries\n", args[1].c_str(), names.Length());
    for (const rt::String& n : names) std::printf("  %s %d\n", n.ToUtf8().c_str(), archive->GetSize(n));
    const struct {
      float density;
      const char* language;
    } cases[] = {{1.0f, "english"}, {1.0f, "french"}, {2.0f, "english"}, {2.0f, "french"}};
    for (const auto& c : cases) {
      vmf::ScreenDensity::set_Density(c.density);
      vmf::Language::StaticInit();
      vmf::Language::LanguageNames[vmf::Language::GetIndex()] = c.language;  // the folder the loader searches
      vmf::ResourceLoader::Init();
      std::printf("bucket %d, language %s\n", vmf::ResourceLoader::get_DensityBucket(), c.language);
      for (size_t i = 2; i < args.size(); ++i) {
        const rt::String name = rt::String::FromUtf8(args[i]);
        std::printf("  %s\n", args[i].c_str());
        for (const rt::String& candidate : vmf::ResourceLoader::GetCandidateNames(name))
          std::printf("    %s\n", candidate.ToUtf8().c_str());
        rt::Ref<vmf::ResourceArchive::Entry> e = archive->FindEntry(name);
        if (e) {
          std::printf("    found %s, %d bytes\n", e->name.ToUtf8().c_str(), archive->GetSize(e->name));
        } else {
          std::printf("    missing\n");
        }
      }
    }
  } catch (const rt::Exception& e) {
    std::fprintf(stderr, "archive: %s\n", e.ToString().ToUtf8().c_str());
    return 1;
  }
  return 0;
}

probe::Registration reg("archive", "RESOURCES ARCHIVE NAME...", Archive);

}  // namespace
