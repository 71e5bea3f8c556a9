// The server's route table: each route is a method, a path pattern ('*' any run of characters)
// and a handler from the decoded request to a reply. Later features add their routes with one
// Add call in their own registration function, listed in RegisterRoutes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "apps/game_server/reply.h"
#include "apps/game_server/store.h"

namespace game_server {

class FaultTable;

struct Request {
  std::string method;
  std::string path;
  std::string rawQuery;                          // as sent, without the '?'
  std::multimap<std::string, std::string> query;  // decoded
  std::string body;
  std::string host;  // the Host header: the address the client reached the server at
  // The decoded fields the log prints, in the order the handler found them.
  std::vector<std::pair<std::string, std::string>> logged;

  // The first value of a query field; empty when absent.
  std::string Field(const std::string& name) const;
  bool Has(const std::string& name) const { return query.count(name) != 0; }
};

struct Services {
  Store& store;
  FaultTable& faults;
};

using Handler = std::function<Reply(Services&, Request&)>;

struct Route {
  std::string method;
  std::string pattern;
  Handler handler;
};

class RouteTable {
 public:
  void Add(std::string method, std::string pattern, Handler handler);
  // The first route whose method and pattern match; null when none does.
  const Route* Find(const std::string& method, const std::string& path) const;

 private:
  std::vector<Route> routes_;
};

// Runs the route's handler. A failure inside it (SQLite's text, say) is logged as the request's
// "error" field and answered with a plain "Server failure": the client never sees the text.
Reply RunRoute(const Route& route, Services& s, Request& r);

// Every route of the server.
void RegisterRoutes(RouteTable& table);
void RegisterServiceRoutes(RouteTable& table);  // routes_service.cpp
void RegisterRecordRoutes(RouteTable& table);
// The prefetch batch answers its requests through the table; their addresses need the query key.
void RegisterPrefetchRoutes(RouteTable& table, const std::vector<uint8_t>& key);
// The data table's download and the account-link server (routes_link.cpp).
void RegisterLinkRoutes(RouteTable& table);
// The save-data transfer (routes_transfer.cpp).
void RegisterTransferRoutes(RouteTable& table);
// The friend-town entries (routes_module_b.cpp).
void RegisterModuleBRoutes(RouteTable& table);
// The login (routes_login.cpp).
void RegisterLoginRoutes(RouteTable& table);
// The web server's form posts and the stored-value exchange (routes_web.cpp).
void RegisterWebRoutes(RouteTable& table);
// The web pages the game opens, and their style (routes_pages.cpp).
void RegisterPageRoutes(RouteTable& table);
// The announcement content and its pictures (routes_announce.cpp).
void RegisterAnnounceRoutes(RouteTable& table);
// The transfer by code behind the typed requests' id family (routes_transfer_code.cpp); nothing
// when the id names no transfer, so the typed values answer.
std::optional<Reply> AnswerTransferCode(Services& s, Request& r, const std::string& act, const std::string& id);
// The typed requests, the table queries and item lines, the report and bulk transfers.
void RegisterTypedRoutes(RouteTable& table);   // routes_typed.cpp
void RegisterQueryRoutes(RouteTable& table);   // routes_query.cpp
void RegisterReportRoutes(RouteTable& table);  // routes_report.cpp
// The daily grant's token, page and poll (routes_grant.cpp).
void RegisterGrantRoutes(RouteTable& table);
// The ranking of towns' seeded pictures, put in at every start (routes_ranking.cpp).
void SeedRankingPictures(Store& store);
// The image cache's list and files (routes_images.cpp).
void RegisterImageRoutes(RouteTable& table);
// The user language packs (routes_language_pack.cpp); the typed requests' scores are their
// upload check (upload false) and upload.
void RegisterLanguagePackRoutes(RouteTable& table);
Reply AnswerPackScore(Services& s, Request& r, bool upload);

// Percent-decoding of a query ('+' is a space); a bad escape stays as it is.
std::string PercentDecode(const std::string& text);
std::multimap<std::string, std::string> ParseQuery(const std::string& raw);
// The raw query without the time-stamp field the client's pool appends to every request.
std::string WithoutTimestamp(const std::string& raw);

}  // namespace game_server
