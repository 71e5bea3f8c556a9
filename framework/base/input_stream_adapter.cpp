/*
 * Forwards platform stream calls to an input or an output, whichever the constructor was given;
 * the other reference stays null. Reads and writes advance a running count, which serves as the
 * position when there is no seekable input.
 */
#include "framework/base/input_stream_adapter.h"

#include "framework/base/input_stream_base.h"
#include "framework/base/stream_output.h"
#include "runtime/exceptions.h"

namespace vmf {

int32_t InputStreamAdapter::Read(const rt::ByteArray& buffer, int32_t offset, int32_t count) {
  int32_t n = input_->Read(buffer, offset, count);
  // Returns before the count is touched, so the end marker does not move the position back by one.
  if (n == -1) return 0;
  position_ += n;
  return n;
}

int32_t InputStreamAdapter::ReadByte() {
  int32_t b = input_->Read();
  // Unlike the block read, this passes -1 on unchanged at the end of data.
  if (b != -1) position_ += 1;
  return b;
}

void InputStreamAdapter::Write(const rt::ByteArray& buffer, int32_t offset, int32_t count) {
  output_->Write(buffer, offset, count);
  position_ += count;
}

void InputStreamAdapter::WriteByte(uint8_t value) { WriteValue(value); }

void InputStreamAdapter::WriteValue(int32_t value) {
  output_->Write(value);
  position_ += 1;
}

int64_t InputStreamAdapter::Seek(int64_t offset, rt::SeekOrigin origin) {
  switch (origin) {
    case rt::SeekOrigin::Begin:
      SetPosition(offset);
      break;
    case rt::SeekOrigin::Current:
      SetPosition(Position() + offset);
      break;
    case rt::SeekOrigin::End:
      SetPosition(Length() + offset);
      break;
  }
  return Position();
}

int64_t InputStreamAdapter::Length() { throw rt::NotSupportedException(); }

void InputStreamAdapter::SetLength(int64_t) { throw rt::NotSupportedException(); }

int64_t InputStreamAdapter::Position() {
  // A seekable input is asked directly, since its position can change without passing through the
  // count.
  if (input_ && input_->CanSeek()) return input_->GetPosition();
  return position_;
}

void InputStreamAdapter::SetPosition(int64_t position) {
  // Setting the position already counted is accepted even without seeking: after 10 bytes of an
  // unseekable input, 10 returns quietly and 0 throws.
  if (position == position_) return;
  if (input_ && input_->CanSeek()) return input_->SetPosition(position);
  throw rt::NotSupportedException();
}

void InputStreamAdapter::Flush() { output_->Flush(); }

void InputStreamAdapter::Close() {
  if (input_) input_->Close();
  if (output_) output_->Close();
}

}  // namespace vmf
