// The server queries: address building, the reply framings and their failures, on a loopback
// server; and the data-file loader over the stored settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/app/config.h"
#include "framework/base/byte_array_output.h"
#include "framework/storage/save_slot_store.h"
#include "framework/storage/serializer.h"
#include "game/app/app_manager.h"
#include "game/app/data_file_loader.h"
#include "game/state/game_main.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"
#include "tests/support/loopback_http_server.h"

namespace game {
namespace {

// Keeps the static addresses and version code in members and puts them back afterwards, so a test
// may point the queries at its own server. The version is pinned because it is part of the built
// address.
class Queries : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    saved[0] = vmf::Config::EndpointUrlA;
    saved[1] = vmf::Config::InfoUrl;
    version = vmf::Config::VersionCode;
    vmf::Config::VersionCode = 216;
    vmf::Config::NetworkEnabled = true;  // the request pool sends only while it is set
  }
  void TearDown() override {
    vmf::Config::EndpointUrlA = saved[0];
    vmf::Config::InfoUrl = saved[1];
    vmf::Config::VersionCode = version;
    vmf::Config::NetworkEnabled = false;
    FreshRecord::TearDown();
  }
  static std::string Text(const rt::ByteArray& b) { return std::string(b.Data(), b.Data() + b.Length()); }
  // Builds one block of an info reply: a four-byte length, highest byte first, then the bytes.
  // "one" becomes 0, 0, 0, 3, o, n, e.
  static std::string Frame(const std::string& block) {
    const uint32_t n = static_cast<uint32_t>(block.size());
    // The character list keeps the zero bytes of the length; a C string would end at the first
    // one.
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)} +
           block;
  }
  rt::String saved[2];
  int32_t version = 0;
};

TEST_F(Queries, AddressesLeaveOutNullValuesAndEncodeTheOthers) {
  vmf::Config::EndpointUrlA = "http://a.invalid";
  const std::string base = std::string("http://a.invalid") + AppManager::kGameLabel + "216";
  EXPECT_EQ(AppManager::BuildQueryA(nullptr, nullptr).ToUtf8(), base);
  // Empty is not null: the label stays in the address with nothing after it.
  EXPECT_EQ(AppManager::BuildQueryA("", nullptr).ToUtf8(), base + AppManager::kLabels[0]);
  EXPECT_EQ(AppManager::BuildQueryA("v1", "x-y.z_~").ToUtf8(),
            base + AppManager::kLabels[0] + "v1" + AppManager::kLabels[1] + "x-y.z_~");
  // Outside text cannot add parameters or change the path.
  EXPECT_EQ(AppManager::BuildQueryA("a&b=c d/港", nullptr).ToUtf8(),
            base + AppManager::kLabels[0] + "a%26b%3Dc%20d%2F%E6%B8%AF");
  vmf::Config::InfoUrl = "http://i.invalid/";
  EXPECT_EQ(AppManager::BuildInfoQuery(nullptr, "news/list").ToUtf8(),
            std::string("http://i.invalid/news/list") + AppManager::kInfoSuffix);
  EXPECT_EQ(AppManager::BuildInfoQuery("en", "news").ToUtf8(),
            std::string("http://i.invalid/en") + AppManager::kInfoSeparator + "news" + AppManager::kInfoSuffix);
  // The path argument keeps its slashes and dots and has only the question mark escaped, whereas a
  // slash in a query value above becomes %2F.
  EXPECT_EQ(AppManager::BuildInfoQuery("e n", "../x?").ToUtf8(),
            std::string("http://i.invalid/e%20n") + AppManager::kInfoSeparator + "../x%3F" + AppManager::kInfoSuffix);
}

TEST_F(Queries, RepliesAreCheckedForOkAndSplitIntoBlocks) {
  vmf::testing::LoopbackHttpServer server;
  // HttpGet uses the first address and the info calls use the second; both lead to the same
  // loopback server.
  vmf::Config::EndpointUrlA = rt::String(server.Url("").c_str());
  vmf::Config::InfoUrl = rt::String(server.Url("/").c_str());
  server.Answer(200, "OK\n217");
  EXPECT_EQ(Text(AppManager::HttpGet(nullptr, nullptr)), "217");  // "OK" and the byte after it skipped
  // A reply that ends right after the status has no third byte to skip and gives an empty result,
  // not a failure.
  server.Answer(200, "OK");
  EXPECT_EQ(AppManager::HttpGet(nullptr, nullptr).Length(), 0);
  server.Answer(200, "NO");  // other status bytes: the server's error reply
  EXPECT_THROW(AppManager::HttpGet(nullptr, nullptr), rt::Exception);
  EXPECT_FALSE(rt::String::IsNullOrEmpty(AppManager::LastErrorText()));

  // The empty block in the middle must be kept as a block of its own and must not end the split.
  server.Answer(200, Frame("one") + Frame("") + Frame("three"));
  const rt::Array<rt::ByteArray> blocks = AppManager::HttpGetInfo(nullptr, "list");
  ASSERT_EQ(blocks.Length(), 3);
  EXPECT_EQ(Text(blocks[0]), "one");
  EXPECT_EQ(Text(blocks[1]), "");
  EXPECT_EQ(Text(blocks[2]), "three");
  // This call does no splitting: the length bytes are still in its answer.
  EXPECT_EQ(Text(AppManager::HttpGetInfoFirst(nullptr, "list")), Frame("one") + Frame("") + Frame("three"));
  // Three broken framings: a length of 3 followed by one byte, a length with all bits set, and two
  // bytes where four are needed for a length. The explicit sizes keep the zero bytes in the
  // strings.
  for (const std::string& bad : {Frame("one").substr(0, 5), std::string("\xFF\xFF\xFF\xFF", 4) + "x",
                                 std::string("\0\0", 2)}) {
    server.Answer(200, bad);
    EXPECT_THROW(AppManager::HttpGetInfo(nullptr, "list"), rt::IOException);
  }
  server.Answer(500, "broken");
  EXPECT_THROW(AppManager::HttpGetInfoFirst(nullptr, "list"), rt::IOException);
  EXPECT_FALSE(rt::String::IsNullOrEmpty(AppManager::LastErrorText()));
}

// A settings file whose system record holds these eight best scores.
void SaveScores(int64_t first) {
  // Consecutive values make each score reveal its index, so a shifted or reordered answer would
  // show.
  for (int32_t j = 0; j < 8; ++j) GameMain::SystemArray800[j] = first + j;
  GameMain::AppRef->SaveSettings();
}

TEST_F(Queries, TheDataFileLoaderAnswersTheFirstFiveScores) {
  // A missing, empty or damaged settings file is answered with false and does not throw.
  DataFileLoader::Result result;
  EXPECT_FALSE(DataFileLoader::Load(rt::Array<rt::String>({DataFileLoader::ScoreKey}), result));  // no file
  vmf::SaveSlotStore::Save(0, 0, rt::ByteArray(0));
  EXPECT_FALSE(DataFileLoader::Load(rt::Array<rt::String>({DataFileLoader::ScoreKey}), result));  // empty
  vmf::SaveSlotStore::Save(0, 0, rt::ByteArray({1, 2, 3}));
  EXPECT_FALSE(DataFileLoader::Load(rt::Array<rt::String>({DataFileLoader::ScoreKey}), result));  // damaged

  SaveScores(100);
  // An unknown key is no failure: the load succeeds and adds nothing for it.
  ASSERT_TRUE(DataFileLoader::Load(rt::Array<rt::String>({"other"}), result));
  EXPECT_TRUE(result.Empty());
  ASSERT_TRUE(DataFileLoader::Load(rt::Array<rt::String>({"other", DataFileLoader::ScoreKey}), result));
  ASSERT_EQ(result.Size(), 1u);
  const auto* pairs = result.Find(DataFileLoader::ScoreKey);
  ASSERT_TRUE(pairs);
  ASSERT_EQ(pairs->Length(), 5);
  // Each entry pairs an index with its score, from {0, 100} to {4, 104}; the last three of the
  // eight stored scores are left out.
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ((*pairs)[k].ToVector(), (std::vector<int64_t>{k, 100 + k})) << k;
  // Asking for the same key twice throws instead of overwriting the first entry.
  EXPECT_THROW(DataFileLoader::Load(rt::Array<rt::String>({DataFileLoader::ScoreKey, DataFileLoader::ScoreKey}), result),
               rt::ArgumentException);
  // A default-constructed array is null, not merely of length zero, hence the null reference
  // failure.
  EXPECT_THROW(DataFileLoader::Load(rt::Array<rt::String>(), result), rt::NullReferenceException);
  EXPECT_TRUE(DataFileLoader::GetKeyHolder());
}

}  // namespace
}  // namespace game
