// The library's failure with a fixed code, which screens append to the message they show.
#pragma once

#include <cstdint>

#include "runtime/exceptions.h"

namespace vmf {

class CodedFailure : public rt::Exception {
 public:
  CodedFailure() = default;
  rt::String ClassName() const override { return "vmf.CodedFailure"; }
  int32_t Code() const { return -1; }
};

}  // namespace vmf
