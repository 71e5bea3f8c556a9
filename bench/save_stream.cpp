// The saved game of map 5 after two simulated years (the street town in a build without the
// built-in data): writing it and reading it back, beside the data stream writing and reading as
// many bytes as whole words (its own pace, the floor of any save); the closing lines give the
// ratios. Goal: under 5 ms each.
#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "framework/base/big_endian_reader.h"
#include "framework/base/big_endian_writer.h"

#include "bench/street_map.h"
#include "engine/core/application.h"
#include "framework/app/config.h"
#include "framework/storage/save_slot_store.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "game/app/app_manager.h"
#include "game/app/silent_sounds.h"
#include "game/windows/popup_window.h"
#include "game/windows/confirming_player.h"

namespace {

using G = game::GameMain;

// The town is built and played once; every benchmark saves or loads the same game.
const rt::ByteArray& TwoYearGame() {
  static const rt::ByteArray saved = [] {
    // The autosaves of the two years go to the in-memory store, scrambled with the shipped key.
    vmf::Config::AllowMemoryStore = true;
    vmf::SaveSlotStore::DefaultStorageKind = 2;
    engine::Application::Facts().dataPath = rt::String(VMF_SOURCE_DIR "/data");
    bench::BuildMapFiveTown();
    const rt::Ref<game::AppManager> app = game::AppManager::Instance();
    app->CreateSettingsRecord();
    app->CreateGameRecord(rt::String::Empty());
    app->SoundPack = game::SilentSoundPack();
    // The seasons swap images from these packs: empty slots, as in the simulation program.
    for (auto* pack : {&app->ResourcePack8, &app->ResourcePack10, &app->ResourcePack12}) {
      *pack = rt::New<vmf::SpritePack>();
      (*pack)->set_Images(rt::Array<rt::Ref<vmf::PixelImage>>(32));
    }
    G::AppRef = app;
    rt::Ref<G> scene = rt::New<G>();
    for (int32_t tick = 0; tick < 2 * 13728; ++tick) {
      if (G::MenuState != 0) game::ConfirmingPlayer::CloseCurrentWindow();
      G::StepSimulation(*scene, 0);
    }
    const auto out = rt::New<vmf::ByteArrayOutput>();
    G::WriteGameData(out);
    return out->ToArray();
  }();
  return saved;
}

void Counters(benchmark::State& state) {
  const int32_t bytes = TwoYearGame().Length();
  int32_t walkers = 0;
  for (int32_t a = 0; a < G::ActorPoolSize; ++a) walkers += G::ActorActive[a] > 0;
  state.counters["bytes"] = bytes;
  state.counters["walkers"] = walkers;
  state.counters["sprites"] = G::MapSpriteHighWater;
  state.counters["buildings"] = G::BuildingSlots;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

void BM_WriteGame(benchmark::State& state) {
  TwoYearGame();
  for (auto _ : state) {
    const auto out = rt::New<vmf::ByteArrayOutput>();
    G::WriteGameData(out);
    benchmark::DoNotOptimize(out->ToArray());
  }
  Counters(state);
}
BENCHMARK(BM_WriteGame)->Unit(benchmark::kMillisecond);

void BM_ReadGame(benchmark::State& state) {
  const rt::ByteArray& saved = TwoYearGame();
  for (auto _ : state) G::ReadGameData(rt::New<vmf::ByteArrayInput>(saved));
  Counters(state);
}
BENCHMARK(BM_ReadGame)->Unit(benchmark::kMillisecond);

void BM_WriteWords(benchmark::State& state) {
  const int32_t words = TwoYearGame().Length() / 4;
  for (auto _ : state) {
    const auto out = rt::New<vmf::ByteArrayOutput>();
    const auto w = rt::New<vmf::BigEndianWriter>(out);
    for (int32_t i = 0; i < words; ++i) w->WriteInt(i);
    benchmark::DoNotOptimize(out->ToArray());
  }
}
BENCHMARK(BM_WriteWords)->Unit(benchmark::kMillisecond);

void BM_ReadWords(benchmark::State& state) {
  const rt::ByteArray& saved = TwoYearGame();
  const int32_t words = saved.Length() / 4;
  for (auto _ : state) {
    const auto r = rt::New<vmf::BigEndianReader>(rt::New<vmf::ByteArrayInput>(saved));
    int32_t sum = 0;
    for (int32_t i = 0; i < words; ++i) sum += r->ReadInt();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ReadWords)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"WriteGame / WriteWords", "BM_WriteGame", "BM_WriteWords"},
                               {"ReadGame / ReadWords", "BM_ReadGame", "BM_ReadWords"}});
}
