#include "framework/containers/storage_root_call.h"

#include "framework/app/class_registry.h"
#include "framework/app/config.h"
#include "framework/storage/save_slot_store.h"
#include "framework/storage/xor_scrambler.h"
#include "runtime/exceptions.h"

namespace vmf {

rt::Ref<rt::Object> StorageRootCall::Run() const {
  const rt::String savedFolder = Config::DataFolderName;
  XorScrambler::SaveKey();
  auto restore = [&] {
    Config::DataFolderName = savedFolder;
    SaveSlotStore::InitDefaultStorage();
    XorScrambler::RestoreKey();
  };
  rt::Ref<rt::Object> result;
  try {
    if (!func) rt::ThrowArgumentNull("func");
    Config::DataFolderName = rt::String::Empty();
    SaveSlotStore::InitDefaultStorage();
    result = func(ClassRegistry::GetDefaultEntry());
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

}  // namespace vmf
