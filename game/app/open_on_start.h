// Developer runs open a named scene above the title (`vmf_game --open NAME[:MODE]`): scenes the
// game reaches only through the online services, or not at all, shown for scripted runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/app/scene.h"

namespace game {

class OpenOnStart {
 public:
  // Makes the scene for MODE; null when MODE is not one of the scene's.
  using Factory = std::function<rt::Ref<vmf::Scene>(int32_t mode)>;

  static void Register(const std::string& name, Factory factory);
  static std::vector<std::string> Names();
  // False for a name nobody registered.
  static bool Request(const std::string& name, int32_t mode);
  static bool IsRequested();
  // The title's update calls this each frame; the first call after a request pushes the scene
  // above the active one and clears the request. False when the factory made nothing.
  static bool PushPending();
  static void Reset();
};

}  // namespace game
