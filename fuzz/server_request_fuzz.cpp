// Any request to the game server's routes, over its SQLite store in memory: the first line is
// "METHOD TARGET" (the target's query decoded as the server decodes it), the rest the body. Every
// route answers a reply or raises a std::exception (which the server answers 500); nothing else
// escapes and nothing crashes. A request whose first byte is odd goes through the address
// decoding first, as every request of the real server does; the others reach their route as if
// decoded, so the routes see arbitrary fields.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "apps/game_server/address.h"
#include "apps/game_server/faults.h"
#include "apps/game_server/routes.h"
#include "apps/game_server/store.h"

namespace {

using namespace game_server;

const std::vector<uint8_t> kKey = {0x5a, 0x13, 0xc4, 0x7e};

struct Server {
  Store store{":memory:"};
  FaultTable faults;
  RouteTable routes;
  Services services{store, faults};
  Server() {
    RegisterRoutes(routes);
    RegisterPrefetchRoutes(routes, kKey);
  }
};

Server& S() {
  static Server* server = new Server();
  return *server;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)S();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t end = text.find('\n');
  const std::string line = text.substr(0, end);
  Request req;
  const size_t space = line.find(' ');
  req.method = space == std::string::npos ? "GET" : line.substr(0, space);
  const std::string target = space == std::string::npos ? line : line.substr(space + 1);
  const size_t q = target.find('?');
  req.path = target.substr(0, q);
  req.rawQuery = q == std::string::npos ? std::string() : target.substr(q + 1);
  req.query = ParseQuery(req.rawQuery);
  req.body = end == std::string::npos ? std::string() : text.substr(end + 1);
  req.host = "127.0.0.1:8086";
  Server& s = S();
  if (size > 0 && (data[0] & 1)) {
    std::string error;
    if (!DecodeAddress(req, kKey, &error)) return 0;
  }
  const Route* route = s.routes.Find(req.method, req.path);
  if (!route) return 0;
  try {
    (void)route->handler(s.services, req);
  } catch (const std::exception&) {
  }
  return 0;
}
