// The framework's byte compressor: a self-describing Huffman block. The block is stored and
// exchanged, so the tree shape (merge order, tie-breaks), the tree encoding and the bit order are
// fixed; the compressed bytes must match exactly.
//
// Block: int32 big-endian N (meaningful bits), then ceil(N/8) bytes of bits, each byte filled from
// its lowest bit. The bits hold the tree in pre-order (leaf: 1 and eight value bits, lowest first;
// inner node: 0, left subtree, 0, right subtree), then the code of every input byte.
//
// All work state lives in each call, so calls from several threads are safe.
#pragma once

#include "runtime/array.h"

namespace vmf {

class HuffmanCodec {
 public:
  // Null gives null; an empty array comes back as the same array.
  static rt::ByteArray Compress(const rt::ByteArray& bytes);
  // Null gives null; an empty array comes back as the same array. A truncated or malformed block
  // raises the index failure (a decoder step that meets a missing right child, the null-access
  // failure); a hostile block can neither hang the decoder nor make it allocate beyond its size.
  static rt::ByteArray Decompress(const rt::ByteArray& bytes);
};

}  // namespace vmf
