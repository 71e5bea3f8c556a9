// Saves survive a program killed at any moment: a child process saves without pause and is killed
// with SIGKILL at random points; every slot must then load its last complete save or the one that
// was being written, whole, never a torn or empty one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <random>
#include <vector>

#include "engine/core/files.h"
#include "framework/storage/save_slot_store.h"
#include "tests/framework/storage/storage_fixture.h"

namespace vmf {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kTrials = 200;
#else
constexpr int kTrials = 60;
#endif
constexpr int kFixedSlots = 3;  // slots 0..2 are rewritten in place at index 0
constexpr int kGenerationSlot = 3;

// Save number k: k in four bytes, then filler made from k; lengths vary so writes take a while.
rt::ByteArray Payload(uint32_t k) {
  rt::ByteArray bytes(static_cast<int32_t>(4 + 2000 + (k * 7919u) % 60000u));
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(k >> (24 - 8 * i));
  for (int32_t i = 4; i < bytes.Length(); ++i) bytes[i] = static_cast<uint8_t>(k * 31u + static_cast<uint32_t>(i));
  return bytes;
}

// The save number of a payload, or 0 when it is not exactly some save's bytes.
uint32_t SaveNumber(const rt::ByteArray& bytes) {
  if (bytes.IsNull() || bytes.Length() < 4) return 0;
  uint32_t k = 0;
  for (int i = 0; i < 4; ++i) k = (k << 8) | bytes[i];
  const rt::ByteArray expected = Payload(k);
  return expected.ToVector() == bytes.ToVector() ? k : 0;
}

// The child: saves k, k+1, ... into every slot, writing each finished number to the pipe.
[[noreturn]] void SaveForever(uint32_t k, int ackFd) {
  const pid_t parent = ::getppid();
  for (;; ++k) {
    if (::getppid() != parent) ::_exit(0);  // the test is gone
    for (int slot = 0; slot < kFixedSlots; ++slot) SaveSlotStore::Save(slot, 0, Payload(k));
    SaveSlotStore::Open(kGenerationSlot)->SaveNext(Payload(k));
    if (::write(ackFd, &k, sizeof k) != sizeof k) ::_exit(1);
  }
}

class SaveCrashTest : public testing::StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    SaveSlotStore::ResetStatics();
    SaveSlotStore::InitDefaultStorage();
    Config::DebugMode = false;
  }
  void TearDown() override {
    SaveSlotStore::ResetStatics();
    StorageFixture::TearDown();
  }
};

TEST_F(SaveCrashTest, KilledWhileSavingEverySlotLoadsAWholeSave) {
  std::mt19937 random(20261227);
  std::array<uint32_t, kFixedSlots> previous{};  // what each slot held after the last trial
  uint32_t next = 1;
  int killedMidWay = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE(trial);
    SaveSlotStore::Open(kGenerationSlot)->DeleteAll();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const uint32_t first = next;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveForever(first, fds[1]);
    }
    ::close(fds[1]);
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 8000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
    uint32_t acked = first - 1;  // the last save the child finished
    for (uint32_t k; ::read(fds[0], &k, sizeof k) == sizeof k;) acked = k;
    ::close(fds[0]);

    // The last complete save, or the one in flight, whole.
    for (int slot = 0; slot < kFixedSlots; ++slot) {
      SCOPED_TRACE(slot);
      const uint32_t complete = acked >= first ? acked : previous[static_cast<size_t>(slot)];
      const uint32_t inFlight = acked + 1;
      rt::ByteArray loaded;
      ASSERT_NO_THROW(loaded = SaveSlotStore::Load(slot, 0));
      const uint32_t k = complete == 0 && loaded.Length() == 0 ? 0 : SaveNumber(loaded);
      EXPECT_TRUE(k == complete || k == inFlight) << "loaded save " << k << ", complete " << complete;
      if (k == inFlight && k != complete) ++killedMidWay;
      previous[static_cast<size_t>(slot)] = k;
    }
    // Generations: one per finished save, maybe one more, each whole.
    auto store = SaveSlotStore::Open(kGenerationSlot);
    const int32_t count = store->NextGeneration();
    const int32_t finished = static_cast<int32_t>(acked + 1 - first);
    EXPECT_TRUE(count == finished || count == finished + 1) << count << " generations, " << finished << " saves";
    for (int32_t g = 0; g < count; ++g) {
      rt::ByteArray loaded;
      ASSERT_NO_THROW(loaded = store->LoadIndex(g)) << "generation " << g;
      EXPECT_EQ(SaveNumber(loaded), first + static_cast<uint32_t>(g)) << "generation " << g;
    }
    next = acked + 2;  // past the one that may have been in flight
  }
  // The kills landed inside saves, not only between them.
  RecordProperty("killed_mid_way", killedMidWay);
  // What the killed writes left beside the saves goes at the next start, and only that.
  const int removed = engine::Files::RemoveStaleTemporaries(dir_.string(), true);
  RecordProperty("stale_temporaries", removed);
  for (const std::string& f : engine::Files::ListFilesRecursive(dir_.string()))
    EXPECT_EQ(std::filesystem::path(f).filename().string().find(".tmp"), std::string::npos) << f;
  for (int slot = 0; slot < kFixedSlots; ++slot)
    EXPECT_EQ(SaveNumber(SaveSlotStore::Load(slot, 0)), previous[static_cast<size_t>(slot)]) << slot;
}

}  // namespace
}  // namespace vmf
