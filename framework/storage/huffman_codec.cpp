#include "framework/storage/huffman_codec.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"
#include "runtime/number.h"

namespace vmf {

namespace {

struct Node {
  int32_t parent = -1;
  int32_t left = -1;  // reached by bit 0; a node without one is a leaf
  int32_t right = -1;
  int32_t weight = 0;
  int32_t value = 0;
};

// A tree over at most 256 symbols has at most 511 nodes and is at most 255 levels deep.
constexpr size_t kMaxNodes = 511;
constexpr int32_t kMaxDepth = 255;

class BitWriter {
 public:
  BitWriter() : buf_(1024) {}
  void Bit(int bit) {
    if (pos_ == static_cast<int64_t>(buf_.size()) * 8) buf_.resize(buf_.size() * 2);
    buf_[static_cast<size_t>(pos_ >> 3)] |= static_cast<uint8_t>(bit << (pos_ & 7));
    ++pos_;
  }
  void Byte(int32_t v) {
    for (int k = 0; k < 8; ++k) Bit((v >> k) & 1);
  }
  int64_t Position() const { return pos_; }
  const std::vector<uint8_t>& Buffer() const { return buf_; }

 private:
  std::vector<uint8_t> buf_;
  int64_t pos_ = 0;
};

class BitReader {
 public:
  explicit BitReader(const rt::ByteArray& bytes)
      : data_(bytes.Data()), bits_(static_cast<int64_t>(bytes.Length()) * 8) {}
  int Bit() {
    if (pos_ >= bits_) rt::ThrowIndexOutOfRange();
    int b = (data_[pos_ >> 3] >> (pos_ & 7)) & 1;
    ++pos_;
    return b;
  }
  int32_t Byte() {
    int32_t v = 0;
    for (int k = 0; k < 8; ++k) v |= Bit() << k;
    return v;
  }
  int64_t pos_ = 32;

 private:
  const uint8_t* data_;
  int64_t bits_;
};

// Position of the lightest node, skipping `skip`; ties go to the later position.
size_t PickLightest(const std::vector<Node>& nodes, const std::vector<int32_t>& list, size_t skip) {
  size_t kept = SIZE_MAX;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i == skip) continue;
    if (kept == SIZE_MAX || nodes[list[i]].weight <= nodes[list[kept]].weight) kept = i;
  }
  return kept;
}

void EraseFirst(std::vector<int32_t>& list, int32_t node) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == node) {
      list.erase(it);
      return;
    }
  }
}

void WriteTree(const std::vector<Node>& nodes, int32_t n, BitWriter& w) {
  const Node& node = nodes[n];
  if (node.left >= 0) {
    w.Bit(0);
    WriteTree(nodes, node.left, w);
  }
  if (node.left < 0 && node.right < 0) {
    w.Bit(1);
    w.Byte(node.value);
  }
  if (node.right >= 0) {
    w.Bit(0);
    WriteTree(nodes, node.right, w);
  }
}

// Pre-order tree read without recursion; depth and size are bounded so that hostile data fails
// like a truncated block instead of exhausting the stack or memory.
int32_t ReadTree(std::vector<Node>& nodes, BitReader& r) {
  auto make = [&nodes](int32_t parent, int32_t depth) {
    if (depth > kMaxDepth || nodes.size() >= kMaxNodes) rt::ThrowIndexOutOfRange();
    Node n;
    n.parent = parent;
    nodes.push_back(n);
    return static_cast<int32_t>(nodes.size() - 1);
  };
  struct Frame {
    int32_t node;
    int32_t depth;
    int stage;  // 0 before the first bit, 1 after the left subtree, 2 after the right one
  };
  std::vector<Frame> stack;
  int32_t root = make(-1, 0);
  stack.push_back({root, 0, 0});
  while (!stack.empty()) {
    Frame f = stack.back();
    if (f.stage == 0) {
      if (r.Bit() == 1) {
        nodes[f.node].value = r.Byte();
        stack.pop_back();
        continue;
      }
      stack.back().stage = 1;
      int32_t child = make(f.node, f.depth + 1);
      nodes[f.node].left = child;
      stack.push_back({child, f.depth + 1, 0});
    } else if (f.stage == 1) {
      if (r.Bit() == 0) {
        stack.back().stage = 2;
        int32_t child = make(f.node, f.depth + 1);
        nodes[f.node].right = child;
        stack.push_back({child, f.depth + 1, 0});
      } else {
        stack.pop_back();
      }
    } else {
      stack.pop_back();
    }
  }
  return root;
}

bool TimingOn() { return Config::LogEnabled && Config::LogCodecTimes; }

void LogTiming(const char* step, int64_t since) {
  Log::Print(rt::String(step) + rt::ToText(rt::Clock::NowMillis() - since) + " ms");
}

}  // namespace

rt::ByteArray HuffmanCodec::Compress(const rt::ByteArray& bytes) {
  if (bytes.IsNull() || bytes.Length() == 0) return bytes;
  int64_t started = rt::Clock::NowMillis();
  const int32_t length = bytes.Length();
  const uint8_t* in = bytes.Data();

  int32_t counts[256] = {};
  int32_t leaves[256];
  for (int32_t& l : leaves) l = -1;
  for (int32_t i = 0; i < length; ++i) ++counts[in[i]];

  std::vector<Node> nodes;
  nodes.reserve(kMaxNodes);
  std::vector<int32_t> list;
  for (int32_t v = 0; v < 256; ++v) {
    if (counts[v] < 1) continue;
    Node leaf;
    leaf.weight = counts[v];
    leaf.value = v;
    nodes.push_back(leaf);
    leaves[v] = static_cast<int32_t>(nodes.size() - 1);
    list.push_back(leaves[v]);
  }
  if (list.size() == 1) {
    // One distinct value: a root with the same leaf on both sides, so every code is one bit.
    int32_t l = list[0];
    Node root;
    root.left = l;
    root.right = l;
    root.weight = rt::MulWrap(nodes[l].weight, 2);
    nodes.push_back(root);
    nodes[l].parent = static_cast<int32_t>(nodes.size() - 1);
    list[0] = nodes[l].parent;
  } else {
    while (list.size() > 1) {
      size_t a = PickLightest(nodes, list, SIZE_MAX);
      size_t b = PickLightest(nodes, list, a);
      int32_t nodeA = list[b];  // the second lightest goes left
      int32_t nodeB = list[a];
      Node p;
      p.left = nodeA;
      p.right = nodeB;
      p.weight = rt::AddWrap(nodes[nodeA].weight, nodes[nodeB].weight);
      nodes.push_back(p);
      int32_t pi = static_cast<int32_t>(nodes.size() - 1);
      nodes[nodeA].parent = pi;
      nodes[nodeB].parent = pi;
      list.push_back(pi);
      EraseFirst(list, nodeA);
      EraseFirst(list, nodeB);
    }
  }
  const int32_t root = list[0];
  if (TimingOn()) {
    LogTiming("Huffman tree built in ", started);
    started = rt::Clock::NowMillis();
  }

  BitWriter w;
  WriteTree(nodes, root, w);

  // Codes from the root down; the left test comes first, so the lone leaf is reached by 0.
  std::vector<uint8_t> codes[256];
  for (int32_t v = 0; v < 256; ++v) {
    if (leaves[v] < 0) continue;
    std::vector<uint8_t>& code = codes[v];
    for (int32_t n = leaves[v]; nodes[n].parent >= 0; n = nodes[n].parent) {
      const Node& parent = nodes[nodes[n].parent];
      code.push_back(parent.left == n ? 0 : 1);
    }
    std::reverse(code.begin(), code.end());
  }
  for (int32_t i = 0; i < length; ++i)
    for (uint8_t bit : codes[in[i]]) w.Bit(bit);

  if (TimingOn()) LogTiming("Huffman encoded in ", started);

  const int64_t bits = w.Position();
  if (bits > std::numeric_limits<int32_t>::max()) throw rt::ArgumentException("Input too large to compress.");
  const int32_t n = static_cast<int32_t>(bits);
  const int32_t dataBytes = static_cast<int32_t>((bits + 7) / 8);
  rt::ByteArray out(4 + dataBytes);
  uint8_t* o = out.Data();
  o[0] = static_cast<uint8_t>(n >> 24);
  o[1] = static_cast<uint8_t>(n >> 16);
  o[2] = static_cast<uint8_t>(n >> 8);
  o[3] = static_cast<uint8_t>(n);
  std::copy(w.Buffer().begin(), w.Buffer().begin() + dataBytes, o + 4);
  return out;
}

rt::ByteArray HuffmanCodec::Decompress(const rt::ByteArray& bytes) {
  if (bytes.IsNull() || bytes.Length() == 0) return bytes;
  const int64_t started = rt::Clock::NowMillis();
  if (bytes.Length() < 4) rt::ThrowIndexOutOfRange();
  const uint8_t* in = bytes.Data();
  const int32_t n = static_cast<int32_t>((static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16) |
                                         (static_cast<uint32_t>(in[2]) << 8) | in[3]);
  BitReader r(bytes);
  std::vector<Node> nodes;
  nodes.reserve(kMaxNodes);
  const int32_t root = ReadTree(nodes, r);

  const int64_t end = static_cast<int64_t>(n) + 32;
  // A leaf as the root would decode symbols without reading any bit, for ever.
  if (r.pos_ < end && nodes[root].left < 0) rt::ThrowIndexOutOfRange();
  std::vector<uint8_t> out;
  while (r.pos_ < end) {
    int32_t node = root;
    while (nodes[node].left >= 0) {
      node = r.Bit() ? nodes[node].right : nodes[node].left;
      if (node < 0) rt::ThrowNullReference();
    }
    out.push_back(static_cast<uint8_t>(nodes[node].value));
  }
  if (TimingOn()) LogTiming("Huffman decoded in ", started);
  return rt::ByteArray::FromVector(out);
}

}  // namespace vmf
