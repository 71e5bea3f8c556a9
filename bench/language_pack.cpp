// A user language pack of N entries over a source table of N texts: parsing the table, applying
// the pack (parse, formulas, cell index, publication) and merging a translation template. The
// authored pack has 5,000 entries; every tenth is a formula. Times should grow linearly with N.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/ratio_reporter.h"
#include "engine/core/resources.h"
#include "framework/app/config.h"
#include "framework/text/language.h"
#include "framework/text/language_pack_format.h"

namespace {

std::string SourceTable(int64_t n) {
  std::string out;
  for (int64_t i = 1; i <= n; ++i) {
    out += std::to_string(i) + ",menu," + std::to_string(i) + "-1,Harbour text number " + std::to_string(i) + "\n";
    if (i % 7 == 0) out += ",,,and its second line\n";
  }
  return out;
}

std::string Pack(int64_t n) {
  std::string out = "@label,Bench\n@code,de-DE\n@scale,90%\n";
  for (int64_t i = 1; i <= n; ++i) {
    if (i % 10 == 0) out += "#" + std::to_string(i) + ",=mid(#" + std::to_string(i - 1) + ",1,-2) 'xy'\n";
    else out += "#" + std::to_string(i) + ",\"Hafentext \"\"Nummer\"\" " + std::to_string(i) + "\"\n";
    if (i % 7 == 0) out += ",und seine zweite Zeile\n";
  }
  return out;
}

// The shipped source table of n texts in a folder of this run's own.
void Ship(int64_t n) {
  struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("vmf_bench_pack_" + std::to_string(::getpid()));
    Folder() {
      std::filesystem::create_directories(path / "language");
      engine::Resources::SetFolder(path.string());
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder;
  std::ofstream(folder.path / vmf::pack_format::kSourceTable, std::ios::binary | std::ios::trunc) << SourceTable(n);
}

rt::ByteArray Bytes(const std::string& s) { return rt::ByteArray::FromRange(s.begin(), s.end()); }

void BM_ParseSourceTable(benchmark::State& state) {
  const rt::ByteArray table = Bytes(SourceTable(state.range(0)));
  for (auto _ : state) {
    rt::Array<rt::Ref<vmf::PackText>> entries;
    benchmark::DoNotOptimize(vmf::Language::ParseSourceTableBytes(table, entries));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseSourceTable)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_LoadPackText(benchmark::State& state) {
  Ship(state.range(0));
  const rt::ByteArray pack = Bytes(Pack(state.range(0)));
  for (auto _ : state) vmf::Language::LoadPackText(pack, nullptr);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadPackText)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_MergeTemplate(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::string templ = "\"@label\",\"Custom\"";
  for (int64_t i = 1; i <= n; ++i) templ += "\n\"#" + std::to_string(i) + "\",\"Harbour text number " + std::to_string(i) + "\"";
  const rt::String templateText = rt::String::FromUtf8(templ), source = rt::String::FromUtf8(SourceTable(n));
  for (auto _ : state) {
    rt::String suffix, main, extra;
    vmf::Language::MergePackTemplate(templateText, source, suffix, main, extra, true);
    benchmark::DoNotOptimize(main);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_MergeTemplate)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

// No peer exists: the ratios are 5,000 entries over 500, about 10 when the work is linear.
int main(int argc, char** argv) {
  vmf::Config::LogEnabled = false;
  return bench::RunWithRatios(argc, argv,
                              {{"parse 5000 over 500", "BM_ParseSourceTable/5000", "BM_ParseSourceTable/500"},
                               {"load 5000 over 500", "BM_LoadPackText/5000", "BM_LoadPackText/500"},
                               {"merge 5000 over 500", "BM_MergeTemplate/5000", "BM_MergeTemplate/500"}});
}
