// A server's reply of any bytes ends each request in a body or a failure, in bounded time: the
// request pool's POST (the engine's web request, then the reply parser), and the engine's web
// request by itself (redirects included). The server is a loopback one of this program's own that
// answers every connection with the input; all requests, to any host, go to it as their proxy, so
// none leaves the machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/www.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/net/http_request_pool.h"
#include "runtime/exceptions.h"

namespace {

std::mutex g_mu;
std::string g_reply;
int g_port = 0;

// Reads the request's head and announced body (or what comes within a moment), then answers.
void Answer(int c) {
  std::string in;
  char buf[4096];
  size_t want = std::string::npos;
  while (in.size() < (1u << 20)) {
    pollfd p{c, POLLIN, 0};
    if (::poll(&p, 1, 500) <= 0) break;
    const ssize_t n = ::recv(c, buf, sizeof buf, 0);
    if (n <= 0) break;
    in.append(buf, static_cast<size_t>(n));
    const size_t end = in.find("\r\n\r\n");
    if (end == std::string::npos) continue;
    if (want == std::string::npos) {
      const size_t cl = in.find("Content-Length: ");
      want = end + 4 + (cl == std::string::npos || cl > end ? 0 : std::strtoul(in.c_str() + cl + 16, nullptr, 10));
    }
    if (in.size() >= want) break;
  }
  std::string reply;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    reply = g_reply;
  }
  for (size_t sent = 0; sent < reply.size();) {
    const ssize_t n = ::send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  ::shutdown(c, SHUT_RDWR);
}

void Serve(int listener) {
  while (true) {
    const int c = ::accept(listener, nullptr, nullptr);
    if (c < 0) continue;
    Answer(c);
    ::close(c);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vmf::Config::LogEnabled = false;
  vmf::Config::NetworkEnabled = true;
  vmf::Config::SerialisedRequests = false;
  // The pool's steps need an application core; this thread is its main thread, so they run inline.
  static const rt::Ref<vmf::AppCore> core = rt::New<vmf::AppCore>();
  core->Awake();
  vmf::AppCore::SetInstance(core.Get());
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener, 16) != 0)
    std::abort();
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  g_port = ntohs(addr.sin_port);
  const std::string proxy = "http://127.0.0.1:" + std::to_string(g_port);
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    ::setenv(name, proxy.c_str(), 1);
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
  std::thread(Serve, listener).detach();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::lock_guard<std::mutex> lock(g_mu);
    g_reply.assign(reinterpret_cast<const char*>(data), size);
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(g_port) + "/reply";
  try {
    (void)vmf::HttpRequestPool::RequestFirst(rt::String::FromUtf8(url), rt::ByteArray{'a', '=', '1'}, false);
  } catch (const rt::Exception&) {
  }
  engine::WwwRequest request;
  request.url = rt::String::FromUtf8(url);
  request.timeoutMillis = 3000;
  auto www = rt::New<engine::Www>(std::move(request));
  while (!www->isDone()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  const bool failed = www->failure() != engine::WwwFailure::None;
  if (failed == www->error().IsEmpty()) std::abort();  // a failure always says what went wrong
  (void)www->bytes();
  (void)www->text();
  (void)www->responseCode();
  (void)www->responseHeaders();
  (void)www->ResponseHeader("content-type");
  return 0;
}
