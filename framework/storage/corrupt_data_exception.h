// Stored data whose checksum does not match.
#pragma once

#include "runtime/exceptions.h"

namespace vmf {

class CorruptDataException : public rt::IOException {
 public:
  using IOException::IOException;
  CorruptDataException() : IOException(rt::String()) {}
  rt::String ClassName() const override { return "vmf.CorruptDataException"; }

 protected:
  rt::String DefaultMessage() const override { return rt::IOException().Message(); }
};

}  // namespace vmf
