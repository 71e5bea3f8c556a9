// The HTTP server with its limits: a deadline for each request's line, headers and body, caps on
// the header's lines and bytes and on every body, and a cap on the connections one client address
// may hold, so slow or huge requests cannot take the worker pool from other clients.
//
// The library's read time-out is per read and restarts with every byte, and it reads headers
// without a count or size cap, so the server reads its sockets itself: the connection loop is ours
// (the library's per-request parser runs on our stream), and the stream enforces the deadline and
// the caps on every read. A refusal is answered 408, 413 or 431 and ends the connection.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace game_server {

struct ServerLimits {
  int64_t requestDeadlineMs = 10000;  // from a request's first byte to the last of its body
  int64_t keepAliveMs = 5000;         // an idle connection's wait for its next request
  size_t keepAliveRequests = 100;     // requests on one connection
  size_t headerBytes = 32 << 10;      // the request line and header lines together
  size_t headerLines = 100;
  size_t bodyBytes = 8 << 20;  // a body as decoded (chunks joined, compression undone)
  // Worker threads and the listen backlog, sized so 200 keep-alive clients are served at once;
  // one address may hold clientConnections of the workers, the rest stay for others.
  int workers = 256;
  int backlog = 512;
  int clientConnections = 224;
  static constexpr int kMaxClientConnections = 224;
  int64_t writeTimeoutMs = 30000;
};

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(const ServerLimits& limits);

  // Binds to 127.0.0.1 (port 0: a free one); the port, or -1.
  int Bind(int port);

  // Reads a body through the library's reader, up to the cap. False when it could not be read
  // whole: res then holds the refusal (413 or 400) and the connection ends after it, so the route
  // never runs on part of a body.
  bool ReadBody(const httplib::Request& req, const httplib::ContentReader& reader, httplib::Response& res,
                std::string* body);

 private:
  bool process_and_close_socket(socket_t sock) override;
  bool TakeSlot(const std::string& client);
  void GiveSlot(const std::string& client);

  ServerLimits limits_;
  std::mutex slotsLock_;
  std::map<std::string, int> slots_;  // connections held, by client address
};

}  // namespace game_server
