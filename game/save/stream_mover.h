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
#include "runtime/throw.h"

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

// Values are gathered in a block and handed to the output a block at a time (a save is tens of
// thousands of small values), in the byte order and with the bytes the serializer's writes give.
// The owner calls Flush when the walk ends, also when it fails part way (WriteWalk does both).
class StreamWriter {
 public:
  static constexpr bool kReading = false;
  explicit StreamWriter(vmf::Serializer::Out out) : out_(std::move(out)) {}
  inline __attribute__((always_inline)) void I8(int8_t& v) { Put<1>(static_cast<uint8_t>(v)); }
  inline __attribute__((always_inline)) void I16(int16_t& v) { Put<2>(static_cast<uint16_t>(v)); }
  inline __attribute__((always_inline)) void I32(int32_t& v) { Put<4>(static_cast<uint32_t>(v)); }
  inline __attribute__((always_inline)) void I64(int64_t& v) { Put<8>(static_cast<uint64_t>(v)); }
  // Cells 0..last of three rows, each cell a[c], b[c], d[c]; when all three hold them (the walk
  // fails at no cell) they go straight into the block, with the bytes the calls one by one give.
  void Cells(const rt::Array<int8_t>& a, const rt::Array<int8_t>& b, const rt::Array<int16_t>& d, int32_t last) {
    if (last < 0) return;
    if (!out_ || a.IsNull() || b.IsNull() || d.IsNull() || last >= a.Length() || last >= b.Length() ||
        last >= d.Length()) {
      for (int32_t c = 0; c <= last; ++c) {
        I8(a[c]);
        I8(b[c]);
        I16(d[c]);
      }
      return;
    }
    const int32_t n = last + 1;
    const int8_t* pa = a.Data();
    const int8_t* pb = b.Data();
    const int16_t* pd = d.Data();
    for (int32_t c = 0; c < n;) {
      if (used_ > kBlock - 4) Flush();
      const int32_t room = (kBlock - used_) / 4;
      const int32_t end = c + (room < n - c ? room : n - c);
      uint8_t* at = bytes_ + used_;
      for (; c < end; ++c) {
        const uint16_t v = static_cast<uint16_t>(pd[c]);
        at[0] = static_cast<uint8_t>(pa[c]);
        at[1] = static_cast<uint8_t>(pb[c]);
        at[2] = static_cast<uint8_t>(v >> 8);
        at[3] = static_cast<uint8_t>(v);
        at += 4;
      }
      used_ = static_cast<int32_t>(at - bytes_);
    }
  }
  // The serializer's own text write, after what is gathered.
  void Text(rt::String& v) {
    Flush();
    vmf::Serializer::WriteString(out_, v);
  }
  void Flush() {
    if (used_ == 0) return;
    const int32_t n = used_;
    used_ = 0;
    out_->Write(block_, 0, n);
  }

 private:
  static constexpr int32_t kBlock = 4096;
  // High byte first.
  template <int32_t N>
  inline __attribute__((always_inline)) void Put(uint64_t v) {
    if (!out_) rt::ThrowNullReference();
    if (used_ > kBlock - N) Flush();
    uint8_t* at = bytes_ + used_;
    for (int32_t i = N - 1; i >= 0; --i) *at++ = static_cast<uint8_t>(v >> (8 * i));
    used_ += N;
  }

  const vmf::Serializer::Out out_;
  const rt::ByteArray block_ = rt::ByteArray(kBlock);
  uint8_t* const bytes_ = block_.Data();
  int32_t used_ = 0;
};

// Runs walk(writer) over a writer into out and hands over what it gathered, also when the walk
// fails part way (the bytes before the failure reach the output, as with a write per value).
template <class Walk>
void WriteWalk(const vmf::Serializer::Out& out, Walk&& walk) {
  StreamWriter w(out);
  try {
    walk(w);
  } catch (...) {
    w.Flush();
    throw;
  }
  w.Flush();
}

class StreamReader {
 public:
  static constexpr bool kReading = true;
  explicit StreamReader(vmf::Serializer::In in) : in_(std::move(in)) {}
  void I8(int8_t& v) { v = static_cast<int8_t>(Big<1>()); }
  void I16(int16_t& v) { v = static_cast<int16_t>(Big<2>()); }
  void I32(int32_t& v) { v = static_cast<int32_t>(Big<4>()); }
  void I64(int64_t& v) { v = static_cast<int64_t>(Big<8>()); }
  void Text(rt::String& v) { v = vmf::Serializer::ReadString(in_); }
  void Cells(const rt::Array<int8_t>& a, const rt::Array<int8_t>& b, const rt::Array<int16_t>& d, int32_t last) {
    for (int32_t c = 0; c <= last; ++c) {
      I8(a[c]);
      I8(b[c]);
      I16(d[c]);
    }
  }

  // Reads what the stream's own version would leave unread (a snapshot put back whole).
  bool everything = false;

 private:
  // The serializer's big-endian read of n bytes, into one buffer kept for the walk: nothing is
  // read ahead, so the input stands after the value as it would.
  template <int32_t N>
  uint64_t Big() {
    if (!in_) rt::ThrowNullReference();
    vmf::Serializer::ReadExactlyInto(in_, scratch_, N);
    uint64_t v = 0;
    for (int32_t i = 0; i < N; ++i) v = (v << 8) | bytes_[i];
    return v;
  }

  const vmf::Serializer::In in_;
  const rt::ByteArray scratch_ = rt::ByteArray(8);
  const uint8_t* const bytes_ = scratch_.Data();
};

}  // namespace game::save
