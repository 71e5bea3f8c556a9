// Any bytes given to the readers of the previous generation's saves end in a runtime failure or
// a read: never a crash, a hang or an allocation the bytes ask for. The first byte picks the
// reader: even, the system data (its variant by length); odd, a saved game.
#include <cstddef>
#include <cstdint>

#include "framework/base/byte_array_input.h"
#include "framework/storage/record_table.h"
#include "game/app/app_manager.h"
#include "game/app/legacy_import.h"
#include "game/state/game_main.h"
#include "game/state/master_data.h"
#include "game/state/state_data.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  game::InstallStateData(game::BuiltInStateData());
  game::InstallMasterData(&game::FixtureMasterData());
  game::GameMain::InitializeRecord();
  game::GameMain::InitMasterData();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const rt::ByteArray bytes = rt::ByteArray::FromRange(data + 1, data + size);
  try {
    if (data[0] % 2 == 0) {
      const rt::Ref<vmf::RecordTable> settings = game::AppManager::NewSettingsFromTemplate();
      game::legacy::ReadSystemData(bytes, bytes.Length() >= game::legacy::kLaterVariantLength, settings);
    } else {
      game::legacy::ReadSavedGame(rt::New<vmf::ByteArrayInput>(bytes));
    }
  } catch (const rt::Exception&) {
  }
  return 0;
}
