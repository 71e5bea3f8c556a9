// The online layer's failure.
#pragma once

#include "runtime/exceptions.h"

namespace vmf {

class ServiceException : public rt::Exception {
 public:
  ServiceException() : rt::Exception(rt::String()) {}
  rt::String ClassName() const override { return "vmf.ServiceException"; }
};

}  // namespace vmf
