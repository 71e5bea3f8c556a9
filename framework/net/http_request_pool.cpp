#include "framework/net/http_request_pool.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/app/config.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {

struct Socket {
  int fd = -1;
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
};

[[noreturn]] void Fail(const std::string& what) { throw rt::IOException(rt::String::FromUtf8(what)); }

}  // namespace

rt::ByteArray HttpRequestPool::RequestFirst(const rt::String& url, const rt::ByteArray& body, int32_t, int32_t,
                                            Options options) {
  const std::string u = url.ToUtf8();
  const std::string scheme = "http://";
  if (u.compare(0, scheme.size(), scheme) != 0) Fail("Only plain HTTP addresses are supported: " + u);
  const size_t hostStart = scheme.size();
  const size_t pathStart = u.find('/', hostStart);
  const std::string hostPort =
      u.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
  const std::string path = pathStart == std::string::npos ? "/" : u.substr(pathStart);
  const size_t colon = hostPort.rfind(':');
  const std::string host = colon == std::string::npos ? hostPort : hostPort.substr(0, colon);
  const std::string port = colon == std::string::npos ? "80" : hostPort.substr(colon + 1);

  std::vector<uint8_t> payload = body.IsNull() ? std::vector<uint8_t>{} : body.ToVector();
  if (Config::SerialisedRequests && !options.noTrailer) {
    const uint32_t marker = static_cast<uint32_t>(Config::kRequestBodyMarker);
    for (int shift = 24; shift >= 0; shift -= 8) payload.push_back(static_cast<uint8_t>(marker >> shift));
  }

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) Fail("Unknown host: " + host);
  Socket s;
  for (addrinfo* a = found; a; a = a->ai_next) {
    s.fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s.fd < 0) continue;
    if (::connect(s.fd, a->ai_addr, a->ai_addrlen) == 0) break;
    ::close(s.fd);
    s.fd = -1;
  }
  ::freeaddrinfo(found);
  if (s.fd < 0) Fail("Cannot connect to " + hostPort);

  std::string request =
      "POST " + path + " HTTP/1.0\r\nHost: " + hostPort +
      "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(payload.size()) +
      "\r\nConnection: close\r\n\r\n";
  request.append(payload.begin(), payload.end());
  for (size_t sent = 0; sent < request.size();) {
    const ssize_t n = ::send(s.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) Fail("Cannot send the request to " + hostPort);
    sent += static_cast<size_t>(n);
  }
  std::string reply;
  char buf[4096];
  ssize_t n;
  while ((n = ::recv(s.fd, buf, sizeof buf, 0)) > 0) reply.append(buf, static_cast<size_t>(n));
  if (n < 0) Fail("Cannot read the reply from " + hostPort);
  const size_t headerEnd = reply.find("\r\n\r\n");
  if (reply.compare(0, 5, "HTTP/") != 0 || headerEnd == std::string::npos) Fail("Malformed reply from " + hostPort);
  const size_t space = reply.find(' ');
  if (space == std::string::npos || reply.size() < space + 2 || reply[space + 1] != '2')
    Fail("The server refused the request: " + reply.substr(0, reply.find("\r\n")));
  const std::string content = reply.substr(headerEnd + 4);
  if (content.empty()) return nullptr;
  return rt::ByteArray::FromVector(std::vector<uint8_t>(content.begin(), content.end()));
}

}  // namespace vmf

#include <mutex>
#include <thread>

#include "engine/core/www.h"

namespace vmf {

namespace {
std::mutex g_errorLock;
rt::String g_lastError = rt::String::Empty();

[[noreturn]] void FailRequest(const std::string& what) {
  {
    std::lock_guard<std::mutex> hold(g_errorLock);
    g_lastError = rt::String::FromUtf8(what);
  }
  throw rt::IOException(rt::String::FromUtf8(what));
}
}  // namespace

rt::String HttpRequestPool::GetLastErrorText() {
  std::lock_guard<std::mutex> hold(g_errorLock);
  return g_lastError;
}

rt::Array<rt::ByteArray> HttpRequestPool::Request(const rt::String& url, bool okHeader, bool multiBlob) {
  engine::WwwRequest request;
  request.url = url;
  request.timeoutMillis = kTimeoutMillis;
  const auto www = rt::New<engine::Www>(request);
  while (!www->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (www->failure() != engine::WwwFailure::None) FailRequest("request failed: " + www->error().ToUtf8());
  const rt::Array<uint8_t> body = www->bytes();
  const std::vector<uint8_t> bytes = body.IsNull() ? std::vector<uint8_t>{} : body.ToVector();
  size_t at = 0;
  if (okHeader) {
    if (bytes.size() < 2 || bytes[0] != 'O' || bytes[1] != 'K') FailRequest("the reply does not begin with OK");
    at = bytes.size() > 2 ? 3 : 2;
  }
  std::vector<rt::ByteArray> blocks;
  if (!multiBlob) {
    blocks.push_back(rt::ByteArray::FromVector(std::vector<uint8_t>(bytes.begin() + static_cast<long>(at), bytes.end())));
  } else {
    while (at < bytes.size()) {
      if (bytes.size() - at < 4) FailRequest("the reply ends inside a block length");
      const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(bytes[at]) << 24 |
                                             static_cast<uint32_t>(bytes[at + 1]) << 16 |
                                             static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3]);
      at += 4;
      if (n < 0 || static_cast<size_t>(n) > bytes.size() - at)
        FailRequest("the reply holds a block length of " + std::to_string(n) + " past its end");
      blocks.push_back(rt::ByteArray::FromVector(std::vector<uint8_t>(bytes.begin() + static_cast<long>(at),
                                                                     bytes.begin() + static_cast<long>(at + n))));
      at += static_cast<size_t>(n);
    }
  }
  return rt::Array<rt::ByteArray>::FromVector(blocks);
}

rt::ByteArray HttpRequestPool::RequestFirst(const rt::String& url, bool okHeader) {
  return Request(url, okHeader, false)[0];
}

}  // namespace vmf
