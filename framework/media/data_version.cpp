/*
 * Writes and reads byte streams that open with a four-byte version stamp, and unpacks single bits
 * from a byte array. The output stamps the shared DataVersion's current version; the input checks
 * the stamp against the base and pushes it, so an output created while an input is unfinished
 * carries that input's version. Inputs must be finished in reverse order of opening, because
 * Finish pops the top entry whichever input pushed it.
 */
#include "framework/media/data_version.h"

#include "framework/media/media_texts.h"
#include "framework/media/resource_archive.h"
#include "framework/storage/serializer.h"
#include "runtime/throw.h"

namespace vmf {

rt::Ref<VersionedOutput> DataVersion::NewOutput(const rt::Ref<DataVersion>& dv) { return rt::New<VersionedOutput>(dv); }

rt::Ref<VersionedInput> DataVersion::NewInput(const rt::ByteArray& bytes, const rt::Ref<DataVersion>& dv) {
  return rt::New<VersionedInput>(bytes, dv);
}

rt::Ref<VersionedInput> DataVersion::OpenInput(const rt::Ref<DataVersion>& dv, const rt::Ref<ResourceArchive>& archive,
                                               const rt::String& name) {
  if (!archive) rt::ThrowNullReference();
  if (!archive->Exists(name)) return nullptr;
  const rt::ByteArray bytes = archive->ReadAllBytes(name);
  if (bytes.IsNull()) return nullptr;
  return NewInput(bytes, dv);
}

VersionedInput::VersionedInput(const rt::ByteArray& bytes, const rt::Ref<DataVersion>& dv)
    : ByteArrayInput(bytes), dv_(dv) {
  if (!dv_) rt::ThrowNullReference();
  rt::ByteArray head(4);
  int32_t got = 0;
  // Read may deliver fewer bytes than asked, so the loop gathers until it has 4; a negative count
  // means the data ended early.
  while (got < 4) {
    const int32_t n = Read(head, got, 4 - got);
    if (n < 0) Serializer::ThrowEndOfData(4, got);
    got += n;
  }
  // Shifting as unsigned keeps a first byte of 0x80 or more out of signed overflow. Bytes 0, 0, 1,
  // 2 give 258.
  version_ = static_cast<int32_t>((uint32_t{head[0]} << 24) | (uint32_t{head[1]} << 16) | (uint32_t{head[2]} << 8) |
                                  uint32_t{head[3]});
  if (version_ > dv_->Base())
    throw rt::Exception(rt::String(media_texts::kVersionNewerA) + rt::String::FromUtf8(std::to_string(version_)) +
                        media_texts::kVersionNewerB + rt::String::FromUtf8(std::to_string(dv_->Base())) +
                        media_texts::kVersionNewerC);
  dv_->Push(version_);
}

void VersionedInput::Finish() {
  dv_->Pop();
  Close();
}

VersionedOutput::VersionedOutput(const rt::Ref<DataVersion>& dv) : dv_(dv) {
  if (!dv_) rt::ThrowNullReference();
  const uint32_t v = static_cast<uint32_t>(dv_->Current());
  rt::ByteArray head{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                     static_cast<uint8_t>(v)};
  Write(head, 0, 4);
}

int32_t BitReader::ReadBit() {
  if (bytes_.IsNull() || byte_ < 0 || byte_ >= bytes_.Length()) return -1;
  // The byte 0x05 yields 1, 0, 1 and then five zeros before byte_ moves on.
  const int32_t bit = (bytes_[byte_] >> bit_) & 1;
  if (++bit_ == 8) {
    bit_ = 0;
    ++byte_;
  }
  return bit;
}

int32_t BitReader::Skip(int32_t n) {
  int32_t skipped = 0;
  while (skipped < n && ReadBit() != -1) ++skipped;
  return skipped;
}

}  // namespace vmf
