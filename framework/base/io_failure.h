// The stream layer's failure: raised when data ends inside a read of a fixed size.
#pragma once

#include "runtime/exceptions.h"

namespace vmf {

class IOFailure : public rt::IOException {
 public:
  explicit IOFailure(rt::String message) : rt::IOException(std::move(message)) {}
  rt::String ClassName() const override { return "vmf.IOFailure"; }
};

}  // namespace vmf
