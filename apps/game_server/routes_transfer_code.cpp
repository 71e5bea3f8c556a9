// The transfer by code: an upload is kept under a new code of twelve letters and digits; the code
// then answers its data, a status (0 waiting, 1 taken), and the upload's time in seconds. Unknown
// codes answer an error reply, or -1 to the time question.
#include <chrono>
#include <random>
#include <string>

#include "apps/game_server/routes.h"

namespace game_server {

namespace {

// Below the service base, whatever its platform and version folders.
constexpr const char* kPath = "*/transfer_code";
constexpr const char* kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr int kCodeLength = 12;
constexpr size_t kMaxUpload = 4 * 1024 * 1024;

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string NewCode() {
  static std::random_device device;
  std::uniform_int_distribution<int> pick(0, 31);
  std::string code;
  for (int i = 0; i < kCodeLength; ++i) code.push_back(kAlphabet[pick(device)]);
  return code;
}

bool CodeOk(const std::string& code) {
  if (code.size() != static_cast<size_t>(kCodeLength)) return false;
  for (char c : code)
    if (std::string(kAlphabet).find(c) == std::string::npos) return false;
  return true;
}

Reply Issue(Services& s, Request& r) {
  r.logged.emplace_back("bytes", std::to_string(r.body.size()));
  if (r.body.empty() || r.body.size() > kMaxUpload) return ErrorReply(400, "Bad transfer data");
  std::string code;
  s.store.Transaction([&](Store& store) {
    do code = NewCode();
    while (!store.Query("SELECT 1 FROM transfer_codes WHERE code = ?", {code}).empty());
    store.Exec("INSERT INTO transfer_codes (code, data, issued, status) VALUES (?, ?, ?, 0)",
               {code, Blob(r.body.begin(), r.body.end()), NowSeconds()});
  });
  r.logged.emplace_back("code", code);
  return OkReply(code);
}

Reply Fetch(Services& s, Request& r, const std::string& code) {
  const auto rows = s.store.Query("SELECT data FROM transfer_codes WHERE code = ?", {code});
  if (rows.empty()) return ErrorReply(404, "No transfer for this code");
  const Blob& data = std::get<Blob>(rows[0][0]);
  return OkReply(std::string(data.begin(), data.end()));
}

Reply Status(Services& s, const std::string& code) {
  const auto rows = s.store.Query("SELECT status FROM transfer_codes WHERE code = ?", {code});
  if (rows.empty()) return ErrorReply(404, "No transfer for this code");
  return OkReply(std::to_string(std::get<int64_t>(rows[0][0])));
}

Reply Handle(Services& s, Request& r) {
  const std::string action = r.Field("act");
  r.logged.emplace_back("act", action);
  if (action == "issue") return Issue(s, r);
  const std::string code = r.Field("code");
  r.logged.emplace_back("code", code);
  if (action == "time") {
    if (!CodeOk(code)) return OkReply("-1");
    const auto rows = s.store.Query("SELECT issued FROM transfer_codes WHERE code = ?", {code});
    return OkReply(rows.empty() ? "-1" : std::to_string(std::get<int64_t>(rows[0][0])));
  }
  if (!CodeOk(code)) return ErrorReply(404, "No transfer for this code");
  if (action == "fetch") return Fetch(s, r, code);
  if (action == "done") {
    if (s.store.Exec("UPDATE transfer_codes SET status = 1 WHERE code = ?", {code}) == 0)
      return ErrorReply(404, "No transfer for this code");
    return OkReply("1");
  }
  if (action == "check" || action == "poll") return Status(s, code);
  return ErrorReply(400, "Unknown transfer action");
}

}  // namespace

void RegisterTransferCodeRoutes(RouteTable& table) {
  table.Add("GET", kPath, Handle);
  table.Add("POST", kPath, Handle);
}

}  // namespace game_server
