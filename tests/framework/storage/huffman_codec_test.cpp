#include "framework/storage/huffman_codec.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "runtime/exceptions.h"

using vmf::HuffmanCodec;

namespace {

rt::ByteArray B(std::vector<uint8_t> v) { return rt::ByteArray::FromVector(v); }

// Bits given in stream order, packed from the lowest bit of each byte, behind a header of N.
rt::ByteArray Block(int32_t n, const std::string& bits) {
  std::vector<uint8_t> v = {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                            static_cast<uint8_t>(n)};
  for (size_t k = 0; k < bits.size(); ++k) {
    if (k % 8 == 0) v.push_back(0);
    if (bits[k] == '1') v.back() |= static_cast<uint8_t>(1 << (k % 8));
  }
  return B(v);
}

}  // namespace

TEST(HuffmanCodec, ExactBlocks) {
  // One value three times: the lone leaf sits on both sides of the root; N = 20 + 3.
  EXPECT_EQ(HuffmanCodec::Compress(B({7, 7, 7})).ToVector(), (std::vector<uint8_t>{0, 0, 0, 23, 0x1E, 0x78, 0x00}));
  // Equal counts: the lower value goes left (code 0), the higher right (code 1).
  EXPECT_EQ(HuffmanCodec::Compress(B({5, 9})).ToVector(), (std::vector<uint8_t>{0, 0, 0, 22, 0x16, 0x98, 0x20}));
  EXPECT_EQ(HuffmanCodec::Compress(B({9, 5})).ToVector(), (std::vector<uint8_t>{0, 0, 0, 22, 0x16, 0x98, 0x10}));
}

TEST(HuffmanCodec, NullAndEmptyPassThrough) {
  EXPECT_TRUE(HuffmanCodec::Compress(rt::ByteArray()).IsNull());
  EXPECT_TRUE(HuffmanCodec::Decompress(rt::ByteArray()).IsNull());
  rt::ByteArray empty(0);
  EXPECT_TRUE(HuffmanCodec::Compress(empty) == empty);
  EXPECT_TRUE(HuffmanCodec::Decompress(empty) == empty);
}

TEST(HuffmanCodec, RoundTrips) {
  std::vector<std::vector<uint8_t>> inputs = {{0}, {255}, {1, 1, 1, 1, 1, 1, 1, 1, 1}};
  std::vector<uint8_t> all;
  for (int v = 0; v < 256; ++v) all.push_back(static_cast<uint8_t>(v));
  inputs.push_back(all);
  std::mt19937 gen(3);
  std::vector<uint8_t> big(5000);  // many distinct values: the bit buffer grows past 1024 bytes
  for (auto& b : big) b = static_cast<uint8_t>(gen());
  inputs.push_back(big);
  std::vector<uint8_t> skewed(3000);  // Fibonacci-like counts give long codes
  for (size_t i = 0; i < skewed.size(); ++i)
    skewed[i] = static_cast<uint8_t>(__builtin_ctz(static_cast<unsigned>(i + 1)));
  inputs.push_back(skewed);
  for (const auto& in : inputs) {
    rt::ByteArray packed = HuffmanCodec::Compress(B(in));
    EXPECT_EQ(HuffmanCodec::Decompress(packed).ToVector(), in) << in.size();
  }
}

TEST(HuffmanCodec, HostileBlocksFail) {
  std::string deep(300, '0');  // a chain of left children deeper than any real tree
  struct Case {
    const char* name;
    rt::ByteArray block;
  };
  const Case index_failures[] = {
      {"short header", B({0, 0, 1})},
      {"bits run out", Block(1000,
                             "0"
                             "110000000"
                             "0"
                             "101000000")},
      {"huge count", Block(0x7FFFFFFF,
                           "0"
                           "110000000"
                           "0"
                           "101000000")},
      {"leaf as root", Block(100,
                             "1"
                             "10000000")},
      {"leaf as root, large N", Block(0x7FFFFFFF,
                                      "1"
                                      "10000000")},
      {"too deep", Block(400, deep)},
      {"tree cut", Block(5, "0")},
  };
  for (const auto& c : index_failures)
    EXPECT_THROW(HuffmanCodec::Decompress(c.block), rt::IndexOutOfRangeException) << c.name;
  // A node with a left child only, then a code bit that goes right.
  EXPECT_THROW(HuffmanCodec::Decompress(Block(12,
                                              "0"
                                              "110000000"
                                              "1"
                                              "1")),
               rt::NullReferenceException);
  // N of 0 or below decodes to nothing once the tree is read.
  EXPECT_EQ(HuffmanCodec::Decompress(Block(-5,
                                           "0"
                                           "110000000"
                                           "0"
                                           "101000000"))
                .Length(),
            0);
  EXPECT_EQ(HuffmanCodec::Decompress(Block(9,
                                           "1"
                                           "10000000"))
                .Length(),
            0);
}

TEST(HuffmanCodec, TreeSizeIsBounded) {
  // A full tree of 512 leaves cannot come from 256 symbols.
  std::string bits;
  std::function<void(int)> full = [&](int depth) {
    if (depth == 9) {
      bits += "100000000";
      return;
    }
    bits += "0";
    full(depth + 1);
    bits += "0";
    full(depth + 1);
  };
  full(0);
  EXPECT_THROW(HuffmanCodec::Decompress(Block(static_cast<int32_t>(bits.size()), bits)), rt::IndexOutOfRangeException);
}
