// Objects that write and read their own body through the serialiser.
#pragma once

#include "framework/base/input_stream_base.h"
#include "framework/base/stream_output.h"
#include "runtime/object.h"

namespace vmf {

class IStreamSerializable {
 public:
  virtual ~IStreamSerializable() = default;
  virtual void Write(const rt::Ref<StreamOutput>& out) = 0;
  virtual void Read(const rt::Ref<InputStreamBase>& in) = 0;
};

using StreamSerializable = IStreamSerializable;

}  // namespace vmf
