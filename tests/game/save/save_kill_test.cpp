// A game saved into the save folder while the program is killed (SIGKILL) at random moments: every
// time, the settings and the game load whole afterwards, holding the last finished save or the one
// being written. VMF_SAVE_KILLS sets the number of kills (100 by default; save_kills.sh runs 1,000).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/application.h"
#include "framework/app/config.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/save_slot_store.h"
#include "tests/game/save/save_stream_support.h"
#include "tests/game/support/master_record.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace save_test;

// Forks a child that saves numbered games in a loop, kills it after a random delay and loads what
// is left on disk. The child reports finished saves through a pipe, which tells the parent the
// last complete number and the one possibly under way. Money, week and name must agree on one of
// the two. Numbers grow from trial to trial, so an old save can't pass for a new one.
int Kills() {
  const char* n = std::getenv("VMF_SAVE_KILLS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 100;
}

// Save number k: the money, the week and the name all tell k.
void MakeSave(int32_t k) {
  G::Money = k;
  G::Week = k;
  G::ProgressField30 = rt::String(("Game " + std::to_string(k)).c_str());
}

class SaveKills : public game_test::MasteredRecord {
 protected:
  void SetUp() override {
    MasteredRecord::SetUp();
    temp_ = std::make_unique<vmf_test::TempFolder>("vmf_save_kills");
    savedPath_ = engine::Application::Facts().persistentDataPath;
    engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(temp_->path().string());
    vmf::Config::AllowMemoryStore = false;
    vmf::SaveSlotStore::DefaultStorageKind = 4;
    vmf::FileStorage::InitStatics();
    vmf::SaveSlotStore::ResetStatics();
    vmf::SaveSlotStore::InitDefaultStorage();
  }
  void TearDown() override {
    vmf::SaveSlotStore::ResetStatics();
    vmf::SaveSlotStore::DefaultStorageKind = 2;
    vmf::Config::AllowMemoryStore = true;
    engine::Application::Facts().persistentDataPath = savedPath_;
    vmf::FileStorage::InitStatics();
    temp_.reset();
    MasteredRecord::TearDown();
  }
  std::unique_ptr<vmf_test::TempFolder> temp_;
  rt::String savedPath_;
};

TEST_F(SaveKills, AGameKilledWhileSavingLoadsItsLastSaveWhole) {
  game::AppManager::CurrentSlot = 1;
  MakeSave(1);
  // This save finishes before the first fork, so a child killed during its first save still leaves
  // save 1 to load.
  App().SaveGame(false);
  std::mt19937 random(59);
  int32_t previous = 1, next = 2, midWay = 0;
  const int kills = Kills();
  for (int trial = 0; trial < kills; ++trial) {
    SCOPED_TRACE(trial);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int32_t first = next;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      const pid_t parent = ::getppid();
      for (int32_t k = first;; ++k) {
        // A changed parent id means the test process died; without this check the orphan would go
        // on saving forever.
        if (::getppid() != parent) ::_exit(0);
        MakeSave(k);
        App().SaveGame(false);
        // The number goes out only after SaveGame returned. A kill between the two calls leaves
        // save k finished but unreported, and the parent then counts it as the one in flight.
        if (::write(fds[1], &k, sizeof k) != sizeof k) ::_exit(1);
      }
    }
    ::close(fds[1]);
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 6000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    int32_t acked = first - 1;
    // The loop ends at end of file, which comes only because the child is dead and the parent
    // closed its own write end.
    for (int32_t k; ::read(fds[0], &k, sizeof k) == sizeof k;) acked = k;
    ::close(fds[0]);

    // With first 5 and reports 5 and 6, complete is 6 and inFlight 7. With no report, complete is
    // what the last trial loaded and inFlight is 5.
    const int32_t complete = acked >= first ? acked : previous, inFlight = acked + 1;
    // Other values go in first, so a load that changes nothing can't pass.
    FillRecord(2);
    App().CreateSettingsRecord();
    ASSERT_NO_THROW(ASSERT_TRUE(App().LoadSettings()));
    ASSERT_NO_THROW(App().LoadGame(1, false));
    const int32_t k = G::Money;
    EXPECT_TRUE(k == complete || k == inFlight) << "loaded save " << k << ", complete " << complete;
    EXPECT_EQ(G::Week, k);
    EXPECT_EQ(G::ProgressField30, rt::String(("Game " + std::to_string(k)).c_str()));
    midWay += k == inFlight && k != complete;
    previous = k;
    // Skips the in-flight number, which may already be on disk: after acked 6 the next child
    // starts at 8.
    next = acked + 2;
  }
  RecordProperty("killed_mid_way", midWay);
}

}  // namespace
