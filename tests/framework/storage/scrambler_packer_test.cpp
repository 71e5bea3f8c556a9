/*
 * Checks XorScrambler, whose current key, key stack and saved key are shared by the whole process,
 * and Packer, which turns a payload into Base64 text and back. Because the scrambler's state is
 * static, its fixture resets it before and after each test. Packer has a 44-byte key of its own,
 * built from a table of 11 int32 values in the data folder, so its suite sets the application's
 * data path before the first test runs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "engine/core/application.h"
#include "framework/app/base64.h"
#include "framework/storage/huffman_codec.h"
#include "framework/storage/packer.h"
#include "framework/storage/xor_scrambler.h"
#include "runtime/exceptions.h"

using vmf::Packer;
using vmf::XorScrambler;
using Bytes = std::vector<uint8_t>;

namespace {

class ScramblerTest : public ::testing::Test {
 protected:
  void SetUp() override { XorScrambler::ResetForTests(); }
  void TearDown() override { XorScrambler::ResetForTests(); }
  static Bytes Scrambled(Bytes b) { return XorScrambler::Scramble(rt::ByteArray::FromVector(b)).ToVector(); }
};

class PackerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { engine::Application::Facts().dataPath = rt::String(VMF_SOURCE_DIR) + "/data"; }
};

}  // namespace

TEST_F(ScramblerTest, StartKeyChangesNothing) { EXPECT_EQ(Scrambled({1, 2, 3}), (Bytes{1, 2, 3})); }

TEST_F(ScramblerTest, KeyRepeatsFromByteZero) {
  XorScrambler::SetKey(rt::ByteArray{0x01, 0x02, 0x04});
  // Seven zero bytes show the key itself: after its third byte it starts over.
  EXPECT_EQ(Scrambled({0, 0, 0, 0, 0, 0, 0}), (Bytes{1, 2, 4, 1, 2, 4, 1}));
  rt::ByteArray data{9, 8, 7, 6, 5};
  XorScrambler::Scramble(data);
  // Scramble works in place and XOR undoes itself: 9 becomes 8 with key byte 1, then 9 again.
  XorScrambler::Scramble(data);
  EXPECT_EQ(data.ToVector(), (Bytes{9, 8, 7, 6, 5}));
  rt::Array<int8_t> signedData{-1, 0};
  // -1 is 0xFF; with 0x0F it becomes 0xF0, which is -16 as a signed byte.
  EXPECT_EQ(XorScrambler::XorWithKey(signedData, rt::ByteArray{0x0F}).ToVector(), (std::vector<int8_t>{-16, 15}));
}

TEST_F(ScramblerTest, SetKeyKeepsTheArrayAndCopyDoesNot) {
  rt::ByteArray key{1};
  XorScrambler::SetKey(key);
  // SetKey holds on to the caller's array, so a later change to it changes the current key.
  // SetKeyCopy is for callers that go on using their array.
  key[0] = 2;
  EXPECT_EQ(Scrambled({0}), (Bytes{2}));
  rt::ByteArray other{3};
  XorScrambler::SetKeyCopy(other);
  other[0] = 4;
  EXPECT_EQ(Scrambled({0}), (Bytes{3}));
}

TEST_F(ScramblerTest, StackAndSavedKey) {
  XorScrambler::PopKey();  // empty stack: the key stays
  EXPECT_EQ(Scrambled({5}), (Bytes{5}));
  XorScrambler::RestoreKey();  // nothing saved yet
  EXPECT_EQ(Scrambled({5}), (Bytes{5}));

  XorScrambler::PushKey(rt::ByteArray{1});
  XorScrambler::PushKeyCopy(rt::ByteArray{2});
  EXPECT_EQ(Scrambled({0}), (Bytes{2}));
  XorScrambler::PopKey();
  EXPECT_EQ(Scrambled({0}), (Bytes{1}));
  XorScrambler::PushKey(rt::ByteArray{3});
  XorScrambler::SetKey(rt::ByteArray{7});  // empties the stack
  // SetKey dropped the stacked keys, so this pop finds nothing and leaves 7 in force.
  XorScrambler::PopKey();
  EXPECT_EQ(Scrambled({0}), (Bytes{7}));

  // The saved key is kept apart from the stack and survives the SetKey that follows.
  XorScrambler::SaveKey();
  XorScrambler::SetKey(rt::ByteArray{8});
  XorScrambler::RestoreKey();
  EXPECT_EQ(Scrambled({0}), (Bytes{7}));
}

TEST_F(ScramblerTest, Failures) {
  EXPECT_THROW(XorScrambler::XorWithKey(rt::ByteArray(), rt::ByteArray{1}), rt::NullReferenceException);
  EXPECT_THROW(XorScrambler::XorWithKey(rt::ByteArray{1}, rt::ByteArray()), rt::NullReferenceException);
  EXPECT_THROW(XorScrambler::XorWithKey(rt::ByteArray{1}, rt::ByteArray(0)), rt::IndexOutOfRangeException);
  rt::ByteArray empty(0);
  // With no data the key is not looked at, so even a null key passes, and the same array comes
  // back.
  EXPECT_TRUE(XorScrambler::XorWithKey(empty, rt::ByteArray()) == empty);
}

TEST_F(PackerTest, KeyComesFromTheShippedTable) {
  rt::Array<int32_t> table = Packer::KeyTable();
  ASSERT_EQ(table.Length(), 11);
  rt::ByteArray key = Packer::Key();
  ASSERT_EQ(key.Length(), 44);
  for (int32_t j = 0; j < 11; ++j) {
    const uint32_t v = static_cast<uint32_t>(table[j]);
    // Each value gives four bytes, lowest first: 0x01020304 would start with 04 and end with 01.
    EXPECT_EQ(key[4 * j], v & 0xFF);
    EXPECT_EQ(key[4 * j + 3], v >> 24);
  }
}

TEST_F(PackerTest, RoundTrips) {
  std::mt19937 gen(11);
  Bytes large(20000);
  for (auto& b : large) b = static_cast<uint8_t>(gen() % 40);
  for (const Bytes& payload : {Bytes{}, Bytes{42}, large}) {
    rt::String text = Packer::Pack(rt::ByteArray::FromVector(payload));
    EXPECT_EQ(Packer::Unpack(text).ToVector(), payload) << payload.size();
  }
  // The empty payload is eight key-scrambled zero bytes.
  rt::ByteArray key = Packer::Key();
  // Zero XOR a key byte is that key byte, so the scrambled zeros equal the start of the key.
  Bytes head(key.begin(), key.begin() + 8);
  EXPECT_EQ(vmf::Base64::TryDecode(Packer::Pack(rt::ByteArray(0))).ToVector(), head);
}

TEST_F(PackerTest, AnyChangedByteFails) {
  rt::String text = Packer::Pack(rt::ByteArray{1, 2, 3, 1, 2, 1, 9, 9});
  const rt::ByteArray raw = vmf::Base64::TryDecode(text);
  for (int32_t i = 0; i < raw.Length(); ++i) {
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      rt::ByteArray changed = raw.Clone();
      changed[i] ^= flip;
      // Any exception will do, since the kind depends on which check the changed byte trips first.
      EXPECT_ANY_THROW(Packer::Unpack(vmf::Base64::Encode(changed))) << "byte " << i;
    }
  }
  EXPECT_THROW(Packer::Unpack("not base64!"), rt::FormatException);
  EXPECT_THROW(Packer::Unpack(vmf::Base64::Encode(rt::ByteArray{1, 2, 3})), rt::ArgumentException);
  // Null is an error, while an empty payload packs normally, as RoundTrips shows.
  EXPECT_THROW(Packer::Pack(rt::ByteArray()), rt::NullReferenceException);
}

TEST_F(PackerTest, BadKeyTableFilesAreRejected) {
  const std::string path = ::testing::TempDir() + "packer_key_bad.txt";
  {
    std::ofstream f(path);
    f << "# only two\n1\n2\n";
  }
  EXPECT_THROW(Packer::LoadKeyTable(rt::String(path.c_str())), rt::FormatException);
  {
    std::ofstream f(path);
    // Ten numbers and a word make the expected 11 lines, so the word alone can cause the failure,
    // not the count.
    for (int i = 0; i < 10; ++i) f << i << "\n";
    f << "twelve\n";
  }
  EXPECT_THROW(Packer::LoadKeyTable(rt::String(path.c_str())), rt::FormatException);
  // Removing the file lets the same path serve for the missing-file case.
  std::remove(path.c_str());
  EXPECT_THROW(Packer::LoadKeyTable(rt::String(path.c_str())), rt::FileNotFoundException);
  EXPECT_THROW(Packer::SetKeyTable(rt::Array<int32_t>{1, 2}), rt::ArgumentException);
}
