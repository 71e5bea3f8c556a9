/*
 * Turns the script text into a Script in one pass over its lines, checking everything that can be
 * checked without playing it. A line opening with a setting word fills a field; otherwise it must
 * open with a tick number, and its verb is looked up in a table of argument shapes. Arguments are
 * checked here but stored as text, so whoever plays a command converts them again. The first error
 * throws, so a caller never gets a half-read script.
 */
#include "engine/host_headless/script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

[[noreturn]] void Fail(int line, const std::string& what) {
  throw std::invalid_argument("script line " + std::to_string(line) + ": " + what);
}

// The whole word must be used up: "12x" converts to 12 with used = 2 of 3 characters and is
// refused. A conversion that throws leaves used at 0, which matches only an empty word, hence the
// separate test for that.
int64_t Integer(const std::string& s, int line, int64_t lo, int64_t hi) {
  size_t used = 0;
  long long v = 0;
  try {
    v = std::stoll(s, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != s.size() || s.empty()) Fail(line, "not a whole number: \"" + s + "\"");
  if (v < lo || v > hi) Fail(line, "number out of range: " + s);
  return v;
}

// Numbers are played as float: anything a float cannot hold (too large, or too small to be told
// from zero) is refused here rather than failing when the line plays.
void Number(const std::string& s, int line) {
  // strtod skips leading blanks by itself, so they are refused before it runs.
  if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) Fail(line, "not a number: \"" + s + "\"");
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE could
  // make a plain 0 look like an underflow.
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || std::isnan(v)) Fail(line, "not a number: \"" + s + "\"");
  const double mag = std::fabs(v);
  // 1e39 fits a double but exceeds FLT_MAX, and 1e-40 lies below FLT_MIN. A written 0 passes,
  // while a tiny value that strtod rounded to 0 is caught by ERANGE.
  if (std::isinf(v) || mag > FLT_MAX || (v != 0 && mag < FLT_MIN) || (v == 0 && errno == ERANGE))
    Fail(line, "number out of range: " + s);
}

// Argument shapes: i whole number, n number, w word, t the rest of the line.
const std::map<std::string, std::string>& Shapes() {
  // Apart from "t", a shape has one letter per argument, so its length is also the argument count:
  // "inn" wants three.
  static const std::map<std::string, std::string> shapes{
      {"down", "inn"},  {"move", "inn"},  {"up", "inn"},       {"cancel", "i"}, {"wheel", "nnn"},
      {"button", "iw"}, {"key", "wi"},    {"char", "t"},       {"pause", ""},   {"resume", ""},
      {"focus", "w"},   {"resize", "ii"}, {"screenshot", "t"}, {"drawlog", "t"}, {"quit", ""},
  };
  return shapes;
}

}  // namespace

Script Script::Parse(const std::string& text) {
  Script s;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    // The cut comes before the line is split and applies to text arguments too: "5 char a#b" keeps
    // just "a".
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    const std::string& head = w[0];
    if (head == "screen") {
      if (w.size() != 3 && w.size() != 4) Fail(line, "screen takes a width, a height and an optional dpi");
      s.screenGiven = true;
      s.screenWidth = static_cast<int32_t>(Integer(w[1], line, 1, 16384));
      s.screenHeight = static_cast<int32_t>(Integer(w[2], line, 1, 16384));
      // Without a third number the dpi keeps its earlier value.
      if (w.size() == 4) s.dpi = static_cast<float>(Integer(w[3], line, 1, 10000));
      continue;
    }
    if (head == "logical") {
      if (w.size() != 3) Fail(line, "logical takes a width and a height");
      s.logicalWidth = static_cast<int32_t>(Integer(w[1], line, 1, 16384));
      s.logicalHeight = static_cast<int32_t>(Integer(w[2], line, 1, 16384));
      continue;
    }
    if (head == "answer") {
      if (w.size() != 2) Fail(line, "answer takes one result code");
      s.answers.push_back(static_cast<int32_t>(Integer(w[1], line, INT32_MIN, INT32_MAX)));
      continue;
    }
    if (head == "start") {
      if (w.size() != 2) Fail(line, "start takes milliseconds since 1970");
      s.startMillis = Integer(w[1], line, 0, INT64_MAX / 2);
      continue;
    }
    if (head == "pace") {
      if (w.size() != 2) Fail(line, "pace takes milliseconds a frame");
      s.paceMillis = static_cast<int32_t>(Integer(w[1], line, 0, 1000));
      continue;
    }
    if (head == "pointer") {
      if (w.size() != 2 || (w[1] != "mouse" && w[1] != "touch")) Fail(line, "pointer takes mouse or touch");
      s.touch = w[1] == "touch";
      continue;
    }
    ScriptCommand c;
    c.line = line;
    // A misspelt setting word also ends up here and is reported as not being a whole number.
    c.tick = static_cast<int32_t>(Integer(head, line, 1, INT32_MAX));
    if (w.size() < 2) Fail(line, "a frame number needs a command");
    c.verb = w[1];
    auto shape = Shapes().find(c.verb);
    if (shape == Shapes().end()) Fail(line, "unknown command \"" + c.verb + "\"");
    std::vector<std::string> args(w.begin() + 2, w.end());
    const std::string& want = shape->second;
    if (want == "t") {
      // The rest of the line after the verb, as written.
      size_t at = raw.find(c.verb) + c.verb.size();
      // The tick before the verb has passed as a whole number and holds no letters, so the first
      // match is the verb itself. Taking the text from raw keeps inner spacing that the split into
      // words would lose.
      std::string rest = raw.substr(at);
      rest.erase(0, rest.find_first_not_of(" \t"));
      // The \r covers files with Windows line ends. When nothing but blanks is left, the search
      // gives npos, npos + 1 wraps to 0 and the whole string is erased.
      rest.erase(rest.find_last_not_of(" \t\r") + 1);
      if (rest.empty()) Fail(line, c.verb + " needs text");
      c.args = {rest};
      s.commands.push_back(c);
      continue;
    }
    // "3 down 0 10 20 px" drops the last word and is left with the three arguments its shape
    // wants. After other verbs "px" stays an ordinary argument.
    if (!args.empty() && args.back() == "px" && (want == "inn" || want == "nnn")) {
      c.devicePixels = true;
      args.pop_back();
    }
    // Must come before the loop, which indexes args by positions in the shape.
    if (args.size() != want.size()) Fail(line, c.verb + " takes " + std::to_string(want.size()) + " arguments");
    for (size_t i = 0; i < want.size(); ++i) {
      // The value is dropped, as the call is made for its range check. Zero is a valid finger or
      // key code but not a valid size.
      if (want[i] == 'i') Integer(args[i], line, c.verb == "resize" ? 1 : 0, 16384);
      if (want[i] == 'n') Number(args[i], line);
    }
    // Narrows the 0 to 16384 that the shape check allowed. The tests from here on also cover the
    // words, which the loop leaves unchecked.
    if (c.verb == "button") Integer(args[0], line, 1, 2);
    if (c.verb == "button" && args[1] != "down" && args[1] != "up") Fail(line, "button takes down or up");
    if (c.verb == "key" && args[0] != "down" && args[0] != "up" && args[0] != "press")
      Fail(line, "key takes down, up or press");
    if (c.verb == "focus" && args[0] != "lost" && args[0] != "gained") Fail(line, "focus takes lost or gained");
    c.args = args;
    s.commands.push_back(c);
  }
  // The setting holds for the whole script wherever it stands, so this waits for the end.
  if (!s.touch)
    for (const auto& c : s.commands) {
      if (c.verb == "cancel") Fail(c.line, "cancel needs \"pointer touch\": a mouse button is not cancelled");
      // stoll cannot throw here, since the shape check has already accepted this argument as a
      // whole number.
      if ((c.verb == "down" || c.verb == "move" || c.verb == "up") && std::stoll(c.args[0]) != 0)
        Fail(c.line, "the mouse is pointer 0; other fingers need \"pointer touch\"");
    }
  return s;
}

int32_t Script::LastTick() const {
  int32_t last = 0;
  // Commands are in file order, not sorted by tick, so all are scanned: ticks 30 then 5 give 30.
  for (const auto& c : commands) last = std::max(last, c.tick);
  return last;
}

}  // namespace engine
