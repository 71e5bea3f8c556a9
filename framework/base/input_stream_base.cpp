#include "framework/base/input_stream_base.h"

#include "framework/base/input_stream_adapter.h"
#include "runtime/exceptions.h"

namespace vmf {

InputStreamBase::InputStreamBase(rt::Ref<rt::Stream> source)
    : source_(std::move(source)), adapter_(source_.As<InputStreamAdapter>().Get()) {}

rt::Ref<InputStreamBase> InputStreamBase::Wrapped() const {
  if (adapter_) return adapter_->Input();
  return nullptr;
}

int32_t InputStreamBase::Available() {
  if (auto w = Wrapped()) return w->Available();
  return 0;
}

void InputStreamBase::Close() {
  if (auto w = Wrapped()) return w->Close();
  if (source_) source_->Close();
}

void InputStreamBase::SetMark(int32_t readLimit) {
  if (auto w = Wrapped()) return w->SetMark(readLimit);
  if (source_) markPosition_ = source_->Position();
}

bool InputStreamBase::MarkSupported() {
  if (auto w = Wrapped()) return w->MarkSupported();
  return source_ && source_->CanSeek();
}

int32_t InputStreamBase::Read() {
  if (auto w = Wrapped()) return w->Read();
  if (!source_) throw rt::NotImplementedException();
  return source_->ReadByte();
}

int32_t InputStreamBase::Read(const rt::ByteArray& buffer) {
  if (auto w = Wrapped()) return w->Read(buffer);
  return Read(buffer, 0, buffer.Length());
}

int32_t InputStreamBase::Read(const rt::ByteArray& buffer, int32_t offset, int32_t count) {
  if (auto w = Wrapped()) return w->Read(buffer, offset, count);
  if (source_) {
    int32_t n = source_->Read(buffer, offset, count);
    return n < 1 ? -1 : n;
  }
  if (count < 1) return 0;
  for (int32_t i = 0; i < count; i++) {
    int32_t b = Read();
    if (b == -1) return -1;
    buffer[offset + i] = static_cast<uint8_t>(b);
  }
  return count;
}

void InputStreamBase::Reset() {
  if (auto w = Wrapped()) return w->Reset();
  if (!source_) throw rt::IOException();
  source_->SetPosition(markPosition_);
}

int64_t InputStreamBase::Skip(int64_t n) {
  if (auto w = Wrapped()) return w->Skip(n);
  int64_t skipped = 0;
  while (skipped < n && Read() != -1) skipped++;
  return skipped;
}

void InputStreamBase::PushVersion(int32_t v) {
  versions_.push_back(v);
  version_ = v;
}

void InputStreamBase::PopVersion() {
  if (versions_.empty()) return;
  versions_.pop_back();
  version_ = versions_.empty() ? 0 : versions_.back();
}

int64_t InputStreamBase::GetPosition() {
  if (auto w = Wrapped()) return w->GetPosition();
  if (!source_) throw rt::NotSupportedException();
  return source_->Position();
}

void InputStreamBase::SetPosition(int64_t position) {
  if (auto w = Wrapped()) return w->SetPosition(position);
  if (!source_) throw rt::NotSupportedException();
  source_->SetPosition(position);
}

bool InputStreamBase::CanSeek() {
  if (auto w = Wrapped()) return w->CanSeek();
  return source_ && source_->CanSeek();
}

rt::Ref<rt::Stream> InputStreamBase::AsPlatformStream() {
  return rt::New<InputStreamAdapter>(
      rt::Ref<InputStreamBase>(std::static_pointer_cast<InputStreamBase>(Self().Shared())));
}

rt::Ref<InputStreamBase> InputStreamBase::FromStream(rt::Ref<rt::Stream> source) {
  return rt::New<InputStreamBase>(std::move(source));
}

}  // namespace vmf
