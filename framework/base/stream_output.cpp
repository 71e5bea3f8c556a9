/*
 * Forwards each call to the target stream; without one, Close and Flush do nothing and a
 * single-byte write raises.
 */
#include "framework/base/stream_output.h"

#include "framework/base/input_stream_adapter.h"
#include "runtime/exceptions.h"

namespace vmf {

void StreamOutput::Close() {
  if (target_) target_->Close();
}

void StreamOutput::Flush() {
  if (target_) target_->Flush();
}

void StreamOutput::Write(int32_t value) {
  if (!target_) throw rt::NotImplementedException();
  // The adapter receives the whole value, not just its low 8 bits.
  if (adapter_) return adapter_->WriteValue(value);
  target_->WriteByte(static_cast<uint8_t>(value & 255));
}

void StreamOutput::Write(const rt::ByteArray& buffer) { Write(buffer, 0, buffer.Length()); }

void StreamOutput::Write(const rt::ByteArray& buffer, int32_t offset, int32_t count) {
  if (target_) return target_->Write(buffer, offset, count);
  // Without a target the range goes through the virtual single-byte Write, so a subclass
  // overriding that one also receives bulk writes.
  for (int32_t i = 0; i < count; i++) Write(static_cast<int32_t>(buffer[offset + i]));
}

void StreamOutput::SetTarget(rt::Ref<rt::Stream> target) {
  target_ = std::move(target);
  // This plain pointer stays valid because target_ owns the object; set both together.
  adapter_ = target_.As<InputStreamAdapter>().Get();
}

rt::Ref<StreamOutput> StreamOutput::FromStream(rt::Ref<rt::Stream> target) {
  return rt::New<StreamOutput>(std::move(target));
}

rt::Ref<rt::Stream> StreamOutput::AsPlatformStream() {
  return rt::New<InputStreamAdapter>(rt::Ref<StreamOutput>(std::static_pointer_cast<StreamOutput>(Self().Shared())));
}

}  // namespace vmf
