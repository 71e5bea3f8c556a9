// The set-up of the program's ranking download run (tests/apps/ranking_download_run.sh): the
// payload of a save the game wrote in a first run (VMF_RANKING_SLOT_FILE, read with the scramble
// key VMF_RANKING_KEY) becomes the save field of a seeded town, as a statement of the server's
// seed file (VMF_RANKING_SEED). Without them the step is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/files.h"
#include "framework/net/net_protocol.h"
#include "framework/storage/save_slot_store.h"
#include "framework/storage/scramble_key_file.h"
#include "game/online/ranking_protocol.h"

namespace {

namespace rp = game::ranking_protocol;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

TEST(RankingRunSeed, TheSavedGameBecomesASeededTownsSave) {
  const std::string seed = Env("VMF_RANKING_SEED");
  if (seed.empty()) GTEST_SKIP() << "only for the program's ranking download run";
  const rt::ByteArray key = vmf::ScrambleKeyFile::Read(Env("VMF_RANKING_KEY"));
  ASSERT_FALSE(key.IsNull());
  const rt::ByteArray file = engine::Files::ReadAllBytes(Env("VMF_RANKING_SLOT_FILE"));
  ASSERT_FALSE(file.IsNull());
  const rt::ByteArray payload = vmf::SaveSlotStore::DecodeSlotFile(file, key);
  ASSERT_GT(payload.Length(), 0);
  // A binary field as the client stores it: the flag byte 0 (not packed), then the bytes.
  static const char* const digits = "0123456789ABCDEF";
  std::string hex = "00";
  for (uint8_t b : payload) {
    hex.push_back(digits[b >> 4]);
    hex.push_back(digits[b & 15]);
  }
  std::ofstream out(seed);
  out << "UPDATE \"" << vmf::net_protocol::kRecordTablePrefix << rp::kTablePrefix << "216" << rp::kTownSuffix
      << "\" SET " << rp::kSaveField << " = X'" << hex << "' WHERE user_number = 901 AND record_no = 1;\n";
  ASSERT_TRUE(out.good());
}

}  // namespace
