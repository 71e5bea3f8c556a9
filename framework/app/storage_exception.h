// Stand-in until the log's own storage failure lands: the code, the translated user text (Extra)
// and the inner failure, with the names and constructors the file storage raises it with.
#pragma once

#include <cstdint>
#include <exception>

#include "framework/text/language.h"
#include "runtime/exceptions.h"

namespace vmf {

class StorageException : public rt::Exception {
 public:
  StorageException(int32_t code, const rt::String& message, const rt::String& extra, std::exception_ptr inner)
      : rt::Exception(message, inner), Extra(extra), code_(code) {}
  // The translated form: Extra = the user text for the code, the separator, then the detail.
  StorageException(int32_t code, const rt::String& detail, std::exception_ptr inner)
      : rt::Exception(detail, inner), code_(code) {
    Extra = rt::String(code != 0 ? "storage.error.coded" : "storage.error.access") + ": " + detail;
  }
  rt::String ClassName() const override { return "vmf.StorageException"; }
  int32_t get_Code() const { return code_; }

  rt::String Extra;

 private:
  int32_t code_;
};

}  // namespace vmf
