// Any bytes given to the guarded reader of a saved game either load or leave the record as it was:
// written again, it gives the bytes it gave before the read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "fuzz/fixture_record.h"
#include "game/state/game_main.h"
#include "game/state/master_data.h"
#include "game/state/state_data.h"

namespace {

using game::GameMain;

rt::ByteArray Written() {
  const auto out = rt::New<vmf::ByteArrayOutput>();
  GameMain::WriteGameData(out);
  return out->ToArray();
}

rt::ByteArray& Baseline() {
  static rt::ByteArray bytes;
  return bytes;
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
    GameMain::TryReadGameData(rt::New<vmf::ByteArrayInput>(bytes));
  } catch (const std::exception&) {
    if (Written().ToVector() != Baseline().ToVector()) std::abort();  // the failed read changed the record
    return 0;
  }
  GameMain::ReadGameData(rt::New<vmf::ByteArrayInput>(Baseline()));
  return 0;
}
