// One queued unit of deferred work: fill a field of an object (or a static field) with a sprite
// pack loaded from a save-slot file or a path, unless the field already holds one, or call a
// callback with its argument. The request queue's runner runs it and records the outcome.
#pragma once

#include <cstdint>
#include <exception>

#include "framework/media/sprite_pack.h"
#include "runtime/delegate.h"
#include "runtime/object.h"
#include "runtime/registry.h"
#include "runtime/string.h"

namespace vmf {

class ResourceLoadTask : public rt::Object {
  RT_CLASS("vmf.ResourceLoadTask")

 public:
  using CallbackFn = rt::Delegate<void(const rt::Ref<rt::Object>&)>;
  static constexpr int32_t kDone = 2;
  static constexpr int32_t kFailed = 3;

  // The field accessor is the registry's getter and setter of one field (static or of Target).
  ResourceLoadTask(const rt::reflect::FieldInfo* field, int32_t slotIndex, const rt::Ref<rt::Object>& target,
                   const rt::Ref<SpritePack>& pack)
      : Target(target), Field(field), SlotIndex(slotIndex), Pack(pack) {}
  ResourceLoadTask(const rt::reflect::FieldInfo* field, const rt::String& path, const rt::Ref<rt::Object>& target,
                   const rt::Ref<SpritePack>& pack)
      : Target(target), Field(field), Path(path), Pack(pack) {}
  ResourceLoadTask(CallbackFn callback, const rt::Ref<rt::Object>& argument)
      : Argument(argument), Callback(std::move(callback)) {}

  // Loads into the field, or calls the callback; errors leave it with the field unchanged.
  void Run();

  rt::Ref<rt::Object> Target;
  rt::Ref<rt::Object> Argument;
  rt::String Name;  // a load batch's key; null: the target is the key
  const rt::reflect::FieldInfo* Field = nullptr;
  int32_t SlotIndex = -1;  // file of save slot 1; -1 = load from Path
  rt::String Path;
  CallbackFn Callback;
  rt::Ref<SpritePack> Pack;
  int32_t State = 0;
  std::exception_ptr Error;
};

}  // namespace vmf
