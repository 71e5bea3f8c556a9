// The check of the program's transfer runs (tests/apps/transfer_runs.sh): the package the server
// keeps holds, as its one blob, the payload of slot 1's file (store 0, file 1). The runs name the
// files in VMF_TRANSFER_PACKAGE, _FILE and _KEY; without them the check is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "framework/storage/save_slot_store.h"
#include "framework/storage/scramble_key_file.h"
#include "game/save/transfer_protocol.h"
#include "runtime/exceptions.h"

namespace {

namespace tp = game::transfer;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The blob of a single-save package; fails the test for any other shape.
std::vector<uint8_t> OnlyBlob(const std::vector<uint8_t>& p) {
  EXPECT_GE(p.size(), static_cast<size_t>(tp::kPackageHeadBytes + 4));
  if (p.size() < static_cast<size_t>(tp::kPackageHeadBytes + 4)) return {};
  EXPECT_EQ(std::string(p.begin(), p.begin() + 4), std::string(tp::kPackageMark, 4));
  EXPECT_EQ(p[4], tp::kFormatByte);
  EXPECT_EQ(p[6], 0);  // the entry of slot 1
  const size_t at = static_cast<size_t>(tp::kPackageHeadBytes);
  const uint32_t n = (uint32_t{p[at]} << 24) | (uint32_t{p[at + 1]} << 16) | (uint32_t{p[at + 2]} << 8) | p[at + 3];
  EXPECT_EQ(p.size(), at + 4 + n);  // one blob, nothing after it
  if (p.size() != at + 4 + n) return {};
  return std::vector<uint8_t>(p.begin() + static_cast<long>(at + 4), p.end());
}

TEST(TransferRunCheck, TheKeptPackageHoldsTheSlotsPayload) {
  const std::string package = Env("VMF_TRANSFER_PACKAGE");
  if (package.empty()) GTEST_SKIP() << "only for the program's transfer runs";
  const std::string slot = Env("VMF_TRANSFER_FILE");
  const rt::ByteArray key = vmf::ScrambleKeyFile::Read(Env("VMF_TRANSFER_KEY"));
  ASSERT_FALSE(key.IsNull());
  ASSERT_TRUE(std::filesystem::is_regular_file(slot)) << slot;
  const rt::ByteArray payload = vmf::SaveSlotStore::DecodeSlotFile(engine::Files::ReadAllBytes(slot), key);
  ASSERT_GT(payload.Length(), 0);
  const rt::ByteArray bytes = engine::Files::ReadAllBytes(package);
  ASSERT_FALSE(bytes.IsNull()) << package;
  EXPECT_EQ(OnlyBlob(bytes.ToVector()), payload.ToVector()) << slot;
}

}  // namespace
