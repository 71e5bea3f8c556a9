// A framework failure that carries, beside its message and cause, one extra text for the player
// (the game shows Extra when such a failure reaches it).
#pragma once

#include "runtime/exceptions.h"

namespace vmf {

class LibraryException : public rt::Exception {
 public:
  LibraryException(rt::String message, rt::String extra, std::exception_ptr inner = nullptr)
      : rt::Exception(std::move(message), std::move(inner)), Extra(std::move(extra)) {}
  // The default message and no cause.
  explicit LibraryException(rt::String extra) : rt::Exception(rt::String()), Extra(std::move(extra)) {}
  rt::String ClassName() const override { return "vmf.LibraryException"; }

  rt::String Extra;
};

}  // namespace vmf
