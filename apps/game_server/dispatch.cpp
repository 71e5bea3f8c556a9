#include "apps/game_server/dispatch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <random>

#include "apps/game_server/address.h"

namespace game_server {

namespace {

std::mutex g_stopLock;
std::condition_variable g_stopSignal;
std::atomic<bool> g_stopping{false};  // written under g_stopLock, read by the waits' predicate

void SendPlain(httplib::Response& res, const Reply& reply) {
  res.status = reply.status;
  for (const auto& [k, v] : reply.headers) res.set_header(k, v);
  res.set_content(reply.body, reply.contentType.c_str());
}

// Sends the reply as the fault says; faults that replace the reply never run the route.
void SendWithFault(httplib::Response& res, const FaultRule& f, const std::function<Reply()>& normal) {
  switch (f.kind) {
    case FaultKind::Hold: {
      const Reply r = normal();
      HoldFor(f.arg >= 0 ? f.arg : 90000);
      SendPlain(res, r);
      return;
    }
    case FaultKind::CloseBefore:
      res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink&) { return false; });
      return;
    case FaultKind::CloseDuring:
    case FaultKind::LongBody: {
      const auto body = std::make_shared<std::string>(normal().body);
      const bool during = f.kind == FaultKind::CloseDuring;
      const size_t announced = during ? body->size() : body->size() + 64;
      const size_t sent = during ? body->size() / 2 : body->size();
      res.set_content_provider(announced, "application/octet-stream",
                               [body, sent](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset < sent) sink.write(body->data() + offset, sent - offset);
                                 return offset < sent;
                               });
      return;
    }
    case FaultKind::Http500:
      res.status = 500;
      res.set_content("internal error", "text/plain");
      return;
    case FaultKind::Http404:
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    case FaultKind::Redirect:
      res.set_redirect("ftp://127.0.0.1/elsewhere", 302);
      return;
    case FaultKind::WrongStatus:
      res.set_content(std::string("XY ") + "payload", "application/octet-stream");
      return;
    case FaultKind::BlobMinusOne: {
      std::string body = "OK ";
      AppendInt32(body, -1);
      res.set_content(body, "application/octet-stream");
      return;
    }
    case FaultKind::BlobPastEnd: {
      std::string body = "OK ";
      AppendInt32(body, 1 << 30);
      body += "abc";
      res.set_content(body, "application/octet-stream");
      return;
    }
    case FaultKind::RandomBytes: {
      std::mt19937 gen(static_cast<uint32_t>(std::random_device{}()));
      std::string body(static_cast<size_t>(f.arg > 0 ? std::min<int64_t>(f.arg, 1 << 20) : 64), '\0');
      for (char& c : body) c = static_cast<char>(gen() & 0xFF);
      res.set_content(body, "application/octet-stream");
      return;
    }
    case FaultKind::ErrorReply:
      SendPlain(res, ErrorReply(static_cast<int32_t>(f.arg >= 0 ? f.arg : 503), "The server is busy|Try again later"));
      return;
    case FaultKind::Slow: {
      const auto body = std::make_shared<std::string>(normal().body);
      const int64_t pause = f.arg >= 0 ? f.arg : 20;
      res.set_content_provider(body->size(), "application/octet-stream",
                               [body, pause](size_t offset, size_t, httplib::DataSink& sink) {
                                 HoldFor(pause);
                                 sink.write(body->data() + offset, 1);
                                 return true;
                               });
      return;
    }
  }
}

}  // namespace

void HoldFor(int64_t ms) {
  std::unique_lock<std::mutex> hold(g_stopLock);
  g_stopSignal.wait_for(hold, std::chrono::milliseconds(ms), [] { return g_stopping.load(); });
}

void StopHolds() {
  {
    std::lock_guard<std::mutex> hold(g_stopLock);
    g_stopping = true;
  }
  g_stopSignal.notify_all();
}

std::string Printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text.substr(0, 400)) {
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return text.size() > 400 ? out + "..." : out;
}

Dispatcher::Dispatcher(Store& store, FaultTable& faults, std::vector<uint8_t> queryKey)
    : services_{store, faults}, queryKey_(std::move(queryKey)) {
  RegisterRoutes(routes_);
  RegisterPrefetchRoutes(routes_, queryKey_);
}

std::string Dispatcher::Answer(const httplib::Request& hreq, std::string body, httplib::Response& res) {
  Request req;
  req.method = hreq.method;
  req.path = hreq.path;
  const size_t q = hreq.target.find('?');
  req.rawQuery = q == std::string::npos ? std::string() : hreq.target.substr(q + 1);
  req.query = ParseQuery(req.rawQuery);
  req.body = std::move(body);
  req.host = hreq.get_header_value("Host");
  std::string addressError;
  const bool addressOk = DecodeAddress(req, queryKey_, &addressError);
  const Route* route = routes_.Find(req.method, req.path);
  // The path is the client's text (decoded, so it may hold any byte): escaped like the fields.
  std::string line = req.method + " " + Printable(req.path);
  auto normal = [&]() -> Reply {
    if (!addressOk) return ErrorReply(400, addressError);
    if (!route) return ErrorReply(404, "Unknown request " + req.path);
    return RunRoute(*route, services_, req);
  };
  const auto fault = req.path.rfind("/control/", 0) == 0 ? std::nullopt : services_.faults.Take(req.path);
  if (fault) {
    line += std::string(" fault=") + FaultTable::NameOf(fault->kind);
    SendWithFault(res, *fault, normal);
  } else {
    SendPlain(res, normal());
  }
  for (const auto& [k, v] : req.logged) line += " " + k + "=" + Printable(v);
  if (!req.body.empty()) line += " body=" + std::to_string(req.body.size());
  return line;
}

}  // namespace game_server
