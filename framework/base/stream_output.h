// Base of the library's output streams. Writes go to a platform target; a target that is an
// InputStreamAdapter passes them to the library stream inside it. Nothing buffers.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/stream.h"

namespace vmf {

class InputStreamAdapter;

class StreamOutput : public rt::Object {
  RT_CLASS("vmf.StreamOutput")
 public:
  StreamOutput() = default;
  explicit StreamOutput(rt::Ref<rt::Stream> target) { SetTarget(std::move(target)); }

  virtual void Dispose() { Close(); }
  // Closes the target; nothing without one.
  virtual void Close();
  virtual void Flush();
  // One byte: the low 8 bits of value.
  virtual void Write(int32_t value);
  virtual void Write(const rt::ByteArray& buffer);
  virtual void Write(const rt::ByteArray& buffer, int32_t offset, int32_t count);

  static rt::Ref<StreamOutput> FromStream(rt::Ref<rt::Stream> target);
  rt::Ref<rt::Stream> AsPlatformStream();

  const rt::Ref<rt::Stream>& Target() const { return target_; }

 protected:
  void SetTarget(rt::Ref<rt::Stream> target);

 private:
  rt::Ref<rt::Stream> target_;
  // The target as an adapter (or null), found once per target: a stream may be written byte by byte.
  InputStreamAdapter* adapter_ = nullptr;
};

}  // namespace vmf
