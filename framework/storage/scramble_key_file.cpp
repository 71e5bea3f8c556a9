/*
 * Turns hexadecimal text into key bytes. ReadSaveKey builds the path under the data folder, Read
 * loads that file whole, and Parse does the decoding. A missing file ends in Read as null, whereas
 * text that is present but malformed raises from Parse.
 */
#include "framework/storage/scramble_key_file.h"

#include <sstream>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "runtime/throw.h"

namespace vmf {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

rt::ByteArray ScrambleKeyFile::Parse(const std::string& text) {
  std::vector<uint8_t> bytes;
  std::istringstream lines(text);
  std::string line;
  // Holds the first digit of an unfinished pair, or -1 between pairs. It outlives blanks and line
  // ends, so "4" ending one line and "f" starting the next still give 4 * 16 + 15 = 79.
  int pending = -1;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] == '#') continue;
    for (char c : line) {
      if (c == ' ' || c == '\t' || c == '\r') continue;
      const int d = HexDigit(c);
      if (d < 0) rt::ThrowFormat("A scramble key holds hexadecimal byte pairs only.");
      if (pending < 0) {
        pending = d;
      } else {
        bytes.push_back(static_cast<uint8_t>(pending * 16 + d));
        pending = -1;
      }
    }
  }
  if (pending >= 0 || bytes.empty()) rt::ThrowFormat("A scramble key needs whole byte pairs.");
  return rt::ByteArray::FromVector(bytes);
}

rt::ByteArray ScrambleKeyFile::Read(const std::string& path) {
  const rt::ByteArray raw = engine::Files::ReadAllBytes(path);
  if (raw.IsNull()) return nullptr;
  return Parse(std::string(raw.begin(), raw.end()));
}

rt::ByteArray ScrambleKeyFile::ReadSaveKey() {
  return Read(engine::Application::DataPath().ToUtf8() + "/" + kSaveKeyFile);
}

}  // namespace vmf
