// Faults on demand. A rule is one line "PATTERN COUNT KIND [ARG]": PATTERN matches the request
// path ('*' any run of characters), COUNT is how many matching requests take the fault (0: all,
// for good), KIND one of the names below, ARG a number for the kinds that take one. Lines that are
// empty or start with '#' are skipped; a bad line is refused with its number.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace game_server {

enum class FaultKind {
  Hold,          // ARG ms (default 90000) before the normal reply; ends early at shutdown
  CloseBefore,   // headers, then the connection closes before any body byte
  CloseDuring,   // half the body, then the connection closes
  LongBody,      // announces more bytes than it sends
  Http500,
  Http404,
  Redirect,      // 302 to an address of another scheme
  WrongStatus,   // the status bytes are not "OK"
  BlobMinusOne,  // "OK" then a blob length of -1
  BlobPastEnd,   // "OK" then a blob length past the end
  RandomBytes,   // ARG random bytes (default 64)
  ErrorReply,    // an error reply with code ARG (default 503)
  Slow,          // the normal reply, one byte every ARG ms (default 20)
};

struct FaultRule {
  std::string pattern;
  int32_t count = 0;
  FaultKind kind = FaultKind::Http500;
  int64_t arg = -1;
};

class FaultTable {
 public:
  // Adds the rules of a text; on a bad line nothing is added and the error names it.
  bool Add(const std::string& text, std::string* error);
  void Clear();
  // The rule for this path, counted down; none when no rule matches.
  std::optional<FaultRule> Take(const std::string& path);

  static std::optional<FaultKind> KindNamed(const std::string& name);
  static const char* NameOf(FaultKind kind);
  static bool Matches(const std::string& pattern, const std::string& path);

 private:
  std::mutex lock_;
  std::vector<FaultRule> rules_;
};

}  // namespace game_server
