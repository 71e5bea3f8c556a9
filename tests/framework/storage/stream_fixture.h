// Helpers for tests of the byte formats: writing into memory and reading back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/storage/serializer.h"

namespace storage_test {

using Bytes = std::vector<uint8_t>;

inline Bytes Written(const std::function<void(const vmf::Serializer::Out&)>& write) {
  auto out = rt::New<vmf::ByteArrayOutput>();
  write(out);
  return out->ToArray().ToVector();
}

inline rt::Ref<vmf::ByteArrayInput> Input(const Bytes& bytes) {
  return rt::New<vmf::ByteArrayInput>(rt::ByteArray::FromVector(bytes));
}

// A stream that hands out at most one byte per block read, to exercise read loops.
class TrickleInput : public vmf::InputStreamBase {
 public:
  explicit TrickleInput(Bytes b) : bytes_(std::move(b)) {}
  int32_t Available() override { return static_cast<int32_t>(bytes_.size() - pos_); }
  int32_t Read(const rt::ByteArray& buffer, int32_t offset, int32_t count) override {
    if (pos_ >= bytes_.size()) return -1;
    if (count < 1) return 0;
    buffer[offset] = bytes_[pos_++];
    return 1;
  }

 private:
  Bytes bytes_;
  size_t pos_ = 0;
};

}  // namespace storage_test
