/*
 * Builds the storage failure together with its translated player text, and describes it through
 * its cause when it wraps one.
 */
#include "framework/app/storage_exception.h"

#include "framework/app/message_dialog_texts.h"
#include "framework/text/language.h"

namespace vmf {

StorageException StorageException::Translated(int32_t code, const rt::String& detail, std::exception_ptr inner) {
  StorageException e(code, detail, rt::String::Empty(), std::move(inner));
  e.Extra = Language::TranslateFormat(code != 0 ? kRefusedKey : kFailedKey, rt::String::Empty()) +
            dialog_texts::kLineMarker + detail;
  return e;
}

rt::String StorageException::ToString() const {
  // With a cause present, this exception's own class name and message are left out of the text.
  if (Inner()) return rt::DescribeException(Inner());
  return rt::Exception::ToString();
}

}  // namespace vmf
