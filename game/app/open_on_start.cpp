/*
 * Keeps a table of scene factories by name and one pending request in a single static made on
 * first use. Request only records a registered name and its mode, a later request replacing an
 * earlier one. PushPending then builds the scene and gives it to AppManager.
 */
#include "game/app/open_on_start.h"

#include <map>
#include <utility>

#include "game/app/app_manager.h"
#include "runtime/error_log.h"

namespace game {

namespace {

struct Registry {
  std::map<std::string, OpenOnStart::Factory> factories;
  std::string requested;
  int32_t mode = 0;
};

Registry& State() {
  static Registry registry;
  return registry;
}

}  // namespace

void OpenOnStart::Register(const std::string& name, Factory factory) { State().factories[name] = std::move(factory); }

std::vector<std::string> OpenOnStart::Names() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : State().factories) names.push_back(name);
  return names;
}

bool OpenOnStart::Request(const std::string& name, int32_t mode) {
  if (!State().factories.count(name)) return false;
  State().requested = name;
  State().mode = mode;
  return true;
}

bool OpenOnStart::IsRequested() { return !State().requested.empty(); }

bool OpenOnStart::PushPending() {
  Registry& r = State();
  if (r.requested.empty()) return true;
  // The request is emptied before the factory runs, so a mode that yields no scene is logged once,
  // not every frame. The lookup finds a factory because Request refused unknown names.
  const std::string name = std::exchange(r.requested, std::string());
  const rt::Ref<vmf::Scene> scene = r.factories[name](r.mode);
  if (!scene) {
    rt::ErrorLog(rt::String::FromUtf8("open: " + name + " has no mode " + std::to_string(r.mode)));
    return false;
  }
  return AppManager::Instance()->PushAboveActiveScene(scene);
}

void OpenOnStart::Reset() {
  State().requested.clear();
  State().mode = 0;
}

}  // namespace game
