// The web pages the game opens against the server, in the desktop's browser or its web view: the
// registration and message pages of the web page flows and the help pages, authored as HTML under
// data/online/web_pages. A page's "{{name}}" marks take the query field of that name, HTML-escaped;
// the device token ("t") is never one of them.
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "apps/game_server/routes.h"

#ifndef VMF_ONLINE_DATA_DIR
#define VMF_ONLINE_DATA_DIR "data/online"
#endif

namespace game_server {

namespace {

constexpr const char* kPageHead = "/web/page/";
constexpr const char* kFields[] = {"g", "s", "u", "n", "r"};
constexpr size_t kMaxFieldLength = 256;

std::string PagesFolder() { return std::string(VMF_ONLINE_DATA_DIR) + "/web_pages/"; }

// Empty when the file is missing.
std::string ReadPageFile(const std::string& name) {
  std::ifstream in(PagesFolder() + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return in ? text.str() : std::string();
}

std::string HtmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

Reply Html(int status, const std::string& body) {
  Reply r;
  r.status = status;
  r.body = body;
  r.contentType = "text/html; charset=utf-8";
  return r;
}

// Only lower-case names of letters and '_' name a page, so no request reaches outside the folder.
bool IsPageName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  for (const char c : name)
    if (!std::islower(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// GET [PREFIX]/web/page/NAME: the page NAME.html with its marks filled. The pages a flow opens at
// the service's address, which may carry a path, are served below any prefix.
Reply Page(Services&, Request& r) {
  const std::string name = r.path.substr(r.path.rfind(kPageHead) + std::string(kPageHead).size());
  r.logged.emplace_back("page", IsPageName(name) ? name : "?");
  std::string page = IsPageName(name) ? ReadPageFile(name + ".html") : std::string();
  if (page.empty())
    return Html(404,
                "<!DOCTYPE html><title>No such page</title><p>This page does not exist. "
                "<a href=\"help\">Help</a>");
  for (const char* field : kFields) {
    std::string value = r.Field(field);
    if (value.size() > kMaxFieldLength) value.resize(kMaxFieldLength);
    const std::string mark = std::string("{{") + field + "}}";
    for (size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at)) {
      const std::string escaped = HtmlEscaped(value);
      page.replace(at, mark.size(), escaped);
      at += escaped.size();
    }
  }
  return Html(200, page);
}

Reply Style(Services&, Request&) {
  Reply r;
  r.body = ReadPageFile("style.css");
  r.contentType = "text/css; charset=utf-8";
  if (r.body.empty()) r.status = 404;
  return r;
}

}  // namespace

void RegisterPageRoutes(RouteTable& table) {
  table.Add("GET", std::string("*") + kPageHead + "*", Page);
  table.Add("GET", "*/web/style.css", Style);
}

}  // namespace game_server
