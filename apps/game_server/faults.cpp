#include "apps/game_server/faults.h"

#include <sstream>

#include "apps/game_server/text_parse.h"

namespace game_server {

namespace {

struct Named {
  const char* name;
  FaultKind kind;
};
constexpr Named kNames[] = {
    {"hold", FaultKind::Hold},
    {"close-before", FaultKind::CloseBefore},
    {"close-during", FaultKind::CloseDuring},
    {"long-body", FaultKind::LongBody},
    {"http-500", FaultKind::Http500},
    {"http-404", FaultKind::Http404},
    {"redirect", FaultKind::Redirect},
    {"wrong-status", FaultKind::WrongStatus},
    {"blob-minus-one", FaultKind::BlobMinusOne},
    {"blob-past-end", FaultKind::BlobPastEnd},
    {"random-bytes", FaultKind::RandomBytes},
    {"error-reply", FaultKind::ErrorReply},
    {"slow", FaultKind::Slow},
};

}  // namespace

std::optional<FaultKind> FaultTable::KindNamed(const std::string& name) {
  for (const auto& n : kNames)
    if (name == n.name) return n.kind;
  return std::nullopt;
}

const char* FaultTable::NameOf(FaultKind kind) {
  for (const auto& n : kNames)
    if (n.kind == kind) return n.name;
  return "?";
}

bool FaultTable::Matches(const std::string& pattern, const std::string& path) {
  // Iterative glob with one back-track point: linear enough for short patterns and paths.
  size_t p = 0, s = 0, star = std::string::npos, mark = 0;
  while (s < path.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = s;
    } else if (p < pattern.size() && pattern[p] == path[s]) {
      ++p;
      ++s;
    } else if (star != std::string::npos) {
      p = star + 1;
      s = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool FaultTable::Add(const std::string& text, std::string* error) {
  std::vector<FaultRule> parsed;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string pattern, count, kind, arg, extra;
    words >> pattern >> count >> kind >> arg >> extra;
    FaultRule rule;
    int64_t n = 0;
    const auto k = KindNamed(kind);
    if (pattern.empty() || pattern[0] != '/' || !ParseInt(count, &n) || !k || !extra.empty() ||
        (!arg.empty() && !ParseInt(arg, &rule.arg))) {
      if (error) *error = "bad fault rule on line " + std::to_string(number) + ": " + line;
      return false;
    }
    rule.pattern = pattern;
    rule.count = static_cast<int32_t>(n);
    rule.kind = *k;
    parsed.push_back(rule);
  }
  std::lock_guard<std::mutex> hold(lock_);
  rules_.insert(rules_.end(), parsed.begin(), parsed.end());
  return true;
}

void FaultTable::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  rules_.clear();
}

std::optional<FaultRule> FaultTable::Take(const std::string& path) {
  std::lock_guard<std::mutex> hold(lock_);
  for (auto it = rules_.begin(); it != rules_.end(); ++it) {
    if (!Matches(it->pattern, path)) continue;
    FaultRule rule = *it;
    if (it->count > 0 && --it->count == 0) rules_.erase(it);
    return rule;
  }
  return std::nullopt;
}

}  // namespace game_server
