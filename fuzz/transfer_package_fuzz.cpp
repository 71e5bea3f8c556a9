// Received transfer bytes of any kind are parsed and every blob checked before anything is stored:
// the answer is one of the shapes with its blobs, or refused with the reason; the running game's
// record is as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/base/byte_array_output.h"
#include "fuzz/fixture_record.h"
#include "game/save/save_package.h"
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

bool Same(const rt::ByteArray& a, const rt::ByteArray& b) {
  if (a.Length() != b.Length()) return false;
  for (int32_t i = 0; i < a.Length(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallFixtureRecord();
  Baseline() = Written();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Received = game::transfer::ReceivedData;
  const rt::ByteArray bytes = rt::ByteArray::FromRange(data, data + size);
  // A store of five files, with and without the platform stores.
  for (int32_t platform : {0, 1}) {
    const Received r = game::transfer::CheckReceived(bytes, 5, platform);
    if (r.shape == Received::kInvalid && r.failure.empty()) std::abort();
    if (r.shape == Received::kFullRestore && r.blobs.size() != 5) std::abort();
  }
  int32_t length = 0;
  if (game::transfer::ParseSizeReply(bytes, &length) && length < 0) std::abort();
  (void)game::transfer::IsRefusal(bytes);
  if (!Same(Written(), Baseline())) std::abort();
  return 0;
}
