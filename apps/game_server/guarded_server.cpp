#include "apps/game_server/guarded_server.h"

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <strings.h>
#include <thread>
#include <utility>

namespace game_server {

namespace {

using Clock = std::chrono::steady_clock;

enum class Refusal { None, Deadline, HeaderTooLarge, BodyTooLarge };

int StatusOf(Refusal r) {
  switch (r) {
    case Refusal::Deadline: return 408;
    case Refusal::HeaderTooLarge: return 431;
    case Refusal::BodyTooLarge: return 413;
    case Refusal::None: break;
  }
  return 400;
}

constexpr const char* kBusyText = "The server is busy";

const char* TextOf(int status) {
  switch (status) {
    case 408: return "The request took too long";
    case 411: return "A body needs its length";
    case 413: return "The body is too large";
    case 431: return "The header is too large";
    case 503: return "Too many connections";
    default: return "Malformed request";
  }
}

bool AddressOf(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if ((peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
            : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len)) != 0)
    return false;
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
    ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
    ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    port = ntohs(a->sin6_port);
  } else {
    return false;
  }
  ip = text;
  return true;
}

// A connection's socket with a deadline for the request being read and byte caps on its parts.
// The parser reads the request line and headers a byte at a time, so the header's end is seen
// here as it reads: a line that is CR LF alone. What follows is body, counted against a raw cap
// (the decoded body is capped by ReadBody; this bounds chunk framing and skipped bodies).
class GuardedStream final : public httplib::Stream {
 public:
  GuardedStream(int fd, const ServerLimits& limits) : fd_(fd), limits_(limits) {}

  // Waits for the next request's first byte up to the keep-alive time, or until stop says so.
  template <typename Stop>
  bool AwaitRequest(Stop stopping) {
    if (off_ < len_) return true;
    const auto end = Clock::now() + std::chrono::milliseconds(limits_.keepAliveMs);
    while (!stopping()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      const int n = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 100)));
      if (n > 0) return true;
      if (n < 0 && errno != EINTR) return false;
    }
    return false;
  }

  void StartRequest() {
    deadline_ = Clock::now() + std::chrono::milliseconds(limits_.requestDeadlineMs);
    inHeader_ = true;
    headerBytes_ = headerLines_ = lineBytes_ = 0;
    lastByte_ = 0;
    bodyBytes_ = 0;
    answered_ = false;
  }

  Refusal refusal() const { return refusal_; }
  // The request's body was not read to its end: what follows it is no request.
  void EndAfterRequest() { endAfter_ = true; }
  bool answered() const { return answered_; }
  bool MustEnd() const { return endAfter_ || refusal_ != Refusal::None; }
  int64_t MsLeft() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
  }
  // The body budget this request holds until its answer is written.
  size_t reserved = 0;

  bool is_readable() const override { return off_ < len_ || Wait(POLLIN, MsLeft()); }
  bool is_writable() const override { return Wait(POLLOUT, limits_.writeTimeoutMs); }

  ssize_t read(char* ptr, size_t size) override {
    if (refusal_ != Refusal::None) return -1;
    if (off_ == len_) {
      const int64_t left = MsLeft();
      if (left <= 0 || !Wait(POLLIN, left)) return Refuse(Refusal::Deadline);
      ssize_t n;
      do {
        n = ::recv(fd_, buffer_, sizeof buffer_, 0);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      off_ = 0;
      len_ = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, len_ - off_);
    if (!Count(buffer_ + off_, n)) return -1;
    std::memcpy(ptr, buffer_ + off_, n);
    off_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    answered_ = true;
    ssize_t n;
    do {
      n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { AddressOf(fd_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { AddressOf(fd_, false, ip, port); }
  socket_t socket() const override { return fd_; }

 private:
  bool Wait(short events, int64_t ms) const {
    if (ms <= 0) return false;
    pollfd p{fd_, events, 0};
    int n;
    do {
      n = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(ms, 600000)));
    } while (n < 0 && errno == EINTR);
    return n > 0;
  }

  ssize_t Refuse(Refusal r) {
    refusal_ = r;
    return -1;
  }

  bool Count(const char* data, size_t n) {
    size_t i = 0;
    for (; inHeader_ && i < n; ++i) {
      const char c = data[i];
      if (++headerBytes_ > limits_.headerBytes) return Refuse(Refusal::HeaderTooLarge), false;
      if (c == '\n') {
        if (lineBytes_ == 1 && lastByte_ == '\r') inHeader_ = false;  // the blank line
        if (++headerLines_ > limits_.headerLines) return Refuse(Refusal::HeaderTooLarge), false;
        lineBytes_ = 0;
      } else {
        ++lineBytes_;
      }
      lastByte_ = c;
    }
    bodyBytes_ += n - i;
    if (bodyBytes_ > 2 * limits_.bodyBytes + (1 << 20)) return Refuse(Refusal::BodyTooLarge), false;
    return true;
  }

  const int fd_;
  const ServerLimits& limits_;
  char buffer_[4096];
  size_t off_ = 0, len_ = 0;
  Clock::time_point deadline_ = Clock::now();
  bool inHeader_ = true;
  size_t headerBytes_ = 0, headerLines_ = 0, lineBytes_ = 0, bodyBytes_ = 0;
  char lastByte_ = 0;
  Refusal refusal_ = Refusal::None;
  bool endAfter_ = false;
  bool answered_ = false;
};

// The stream of the request this worker is reading, for the error handler and ReadBody.
thread_local GuardedStream* t_stream = nullptr;

void Refuse(httplib::Response& res, int status, const char* text = nullptr) {
  res.status = status;
  res.set_header("Connection", "close");
  res.set_content(text ? text : TextOf(status), "text/plain");
}

// A whole reply written without the library, for a connection refused before its request is read.
std::string BareReply(int status) {
  const std::string text = TextOf(status);
  const char* reason = status == 408   ? "Request Timeout"
                       : status == 431 ? "Request Header Fields Too Large"
                       : status == 413 ? "Payload Too Large"
                       : status == 411 ? "Length Required"
                       : status == 503 ? "Service Unavailable"
                                       : "Bad Request";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(text.size()) +
         "\r\n\r\n" + text;
}

void SendAll(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// After a refusal the client may still be sending: its bytes are read and dropped for a moment,
// so the close does not reset the connection before the client has read the answer. Refusals for
// too many connections skip this, so they never hold a worker.
void Linger(int fd) {
  constexpr int64_t kLingerMs = 1000;
  constexpr size_t kLingerBytes = 32 << 20;
  ::shutdown(fd, SHUT_WR);
  const auto end = Clock::now() + std::chrono::milliseconds(kLingerMs);
  char sink[16384];
  for (size_t total = 0; total < kLingerBytes;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return;
    const ssize_t n = ::recv(fd, sink, sizeof sink, 0);
    if (n <= 0) return;
    total += static_cast<size_t>(n);
  }
}

}  // namespace

GuardedServer::GuardedServer(const ServerLimits& limits) : limits_(limits) {
  const int workers = limits_.workers;
  new_task_queue = [workers] { return new httplib::ThreadPool(static_cast<size_t>(workers)); };
  limits_.bodyBudget = std::max(limits_.bodyBudget, limits_.bodyBytes);
  set_payload_max_length(limits_.bodyBytes);
  set_keep_alive_max_count(limits_.keepAliveRequests);
  // Bodies of a few hundred kilobytes and up get their own mappings, unmapped when freed. The
  // allocator would otherwise raise this threshold after the first big free and keep later
  // bodies in arenas that never shrink.
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
  // Before a byte of any body is read (the library reads a GET's itself): two lengths, or a
  // length beside chunks, frame the body two ways, and which one a proxy in front would take is
  // unknown, so the request is refused; otherwise the body's room in the budget is taken, by its
  // announced length or the cap for chunks (a length over the cap is refused at its first bytes).
  set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const size_t lengths = req.get_header_value_count("Content-Length");
    const bool coded = req.has_header("Transfer-Encoding");
    if (lengths > 1 || (lengths == 1 && coded)) {
      if (t_stream) t_stream->EndAfterRequest();
      Refuse(res, 400, "Conflicting body lengths");
      return HandlerResponse::Handled;
    }
    if (!t_stream || (lengths == 0 && !coded)) return HandlerResponse::Unhandled;
    const size_t length = std::min<size_t>(limits_.bodyBytes, coded ? limits_.bodyBytes
                                                                    : req.get_header_value<uint64_t>("Content-Length"));
    if (length == 0 || Reserve(length, std::min(limits_.budgetWaitMs, t_stream->MsLeft()))) {
      t_stream->reserved = length;
      return HandlerResponse::Unhandled;
    }
    t_stream->EndAfterRequest();
    Refuse(res, 503, kBusyText);
    return HandlerResponse::Handled;
  });
  // A refusal the library answers itself (headers cut by the stream) gets the stream's status. A
  // malformed request ends the connection too: what follows it is no request of known framing.
  set_error_handler(HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
    if (t_stream && t_stream->refusal() != Refusal::None) {
      Refuse(res, StatusOf(t_stream->refusal()));
      return HandlerResponse::Handled;
    }
    if (res.status == 400) {
      if (t_stream) t_stream->EndAfterRequest();
      if (res.get_header_value("Connection") != "close") res.set_header("Connection", "close");
      if (res.body.empty()) res.set_content(TextOf(400), "text/plain");
    }
    return HandlerResponse::Unhandled;
  }));
}

int GuardedServer::Bind(int port) {
  if (port == 0) {
    port = bind_to_any_port("127.0.0.1");
  } else if (!bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  // The library listens with a backlog of 5: a burst of new clients would wait for SYN retries.
  if (port >= 0 && ::listen(svr_sock_, limits_.backlog) != 0) port = -1;
  return port;
}

bool GuardedServer::ReadBody(const httplib::Request& req, const httplib::ContentReader& reader,
                             httplib::Response& res, std::string* body) {
  // A request with neither length nor chunks has no body; the library would read to the
  // connection's end for it. Any other transfer coding is not one a client of ours sends.
  const bool chunked = strcasecmp(req.get_header_value("Transfer-Encoding").c_str(), "chunked") == 0;
  if (!chunked && req.has_header("Transfer-Encoding")) {
    if (t_stream) t_stream->EndAfterRequest();
    Refuse(res, 400);
    return false;
  }
  if (!chunked && !req.has_header("Content-Length")) return true;
  // The library leaves a DELETE's chunks unread, to be taken for the next request.
  if (chunked && req.method == "DELETE") {
    if (t_stream) t_stream->EndAfterRequest();
    Refuse(res, 411);
    return false;
  }
  // One buffer, sized once by the announced length (the budget holds room for it).
  if (!chunked) body->reserve(std::min<size_t>(limits_.bodyBytes, req.get_header_value<uint64_t>("Content-Length")));
  bool tooLarge = false;
  bool ok = false;
  try {
    ok = reader([&](const char* data, size_t length) {
      if (length > limits_.bodyBytes - body->size()) {
        tooLarge = true;
        return false;
      }
      body->append(data, length);
      return true;
    });
  } catch (const std::exception&) {
    ok = false;  // a multipart body, which no route takes
  }
  if (ok) return true;
  int status = tooLarge || res.status == 413 ? 413 : 400;
  if (t_stream) {
    if (t_stream->refusal() != Refusal::None) status = StatusOf(t_stream->refusal());
    t_stream->EndAfterRequest();
  }
  body->clear();
  Refuse(res, status);
  return false;
}

bool GuardedServer::TakeSlot(const std::string& client) {
  std::lock_guard<std::mutex> hold(slotsLock_);
  int& held = slots_[client];
  if (held >= limits_.clientConnections) return false;
  ++held;
  return true;
}

void GuardedServer::GiveSlot(const std::string& client) {
  std::lock_guard<std::mutex> hold(slotsLock_);
  if (--slots_[client] <= 0) slots_.erase(client);
}

bool GuardedServer::TakeSpare() {
  std::lock_guard<std::mutex> hold(slotsLock_);
  if (sparesHeld_ >= limits_.spareWorkers) return false;
  ++sparesHeld_;
  return true;
}

void GuardedServer::GiveSpare() {
  std::lock_guard<std::mutex> hold(slotsLock_);
  --sparesHeld_;
}

bool GuardedServer::Reserve(size_t bytes, int64_t ms) {
  std::unique_lock<std::mutex> hold(budgetLock_);
  return budgetFreed_.wait_for(hold, std::chrono::milliseconds(std::max<int64_t>(ms, 0)),
                               [&] { return inFlight_ + bytes <= limits_.bodyBudget; }) &&
         (inFlight_ += bytes, true);
}

void GuardedServer::Release(size_t bytes) {
  bool idle;
  {
    std::lock_guard<std::mutex> hold(budgetLock_);
    inFlight_ -= bytes;
    idle = inFlight_ == 0;
  }
  budgetFreed_.notify_all();
  // The end of a burst: what the heap kept of it goes back.
  if (idle && bytes >= (1 << 20)) malloc_trim(0);
}

namespace {

// Whether the socket holds a whole header (up to its blank line) within ms; only peeks.
bool HeaderArrives(int fd, size_t maxBytes, int64_t ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  std::string seen(maxBytes, '\0');
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    const ssize_t n = ::recv(fd, seen.data(), seen.size(), MSG_PEEK);
    if (n <= 0) return false;
    if (std::string_view(seen.data(), static_cast<size_t>(n)).find("\r\n\r\n") != std::string_view::npos) return true;
    if (static_cast<size_t>(n) == seen.size()) return false;
    // Part of it is there: the rest is given a moment to come.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

void GuardedServer::Serve(socket_t sock, const ServerLimits& limits) {
  GuardedStream stream(sock, limits);
  t_stream = &stream;
  auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
  for (size_t left = limits.keepAliveRequests; left > 0 && stream.AwaitRequest(stopping); --left) {
    stream.StartRequest();
    bool closed = false;
    const bool ok = process_request(stream, left == 1 || stopping(), closed, nullptr);
    if (stream.reserved > 0) Release(std::exchange(stream.reserved, 0));
    if (!ok || closed || stream.MustEnd()) break;
  }
  // Cut in its request line, the parser gives up without an answer: the client is told why.
  if (stream.refusal() != Refusal::None && !stream.answered()) SendAll(sock, BareReply(StatusOf(stream.refusal())));
  if (stream.MustEnd()) Linger(sock);
  t_stream = nullptr;
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  std::string client;
  int port = 0;
  AddressOf(sock, true, client, port);
  // Replies go out in more than one write: without this each would wait for the client's
  // delayed acknowledgement, some 40 ms a request.
  const int on = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (TakeSlot(client)) {
    Serve(sock, limits_);
    GiveSlot(client);
  } else if (TakeSpare()) {
    // Over the cap: one request, whole and prompt, on a spare worker; a slow one is refused.
    if (HeaderArrives(sock, limits_.headerBytes, limits_.promptMs)) {
      ServerLimits once = limits_;
      once.keepAliveRequests = 1;
      once.requestDeadlineMs = std::min(limits_.requestDeadlineMs, std::max<int64_t>(limits_.promptMs, 1000));
      Serve(sock, once);
    } else {
      SendAll(sock, BareReply(503));
    }
    GiveSpare();
  } else {
    SendAll(sock, BareReply(503));
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return true;
}

}  // namespace game_server
