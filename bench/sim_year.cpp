// One game year (13,728 simulated ticks) of full walker life: the walkers plan their own trips,
// parties and home upgrades, ride, visit and come home. The year `vmf_sim --seed 1 --map 5
// --years 1` simulates, started as the tool starts it (the game's tables, seed 1, map 5 and its
// grids; the fixture's street town in a build without the game's data). Beside it that run of the
// tool (the scene stack's loop with its checks and lines, nothing drawn), in the child's processor
// time. Goals: both under 0.2 s on one core, the program within 1.2 x the simulation alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/ratio_reporter.h"
#include "bench/street_map.h"
#include "engine/core/application.h"
#include "framework/media/pixel_image.h"
#include "framework/media/sprite_pack.h"
#include "framework/storage/save_slot_store.h"
#include "game/app/app_manager.h"
#include "game/app/silent_sounds.h"
#include "game/state/master_data.h"
#include "game/state/state_data.h"
#include "game/walkers/planning.h"
#include "game/windows/popup_window.h"
#include "game/windows/confirming_player.h"

namespace {

using G = game::GameMain;

// The start of the tool's run of map 5 (apps/sim/sim_run.cpp): the game's tables, the random
// source from seed 1, the master tables, map 5 loaded and its grids allocated as the main scene
// does.
void StartToolYear() {
  if (!game::BuiltInMasterData()) return bench::BuildStreetTown();
  game::InstallStateData(game::GameStateData());
  game::InstallMasterData(game::BuiltInMasterData());
  G::InitializeRecord();
  G::Rng = rt::New<vmf::RandomSource>(1);
  G::InitMasterData();
  G::GameRunning = 1;
  G::CurrentMapId = 5;
  G::LoadMap(G::CurrentMapId);
  G::AllocateMapGrids();
}

void BM_SimulatedYear(benchmark::State& state) {
  // The application as the simulation tool makes it: the in-memory store, fresh records, silent
  // sounds and empty image slots in the packs the seasons swap from; its autosaves read the save
  // key of the source tree.
  engine::Application::Facts().dataPath = rt::String(VMF_SOURCE_DIR "/data");
  vmf::Config::AllowMemoryStore = true;
  vmf::SaveSlotStore::DefaultStorageKind = 2;
  vmf::Config::DebugOverlay = false;
  // A benchmark prints its figures only: the game's notices have no drawing context here.
  vmf::Config::LogEnabled = false;
  rt::Ref<game::AppManager> app = game::AppManager::Instance();
  app->CreateSettingsRecord();
  app->CreateGameRecord(rt::String::Empty());
  for (auto* pack : {&app->ResourcePack8, &app->ResourcePack10, &app->ResourcePack12}) {
    *pack = rt::New<vmf::SpritePack>();
    (*pack)->set_Images(rt::Array<rt::Ref<vmf::PixelImage>>(32));
  }
  app->SoundPack = game::SilentSoundPack();
  int64_t ticks = 0, walkers = 0, weeks = 0, trips = 0, parties = 0, failures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    StartToolYear();
    game::TripRecord::Clear();
    rt::Ref<G> scene = rt::New<G>();
    const int32_t firstWeek = G::Week;
    state.ResumeTiming();
    // Counted here: some events' rules restart the record's tick count.
    for (int32_t tick = 0; tick < 13728; ++tick) {
      // The events' windows are confirmed at once, as the menu window does between ticks.
      if (G::MenuState != 0) game::ConfirmingPlayer::CloseCurrentWindow();
      // The events that swap the packs' pictures find no packs here (as in the map frame's
      // benchmark); the walkers go on.
      try {
        G::StepSimulation(*scene, 0);
      } catch (const std::exception&) {
        G::MenuState = 0;
        ++failures;
      }
    }
    ticks += 13728;
    weeks += G::Week - firstWeek;
    trips += game::TripRecord::Leisure + game::TripRecord::Work + game::TripRecord::Party + game::TripRecord::Home +
             game::TripRecord::Other;
    parties += game::TripRecord::PartiesFormed;
    for (int32_t a = 0; a < G::ActorPoolSize; ++a) walkers += G::ActorActive[a] > 0;
  }
  const auto avg = [](int64_t v) { return benchmark::Counter(static_cast<double>(v), benchmark::Counter::kAvgIterations); };
  state.counters["ticks"] = avg(ticks);
  state.counters["weeks"] = avg(weeks);
  state.counters["trips"] = avg(trips);
  state.counters["parties"] = avg(parties);
  state.counters["walkers"] = avg(walkers);
  state.counters["event_failures"] = avg(failures);
}
BENCHMARK(BM_SimulatedYear)->Unit(benchmark::kMillisecond);

void BM_SimProgramYear(benchmark::State& state) {
  // Spawned rather than forked: a forked child would first copy, then tear down, this process's
  // page tables, and that time would count as the program's.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const char* const argv[] = {VMF_SIM_PATH, "--seed", "1", "--map", "5", "--years", "1", nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    if (::posix_spawn(&child, VMF_SIM_PATH, &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) {
      state.SkipWithError("vmf_sim cannot start");
      break;
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    state.SetIterationTime(seconds(usage.ru_utime) + seconds(usage.ru_stime));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("vmf_sim failed");
  }
  posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_SimProgramYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The program's processor time over the simulation's time: what the loop, its draws and checks add.
  return bench::RunWithRatios(argc, argv,
                              {{"SimProgramYear / SimulatedYear", "BM_SimProgramYear/iterations:3/manual_time",
                                "BM_SimulatedYear"}});
}
