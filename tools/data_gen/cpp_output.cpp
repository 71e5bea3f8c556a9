/*
 * Helpers for the generators: one turns text into a C++ literal, the other writes the finished
 * source and reports a failed write as a DataError that starts with the path.
 */
#include "tools/data_gen/cpp_output.h"

#include <cstdio>

#include "engine/core/files.h"
#include "runtime/exceptions.h"
#include "tools/tsv/tsv.h"

namespace datagen {

std::string CppString(const std::string& text) {
  std::string out = "\"";
  // Unsigned, because as negative chars the UTF-8 bytes from 0x80 up would pass the test for
  // controls below.
  for (unsigned char ch : text) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch < 0x20) {
      char buf[8];
      // An octal escape ends after three digits, so a digit that follows stays text: a newline and
      // then 1 become \0121.
      std::snprintf(buf, sizeof buf, "\\%03o", ch);
      out += buf;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out + "\"";
}

void WriteFile(const std::string& path, const std::string& text) {
  try {
    engine::Files::WriteAllBytes(path, rt::ByteArray::FromRange(text.begin(), text.end()));
  } catch (const rt::Exception& e) {
    throw vmf_tools::DataError(path + ": cannot be written: " + e.Message().ToUtf8());
  }
}

}  // namespace datagen
