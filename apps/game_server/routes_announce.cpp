// The announcement content the feed asks for: the table of data/online/announce_feed.tsv, packed
// as the client's Huffman blocks are read, with its version when it is newer than the client's,
// and the pictures of the content archive's folder by plain name.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/game_server/routes.h"
#include "apps/game_server/text_parse.h"

#ifndef VMF_ANNOUNCE_FEED_SOURCE
#define VMF_ANNOUNCE_FEED_SOURCE "data/online/announce_feed.tsv"
#endif
#ifndef VMF_CONTENT_FEED_FOLDER
#define VMF_CONTENT_FEED_FOLDER "data/archives/content_feed"
#endif

namespace game_server {

namespace {

// Bits filled from each byte's lowest bit, as the client's reader takes them.
class BitWriter {
 public:
  void Bit(int b) {
    if (count_ % 8 == 0) bytes_.push_back(0);
    if (b) bytes_.back() = static_cast<char>(bytes_.back() | (1 << (count_ % 8)));
    ++count_;
  }
  std::string Block() const {
    std::string out;
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((count_ >> s) & 0xFF));
    return out + bytes_;
  }

 private:
  std::string bytes_;
  int64_t count_ = 0;
};

// The tree in pre-order: a leaf is 1 and its byte (lowest bit first); an inner node 0, its left
// subtree, 0, its right one. A full tree of depth eight: every byte's code is its bits, highest first.
void WriteTree(BitWriter& w, int depth, int prefix) {
  if (depth == 8) {
    w.Bit(1);
    for (int k = 0; k < 8; ++k) w.Bit((prefix >> k) & 1);
    return;
  }
  w.Bit(0);
  WriteTree(w, depth + 1, prefix << 1);
  w.Bit(0);
  WriteTree(w, depth + 1, (prefix << 1) | 1);
}

std::string Pack(const std::string& text) {
  BitWriter w;
  WriteTree(w, 0, 0);
  for (unsigned char c : text)
    for (int k = 7; k >= 0; --k) w.Bit((c >> k) & 1);
  return w.Block();
}

struct Feed {
  int64_t version = -1;
  std::string table;  // rows joined by line breaks, none at the end
};

Feed ReadFeed() {
  Feed feed;
  std::ifstream in(VMF_ANNOUNCE_FEED_SOURCE, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("version\t", 0) == 0) {
      ParseInt(line.substr(8), &feed.version);
      continue;
    }
    if (!feed.table.empty()) feed.table += "\n";
    feed.table += line;
  }
  return feed;
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (unsigned char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-' ||
          c == '.'))
      return false;
  return name.find("..") == std::string::npos;
}

// GET /announce/feed/VERSION: [table, version] when the fixture is newer, else no blocks.
Reply FeedTable(Services&, Request& r) {
  const std::string version = r.path.substr(r.path.rfind('/') + 1);
  r.logged.emplace_back("version", version);
  int64_t have = -1;
  if (!version.empty() && !ParseInt(version, &have)) return ErrorReply(400, "Bad feed version|" + version);
  const Feed feed = ReadFeed();
  if (feed.version < 0) return ErrorReply(500, "No announcement fixture");
  r.logged.emplace_back("served", std::to_string(feed.version));
  if (feed.version <= have) return OkReply("");
  return OkBlobs({Pack(feed.table), std::to_string(feed.version)});
}

// GET /announce/file/NAME: the content archive's picture of that name.
Reply FeedFile(Services&, Request& r) {
  const std::string name = r.path.substr(r.path.rfind('/') + 1);
  r.logged.emplace_back("name", name);
  if (!IsPlainFileName(name)) return ErrorReply(400, "Bad file name");
  std::ifstream in(std::string(VMF_CONTENT_FEED_FOLDER) + "/" + name, std::ios::binary);
  if (!in) return ErrorReply(404, "No such file|" + name);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return OkBlobs({bytes.str()});
}

}  // namespace

void RegisterAnnounceRoutes(RouteTable& table) {
  table.Add("GET", "/announce/feed/*", FeedTable);
  table.Add("GET", "/announce/file/*", FeedFile);
}

}  // namespace game_server
