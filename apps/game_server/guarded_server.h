// The HTTP server with its limits: a deadline for each request's line, headers and body, caps on
// the header's lines and bytes and on every body, a budget for the bodies of all requests at once,
// and a cap on the connections one client address may hold, so slow or huge requests cannot take
// the worker pool or the memory from other clients.
//
// The library's read time-out is per read and restarts with every byte, and it reads headers
// without a count or size cap, so the server reads its sockets itself: the connection loop is ours
// (the library's per-request parser runs on our stream), and the stream enforces the deadline and
// the caps on every read. A refusal is answered 400, 408, 413, 431 or 503 and ends the connection.
//
// A body is read into one buffer sized by its Content-Length, reserved first from the budget; a
// request over the budget waits a little for room, then is refused 503. Big buffers are mapped
// apart from the heap, and the heap is trimmed when the last body in flight is done, so a burst's
// memory goes back to the system.
//
// Every client here is 127.0.0.1, so the per-address cap alone would let slow connections take
// every worker meant for it. Workers past the cap are spares: a connection over the cap is served
// on one when its whole header arrives within a moment, and refused 503 otherwise.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <condition_variable>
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
  // Workers kept for connections over their address's cap, each for one prompt request.
  int spareWorkers = 32;
  int64_t promptMs = 500;  // a spare connection's time for its whole header
  int64_t writeTimeoutMs = 30000;
  // The bodies of all requests at once, as their lengths announce them (a chunked body counts as
  // the cap); at least bodyBytes. A request waits up to budgetWaitMs for room.
  size_t bodyBudget = 64 << 20;
  int64_t budgetWaitMs = 5000;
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
  void Serve(socket_t sock, const ServerLimits& limits);
  bool TakeSlot(const std::string& client);
  void GiveSlot(const std::string& client);
  bool TakeSpare();
  void GiveSpare();
  // Waits until bytes fit the budget, up to ms; false when they did not.
  bool Reserve(size_t bytes, int64_t ms);
  void Release(size_t bytes);

  ServerLimits limits_;
  std::mutex slotsLock_;
  std::map<std::string, int> slots_;  // connections held, by client address
  int sparesHeld_ = 0;
  std::mutex budgetLock_;
  std::condition_variable budgetFreed_;
  size_t inFlight_ = 0;  // bytes reserved by bodies being read or answered
};

}  // namespace game_server
