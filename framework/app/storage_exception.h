// Stand-in until the log's own storage failure lands: the code, the translated user text (Extra)
// and the inner failure, with the names and constructors the file storage raises it with.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "framework/text/language.h"
#include "runtime/exceptions.h"

namespace vmf {

class StorageException : public rt::Exception {
 public:
  StorageException(int32_t code, rt::String message, rt::String extra, std::exception_ptr inner = nullptr)
      : rt::Exception(std::move(message), std::move(inner)), Extra(std::move(extra)), code_(code) {}
  // Extra = the player's text for the code, a separator and the detail.
  static StorageException Translated(int32_t code, const rt::String& detail, std::exception_ptr inner = nullptr) {
    const rt::String key = code != 0 ? "storage.error.refused" : "storage.error.failed";
    return StorageException(code, detail, Language::TranslateFormat(key, rt::String::Empty()) + "\n" + detail,
                            std::move(inner));
  }
  rt::String ClassName() const override { return "vmf.StorageException"; }
  int32_t get_Code() const { return code_; }

  rt::String Extra;

 private:
  int32_t code_;
};

}  // namespace vmf
