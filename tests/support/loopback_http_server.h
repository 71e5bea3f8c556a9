// A one-connection-at-a-time HTTP server on 127.0.0.1 with an ephemeral port, for tests. It
// records each request's head and body and answers with the status and body set before the
// request, or with the raw reply routed to the request's path (also one that never ends, or one
// sent a byte at a time); a held server answers only once released. It stops with the object.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vmf::testing {

class LoopbackHttpServer {
 public:
  LoopbackHttpServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 4);
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackHttpServer() {
    Release();
    stop_ = true;
    thread_.join();
    ::close(listen_);
  }

  std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void Answer(int status, std::string body) {
    std::lock_guard<std::mutex> lock(mu_);
    status_ = status;
    body_ = std::move(body);
  }
  // Sends `reply` as it stands (status line, headers and all) to requests for `path`.
  void Route(const std::string& path, std::string reply) {
    std::lock_guard<std::mutex> lock(mu_);
    routes_.push_back({path, std::move(reply), false, 0});
  }
  // Sends `head` (status line and headers) and then body bytes without end, until the client
  // closes the connection or the server stops.
  void RouteEndless(const std::string& path, std::string head) {
    std::lock_guard<std::mutex> lock(mu_);
    routes_.push_back({path, std::move(head), true, 0});
  }
  // Sends `reply` one byte every gapMillis.
  void RouteSlow(const std::string& path, std::string reply, int gapMillis) {
    std::lock_guard<std::mutex> lock(mu_);
    routes_.push_back({path, std::move(reply), false, gapMillis});
  }
  // How many body bytes endless replies have sent.
  long long EndlessBytesSent() const { return endlessSent_; }
  void Hold() {
    std::lock_guard<std::mutex> lock(mu_);
    held_ = true;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mu_);
    held_ = false;
    cv_.notify_all();
  }
  std::vector<std::string> Bodies() {
    std::lock_guard<std::mutex> lock(mu_);
    return bodies_;
  }
  std::vector<std::string> Heads() {
    std::lock_guard<std::mutex> lock(mu_);
    return heads_;
  }
  int Requests() const { return requests_; }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(listen_, nullptr, nullptr);
      if (c < 0) continue;
      Handle(c);
      ::close(c);
    }
  }
  void Handle(int c) {
    std::string in;
    char buf[4096];
    size_t headerEnd = std::string::npos, want = 0;
    while (true) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) return;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      in.append(buf, static_cast<size_t>(n));
      if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
        size_t cl = in.find("Content-Length: ");
        want = cl == std::string::npos || cl > headerEnd ? 0 : std::stoul(in.substr(cl + 16));
      }
      if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + want) break;
    }
    std::unique_lock<std::mutex> lock(mu_);
    heads_.push_back(in.substr(0, headerEnd));
    bodies_.push_back(in.substr(headerEnd + 4, want));
    ++requests_;
    cv_.wait(lock, [this] { return !held_; });
    std::string reply = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Type: text/plain; charset=utf-8\r\n" +
                        "Content-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
    const size_t space = in.find(' ');
    const std::string path = in.substr(space + 1, in.find(' ', space + 1) - space - 1);
    bool endless = false;
    int gap = 0;
    for (const auto& r : routes_)
      if (r.path == path) {
        reply = r.reply;
        endless = r.endless;
        gap = r.gapMillis;
      }
    lock.unlock();
    if (!SendAll(c, reply, gap) || !endless) return;
    const std::string block(65536, 'x');
    while (!stop_) {
      pollfd p{c, POLLOUT, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::send(c, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
      if (n <= 0) return;  // the client went away
      endlessSent_ += n;
    }
  }
  // The reply whole, or a byte at a time for a slow route; false when the client went away.
  bool SendAll(int c, const std::string& reply, int gap) {
    if (gap <= 0) return ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL) >= 0;
    for (char ch : reply) {
      if (stop_ || ::send(c, &ch, 1, MSG_NOSIGNAL) != 1) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(gap));
    }
    return true;
  }

  int listen_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::mutex mu_;
  std::condition_variable cv_;
  bool held_ = false;
  int status_ = 200;
  std::string body_;
  std::vector<std::string> bodies_;
  std::vector<std::string> heads_;
  struct RouteReply {
    std::string path;
    std::string reply;
    bool endless;
    int gapMillis;
  };
  std::vector<RouteReply> routes_;
  std::atomic<long long> endlessSent_{0};
};

}  // namespace vmf::testing
