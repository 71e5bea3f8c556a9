// The data table's download and the account-link server. The link routes answer plain text (the
// client's web fetch reads the body as it is): the account token of an install (one per install,
// kept), a link code, and the page the player's browser opens with the code and the install id.
// Neither the install id nor the token is written to the log.
#include <random>

#include "apps/game_server/routes.h"
#include "apps/game_server/text_parse.h"
#include "tools/data_table/data_table_source.h"

#ifndef VMF_DATA_TABLE_SOURCE
#define VMF_DATA_TABLE_SOURCE "data/online/data_table.tsv"
#endif

namespace game_server {

namespace {

constexpr size_t kMaxIdLength = 64;

std::string RandomText(size_t length, const char* alphabet, size_t size) {
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, size - 1);
  std::string out;
  for (size_t i = 0; i < length; ++i) out.push_back(alphabet[pick(device)]);
  return out;
}

bool IsPlainText(const std::string& text, size_t maxLength) {
  if (text.empty() || text.size() > maxLength) return false;
  for (unsigned char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_')) return false;
  return true;
}

Reply Plain(int status, const std::string& text, const char* type = "text/plain; charset=utf-8") {
  Reply r;
  r.status = status;
  r.body = text;
  r.contentType = type;
  return r;
}

// The first value of a form field of the body.
std::string FormField(const Request& r, const std::string& name) {
  const auto fields = ParseQuery(r.body);
  const auto it = fields.find(name);
  return it == fields.end() ? std::string() : it->second;
}

// GET /table/VERSION: the rows of data/online as a blob when they are newer than VERSION, else
// nothing.
Reply DataTable(Services&, Request& r) {
  const std::string version = r.path.substr(r.path.rfind('/') + 1);
  r.logged.emplace_back("version", version);
  int64_t current = 0;
  if (!ParseInt(version, &current)) return ErrorReply(400, "Bad table version|" + version);
  const vmf_tools::DataTableSource source = vmf_tools::ReadDataTableSource(VMF_DATA_TABLE_SOURCE);
  r.logged.emplace_back("served", std::to_string(source.version));
  if (source.version <= current) return OkReply("");
  const std::vector<uint8_t> blob = vmf_tools::DataTableBlob(source);
  return OkReply(std::string(blob.begin(), blob.end()));
}

// POST /link/token, arg1 = the install id: the install's token, made on its first request.
Reply LinkToken(Services& s, Request& r) {
  const std::string id = FormField(r, "arg1");
  r.logged.emplace_back("id_length", std::to_string(id.size()));
  if (!IsPlainText(id, kMaxIdLength)) return Plain(400, "bad install id");
  std::string token;
  s.store.Transaction([&](Store& store) {
    const auto rows = store.Query("SELECT token FROM link_tokens WHERE install_id = ?", {id});
    if (!rows.empty()) {
      token = std::get<std::string>(rows[0][0]);
      return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    token = RandomText(32, kHex, 16);
    store.Exec("INSERT INTO link_tokens (install_id, token) VALUES (?, ?)", {id, token});
  });
  return Plain(200, token);
}

// POST /link/code, arg1 = the version, arg2 = the platform name: a new link code.
Reply LinkCode(Services& s, Request& r) {
  const std::string version = FormField(r, "arg1");
  const std::string platform = FormField(r, "arg2");
  r.logged.emplace_back("version", version);
  r.logged.emplace_back("platform", platform);
  int64_t v = 0;
  if (!ParseInt(version, &v) || !IsPlainText(platform, 32)) return Plain(400, "bad link request");
  static constexpr char kCodeLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  const std::string code = RandomText(8, kCodeLetters, sizeof kCodeLetters - 1);
  s.store.Exec("INSERT INTO link_codes (code, version, platform) VALUES (?, ?, ?)", {code, version, platform});
  r.logged.emplace_back("code", code);
  return Plain(200, code);
}

// GET /link/page?code=CODE&id=ID: the page that links the install to the code's account.
Reply LinkPage(Services& s, Request& r) {
  const std::string code = r.Field("code");
  const std::string id = r.Field("id");
  r.logged.emplace_back("code", code);
  if (!IsPlainText(code, 16) || !IsPlainText(id, kMaxIdLength))
    return Plain(400, "<!DOCTYPE html><title>Account link</title><p>This link is not complete.", "text/html");
  const int64_t linked =
      s.store.Exec("UPDATE link_codes SET install_id = ? WHERE code = ? AND install_id IS NULL", {id, code});
  if (linked == 0)
    return Plain(404, "<!DOCTYPE html><title>Account link</title><p>This link code is unknown or already used.",
                 "text/html");
  return Plain(200, "<!DOCTYPE html><title>Account link</title><p>Your game is linked with code " + code + ".",
               "text/html");
}

}  // namespace

void RegisterLinkRoutes(RouteTable& table) {
  table.Add("GET", "/table/*", DataTable);
  table.Add("POST", "/link/token", LinkToken);
  table.Add("POST", "/link/code", LinkCode);
  table.Add("GET", "/link/page", LinkPage);
}

}  // namespace game_server
