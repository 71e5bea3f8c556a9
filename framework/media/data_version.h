// Versions of data written by one release and read by later ones. A versioned stream starts with
// its big-endian int32 version; an input refuses data newer than the build's base version and
// keeps the version on the DataVersion's stack until it is finished, so nested readers ask
// Current which version the data in hand was written with. BitReader reads single bits, least
// significant first.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class ResourceArchive;
class VersionedInput;
class VersionedOutput;

class DataVersion : public rt::Object {
  RT_CLASS("vmf.DataVersion")

 public:
  explicit DataVersion(int32_t base) : base_(base) {}
  DataVersion(const DataVersion& other) : rt::Object(), base_(other.base_), stack_(other.stack_) {}

  void SetBase(int32_t version) { base_ = version; }
  int32_t Base() const { return base_; }
  // The innermost open input's version, else the base version.
  int32_t Current() const { return stack_.empty() ? base_ : stack_.back(); }
  void Push(int32_t version) { stack_.push_back(version); }
  // Nothing on an empty stack.
  void Pop() {
    if (!stack_.empty()) stack_.pop_back();
  }
  int32_t Depth() const { return static_cast<int32_t>(stack_.size()); }

  static rt::Ref<VersionedOutput> NewOutput(const rt::Ref<DataVersion>& dv);
  static rt::Ref<VersionedInput> NewInput(const rt::ByteArray& bytes, const rt::Ref<DataVersion>& dv);
  // Null when the archive has no such entry.
  static rt::Ref<VersionedInput> OpenInput(const rt::Ref<DataVersion>& dv, const rt::Ref<ResourceArchive>& archive,
                                           const rt::String& name);

 private:
  int32_t base_;
  std::vector<int32_t> stack_;
};

class VersionedInput : public ByteArrayInput {
  RT_CLASS("vmf.VersionedInput")

 public:
  // Reads the version; newer than the base version, or fewer than 4 bytes, raise a failure and
  // push nothing.
  VersionedInput(const rt::ByteArray& bytes, const rt::Ref<DataVersion>& dv);
  // Pops the version, then closes. Closing without finishing leaves the version on the stack.
  void Finish();
  int32_t Version() const { return version_; }

 private:
  rt::Ref<DataVersion> dv_;
  int32_t version_ = 0;
};

class VersionedOutput : public ByteArrayOutput {
  RT_CLASS("vmf.VersionedOutput")

 public:
  // Starts with dv's current version.
  explicit VersionedOutput(const rt::Ref<DataVersion>& dv);

 private:
  rt::Ref<DataVersion> dv_;
};

class BitReader {
 public:
  explicit BitReader(const rt::ByteArray& bytes, int32_t start = 0) : bytes_(bytes), byte_(start) {}
  // 0 or 1; -1 at the end of the array (nothing changes then).
  int32_t ReadBit();
  // The number of bits skipped, fewer than n at the end of the array.
  int32_t Skip(int32_t n);
  void Release() { bytes_ = nullptr; }

 private:
  rt::ByteArray bytes_;
  int32_t byte_ = 0;
  int32_t bit_ = 0;
};

}  // namespace vmf
