// An input stream over a byte array, or over a range of one.
#pragma once

#include "framework/base/input_stream_base.h"

namespace vmf {

class ByteArrayInput : public InputStreamBase {
  RT_CLASS("vmf.ByteArrayInput")
 public:
  explicit ByteArrayInput(const rt::ByteArray& bytes);
  ByteArrayInput(const rt::ByteArray& bytes, int32_t offset, int32_t length);

  // Bytes left before the end of the range.
  int32_t Available() override;
};

}  // namespace vmf
