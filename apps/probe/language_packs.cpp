// vmf_probe language-packs RESOURCES --data DIR [--locale L] [--pack FILE [--out FILE.png [--golden REF.png]]]
//                          [--template DIR] [--content FILE.png]:
// loads the shipped language packs of the resource folder RESOURCES (as the data build writes it)
// with the device locale L, prints the pack list with ranks and flags and the pack chosen; applies
// the user pack FILE and prints its code, scale and folders, and renders its texts through the
// real drawing path (compared with the reference); runs the translation template job into DIR;
// scans the content feed against a scripted service and saves the picked image. User storage and
// preferences live in DIR given by --data.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/card_host/card_host.h"
#include "apps/probe/probe.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/player_prefs.h"
#include "engine/core/resources.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/locale_id.h"
#include "framework/base/random_source.h"
#include "framework/base/string_ops.h"
#include "framework/draw/draw_context.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/file_storage.h"
#include "framework/text/content_manifest.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace {

using vmf::Language;

struct Options {
  std::string resources, data, locale = "en-US", pack, tmpl, content;
  probe::CardArgs card;
};

bool Parse(const std::vector<std::string>& args, Options& o) {
  if (args.empty()) return false;
  o.resources = args[0];
  std::vector<std::string> card;
  for (size_t i = 1; i < args.size(); ++i) {
    const bool more = i + 1 < args.size();
    if (!more) return false;
    const std::string& a = args[i];
    if (a == "--data") o.data = args[++i];
    else if (a == "--locale") o.locale = args[++i];
    else if (a == "--pack") o.pack = args[++i];
    else if (a == "--template") o.tmpl = args[++i];
    else if (a == "--content") o.content = args[++i];
    else if (a == "--out" || a == "--golden") {
      card.push_back(a);
      card.push_back(args[++i]);
    } else {
      return false;
    }
  }
  if (o.data.empty()) return false;
  if (!card.empty()) {
    card.insert(card.begin(), "--headless");
    if (o.pack.empty() || !probe::ParseCardArgs(card, false, o.card)) return false;
  }
  return true;
}

bool WriteFile(const std::filesystem::path& path, const rt::ByteArray& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
  return static_cast<bool>(out);
}

void PrintPacks() {
  const auto print = [](const char* what, const rt::Array<Language::PackRow>& rows) {
    for (int32_t i = 0; !rows.IsNull() && i < rows.Length(); ++i) {
      const auto record = Language::LanguageList->Find(rows[i][2]);
      std::printf("%s %s code %s base %s rank %d flags %d\n", what, rows[i][1].ToUtf8().c_str(),
                  rows[i][2].ToUtf8().c_str(), rows[i][0].ToUtf8().c_str(), record->Rank, record->Flags);
    }
  };
  print("pack", Language::PackNames);
  print("hidden", Language::HiddenPackNames);
  const rt::String applied = Language::GetAppliedPackName();
  std::printf("chosen %s, code %s\n", applied.IsNull() ? "(none)" : applied.ToUtf8().c_str(),
              Language::GetCode().ToUtf8().c_str());
}

// The user pack's texts: each translated entry's source and its translation.
void PaintPack(vmf::DrawContext& g) {
  g.SetColorRgb(16, 24, 40);
  g.FillRect(0, 0, 240, 200);
  g.SetFontSize(0);
  g.SetColorRgb(255, 255, 255);
  g.DrawString(rt::String("code ") + Language::GetCode() + " scale " + rt::ToText(Language::PackTextScale.Load()), 6, 4);
  const auto entries = Language::PackEntries;
  float y = 24;
  for (int32_t n = 0; !entries.IsNull() && n < entries.Length() && y < 190; ++n) {
    if (!entries[n] || entries[n]->Lines.empty()) continue;
    g.SetColorRgb(160, 200, 255);
    g.DrawStringInBox(entries[n]->Source.empty() ? rt::String::Empty() : entries[n]->Source[0], 0, 6, y, 110);
    g.SetColorRgb(255, 230, 140);
    g.DrawStringInBox(entries[n]->Lines[0], 0, 124, y, 110);
    y += 18;
  }
  g.PopStyle();
}

// A service with every content item in its data table, no refresh and no server files.
class ProbeService : public vmf::OnlineServiceBase {
 public:
  rt::Array<vmf::DataTableRow> GetTableRows(int32_t, int32_t) override {
    rt::Array<vmf::DataTableRow> rows(8);
    for (int32_t i = 0; i < rows.Length(); ++i) rows[i].id = i;
    return rows;
  }
  rt::Array<rt::ByteArray> FetchEntry(const rt::String&) override { return {}; }
  rt::Array<rt::ByteArray> FetchEntryUnchecked(const rt::String&) override { return {}; }
};

int Run(const std::vector<std::string>& args) {
  Options o;
  if (!Parse(args, o)) {
    std::fprintf(stderr,
                 "usage: vmf_probe language-packs RESOURCES --data DIR [--locale L] [--pack FILE [--out FILE.png "
                 "[--golden REF.png]]] [--template DIR] [--content FILE.png]\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(o.data, ec);
  const std::filesystem::path data(o.data);
  engine::Application::PreparePaths(std::filesystem::path(o.resources).parent_path().string(), (data / "files").string(),
                                    (data / "cache").string(), (data / "config").string());
  engine::Resources::SetFolder(o.resources);
  engine::PlayerPrefs::SetString(vmf::LocaleId::kDefaultLocaleKey, rt::String::FromUtf8(o.locale));
  vmf::Config::LogEnabled = false;
  vmf::Config::OffDevice = false;
  vmf::Config::DebugMode = false;
  vmf::FileStorage::InitStatics();
  // The device locale and the pack choice ask the main thread: this one, through a core.
  auto core = rt::New<vmf::AppCore>();
  vmf::AppCore::SetInstance(core);
  core->Awake();
  try {
    Language::LoadPacks();
    PrintPacks();
    if (!o.pack.empty()) {
      // A folder or any other thing but a regular file is refused with its name.
      const rt::ByteArray bytes = engine::Files::ReadNamedFile(o.pack);
      if (bytes.Length() == 0) {
        std::fprintf(stderr, "language-packs: %s is empty\n", o.pack.c_str());
        return 1;
      }
      Language::ApplyPack(std::filesystem::path(o.pack).filename().string().c_str(), bytes, false);
      std::string folders;
      for (int32_t i = 0; !Language::PackFolders.IsNull() && i < Language::PackFolders.Length(); ++i)
        folders += (i ? "," : "") + Language::PackFolders[i].ToUtf8();
      std::printf("applied %s: code %s, base %s, scale %d, folders %s\n", o.pack.c_str(),
                  Language::GetCode().ToUtf8().c_str(), Language::PackBaseCode.ToUtf8().c_str(),
                  Language::PackTextScale.Load(), folders.c_str());
      if (!o.card.out.empty()) {
        probe::CardOptions card;
        card.name = "language-packs";
        card.paint = PaintPack;
        if (probe::RunCard(card, o.card) != 0) return 1;
        if (!o.card.golden.empty() && !probe::SamePicture(card.name, o.card.out, o.card.golden)) return 1;
        engine::Resources::SetFolder(o.resources);  // the host's run points it at its own data
      }
    }
    if (!o.tmpl.empty()) {
      std::filesystem::create_directories(o.tmpl, ec);
      rt::String name, main, extra;
      Language::RunPackJob(true, 216, name, main, extra, true);
      const std::filesystem::path dir(o.tmpl);
      const std::string file = name.ToUtf8();
      if (!WriteFile(dir / file, vmf::StringOps::ToUtf8(main))) return 1;
      std::printf("template %s, %d characters\n", file.c_str(), main.Length());
      if (!extra.IsNull()) {
        const std::string second = std::filesystem::path(file).stem().string() + "_carried.pack";
        if (!WriteFile(dir / second, vmf::StringOps::ToUtf8(extra))) return 1;
        std::printf("template %s, %d characters\n", second.c_str(), extra.Length());
      }
    }
    if (!o.content.empty()) {
      vmf::OnlineServiceBase::Register(rt::New<ProbeService>());
      vmf::RandomSource::FixedSeed = true;
      auto manifest = rt::New<vmf::ContentManifest>();
      manifest->Scan(1);
      if (!manifest->HasSelection()) {
        std::fprintf(stderr, "language-packs: the content scan picked nothing\n");
        return 1;
      }
      const auto picked = manifest->GetSelection()[0];
      std::printf("content %d: %s (%s)\n", picked->get_Id(), picked->get_Text().ToUtf8().c_str(),
                  picked->get_Link().ToUtf8().c_str());
      auto archive = rt::New<vmf::ResourceArchive>(vmf::FileStorage::ReadFile(3, false, vmf::content_texts::kArchive));
      const rt::ByteArray image = archive->ReadAllBytes(picked->GetImageFileName());
      archive->Close();
      if (image.IsNull() || !WriteFile(o.content, image)) return 1;
      std::printf("content image %s\n", o.content.c_str());
    }
  } catch (const rt::Exception& e) {
    std::fprintf(stderr, "language-packs: %s\n", e.what());
    return 1;
  }
  return 0;
}

probe::Registration reg("language-packs",
                        "RESOURCES --data DIR [--locale L] [--pack FILE [--out FILE.png [--golden REF.png]]] "
                        "[--template DIR] [--content FILE.png]",
                        Run);

}  // namespace
