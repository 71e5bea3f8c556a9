// One description of a record stream serves both directions: the writer and the reader are the
// same walk over the fields, with a mover that either writes each value or reads it into its field.
// Counts are fields too, so the reader stores a count before the walk uses it as a bound, and every
// element is reached through the checked array, so a count past its array fails there.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "framework/app/app_core.h"
#include "framework/storage/serializer.h"
#include "runtime/string.h"

namespace game::save {

// The streams move the record, which belongs to the main thread: called on another thread, the
// work is posted there and waited for, its failure raised in the caller.
inline void OnMainThread(const std::function<void()>& work) {
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  if (core)
    core->RunOnMainThread(work, true);
  else
    work();
}

class StreamWriter {
 public:
  static constexpr bool kReading = false;
  explicit StreamWriter(vmf::Serializer::Out out) : out_(std::move(out)) {}
  void I8(int8_t& v) { vmf::Serializer::WriteInt8(out_, v); }
  void I16(int16_t& v) { vmf::Serializer::WriteInt16(out_, v); }
  void I32(int32_t& v) { vmf::Serializer::WriteInt32(out_, v); }
  void I64(int64_t& v) { vmf::Serializer::WriteInt64(out_, v); }
  void Text(rt::String& v) { vmf::Serializer::WriteString(out_, v); }

 private:
  const vmf::Serializer::Out out_;
};

class StreamReader {
 public:
  static constexpr bool kReading = true;
  explicit StreamReader(vmf::Serializer::In in) : in_(std::move(in)) {}
  void I8(int8_t& v) { v = vmf::Serializer::ReadInt8(in_); }
  void I16(int16_t& v) { v = vmf::Serializer::ReadInt16(in_); }
  void I32(int32_t& v) { v = vmf::Serializer::ReadInt32(in_); }
  void I64(int64_t& v) { v = vmf::Serializer::ReadInt64(in_); }
  void Text(rt::String& v) { v = vmf::Serializer::ReadString(in_); }

  // Reads what the stream's own version would leave unread (a snapshot put back whole).
  bool everything = false;

 private:
  const vmf::Serializer::In in_;
};

}  // namespace game::save
