// The game's web server: the form posts of the web page flows (fields arg1, arg2, ... as the
// client's web fetch sends them; plain-text answers) and the stored-value exchange. The device
// token and the stored value are never written to the log, only their lengths. A control route
// makes the answers for a code (or the registration) empty, as a failing server would give them.
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <string>

#include "apps/game_server/address.h"
#include "apps/game_server/routes.h"

namespace game_server {

namespace {

std::mutex g_lock;
std::set<std::string> g_empty;                // codes answered with the empty text
std::map<std::string, std::string> g_issued;   // device token -> stored value
// What a send keeps for a stored value: the account the server gave the value at its first send,
// the value text (a transfer code) and the send's time in seconds.
struct Kept {
  int64_t account = 0;
  std::string text;
  int64_t seconds = 0;
};
std::map<std::string, Kept> g_values;  // stored value -> the last send
int64_t g_accounts = 0;                // accounts given so far

Reply Plain(const std::string& text) {
  Reply r;
  r.status = 200;
  r.body = text;
  r.contentType = "text/plain; charset=utf-8";
  return r;
}

std::string FormField(const Request& r, const std::string& name) {
  const auto fields = ParseQuery(r.body);
  const auto it = fields.find(name);
  return it == fields.end() ? std::string() : it->second;
}

bool AnswersEmpty(const std::string& code) {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_empty.count(code) != 0;
}

// A short digest of a secret that the answer may carry without revealing it.
std::string Digest(const std::string& text) { return Md5Hex(text).substr(0, 10); }

// POST /web/register, arg1 = the device token: the stored value of the token, made on first use.
Reply Register(Services&, Request& r) {
  const std::string token = FormField(r, "arg1");
  r.logged.emplace_back("token_length", std::to_string(token.size()));
  if (token.empty() || AnswersEmpty("register")) return Plain("");
  std::lock_guard<std::mutex> hold(g_lock);
  std::string& value = g_issued[token];
  if (value.empty()) {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    value = "w";
    for (int i = 0; i < 23; ++i) value.push_back(kHex[device() % 16]);
  }
  // Its digest only, which the grant's token request logs too when it carries the value.
  r.logged.emplace_back("issued", Digest(value));
  return Plain(value);
}

// POST /web/form, arg1 = a value, arg2 = the code telling what it is: a text for the page.
Reply Form(Services&, Request& r) {
  const std::string value = FormField(r, "arg1"), code = FormField(r, "arg2");
  r.logged.emplace_back("code", code);
  r.logged.emplace_back("value_length", std::to_string(value.size()));
  if (value.empty() || AnswersEmpty(code)) return Plain("");
  if (code == "K_G") return Plain("game" + value);
  if (code == "K_N") return Plain("menu" + value);
  if (code == "K_N2") return Plain("send" + value);
  if (code == "K_S") return Plain("s" + Digest(value));
  if (code == "K_U") return Plain("u" + Digest(value));
  return Plain("");
}

// POST /web/send, arg1..arg4: the kind-20 menu flow's last post, answered with a receipt.
Reply MenuSend(Services&, Request& r) {
  std::string joined;
  for (const char* name : {"arg1", "arg2", "arg3", "arg4"}) joined += FormField(r, name) + "\n";
  r.logged.emplace_back("text", FormField(r, "arg4"));
  if (AnswersEmpty("send")) return Plain("");
  return Plain("receipt" + Digest(joined));
}

// GET /control/web-empty?code=CODE: the code's answers are empty from now on; no code clears.
Reply EmptyOnDemand(Services&, Request& r) {
  const std::string code = r.Field("code");
  std::lock_guard<std::mutex> hold(g_lock);
  if (code.empty()) g_empty.clear();
  else g_empty.insert(code);
  r.logged.emplace_back("code", code);
  return OkReply("");
}

// /webvalue?act=send&text=T or ?act=fetch, the body the stored value: send keeps T for it with
// the value's account and the time; fetch answers "account<TAB>T<TAB>seconds" or the no-data text.
Reply StoredValue(Services&, Request& r) {
  const std::string action = r.Field("act");
  r.logged.emplace_back("act", action);
  r.logged.emplace_back("stored_length", std::to_string(r.body.size()));
  if (r.body.empty()) return ErrorReply(400, "No stored value");
  std::lock_guard<std::mutex> hold(g_lock);
  if (action == "send") {
    Kept& kept = g_values[r.body];
    if (kept.account == 0) kept.account = ++g_accounts;
    kept.text = r.Field("text");
    kept.seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return OkReply("1");
  }
  if (action == "fetch") {
    const auto it = g_values.find(r.body);
    if (it == g_values.end()) return OkReply("NONE");
    r.logged.emplace_back("account", std::to_string(it->second.account));
    return OkReply(std::to_string(it->second.account) + "\t" + it->second.text + "\t" +
                   std::to_string(it->second.seconds));
  }
  return ErrorReply(400, "Unknown action|" + action);
}

}  // namespace

void RegisterWebRoutes(RouteTable& table) {
  table.Add("POST", "/web/register", Register);
  table.Add("POST", "/web/form", Form);
  table.Add("POST", "/web/send", MenuSend);
  table.Add("GET", "/control/web-empty", EmptyOnDemand);
  table.Add("POST", "/webvalue", StoredValue);
  table.Add("GET", "/webvalue", StoredValue);
}

}  // namespace game_server
