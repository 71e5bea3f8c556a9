// The transfer by code behind the id family: a text upload is kept under a new code of twelve
// letters and digits; the code then answers its data (blob), is marked taken after a download
// (int, answering 1), answers its status (intb and intc: 0 waiting, 1 taken) and the upload's time
// in seconds (long).
#include <chrono>
#include <random>
#include <string>

#include "apps/game_server/routes.h"

namespace game_server {

namespace np = vmf::net_protocol;

namespace {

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

}  // namespace

std::optional<Reply> AnswerTransferCode(Services& s, Request& r, const std::string& act, const std::string& id) {
  if (act == np::kActText) return Issue(s, r);
  if (!CodeOk(id)) return std::nullopt;
  const auto rows = s.store.Query("SELECT data, issued, status FROM transfer_codes WHERE code = ?", {id});
  if (rows.empty()) return std::nullopt;
  if (act == np::kActBlob) {
    const Blob& data = std::get<Blob>(rows[0][0]);
    return OkReply(std::string(data.begin(), data.end()));
  }
  if (act == np::kActInt) {
    s.store.Exec("UPDATE transfer_codes SET status = 1 WHERE code = ?", {id});
    return OkReply("1");
  }
  if (act == np::kActIntB || act == np::kActIntC) return OkReply(std::to_string(std::get<int64_t>(rows[0][2])));
  if (act == np::kActLong) return OkReply(std::to_string(std::get<int64_t>(rows[0][1])));
  return std::nullopt;
}

}  // namespace game_server
