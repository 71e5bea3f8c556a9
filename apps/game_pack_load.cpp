/*
 * Loads one shipped sprite pack on a worker thread and hands the result to the main thread through
 * the core's task queue. Start launches the worker, the queued task stores the pack and reports,
 * and Finish keeps that queue moving until the worker has signalled its end.
 */
#include "apps/game_pack_load.h"

#include <exception>

#include "framework/media/resource_loader.h"
#include "framework/storage/scramble_key_file.h"
#include "framework/storage/xor_scrambler.h"
#include "runtime/exceptions.h"

namespace vmf_apps {

namespace {

// Longer than any load takes; the quit then goes on without the pack.
constexpr int32_t kFinishTimeoutMs = 60000;

}  // namespace

// The pack must not be null. Empty slots are skipped, so three image slots with one null count as
// 2 images.
std::string GamePackLoad::Describe(const rt::Ref<vmf::SpritePack>& pack) {
  int32_t images = 0, sets = 0;
  for (const auto& image : pack->get_Images())
    if (image) ++images;
  for (const auto& set : pack->GetSprites())
    if (set) ++sets;
  return std::string("game pack ") + kArchive + ": " + std::to_string(images) + " images, " + std::to_string(sets) +
         " sprite sets, loaded on a worker";
}

rt::Ref<vmf::SpritePack> GamePackLoad::LoadShipped(const std::string& archive) {
  rt::ByteArray bytes = vmf::ResourceLoader::LoadBytes(rt::String::FromUtf8(archive));
  if (bytes.IsNull()) throw rt::FileNotFoundException(rt::String("no shipped archive ") + rt::String::FromUtf8(archive));
  // Shipped packs are stored scrambled with the save key; the loader descrambles only when the
  // application has switched that on.
  if (!vmf::ResourceLoader::get_Descramble()) {
    const rt::ByteArray key = vmf::ScrambleKeyFile::ReadSaveKey();
    if (key.IsNull()) throw rt::FileNotFoundException(rt::String("no save scramble key"));
    bytes = vmf::XorScrambler::XorWithKey(bytes, key);
  }
  auto pack = rt::New<vmf::SpritePack>();
  pack->Load(bytes);
  return pack;
}

void GamePackLoad::Start(vmf::AppCore& core, std::function<void(const std::string&)> report) {
  vmf::AppCore* owner = &core;
  // The worker and its queued task keep plain pointers to this object and to the core, so both
  // must outlive them.
  worker_ = rt::New<vmf::WorkerThread>([this, owner, report = std::move(report)] {
    rt::Ref<vmf::SpritePack> pack;
    std::string line;
    try {
      pack = LoadShipped(kArchive);
      line = Describe(pack);
    } catch (...) {
      pack = nullptr;
      line = std::string("game pack ") + kArchive + " not loaded: " +
             rt::DescribeException(std::current_exception()).ToUtf8();
    }
    // `pack_` is written only in this main-thread task, which is why Pack() needs no lock.
    owner->RunOnMainThread(
        [this, pack, line, report] {
          pack_ = pack;
          if (report) report(line);
        },
        false);
    // Set after the task is queued: once Finish sees the flag, one drain is enough to reach the
    // report.
    ended_.store(true, std::memory_order_release);
  });
  worker_->Start();
}

void GamePackLoad::Finish(vmf::AppCore& core) {
  if (!worker_) return;
  core.WaitUntil([this] { return ended_.load(std::memory_order_acquire); }, 1, kFinishTimeoutMs);
  if (ended_.load(std::memory_order_acquire)) {
    core.DrainTasks();  // the report queued just before the end
    worker_->Join();
  }
  // After a timeout the worker is let go without a join. A second Finish returns at once.
  worker_ = nullptr;
}

}  // namespace vmf_apps
