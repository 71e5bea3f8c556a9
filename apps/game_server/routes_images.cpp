// The image cache's list and files: the list of a language code (one "name#b#c#d" line an image)
// from the image_lists table in the client's framing, and the image files as they are (no status
// bytes) from the fixture folder; a file name must be a plain name. A control route sets a list.
#include <fstream>
#include <sstream>
#include <string>

#include "apps/game_server/routes.h"

namespace game_server {

namespace {

constexpr const char* kListHead = "/images/list/";
constexpr const char* kFileHead = "/images/file/";

bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name.find("..") != std::string::npos) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
          c == '-'))
      return false;
  return true;
}

Reply List(Services& s, Request& r) {
  const std::string lang = r.path.substr(std::string(kListHead).size());
  r.logged.emplace_back("lang", lang);
  const auto rows = s.store.Query("SELECT body FROM image_lists WHERE lang = ?", {lang});
  if (rows.empty()) return ErrorReply(404, "No image list");
  return OkReply(std::get<std::string>(rows[0][0]));
}

Reply File(Services&, Request& r) {
  const std::string name = r.path.substr(std::string(kFileHead).size());
  r.logged.emplace_back("name", name);
  Reply reply;
  if (!PlainName(name)) {
    reply.status = 404;
    return reply;
  }
  std::ifstream in(std::string(VMF_RANKING_PICTURES) + "/" + name, std::ios::binary);
  if (!in) {
    reply.status = 404;
    return reply;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  reply.body = bytes.str();
  reply.contentType = "image/png";
  return reply;
}

Reply SetList(Services& s, Request& r) {
  const std::string lang = r.Field("lang");
  if (lang.empty() || lang.size() > 16) return ErrorReply(400, "No language");
  s.store.Exec("INSERT OR REPLACE INTO image_lists (lang, body) VALUES (?, ?)", {lang, r.body});
  return OkReply("");
}

}  // namespace

void RegisterImageRoutes(RouteTable& table) {
  table.Add("GET", std::string(kListHead) + "*", List);
  table.Add("POST", std::string(kListHead) + "*", List);
  table.Add("GET", std::string(kFileHead) + "*", File);
  table.Add("POST", "/control/images/list", SetList);
}

}  // namespace game_server
