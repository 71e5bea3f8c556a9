// The transfer's wire pieces: package layout by kind, chunking, header text, upload stamp, size
// replies and ranges; a dropped range retried alone into the same buffer.
#include <gtest/gtest.h>

#include "tests/game/save/transfer_support.h"

namespace game_test {
namespace {

namespace tp = game::transfer;

TEST(TransferPieces, FilesHeaderAndStamp) {
  const std::pair<int32_t, int32_t> files[] = {{0, 1}, {1, 2}, {10, 3}, {11, 4}};
  for (const auto& [id, file] : files) EXPECT_EQ(tp::FileOfEntry(id), file) << id;

  struct Case {
    int32_t id;
    const char* end;
  };
  const Case cases[] = {{-2, "platform"}, {-1, "all"}, {10, "autosave1"}, {11, "autosave2"}, {0, "data1"}, {1, "data2"}};
  for (const Case& c : cases)
    EXPECT_EQ(tp::HeaderText(c.id, "Phone9", 216, "crash at 3").ToUtf8(),
              std::string("device=Phone9\nversion=216\nnote=crash at 3\nentry=") + c.end);
  // An absent crash note adds nothing.
  EXPECT_EQ(tp::HeaderText(0, "P", 216, rt::String()).ToUtf8(), "device=P\nversion=216\nnote=\nentry=data1");

  EXPECT_EQ(tp::StampText(2026, 3, 7, 4, 5, 9).ToUtf8(), "2026.03.07_04.05.09");
  EXPECT_EQ(tp::StampText(2026, 12, 29, 23, 59, 10).ToUtf8(), "2026.12.29_23.59.10");
}

TEST(TransferPieces, ChunksOfAtMost51200Bytes) {
  struct Case {
    int32_t size;
    std::vector<int32_t> chunks;
  };
  const Case cases[] = {{7, {7}}, {51200, {51200}}, {51201, {51200, 1}}, {102400, {51200, 51200}}, {102401, {51200, 51200, 1}}};
  for (const Case& c : cases) {
    rt::ByteArray package(c.size);
    for (int32_t i = 0; i < c.size; ++i) package[i] = static_cast<uint8_t>(i * 7);
    const auto items = tp::UploadItems(Bytes("head"), package);
    ASSERT_EQ(items.size(), c.chunks.size() + 1) << c.size;
    EXPECT_EQ(Str(items[0].bytes), "head");
    EXPECT_EQ(items[0].label.ToUtf8(), "header");
    EXPECT_EQ(items[0].index.ToUtf8(), "0");
    std::string joined;
    for (size_t k = 0; k < c.chunks.size(); ++k) {
      EXPECT_EQ(items[k + 1].bytes.Length(), c.chunks[k]) << c.size;
      EXPECT_EQ(items[k + 1].label.ToUtf8(), "data");
      EXPECT_EQ(items[k + 1].index.ToUtf8(), std::to_string(k));
      joined += Str(items[k + 1].bytes);
    }
    EXPECT_EQ(joined, Str(package)) << c.size;
  }
}

TEST(TransferPieces, SizeRepliesRangesAndRefusals) {
  struct Case {
    std::string reply;
    bool refusal, size;
    int32_t value;
  };
  const Case cases[] = {
      {"0", false, true, 0},          {"123", false, true, 123}, {"\xEF\xBB\xBF" "45", false, true, 45},
      {"N", false, false, 0},         {"NG", true, false, 0},    {"NGanything", true, false, 0},
      {"", false, false, 0},          {"-1", false, false, 0},   {"12a", false, false, 0},
      {" 12", false, false, 0},       {"99999999999", false, false, 0},
      {std::to_string(tp::kMaxDownloadBytes + 1), false, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tp::IsRefusal(Bytes(c.reply)), c.refusal) << c.reply;
    int32_t size = -7;
    EXPECT_EQ(tp::ParseSizeReply(Bytes(c.reply), &size), c.size) << c.reply;
    if (c.size) {
      EXPECT_EQ(size, c.value) << c.reply;
    }
  }
  EXPECT_TRUE(tp::RangesFor(0).empty());
  const auto ranges = tp::RangesFor(51200 * 2 + 5);
  ASSERT_EQ(ranges.size(), 3u);
  EXPECT_EQ(ranges[1].offset, 51200);
  EXPECT_EQ(ranges[1].length, 51200);
  EXPECT_EQ(ranges[2].offset, 102400);
  EXPECT_EQ(ranges[2].length, 5);
}

class TransferPackage : public TransferTest {};

TEST_F(TransferPackage, EachKindPacksItsFiles) {
  // Slot 1's file is gone: its blob is empty, and the all-data package holds an empty blob for it.
  vmf::SaveSlotStore::DefaultStorage()->Delete(vmf::SaveSlotStore::FileName(0, 2));
  const rt::ByteArray file1 = vmf::SaveSlotStore::Load(0, 1);
  const rt::ByteArray file3 = vmf::SaveSlotStore::Load(0, 3);
  ASSERT_GT(file1.Length(), 0);
  EXPECT_EQ(Str(tp::BuildPackage(0, 3)), Str(Package(0, {file1})));
  EXPECT_EQ(Str(tp::BuildPackage(10, 3)), Str(Package(10, {file3})));
  EXPECT_EQ(Str(tp::BuildPackage(1, 3)), Str(Package(1, {rt::ByteArray(0)})));
  std::vector<rt::ByteArray> all;
  for (int32_t i = 0; i < 5; ++i) all.push_back(vmf::SaveSlotStore::Load(0, i));
  EXPECT_EQ(all[2].Length(), 0);
  EXPECT_EQ(Str(tp::BuildPackage(-1, 3)), Str(Package(-1, all)));
  // The platform stores of this platform give no bytes: absent blobs, still a whole package.
  EXPECT_EQ(Str(tp::BuildPackage(-2, 3)), Str(Package(-2, {nullptr, nullptr})));
  EXPECT_EQ(Str(tp::BuildPackage(-1, 0)), Str(Package(-1, {nullptr}, 0)));
  // A damaged file packs as absent: the send goes on with what can be read.
  auto storage = vmf::SaveSlotStore::DefaultStorage();
  storage->WriteAllBytes(vmf::SaveSlotStore::FileName(0, 4), Bytes("not a slot file"));
  EXPECT_EQ(Str(tp::BuildPackage(11, 3)), Str(Package(11, {nullptr})));
  all[4] = nullptr;
  EXPECT_EQ(Str(tp::BuildPackage(-1, 3)), Str(Package(-1, all)));
}

TEST_F(TransferPackage, ADroppedRangeIsAskedAgainAloneIntoTheSameBuffer) {
  rt::ByteArray blob(51200 * 4 + 100);
  for (int32_t i = 0; i < blob.Length(); ++i) blob[i] = static_cast<uint8_t>(i % 251);
  const rt::ByteArray record = GameRecord(777, "Big");
  // A game record with a large second block (dropped when the record loads) spans five ranges.
  rt::Ref<vmf::RecordTable> big = game::AppManager::NewGameFromTemplate();
  big->Load(record);
  big->Blobs = rt::Array<rt::ByteArray>({big->Blobs[0], blob});
  const rt::ByteArray package = Package(0, {big->ToBytes()});
  auto replies = DownloadReplies(package);
  ASSERT_EQ(replies.size(), 6u);
  replies.insert(replies.begin() + 3, "!");  // the third range fails
  Script(replies);
  Open();
  Confirm(-4);
  EXPECT_EQ(screen->State, 2);
  Settle();
  EXPECT_FALSE(screen->TransferDone.load());
  EXPECT_EQ(screen->PendingRanges.size(), 3u);
  EXPECT_EQ(screen->Percent(), 40);
  const rt::ByteArray buffer = screen->ReceiveBuffer;
  Answer(0);  // retry
  Settle();
  EXPECT_TRUE(screen->TransferDone.load());
  EXPECT_EQ(screen->ReceiveBuffer.Data(), buffer.Data());  // the same buffer
  ASSERT_EQ(requests.size(), 7u);
  // The size once, then ranges 1 to 3, then 3 to 5 again.
  EXPECT_NE(requests[0].find("/down?size=1"), std::string::npos);
  EXPECT_NE(requests[4].find("offset=102400&length=51200"), std::string::npos);
  EXPECT_NE(requests[6].find("offset=204800&length=" + std::to_string(package.Length() - 204800)), std::string::npos);
  EXPECT_EQ(Str(vmf::SaveSlotStore::Load(0, 1)), Str(big->ToBytes()));
}

TEST_F(TransferPackage, AShortRangeReplyIsAskedAgain) {
  const rt::ByteArray package = Package(0, {GameRecord(12, "Short")});
  const std::string whole = Str(package);
  Script({std::to_string(whole.size()), whole.substr(0, whole.size() - 3), whole});
  Open();
  Confirm(-4);
  Settle();
  EXPECT_FALSE(screen->TransferDone.load());
  EXPECT_EQ(screen->PendingRanges.size(), 1u);  // the short range stays to do
  Answer(0);
  Settle();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1], requests[2]);  // the same range again, no new size request
  EXPECT_EQ(Str(vmf::SaveSlotStore::Load(0, 1)), Str(GameRecord(12, "Short")));
}

}  // namespace
}  // namespace game_test
