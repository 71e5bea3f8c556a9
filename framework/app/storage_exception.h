// The failure that file storage raises when access to stored data is refused or fails. Extra holds
// a translated text for the player, joined to the detail with the dialog's line marker.
#pragma once

#include <cstdint>

#include "framework/media/library_exception.h"

namespace vmf {

class StorageException : public LibraryException {
 public:
  // Text keys of the player's text: for a refused access (code not 0) and a failed read or write.
  static constexpr const char* kRefusedKey = "storage.error.refused";
  static constexpr const char* kFailedKey = "storage.error.failed";

  StorageException(int32_t code, rt::String message, rt::String extra, std::exception_ptr inner = nullptr)
      : LibraryException(std::move(message), std::move(extra), std::move(inner)), code_(code) {}
  // Extra = the translated key for the code, the line marker and the detail.
  static StorageException Translated(int32_t code, const rt::String& detail, std::exception_ptr inner = nullptr);

  rt::String ClassName() const override { return "vmf.StorageException"; }
  int32_t get_Code() const { return code_; }
  // The cause's text when there is one, otherwise "ClassName: Message".
  rt::String ToString() const;

 private:
  int32_t code_;
};

}  // namespace vmf
