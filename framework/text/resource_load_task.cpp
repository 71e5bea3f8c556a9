/*
 * Checks the field's accessors before loading, so a filled or read-only field costs no storage
 * access.
 */
#include "framework/text/resource_load_task.h"

#include "framework/storage/save_slot_store.h"
#include "runtime/exceptions.h"

namespace vmf {

void ResourceLoadTask::Run() {
  const rt::Ref<SpritePack> pack = Pack ? Pack : rt::New<SpritePack>();
  if (!Field) {
    if (Callback) Callback(Argument);
    return;
  }
  // A static field has no owner, so Target is ignored for it.
  const rt::Ref<rt::Object> owner = Field->isStatic ? nullptr : Target;
  if (!Field->get) rt::ThrowInvalidOperation("The field cannot be read.");
  if (Field->get(owner)) return;
  if (!Field->set) rt::ThrowInvalidOperation("The field is read-only.");
  if (SlotIndex == -1) pack->LoadFrom(Path);
  else pack->Load(SaveSlotStore::Load(1, SlotIndex));
  Field->set(owner, pack);
}

}  // namespace vmf
