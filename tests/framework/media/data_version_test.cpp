/*
 * Checks how a version holder with a stack follows the data being read: opening a reader takes the
 * version from the front of its bytes and pushes it, finishing the reader pops it, and an output
 * takes whichever version is current. The last test covers a separate reader that hands out single
 * bits.
 */
#include "framework/media/data_version.h"

#include <gtest/gtest.h>

#include "framework/base/io_failure.h"
#include "framework/media/resource_archive.h"
#include "framework/storage/serializer.h"
#include "tests/framework/media/resource_fixture.h"

namespace vmf::testing {
namespace {

// Puts the version in front of the payload the way NewInput expects it, so Versioned(3, "o") is
// the integer 3 followed by the byte of 'o'.
rt::ByteArray Versioned(int32_t version, const std::string& payload) {
  auto out = rt::New<ByteArrayOutput>();
  Serializer::WriteInt32(out, version);
  for (char c : payload) out->Write(c);
  return out->ToArray();
}

TEST(DataVersionTest, InputsPushWhileOpenAndPopWhenFinishedNested) {
  auto dv = rt::New<DataVersion>(5);
  auto outer = DataVersion::NewInput(Versioned(3, "o"), dv);
  EXPECT_EQ(3, dv->Current());
  {
    auto inner = DataVersion::NewInput(Versioned(4, ""), dv);
    EXPECT_EQ(4, dv->Current());
    // An output made inside a reader carries the version of the data in hand.
    EXPECT_EQ(Versioned(4, "").Length(), DataVersion::NewOutput(dv)->ToArray().Length());
    EXPECT_EQ(4, Serializer::ReadInt32(rt::New<ByteArrayInput>(DataVersion::NewOutput(dv)->ToArray())));
    inner->Finish();
  }
  // Finish popped the 4, so the outer reader's 3 is on top again; nested readers have to finish in
  // the reverse order of their opening.
  EXPECT_EQ(3, dv->Current());
  EXPECT_EQ('o', outer->Read());
  outer->Finish();
  EXPECT_EQ(5, dv->Current());
  EXPECT_EQ(5, Serializer::ReadInt32(rt::New<ByteArrayInput>(DataVersion::NewOutput(dv)->ToArray())));
  // Closing without finishing leaves the version on the stack.
  auto unfinished = DataVersion::NewInput(Versioned(5, ""), dv);
  unfinished->Close();
  EXPECT_EQ(1, dv->Depth());
  dv->Pop();
  dv->Pop();  // an empty stack: nothing
  EXPECT_EQ(0, dv->Depth());
  EXPECT_EQ(5, dv->Current());
  // A copy has a stack of its own, so a push on it leaves the original's current version alone.
  auto copy = rt::New<DataVersion>(*dv);
  copy->Push(2);
  EXPECT_EQ(5, dv->Current());
  EXPECT_EQ(2, copy->Current());
}

TEST(DataVersionTest, NewerAndShortDataAreRefusedAndPushNothing) {
  auto dv = rt::New<DataVersion>(5);
  // The exception is caught by hand because its message must name both the data's version 6 and
  // the supported 5.
  try {
    DataVersion::NewInput(Versioned(6, ""), dv);
    ADD_FAILURE();
  } catch (const rt::Exception& x) {
    const std::string m = x.Message().ToUtf8();
    EXPECT_NE(std::string::npos, m.find('6')) << m;
    EXPECT_NE(std::string::npos, m.find('5')) << m;
  }
  EXPECT_THROW(DataVersion::NewInput(rt::ByteArray{0, 0, 1}, dv), IOFailure);
  EXPECT_EQ(0, dv->Depth());
}

using DataVersionArchiveTest = ResourceTest;

TEST_F(DataVersionArchiveTest, OpenInputReadsAnArchiveEntryOrAnswersNull) {
  vmf_tools::ArchiveWriter w;
  vmf_tools::ArchiveEntry e;
  e.name = "v.bin";
  const rt::ByteArray bytes = Versioned(2, "p");
  e.payload.assign(bytes.Data(), bytes.Data() + bytes.Length());
  w.Add(e);
  auto archive = rt::New<ResourceArchive>(ToBytes(w.Build()));
  auto dv = rt::New<DataVersion>(3);
  auto in = DataVersion::OpenInput(dv, archive, "v.bin");
  ASSERT_TRUE(in);
  EXPECT_EQ(2, dv->Current());
  EXPECT_EQ('p', in->Read());
  EXPECT_FALSE(DataVersion::OpenInput(dv, archive, "none.bin"));
}

TEST(BitReaderTest, BitsFromTheLeastSignificantAndSkipStopsAtTheEnd) {
  // 0x05 is 101 in binary, so the reads give 1, 0, 1, five zeros, and then -1 for the two past the
  // end.
  BitReader r(rt::ByteArray{0x05});
  std::vector<int32_t> bits;
  for (int i = 0; i < 10; ++i) bits.push_back(r.ReadBit());
  EXPECT_EQ((std::vector<int32_t>{1, 0, 1, 0, 0, 0, 0, 0, -1, -1}), bits);
  BitReader two(rt::ByteArray{0xFF, 0x00});
  EXPECT_EQ(16, two.Skip(20));
  EXPECT_EQ(-1, two.ReadBit());
  // Reading starts at byte 1, where only bit 7 of 0x80 is set; skipping seven bits lands on it.
  BitReader from(rt::ByteArray{0x00, 0x80}, 1);
  EXPECT_EQ(7, from.Skip(7));
  EXPECT_EQ(1, from.ReadBit());
  from.Release();
  EXPECT_EQ(-1, from.ReadBit());
}

}  // namespace
}  // namespace vmf::testing
