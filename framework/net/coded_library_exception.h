// A library failure that carries a numeric code; its extra text for the player names the code's
// category (the connection codes, or any other), the code and the message.
#pragma once

#include <cstdint>
#include <string>

#include "framework/media/library_exception.h"
#include "framework/text/language.h"

namespace vmf {

class CodedLibraryException : public LibraryException {
 public:
  static constexpr const char* kConnectionCategory = "通信エラー";
  static constexpr const char* kOtherCategory = "エラー";
  static constexpr const char* kCodeBefore = " (";
  static constexpr const char* kCodeAfter = ") ";

  CodedLibraryException(int32_t code, rt::String message, std::exception_ptr inner = nullptr)
      : LibraryException(message, rt::String::Empty(), std::move(inner)), code_(code) {
    Extra = Language::TranslateFormat(IsConnectionCode(code) ? kConnectionCategory : kOtherCategory,
                                      rt::String::Empty()) +
            kCodeBefore + rt::String::FromUtf8(std::to_string(code)) + kCodeAfter + message;
  }
  rt::String ClassName() const override { return "vmf.CodedLibraryException"; }

  int32_t get_Code() const { return code_; }
  void set_Code(int32_t code) { code_ = code; }
  // The inner failure's text when there is one.
  rt::String Text() const {
    if (Inner()) return rt::DescribeException(Inner());
    return ToString();
  }
  static bool IsConnectionCode(int32_t code) {
    for (int32_t c : {107, 180, 190, 200, 210, 220, 230})
      if (c == code) return true;
    return false;
  }

 private:
  int32_t code_;
};

}  // namespace vmf
