// Base of the library's input streams. A stream reads from a platform source; when that source is
// an InputStreamAdapter, the stream stands for the library stream inside it and passes every
// operation on. Block reads never answer 0: at least one byte, or -1 at the end of the data.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/stream.h"

namespace vmf {

class InputStreamAdapter;

class InputStreamBase : public rt::Object {
  RT_CLASS("vmf.InputStreamBase")
 public:
  InputStreamBase() = default;
  explicit InputStreamBase(rt::Ref<rt::Stream> source);

  virtual void Dispose() { Close(); }
  virtual int32_t Available();
  virtual void Close();
  virtual void SetMark(int32_t readLimit);
  virtual bool MarkSupported();
  virtual int32_t Read();
  virtual int32_t Read(const rt::ByteArray& buffer);
  virtual int32_t Read(const rt::ByteArray& buffer, int32_t offset, int32_t count);
  virtual void Reset();
  virtual int64_t Skip(int64_t n);

  // The data-format versions pushed by the serialiser; 0 with none pushed.
  void PushVersion(int32_t v);
  void PopVersion();
  int32_t Version() const { return version_; }
  void SetVersion(int32_t v) { version_ = v; }

  int64_t GetPosition();
  void SetPosition(int64_t position);
  bool CanSeek();
  rt::Ref<rt::Stream> AsPlatformStream();
  static rt::Ref<InputStreamBase> FromStream(rt::Ref<rt::Stream> source);

  const rt::Ref<rt::Stream>& Source() const { return source_; }

 protected:
  // The library stream this one stands for, when the source is an adapter over one.
  rt::Ref<InputStreamBase> Wrapped() const;

  int64_t markPosition_ = 0;
  // Set once: the adapter below is found from it when the stream is made.
  const rt::Ref<rt::Stream> source_;

 private:
  // The source as an adapter (or null): every read asks for it, a save reads value by value.
  InputStreamAdapter* const adapter_ = nullptr;
  std::vector<int32_t> versions_;
  int32_t version_ = 0;
};

}  // namespace vmf
