// The login: one user per install. A request without a login id, or with one the server does not
// know, makes a new user with a new random id; a known id logs that user in again. The reply is
// the assigned number, the server time in ms, the login id, the user number, the login count, the
// user's flag and login codes, TAB between them (the codes only when the user has any). The route
// logs the user number, not the login id.
#include <chrono>
#include <random>
#include <string>

#include "apps/game_server/routes.h"
#include "apps/game_server/text_parse.h"
#include "framework/net/net_protocol.h"

namespace game_server {

namespace np = vmf::net_protocol;

namespace {

constexpr size_t kIdLength = 16;

int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string NewLoginId() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device device;
  std::uniform_int_distribution<int> pick(0, 15);
  std::string id;
  for (size_t i = 0; i < kIdLength; ++i) id.push_back(kHex[pick(device)]);
  return id;
}

bool IsLoginId(const std::string& id) {
  if (id.size() != kIdLength) return false;
  for (char c : id)
    if (HexDigit(c) < 0 || (c >= 'A' && c <= 'F')) return false;
  return true;
}

Reply Login(Services& s, Request& r) {
  const std::string id = r.Field(np::kLoginIdKey);
  r.logged.emplace_back("country", r.Field(np::kLoginCountryKey));
  r.logged.emplace_back("platform", r.Field(np::kLoginPlatformKey));
  int64_t assigned = 0;
  if (!ParseInt(r.Field(np::kServiceParam), &assigned)) return ErrorReply(400, "Bad service number");
  int64_t user = 0, logins = 0, flag = 0;
  std::string loginId, codes;
  s.store.Transaction([&](Store& store) {
    auto rows = IsLoginId(id) ? store.Query("SELECT user, logins FROM login_users WHERE login_id = ?", {id})
                              : std::vector<Row>();
    if (rows.empty()) {
      loginId = NewLoginId();
      store.Exec("INSERT INTO login_users (login_id, logins, created) VALUES (?, 0, ?)", {loginId, NowMillis()});
    } else {
      loginId = id;
    }
    store.Exec("UPDATE login_users SET logins = logins + 1 WHERE login_id = ?", {loginId});
    rows = store.Query("SELECT user, logins, flag, codes FROM login_users WHERE login_id = ?", {loginId});
    user = std::get<int64_t>(rows.at(0).at(0));
    logins = std::get<int64_t>(rows.at(0).at(1));
    flag = std::get<int64_t>(rows.at(0).at(2));
    codes = std::get<std::string>(rows.at(0).at(3));
  });
  r.logged.emplace_back("user", std::to_string(user));
  r.logged.emplace_back("logins", std::to_string(logins));
  const std::string tab = np::kLoginReplySeparator;
  std::string reply = std::to_string(assigned) + tab + std::to_string(NowMillis()) + tab + loginId + tab +
                      std::to_string(user) + tab + std::to_string(logins) + tab + std::to_string(flag);
  if (!codes.empty()) reply += tab + codes;
  return OkReply(reply);
}

// POST /control/login, body "USER FLAG CODES": the flag and login codes the user gets from then on.
Reply SetLoginExtras(Services& s, Request& r) {
  const std::string& body = r.body;
  const size_t a = body.find(' '), b = a == std::string::npos ? a : body.find(' ', a + 1);
  int64_t user = 0, flag = 0;
  if (b == std::string::npos || !ParseInt(body.substr(0, a), &user) || !ParseInt(body.substr(a + 1, b - a - 1), &flag))
    return ErrorReply(400, "Malformed login extras");
  const int64_t changed =
      s.store.Exec("UPDATE login_users SET flag = ?, codes = ? WHERE user = ?", {flag, body.substr(b + 1), user});
  if (changed == 0) return ErrorReply(404, "No such user");
  r.logged.emplace_back("user", std::to_string(user));
  return OkReply("");
}

}  // namespace

void RegisterLoginRoutes(RouteTable& table) {
  table.Add("GET", std::string("/") + np::kLoginPath, Login);
  table.Add("POST", std::string("/") + np::kLoginPath, Login);
  table.Add("POST", "/control/login", SetLoginExtras);
}

}  // namespace game_server
