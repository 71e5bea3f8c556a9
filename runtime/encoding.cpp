/*
 * Converts between byte arrays and UTF-16 text for a fixed set of charsets. Get matches a name
 * against the aliases in Table and hands back one of the shared encoding objects; GetString and
 * GetBytes check their arguments, then pass the raw data to that object's virtual Decode or
 * Encode. UTF-8, UTF-16 and the single-byte charsets are converted without state, while the
 * Japanese charsets go through iconv descriptors that are kept between calls and guarded by a
 * mutex.
 */
#include "runtime/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

#include "runtime/char.h"
#include "runtime/exceptions.h"

namespace rt {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

class Utf8Encoding : public Encoding {
 public:
  String WebName() const override { return "utf-8"; }
  String Decode(const uint8_t* bytes, int32_t count) const override {
    return String(Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count))));
  }
  std::vector<uint8_t> Encode(std::u16string_view units) const override {
    std::string s = Utf16ToUtf8(units);
    return std::vector<uint8_t>(s.begin(), s.end());
  }
};

// Works on 16-bit units in either byte order and keeps surrogates only in pairs: a lone one
// becomes U+FFFD in both directions, so neither side passes on ill-formed UTF-16. No byte-order
// mark is removed or added.
class Utf16Encoding : public Encoding {
 public:
  explicit Utf16Encoding(bool bigEndian) : big_(bigEndian) {}
  String WebName() const override { return big_ ? "utf-16BE" : "utf-16"; }
  String Decode(const uint8_t* bytes, int32_t count) const override {
    std::u16string raw;
    // Stops before an odd last byte, which is reported after the loop as one U+FFFD. The bytes 30
    // 42 give U+3042 in big-endian order and U+4230 in little-endian order.
    for (int32_t i = 0; i + 1 < count; i += 2)
      raw += big_ ? static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1])
                  : static_cast<char16_t>(bytes[i + 1] << 8 | bytes[i]);
    std::u16string out;
    for (size_t i = 0; i < raw.size(); i++) {
      char16_t c = raw[i];
      if (IsHighSurrogate(c) && i + 1 < raw.size() && IsLowSurrogate(raw[i + 1])) {
        out += c;
        out += raw[++i];
      } else {
        out += (IsHighSurrogate(c) || IsLowSurrogate(c)) ? kReplacement : c;
      }
    }
    if (count % 2) out += kReplacement;
    return String(std::move(out));
  }
  std::vector<uint8_t> Encode(std::u16string_view units) const override {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < units.size(); i++) {
      char16_t c = units[i];
      bool paired = IsHighSurrogate(c) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]);
      auto put = [&](char16_t u) {
        out.push_back(static_cast<uint8_t>(big_ ? u >> 8 : u & 0xFF));
        out.push_back(static_cast<uint8_t>(big_ ? u & 0xFF : u >> 8));
      };
      if (paired) {
        put(c);
        put(units[++i]);
      } else {
        put((IsHighSurrogate(c) || IsLowSurrogate(c)) ? kReplacement : c);
      }
    }
    return out;
  }

 private:
  bool big_;
};

// Single-byte charsets whose codes are the first `limit` code points.
class LowRangeEncoding : public Encoding {
 public:
  LowRangeEncoding(const char* name, char16_t limit) : name_(name), limit_(limit) {}
  String WebName() const override { return name_; }
  String Decode(const uint8_t* bytes, int32_t count) const override {
    std::u16string out(static_cast<size_t>(count), u'\0');
    // With limit 0x80 the byte 0xE9 becomes U+FFFD; with limit 0x100 every byte passes, since a
    // byte cannot reach it.
    for (int32_t i = 0; i < count; i++) out[i] = bytes[i] < limit_ ? bytes[i] : kReplacement;
    return String(std::move(out));
  }
  std::vector<uint8_t> Encode(std::u16string_view units) const override {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < units.size(); i++) {
      char16_t c = units[i];
      // Skips the low half so that a surrogate pair yields one '?' rather than two; c still holds
      // the high half, which lies above either limit.
      if (IsHighSurrogate(c) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) i++;
      out.push_back(c < limit_ ? static_cast<uint8_t>(c) : '?');
    }
    return out;
  }

 private:
  const char* name_;
  char16_t limit_;
};

// Multi-byte charsets through the C library's converters.
class IconvEncoding : public Encoding {
 public:
  IconvEncoding(const char* webName, const char* iconvName) : web_(webName), name_(iconvName) {}
  String WebName() const override { return web_; }

  String Decode(const uint8_t* bytes, int32_t count) const override {
    // The descriptor carries conversion state, so the lock covers its opening and the whole
    // conversion; two threads sharing it would mix their shift states.
    std::lock_guard<std::mutex> lock(mu_);
    iconv_t cd = Open(decoder_, "UTF-16LE", name_);
    // Clears any shift state left by the previous call, because the descriptor is reused.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::u16string out;
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
    size_t inLeft = static_cast<size_t>(count);
    char buf[256];
    while (inLeft > 0) {
      char* op = buf;
      size_t opLeft = sizeof buf;
      size_t r = iconv(cd, &in, &inLeft, &op, &opLeft);
      // Output made before a stop is kept first, so the replacement lands in the right place.
      // E2BIG only means that buf is full, and the loop goes on with the bytes still left.
      AppendUnits(out, buf, op);
      if (r == static_cast<size_t>(-1) && errno != E2BIG) {
        // An invalid or cut-short sequence: one replacement, then go on after its first byte.
        out += kReplacement;
        in++;
        inLeft--;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
      }
    }
    char* op = buf;
    size_t opLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &op, &opLeft);
    AppendUnits(out, buf, op);
    return String(std::move(out));
  }

  std::vector<uint8_t> Encode(std::u16string_view units) const override {
    std::lock_guard<std::mutex> lock(mu_);
    iconv_t cd = Open(encoder_, name_, "UTF-16LE");
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::vector<uint8_t> out;
    char buf[256];
    for (size_t i = 0; i < units.size(); i++) {
      // Feeds one code point at a time, so that a failed conversion concerns a single character.
      size_t n = IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]) ? 2 : 1;
      char in[4];
      for (size_t k = 0; k < n; k++) {
        in[2 * k] = static_cast<char>(units[i + k] & 0xFF);
        in[2 * k + 1] = static_cast<char>(units[i + k] >> 8);
      }
      char* ip = in;
      size_t inLeft = 2 * n;
      char* op = buf;
      size_t opLeft = sizeof buf;
      if (iconv(cd, &ip, &inLeft, &op, &opLeft) == static_cast<size_t>(-1)) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        op = buf;
        opLeft = sizeof buf;
        char q[2] = {'?', 0};
        char* qp = q;
        size_t qLeft = 2;
        iconv(cd, &qp, &qLeft, &op, &opLeft);
      }
      out.insert(out.end(), buf, op);
      i += n - 1;
    }
    char* op = buf;
    size_t opLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &op, &opLeft);  // back to the initial shift state
    out.insert(out.end(), buf, op);
    return out;
  }

 private:
  // Joins bytes low first; the casts to unsigned char keep a byte such as 0x82 from being
  // sign-extended and setting the high bits of the unit.
  static void AppendUnits(std::u16string& out, const char* from, const char* to) {
    for (const char* p = from; p + 1 < to; p += 2)
      out += static_cast<char16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
  }
  // Opens a descriptor on first use and stores it in the caller's slot. On failure the slot keeps
  // the value -1, so the next call tries again; the caller must hold mu_.
  static iconv_t Open(iconv_t& slot, const char* to, const char* from) {
    if (slot == reinterpret_cast<iconv_t>(-1)) {
      slot = iconv_open(to, from);
      if (slot == reinterpret_cast<iconv_t>(-1))
        throw NotSupportedException(String("No converter for ") + String(from) + " to " + String(to) + ".");
    }
    return slot;
  }

  const char* web_;
  const char* name_;
  mutable std::mutex mu_;
  mutable iconv_t decoder_ = reinterpret_cast<iconv_t>(-1);
  mutable iconv_t encoder_ = reinterpret_cast<iconv_t>(-1);
};

struct Named {
  const char* names;  // '|'-separated, lower case
  const Encoding* encoding;
};

// Function-local statics are built once, on the first call. The entries point at these objects,
// which is why Get can return references that outlive the call. UTF-8 must stay first, because
// Utf8 reads entry 0.
const std::vector<Named>& Table() {
  static const Utf8Encoding utf8;
  static const Utf16Encoding utf16(false), utf16be(true);
  static const LowRangeEncoding ascii("us-ascii", 0x80), latin1("iso-8859-1", 0x100);
  static const IconvEncoding sjis("shift_jis", "CP932"), jis("iso-2022-jp", "ISO-2022-JP");
  static const std::vector<Named> table = {
      {"utf-8|utf8", &utf8},
      {"utf-16|utf-16le|unicode|ucs-2", &utf16},
      {"utf-16be|unicodefffe", &utf16be},
      {"us-ascii|ascii|us|iso646-us|ansi_x3.4-1968", &ascii},
      {"iso-8859-1|latin1|iso_8859-1|l1", &latin1},
      {"shift_jis|shift-jis|sjis|ms_kanji|csshiftjis|cp932|windows-31j|x-sjis", &sjis},
      {"iso-2022-jp|csiso2022jp", &jis},
  };
  return table;
}

}  // namespace

const Encoding& Encoding::Utf8() { return *Table()[0].encoding; }

const Encoding& Encoding::Get(const String& name) {
  if (name.IsNull()) ThrowArgumentNull("name");
  std::string key = name.ToLowerInvariant().ToUtf8();
  for (const Named& n : Table()) {
    std::string_view names(n.names);
    size_t start = 0;
    // Compares whole aliases between bars: "L1" is lowered to "l1" and found as the last part of
    // its list. After the last part start becomes size + 1, which ends the loop. An empty name
    // matches nothing, as no list has an empty part.
    while (start <= names.size()) {
      size_t bar = names.find('|', start);
      if (bar == std::string_view::npos) bar = names.size();
      if (names.substr(start, bar - start) == key) return *n.encoding;
      start = bar + 1;
    }
  }
  throw ArgumentException("'" + name + "' is not a supported encoding name.");
}

String Encoding::GetString(const ByteArray& bytes) const {
  if (bytes.IsNull()) ThrowArgumentNull("bytes");
  return Decode(bytes.Data(), bytes.Length());
}

String Encoding::GetString(const ByteArray& bytes, int32_t offset, int32_t count) const {
  if (bytes.IsNull()) ThrowArgumentNull("bytes");
  // Must come before the pointer is moved by offset.
  bytes.CheckRange(offset, count);
  return Decode(bytes.Data() + offset, count);
}

ByteArray Encoding::GetBytes(const String& text) const {
  if (text.IsNull()) ThrowArgumentNull("s");
  return ByteArray::FromVector(Encode(text.View()));
}

}  // namespace rt
