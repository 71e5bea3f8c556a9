// The game's common pack loaded at start-up as the boot loader will load it: the shipped archive's
// bytes through the resource loader, descrambled with the game's save key, then a sprite-pack
// load on a worker whose items are made on the main thread in logged steps while frames go on.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "framework/app/app_core.h"
#include "framework/base/worker_thread.h"
#include "framework/media/sprite_pack.h"

namespace vmf_apps {

class GamePackLoad {
 public:
  static constexpr const char* kArchive = "glyph.vpk";

  // Starts the worker; `report` gets one line on the main thread when the load has ended.
  void Start(vmf::AppCore& core, std::function<void(const std::string&)> report);
  // Main thread, at quit: keeps the main-thread queue moving until the worker has ended, so a run
  // shorter than the load neither leaves the worker waiting nor unloads a pack half made.
  void Finish(vmf::AppCore& core);
  // Null until the load has ended well (main thread).
  rt::Ref<vmf::SpritePack> Pack() const { return pack_; }

  // A shipped archive's pack: the bytes through the resource loader, descrambled with the save key
  // unless the loader does it. A missing archive or key raises the file failure.
  static rt::Ref<vmf::SpritePack> LoadShipped(const std::string& archive);

  // "game pack glyph.vpk: 2 images, 5 sprite sets, loaded on a worker"
  static std::string Describe(const rt::Ref<vmf::SpritePack>& pack);

 private:
  rt::Ref<vmf::WorkerThread> worker_;
  std::atomic<bool> ended_{false};
  rt::Ref<vmf::SpritePack> pack_;
};

}  // namespace vmf_apps
