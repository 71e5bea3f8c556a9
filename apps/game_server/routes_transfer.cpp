// The save-data transfer: uploads are kept item by item (data version, label, index, upload
// stamp); a download gets the chosen package when one is set, else the last upload of its data
// version whose data items put together make a whole package, by size and then by ranges, in the
// client's plain framing (no status bytes); "NG" when there is none or a range is bad.
#include <string>
#include <vector>

#include "apps/game_server/routes.h"
#include "apps/game_server/text_parse.h"
#include "game/save/transfer_protocol.h"

namespace game_server {

namespace {

namespace tp = game::transfer;
namespace np = vmf::net_protocol;

Reply Plain(const std::string& body) {
  Reply r;
  r.body = body;
  return r;
}

// Blob and text columns both become raw bytes; a value of another type, such as an integer, gives
// an empty string.
std::string AsText(const Value& v) {
  if (std::holds_alternative<Blob>(v)) {
    const Blob& b = std::get<Blob>(v);
    return std::string(b.begin(), b.end());
  }
  return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
}

// "/transfer/VERSION/up" gives VERSION; empty unless it is digits.
std::string VersionOf(const std::string& path, const std::string& tail) {
  const std::string head = tp::kTransferPath;
  // The length test demands at least one character between head and tail. It also keeps the two
  // from overlapping and the subtraction below from wrapping.
  if (path.size() <= head.size() + tail.size() || path.compare(0, head.size(), head) != 0 ||
      path.compare(path.size() - tail.size(), tail.size(), tail) != 0)
    return "";
  const std::string v = path.substr(head.size(), path.size() - head.size() - tail.size());
  int64_t n = 0;
  // The number is parsed only as a check. The text itself is returned, and it is the key that
  // uploads are stored and looked up under.
  return ParseInt(v, &n) ? v : "";
}

// A stamp is 1 to 32 characters of digits, '.' and '_'. It ties the items of one upload together,
// so it is checked before anything is stored.
bool StampOk(const std::string& s) {
  if (s.empty() || s.size() > 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '_')) return false;
  return true;
}

// Whether the bytes are one whole package: the head, then exactly the kind's blobs.
bool WholePackage(const std::string& p) {
  if (p.size() < static_cast<size_t>(tp::kPackageHeadBytes) || p.compare(0, 4, tp::kPackageMark, 4) != 0) return false;
  // The kind is read as a signed byte, since the values tested below are negative.
  const int kind = static_cast<int8_t>(p[6]);
  size_t at = static_cast<size_t>(tp::kPackageHeadBytes);
  int blobs = 0;
  while (at < p.size()) {
    // Each blob is a four-byte length, high byte first, then its bytes: 00 00 00 05 moves at
    // forward by 9 in all. Fewer than four bytes left over means a damaged package.
    if (p.size() - at < 4) return false;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<uint8_t>(p[at + i]);
    at += 4;
    const int32_t length = static_cast<int32_t>(n);
    // A length of -1 (FF FF FF FF) is allowed and counts as a blob with no bytes, as does 0.
    // Anything lower, or longer than what remains, is refused.
    if (length < -1 || (length > 0 && static_cast<size_t>(length) > p.size() - at)) return false;
    if (length > 0) at += static_cast<size_t>(length);
    ++blobs;
  }
  // Kind -1 may hold any number of blobs, even none; kind -2 needs two, and every other kind
  // exactly one.
  if (kind == -1) return true;
  return blobs == (kind == -2 ? 2 : 1);
}

// The package a download of this version gets; false when there is none.
bool ServedPackage(Store& store, const std::string& version, std::string* out) {
  // A chosen package wins for every version and is served as it is, without the WholePackage
  // check.
  const auto chosen = store.Query("SELECT bytes FROM transfer_serve WHERE id = 1");
  if (!chosen.empty()) {
    *out = AsText(chosen[0][0]);
    return true;
  }
  // Stamps are tried from the most recently stored data item backwards, so an unfinished upload
  // falls through to the one before it.
  const auto uploads = store.Query(
      "SELECT stamp FROM transfer_items WHERE version = ? AND label = ? GROUP BY stamp ORDER BY MAX(rowid) DESC",
      {version, std::string(tp::kDataItemLabel)});
  for (const auto& row : uploads) {
    const std::string stamp = AsText(row[0]);
    const auto chunks = store.Query(
        "SELECT idx, bytes FROM transfer_items WHERE version = ? AND label = ? AND stamp = ? ORDER BY idx",
        {version, std::string(tp::kDataItemLabel), stamp});
    std::string package;
    bool contiguous = true;
    for (size_t i = 0; i < chunks.size(); ++i) {
      // The indexes must run 0, 1, 2 and so on. With 0, 1, 3 the third row fails and the stamp is
      // passed over, since joining around a gap would give wrong bytes.
      if (std::get<int64_t>(chunks[i][0]) != static_cast<int64_t>(i)) {
        contiguous = false;
        break;
      }
      package += AsText(chunks[i][1]);
    }
    if (contiguous && WholePackage(package)) {
      *out = package;
      return true;
    }
  }
  return false;
}

// Stores a single item and does not look at whether the upload is complete; ServedPackage works
// that out at download time. Header items are kept too, but only data items go into a package.
Reply Upload(Services& s, Request& r) {
  const std::string version = VersionOf(r.path, tp::kUploadPath);
  const std::string label = r.Field(tp::kLabelField), index = r.Field(tp::kIndexField),
                    stamp = r.Field(tp::kStampField);
  // Logged before the checks, so a refused item still shows what was sent.
  r.logged.emplace_back("version", version);
  r.logged.emplace_back(tp::kLabelField, label);
  r.logged.emplace_back(tp::kIndexField, index);
  r.logged.emplace_back(tp::kStampField, stamp);
  int64_t idx = 0;
  if (version.empty() || (label != tp::kHeaderItemLabel && label != tp::kDataItemLabel) || !ParseInt(index, &idx) ||
      idx > 100000 || !StampOk(stamp))
    return ErrorReply(400, "Malformed transfer item");
  // The pool's end mark after the body is no part of the item.
  std::string body = r.body;
  const uint32_t mark = static_cast<uint32_t>(np::kBodyEndMark);
  const char tail[4] = {static_cast<char>(mark >> 24), static_cast<char>((mark >> 16) & 0xFF),
                        static_cast<char>((mark >> 8) & 0xFF), static_cast<char>(mark & 0xFF)};
  // The mark has to go before storing: items are joined end to end, and four extra bytes inside
  // would break the blob lengths.
  if (body.size() >= 4 && body.compare(body.size() - 4, 4, tail, 4) == 0) body.resize(body.size() - 4);
  // An item sent again replaces the stored one where the table's unique key matches, instead of
  // failing.
  s.store.Exec("INSERT OR REPLACE INTO transfer_items (version, label, idx, stamp, bytes) VALUES (?, ?, ?, ?, ?)",
               {version, label, idx, stamp, Blob(body.begin(), body.end())});
  return OkReply("");
}

// The package is looked up afresh on every request, so a newer complete upload or a changed choice
// between two ranges shows up in the later one.
Reply Download(Services& s, Request& r) {
  const std::string version = VersionOf(r.path, tp::kDownloadPath);
  std::string package;
  if (version.empty() || !ServedPackage(s.store, version, &package)) return Plain(tp::kRefusal);
  // A size field takes precedence; any offset and length are then ignored.
  if (r.Has(tp::kSizeField)) {
    r.logged.emplace_back(tp::kSizeField, std::to_string(package.size()));
    return Plain(std::to_string(package.size()));
  }
  int64_t offset = 0, length = 0;
  // An offset past the end must be refused because substr would throw there. One equal to the size
  // gives an empty answer, and a length past the end is cut short: 10 bytes at offset 8 with
  // length 5 return 2.
  if (!ParseInt(r.Field(tp::kOffsetField), &offset) || !ParseInt(r.Field(tp::kLengthField), &length) ||
      offset > static_cast<int64_t>(package.size()) || length > tp::kChunkBytes)
    return Plain(tp::kRefusal);
  r.logged.emplace_back(tp::kOffsetField, std::to_string(offset));
  r.logged.emplace_back(tp::kLengthField, std::to_string(length));
  return Plain(package.substr(static_cast<size_t>(offset), static_cast<size_t>(length)));
}

// Sets the chosen package, or with an empty body clears it, after which downloads go back to the
// uploads. The fixed id 1 keeps a single choice, which a later one overwrites.
Reply Serve(Services& s, Request& r) {
  if (r.body.empty()) {
    s.store.Exec("DELETE FROM transfer_serve");
  } else {
    s.store.Exec("INSERT OR REPLACE INTO transfer_serve (id, bytes) VALUES (1, ?)", {Blob(r.body.begin(), r.body.end())});
  }
  r.logged.emplace_back("bytes", std::to_string(r.body.size()));
  return OkReply("");
}

// Returns the whole package that a download would get, in one OkReply. The version comes from a
// field here, not from the path.
Reply Package(Services& s, Request& r) {
  const std::string version = r.Field("version");
  std::string package;
  if (!ServedPackage(s.store, version, &package)) return ErrorReply(404, "No package");
  return OkReply(package);
}

}  // namespace

void RegisterTransferRoutes(RouteTable& table) {
  // The star stands where the version goes; the handlers cut it out again with VersionOf and the
  // same tail, so route and tail must stay in step.
  table.Add("POST", std::string(tp::kTransferPath) + "*" + tp::kUploadPath, Upload);
  table.Add("GET", std::string(tp::kTransferPath) + "*" + tp::kDownloadPath, Download);
  table.Add("POST", tp::kControlServePath, Serve);
  table.Add("GET", tp::kControlPackagePath, Package);
}

}  // namespace game_server
