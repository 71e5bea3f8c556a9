// The game's shipped packs loaded as the game loads them (descrambled, the part lists read, every
// image, sprite set and part table made) beside the plain decode of the same packs' images: libpng
// decoding each PNG entry to RGBA, and the framework's image load of each entry alone. The closing
// lines give the ratios; the pack load's share above its images' decode is the loading path's own.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/core/files.h"
#include "framework/app/config.h"
#include "framework/media/pixel_image.h"
#include "framework/media/resource_archive.h"
#include "framework/media/sprite_pack.h"
#include "framework/storage/scramble_key_file.h"
#include "framework/storage/xor_scrambler.h"

#ifndef VMF_BUILT_RESOURCES_DIR
#define VMF_BUILT_RESOURCES_DIR "data/resources"
#endif
#ifndef VMF_SOURCE_DIR
#define VMF_SOURCE_DIR "."
#endif

namespace {

struct Pack {
  rt::ByteArray scrambled;                 // as shipped
  rt::ByteArray key;                       // the game's save key
  std::vector<rt::ByteArray> pngs;         // the image entries
  std::vector<std::pair<int, int>> sizes;  // their decoded sizes
};

const Pack& Shipped(const std::string& archive) {
  static std::map<std::string, Pack> packs;
  auto it = packs.find(archive);
  if (it != packs.end()) return it->second;
  vmf::Config::LogEnabled = false;
  Pack p;
  p.scrambled = engine::Files::ReadAllBytes(std::string(VMF_BUILT_RESOURCES_DIR) + "/" + archive);
  p.key = vmf::ScrambleKeyFile::Read(std::string(VMF_SOURCE_DIR) + "/data/" + vmf::ScrambleKeyFile::kSaveKeyFile);
  if (p.scrambled.IsNull() || p.key.IsNull()) {
    std::fprintf(stderr, "cannot read %s or the save key (build the data first)\n", archive.c_str());
    std::exit(1);
  }
  // The XOR works in place: the shipped bytes are copied first, here and in every load.
  auto table = rt::New<vmf::ResourceArchive>(vmf::XorScrambler::XorWithKey(p.scrambled.Clone(), p.key));
  for (const rt::String& name : table->GetNames()) {
    if (!name.EndsWith(".png")) continue;
    p.pngs.push_back(table->ReadAllBytes(name));
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&img, p.pngs.back().Data(), static_cast<size_t>(p.pngs.back().Length()));
    p.sizes.emplace_back(static_cast<int>(img.width), static_cast<int>(img.height));
    png_image_free(&img);
  }
  return packs.emplace(archive, std::move(p)).first->second;
}

void BM_PackLoad(benchmark::State& state, const char* archive) {
  const Pack& p = Shipped(archive);
  int64_t items = 0;
  for (auto _ : state) {
    auto pack = rt::New<vmf::SpritePack>();
    pack->Load(vmf::XorScrambler::XorWithKey(p.scrambled.Clone(), p.key));
    items = pack->GetProgress();
    state.PauseTiming();
    pack->Unload(false);
    state.ResumeTiming();
  }
  state.counters["items"] = static_cast<double>(items);
  state.counters["images"] = static_cast<double>(p.pngs.size());
}

void BM_PlainDecode(benchmark::State& state, const char* archive) {
  const Pack& p = Shipped(archive);
  std::vector<uint8_t> out;
  for (auto _ : state) {
    for (size_t i = 0; i < p.pngs.size(); ++i) {
      out.resize(static_cast<size_t>(p.sizes[i].first) * static_cast<size_t>(p.sizes[i].second) * 4);
      png_image img{};
      img.version = PNG_IMAGE_VERSION;
      png_image_begin_read_from_memory(&img, p.pngs[i].Data(), static_cast<size_t>(p.pngs[i].Length()));
      img.format = PNG_FORMAT_RGBA;
      png_image_finish_read(&img, nullptr, out.data(), 0, nullptr);
      benchmark::DoNotOptimize(out.data());
    }
  }
}

void BM_ImageLoads(benchmark::State& state, const char* archive) {
  const Pack& p = Shipped(archive);
  for (auto _ : state) {
    for (const rt::ByteArray& bytes : p.pngs) {
      auto image = vmf::PixelImage::Load(bytes, -1, -1);
      benchmark::DoNotOptimize(image.Get());
      state.PauseTiming();
      image->Release();
      state.ResumeTiming();
    }
  }
}

// The common pack (two sheets and five sprite sets) that vmf_game loads on a worker, and the
// building pictures, the largest pack of images.
BENCHMARK_CAPTURE(BM_PackLoad, glyph, "glyph.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainDecode, glyph, "glyph.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImageLoads, glyph, "glyph.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PackLoad, pack05, "pack05.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainDecode, pack05, "pack05.vpk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImageLoads, pack05, "pack05.vpk")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                               {{"glyph PackLoad / PlainDecode", "BM_PackLoad/glyph", "BM_PlainDecode/glyph"},
                                {"glyph PackLoad / ImageLoads", "BM_PackLoad/glyph", "BM_ImageLoads/glyph"},
                                {"pack05 PackLoad / PlainDecode", "BM_PackLoad/pack05", "BM_PlainDecode/pack05"},
                                {"pack05 PackLoad / ImageLoads", "BM_PackLoad/pack05", "BM_ImageLoads/pack05"}});
}
