// The user language packs: two pack files of the server's own (a good one and its broken twin,
// served raw as any web server would), the upload check (a score: answers "1" while the server has
// no text under that name and hash), the upload (a score with its text, kept in SQLite when the
// text's hash matches), the message page of uploaded packs and the read-first page.
#include <fstream>
#include <sstream>

#include "apps/game_server/routes.h"
#include "apps/game_server/text_parse.h"
#include "game/online/language_pack_protocol.h"

#ifndef VMF_ONLINE_DATA_DIR
#define VMF_ONLINE_DATA_DIR "data/online"
#endif

namespace game_server {

namespace {

namespace lp = game::language_pack_protocol;
namespace np = vmf::net_protocol;

constexpr size_t kMaxNameLength = 96;
constexpr size_t kMaxTextLength = 4 << 20;

Reply Plain(int status, const std::string& text, const char* type) {
  Reply r;
  r.status = status;
  r.body = text;
  r.contentType = type;
  return r;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool IsPackName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (unsigned char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
          c == '.'))
      return false;
  return name.find("..") == std::string::npos;
}

// The client's text hash: FNV-1a over the UTF-16 code units, low byte first. False for bad UTF-8.
bool TextHash(const std::string& utf8, int32_t* out) {
  uint32_t h = 2166136261u;
  auto unit = [&h](uint32_t c) {
    h = (h ^ (c & 0xFF)) * 16777619u;
    h = (h ^ (c >> 8)) * 16777619u;
  };
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + static_cast<size_t>(n) > utf8.size()) return false;
    uint32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
      const unsigned char x = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
      if ((x >> 6) != 2) return false;
      c = (c << 6) | (x & 0x3F);
    }
    i += static_cast<size_t>(n);
    if (c >= 0x10000) {
      c -= 0x10000;
      unit(0xD800 + (c >> 10));
      unit(0xDC00 + (c & 0x3FF));
    } else {
      unit(c);
    }
  }
  *out = static_cast<int32_t>(h);
  return true;
}

// A decimal that may be negative (the 32-bit hash).
bool ParseSigned(const std::string& text, int64_t* out) {
  const bool minus = !text.empty() && text[0] == '-';
  if (!ParseInt(minus ? text.substr(1) : text, out)) return false;
  if (minus) *out = -*out;
  return true;
}

// A score's fields: the pack's name, the data version and the text's hash.
struct PackKey {
  std::string name;
  int64_t version = 0, hash = 0;
};

bool ReadKey(Request& r, PackKey* key) {
  key->name = r.Field(np::kScoreKeyParam);
  r.logged.emplace_back("name", key->name);
  return IsPackName(key->name) && ParseInt(r.Field(np::kScoreAParam), &key->version) &&
         ParseSigned(r.Field(np::kScoreBParam), &key->hash);
}

// The message page's path and field names, as the client's message page address writes them.
std::string MessagePath() {
  const std::string page = np::kMessagePage;
  return "/" + page.substr(0, page.find('?'));
}

std::string FieldName(const char* part) {
  std::string text = part;
  text = text.substr(text.find_first_of("?&") + 1);
  return text.substr(0, text.find('='));
}

// GET .../lang/packs/NAME: the good pack or its broken twin, as plain CSV.
Reply PackFile(Services&, Request& r) {
  const std::string name = r.path.substr(r.path.rfind('/') + 1);
  r.logged.emplace_back("file", name);
  if (name != "sample.csv" && name != "sample_broken.csv") return Plain(404, "no such pack", "text/plain");
  const std::string file = name == "sample.csv" ? "sample_user_pack.csv" : "sample_user_pack_broken.csv";
  return Plain(200, ReadFile(std::string(VMF_ONLINE_DATA_DIR) + "/" + file), "text/csv; charset=utf-8");
}

// The page a browser opens for the uploaded packs.
Reply Page(Services& s, Request& r) {
  std::string html = "<html><body><h1>Language packs</h1><ul>";
  for (const std::string& param : {FieldName(np::kMessagePage), FieldName(np::kMessageSecond)}) {
    const std::string name = r.Field(param);
    if (name.empty()) continue;
    r.logged.emplace_back(param, name);
    if (!IsPackName(name)) return Plain(400, "bad pack name", "text/plain");
    const auto rows = s.store.Query("SELECT COUNT(*) FROM language_packs WHERE name = ?", {name});
    html += "<li>" + name + (std::get<int64_t>(rows.at(0).at(0)) > 0 ? " (received)" : " (not received)") + "</li>";
  }
  return Plain(200, html + "</ul></body></html>", "text/html; charset=utf-8");
}

Reply ReadFirst(Services&, Request&) {
  return Plain(200, "<html><body><h1>Before you make a language pack</h1></body></html>", "text/html; charset=utf-8");
}

}  // namespace

Reply AnswerPackScore(Services& s, Request& r, bool upload) {
  PackKey key;
  if (!upload) {
    if (!ReadKey(r, &key)) return ErrorReply(400, "Bad pack check");
    const auto rows = s.store.Query("SELECT COUNT(*) FROM language_packs WHERE name = ? AND hash = ?",
                                    {key.name, key.hash});
    const bool wanted = std::get<int64_t>(rows.at(0).at(0)) == 0;
    r.logged.emplace_back("wanted", wanted ? np::kTrueText : np::kFalseText);
    return OkReply(wanted ? np::kTrueText : np::kFalseText);
  }
  if (!ReadKey(r, &key) || r.body.empty() || r.body.size() > kMaxTextLength) return ErrorReply(400, "Bad pack upload");
  int32_t hash = 0;
  const bool decoded = TextHash(r.body, &hash);
  r.logged.emplace_back("hash", decoded ? std::to_string(hash) : std::string("bad-utf8"));
  if (!decoded || hash != key.hash) return ErrorReply(400, "Pack text does not match its hash");
  s.store.Exec(
      "INSERT OR REPLACE INTO language_packs (name, hash, version, text, received) "
      "VALUES (?, ?, ?, ?, strftime('%s','now'))",
      {key.name, key.hash, key.version, r.body});
  r.logged.emplace_back("bytes", std::to_string(r.body.size()));
  return OkReply("");
}

void RegisterLanguagePackRoutes(RouteTable& table) {
  table.Add("GET", std::string("*") + lp::kPackFilesPath + "*", PackFile);
  table.Add("GET", "*" + MessagePath(), Page);
  table.Add("GET", std::string("*") + lp::kReadFirstPath, ReadFirst);
}

}  // namespace game_server
