// Save slot files, generation names and slot-0 blocks from any bytes end in a result or a failure.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/application.h"
#include "framework/app/config.h"
#include "framework/input/input_recorder.h"
#include "framework/storage/save_slot_store.h"
#include "runtime/exceptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;  // the codec's timing lines
  vmf::Config::DebugMode = false;
  vmf::InputRecorder::ActiveMode = 1;  // file writes are skipped
  engine::Application::Facts().persistentDataPath = "/nonexistent-fuzz-storage";
  vmf::SaveSlotStore::InitDefaultStorage();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rt::ByteArray bytes = rt::ByteArray::FromRange(data, data + size);
  for (const rt::ByteArray& key : {rt::ByteArray(), rt::ByteArray{0x5c, 0x9e, 0x21}}) {
    try {
      (void)vmf::SaveSlotStore::DecodeSlotFile(bytes.Clone(), key);
    } catch (const rt::Exception&) {
    }
  }
  const rt::String name = rt::String::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  for (int32_t slot = 0; slot < 10; ++slot) (void)vmf::SaveSlotStore::IsGenerationName(name, slot);

  // Slot-0 blocks are parsed in full; with the input recorder on, the store writes nothing.
  try {
    vmf::SaveSlotStore::Open(0)->ImportSlot0(bytes);
  } catch (const rt::Exception&) {
  }
  return 0;
}
