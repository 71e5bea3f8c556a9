/*
 * Turns bytes into padded Base-64 text and back. Encoding packs three bytes into four characters
 * and treats a tail of one or two bytes separately. Decoding happens in TryFromBase64, which
 * signals bad text by its result; FromBase64 wraps it and throws instead.
 */
#include "runtime/base64.h"

#include "runtime/char.h"
#include "runtime/exceptions.h"
#include "runtime/throw.h"

namespace rt {

static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

String ToBase64(const uint8_t* d, int32_t n) {
  std::u16string out;
  out.reserve(static_cast<size_t>((n + 2) / 3 * 4));
  int32_t i = 0;
  for (; i + 2 < n; i += 3) {
    uint32_t v = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (n - i == 1) {
    // A lone byte fills one character and the top two bits of the next, so 0xFF becomes "/w==".
    uint32_t v = d[i] << 16;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += u"==";
  } else if (n - i == 2) {
    uint32_t v = (d[i] << 16) | (d[i + 1] << 8);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += u'=';
  }
  return String(std::move(out));
}

String ToBase64(const Array<uint8_t>& bytes) {
  if (bytes.IsNull()) ThrowArgumentNull("inArray");
  return ToBase64(bytes.Data(), bytes.Length());
}

bool TryFromBase64(const String& text, Array<uint8_t>& out) {
  if (text.IsNull()) return false;
  std::vector<int> vals;
  int pad = 0;
  for (char16_t c : text.View()) {
    if (IsWhiteSpace(c)) continue;
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else if (c == '=') { ++pad; continue; }
    else return false;
    if (pad) return false;  // data after padding
    vals.push_back(v);
  }
  // Values and padding together must fill groups of four: 2 values with 2 pads pass, as do 3 with
  // 1. Empty or all-white-space text also passes and gives an empty, non-null array.
  if ((vals.size() + pad) % 4 != 0 || pad > 2) return false;
  if (vals.size() % 4 == 1) return false;
  std::vector<uint8_t> bytes;
  bytes.reserve(vals.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (int v : vals) {
    // Bits already written out simply shift off the top, and the cast to uint8_t keeps the low
    // eight. Bits left at the end, 4 after two values or 2 after three, are dropped.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<uint8_t>(acc >> bits));
    }
  }
  out = Array<uint8_t>::FromVector(bytes);
  return true;
}

Array<uint8_t> FromBase64(const String& text) {
  if (text.IsNull()) ThrowArgumentNull("s");
  Array<uint8_t> out;
  if (!TryFromBase64(text, out))
    throw FormatException(String("The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding characters, or an illegal character among the padding characters."));
  return out;
}

}  // namespace rt
