// Any bytes given to the system record's reader end the read normally (a damaged record is read as
// far as it goes), and the record then writes or fails with the writer's index failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "fuzz/fixture_record.h"
#include "game/state/game_main.h"
#include "game/state/master_data.h"
#include "game/state/state_data.h"
#include "runtime/exceptions.h"

namespace {

using game::GameMain;

rt::ByteArray& Baseline() {
  static rt::ByteArray bytes;
  return bytes;
}

rt::ByteArray Written() {
  const auto out = rt::New<vmf::ByteArrayOutput>();
  GameMain::WriteSystemData(out);
  return out->ToArray();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallFixtureRecord();
  Baseline() = Written();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rt::ByteArray bytes = rt::ByteArray::FromRange(data, data + size);
  try {
    GameMain::ReadSystemData(rt::New<vmf::ByteArrayInput>(bytes));
  } catch (...) {
    std::abort();  // nothing leaves the reader
  }
  try {
    Written();
  } catch (const rt::IndexOutOfRangeException&) {
    // A count past its array was read.
  }
  GameMain::ReadSystemData(rt::New<vmf::ByteArrayInput>(Baseline()));
  return 0;
}
