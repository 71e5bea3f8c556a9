// The periodic report (its target, which is this server, and the upload) and the bulk host's
// routes: diagnostics parts and downloads by name (size, then ranges; "NG" with -200 for a name
// the server does not have). Bulk addresses carry their fields in the path after the version:
// "&sn=N[&failed=1]&bid=B/diag/PART/INDEX/NAME", "&sn=N/bulk/NAME/size",
// "&sn=N/bulk/NAME/range/FROM/COUNT" and "&sn=N/bulk-done/NAME".
#include <string>
#include <vector>

#include "apps/game_server/routes.h"
#include "apps/game_server/text_parse.h"

namespace game_server {

namespace np = vmf::net_protocol;

namespace {

// Sends the body with no status line added here; the bulk sizes, ranges and refusals all go out
// through this, while the other answers use OkReply or ErrorReply.
Reply Plain(const std::string& body) {
  Reply r;
  r.body = body;
  return r;
}

// A refusal is two lines in the body, the error status and then the code, so Refused(-1) ends in
// "\n-1".
Reply Refused(int code) { return Plain(std::string(np::kErrorStatus) + "\n" + std::to_string(code)); }

// Cuts one end mark from the tail of a body. A body shorter than four bytes, or one that ends
// otherwise, comes back unchanged, so a sender that adds no mark loses nothing.
std::string WithoutEndMark(const std::string& body) {
  // The mark is compared high byte first. Going through uint32_t keeps the shifts free of sign
  // extension.
  const uint32_t mark = static_cast<uint32_t>(np::kBodyEndMark);
  const char tail[4] = {static_cast<char>(mark >> 24), static_cast<char>((mark >> 16) & 0xFF),
                        static_cast<char>((mark >> 8) & 0xFF), static_cast<char>(mark & 0xFF)};
  if (body.size() >= 4 && body.compare(body.size() - 4, 4, tail, 4) == 0) return body.substr(0, body.size() - 4);
  return body;
}

// The report goes to this server, by the address the client reached it at.
Reply Target(Services&, Request& r) {
  // The reported version is only logged; it has no effect on the answer. A request without a host
  // gets an empty target.
  r.logged.emplace_back(np::kReportVersionParam, r.Field(np::kReportVersionParam));
  return OkReply(r.host.empty() ? std::string() : std::string(np::kPlainScheme) + r.host);
}

Reply Upload(Services& s, Request& r) {
  if (r.Field(np::kActionParam) != np::kActReport) return ErrorReply(400, "Not a report");
  // The body is stored as a blob, so zero bytes survive and ListUploads can show the exact bytes
  // through hex().
  s.store.Exec("INSERT INTO report_uploads (login, bundle, body) VALUES (?, ?, ?)",
               {r.Field(np::kLoginParam), r.Field(np::kBundleParam), Blob(r.body.begin(), r.body.end())});
  r.logged.emplace_back("bytes", std::to_string(r.body.size()));
  return OkReply("");
}

// One line per upload: the login id and the body in hexadecimal.
Reply ListUploads(Services& s, Request&) {
  std::string out;
  for (const Row& row : s.store.Query("SELECT login, hex(body) FROM report_uploads ORDER BY id"))
    out += std::get<std::string>(row[0]) + " " + std::get<std::string>(row[1]) + "\n";
  return OkReply(out);
}

// A field "&name=value" at the start of *rest: its value, *rest after it.
bool TakeField(std::string* rest, const std::string& name, std::string* value) {
  // On a mismatch neither *rest nor *value is touched, which lets a caller probe for an optional
  // field and carry on. With name "sn", "&sn=7&bid=b/diag/x" gives "7" and leaves "&bid=b/diag/x".
  const std::string head = std::string(np::kParamSeparator) + name + "=";
  if (rest->compare(0, head.size(), head) != 0) return false;
  // The value runs to the next '&' or '/' or to the end of the text, and may be empty. The
  // stopping character stays in *rest, so the following field or path still begins with its
  // separator.
  size_t end = head.size();
  while (end < rest->size() && (*rest)[end] != '&' && (*rest)[end] != '/') ++end;
  *value = rest->substr(head.size(), end - head.size());
  *rest = rest->substr(end);
  return true;
}

bool TakeNumber(const std::string& text, int64_t* out) { return ParseInt(text, out); }

// Splits at every slash and keeps empty pieces: "/bulk/a/size" gives "", "bulk", "a", "size". The
// leading slash is why callers start reading at index 1.
std::vector<std::string> Segments(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  // The test is <= so that a trailing slash still yields a last, empty piece, and empty text
  // yields one empty piece.
  while (at <= text.size()) {
    const size_t end = text.find('/', at);
    out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

// Takes rest by value because the TakeField calls below consume it from the front.
Reply Diagnostics(Services& s, Request& r, std::string rest, const std::string& service) {
  std::string failed, bundle;
  // TakeField matches only at the start of the text, so the optional "failed" has to be taken
  // before the bundle. Its presence alone sets the flag; the value is not looked at.
  const bool hasFailed = TakeField(&rest, "failed", &failed);
  if (!TakeField(&rest, np::kBundleParam, &bundle)) return ErrorReply(400, "A diagnostics part needs its bundle");
  const std::vector<std::string> seg = Segments(rest);  // "", "diag", part, index, name
  int64_t index = 0;
  // Exactly five pieces are required, so a name containing a slash is refused, as is an empty
  // name.
  if (seg.size() != 5 || seg[1] != "diag" || (seg[2] != np::kDiagTextPart && seg[2] != np::kDiagDataPart) ||
      !TakeNumber(seg[3], &index) || seg[4].empty())
    return ErrorReply(400, "Bad diagnostics address");
  const std::string body = WithoutEndMark(r.body);
  // The body is bound as a string, not a Blob, and ListDiagnostics reads it back with
  // std::get<std::string>; the two must change together.
  s.store.Exec(
      "INSERT INTO diagnostics_parts (service, failed, bundle, part, idx, report, body) VALUES (?, ?, ?, ?, ?, ?, ?)",
      {service, static_cast<int64_t>(hasFailed ? 1 : 0), bundle, seg[2], index, seg[4], body});
  r.logged.emplace_back("part", seg[2]);
  r.logged.emplace_back("index", seg[3]);
  r.logged.emplace_back("bytes", std::to_string(body.size()));
  return OkReply("");
}

Reply ListDiagnostics(Services& s, Request&) {
  std::string out;
  // The cast makes length() count bytes; on text SQLite counts characters and stops at the first
  // zero byte.
  for (const Row& row :
       s.store.Query("SELECT service, failed, bundle, part, idx, report, length(CAST(body AS BLOB)), body FROM diagnostics_parts "
                     "ORDER BY id")) {
    const std::string body = std::get<std::string>(row[7]);
    out += std::get<std::string>(row[0]) + " " + std::to_string(std::get<int64_t>(row[1])) + " " +
           std::get<std::string>(row[2]) + " " + std::get<std::string>(row[3]) + " " +
           std::to_string(std::get<int64_t>(row[4])) + " " + std::get<std::string>(row[5]) + " " +
           std::to_string(std::get<int64_t>(row[6])) + "\n";
    // Only text parts are printed after their line, as they stand and with no newline added. Other
    // parts show just their size.
    if (std::get<std::string>(row[3]) == np::kDiagTextPart) out += body;
  }
  return OkReply(out);
}

// A bulk item's bytes; "pattern-N" names N made-up bytes (i * 7 + 3) for the slicing tests.
bool LoadBulk(Services& s, const std::string& name, std::string* out) {
  const std::string pattern = "pattern-";
  int64_t n = 0;
  // The limit is 16 MiB. A larger or unparsable N is not an error here: the whole name is then
  // looked up in the table like any other.
  if (name.compare(0, pattern.size(), pattern) == 0 && ParseInt(name.substr(pattern.size()), &n) && n <= (16 << 20)) {
    out->resize(static_cast<size_t>(n));
    // Each byte depends only on its position, so a slice can be checked without the whole: the
    // bytes begin 3, 10, 17, and byte 37 is 262 & 0xFF = 6.
    for (int64_t i = 0; i < n; ++i) (*out)[static_cast<size_t>(i)] = static_cast<char>((i * 7 + 3) & 0xFF);
    return true;
  }
  const auto rows = s.store.Query("SELECT bytes FROM bulk_items WHERE name = ?", {name});
  if (rows.empty()) return false;
  // The column may hold a blob or text; both end up as the same raw bytes in *out.
  if (std::holds_alternative<Blob>(rows[0][0])) {
    const Blob& b = std::get<Blob>(rows[0][0]);
    out->assign(b.begin(), b.end());
  } else {
    *out = std::get<std::string>(rows[0][0]);
  }
  return true;
}

Reply Bulk(Services& s, Request& r, const std::string& rest) {
  const std::vector<std::string> seg = Segments(rest);  // "", "bulk", name, "size" | "range", from, count
  if (seg.size() < 3) return ErrorReply(400, "Bad bulk address");
  // The done notice has only three pieces, so it must be handled before the check for four. It is
  // just logged; nothing is looked up.
  if (seg[1] == "bulk-done" && seg.size() == 3) {
    r.logged.emplace_back("done", seg[2]);
    return OkReply("");
  }
  if (seg[1] != "bulk" || seg.size() < 4) return ErrorReply(400, "Bad bulk address");
  r.logged.emplace_back("name", seg[2]);
  std::string bytes;
  // The name "-" is refused without a lookup, with the same code as an unknown name.
  if (seg[2] == "-" || !LoadBulk(s, seg[2], &bytes)) return Refused(np::kBulkRefusedCode);
  if (seg[3] == np::kBulkSize && seg.size() == 4) return Plain(std::to_string(bytes.size()));
  int64_t from = 0, count = 0;
  // The range must lie wholly inside the item; it is never shortened. For 10 bytes, 8/2 passes and
  // 8/3 is refused. A negative start turns into a huge size_t and fails too. An empty item answers
  // size 0 but has no valid range.
  if (seg[3] != "range" || seg.size() != 6 || !TakeNumber(seg[4], &from) || !TakeNumber(seg[5], &count) ||
      count < 1 || static_cast<size_t>(from) >= bytes.size() || static_cast<size_t>(from + count) > bytes.size())
    return Refused(-1);
  r.logged.emplace_back("range", seg[4] + "+" + seg[5]);
  return Plain(bytes.substr(static_cast<size_t>(from), static_cast<size_t>(count)));
}

// "/test/v25&sn=7..." or "/release/v25&sn=7...": the version, the service number, then the rest.
Reply BulkHost(Services& s, Request& r) {
  const std::string& p = r.path;
  // In "/test/v25&sn=7" the "/v" is at 5, the digits run from 7 to 9, and rest becomes "&sn=7". A
  // missing "/v" or one with no digit after it is refused.
  const size_t v = p.find("/v");
  size_t end = v == std::string::npos ? std::string::npos : v + 2;
  while (end != std::string::npos && end < p.size() && p[end] >= '0' && p[end] <= '9') ++end;
  if (end == std::string::npos || end == v + 2) return ErrorReply(400, "Bad bulk address");
  std::string rest = p.substr(end);
  std::string service;
  if (!TakeField(&rest, np::kServiceParam, &service)) return ErrorReply(400, "A bulk address needs its service");
  r.logged.emplace_back("sn", service);
  // Diagnostics and bulk addresses share one route, so the path decides between them, not the
  // method.
  if (rest.find("/diag/") != std::string::npos) return Diagnostics(s, r, rest, service);
  return Bulk(s, r, rest);
}

}  // namespace

void RegisterReportRoutes(RouteTable& table) {
  table.Add("GET", std::string("/") + np::kReportTargetPath, Target);
  table.Add("POST", std::string("/") + np::kReportUploadPath, Upload);
  table.Add("GET", "/report/list", ListUploads);
  table.Add("GET", "/diag/list", ListDiagnostics);
  // Both hosts accept GET and POST and lead to BulkHost, which does the finer sorting itself.
  for (const char* host : {np::kUrlPrefixTest, np::kUrlPrefixRelease}) {
    table.Add("GET", std::string("/") + host + "/v*", BulkHost);
    table.Add("POST", std::string("/") + host + "/v*", BulkHost);
  }
}

}  // namespace game_server
