// The current scramble key, with a saved key and a key stack, and XOR of byte arrays with a key
// repeated from byte 0. Scrambling twice with the same key restores the bytes. It obfuscates
// stored files; it does not protect them.
//
// Keys change on the main thread while worker threads scramble with the current key, so the key
// state is guarded by a lock.
#pragma once

#include "runtime/array.h"

namespace vmf {

class XorScrambler {
 public:
  // The given array itself becomes the key (later changes to it change the key); the stack is emptied.
  static void SetKey(const rt::ByteArray& key);
  static void SetKeyCopy(const rt::ByteArray& key);
  static void PushKey(const rt::ByteArray& key);
  static void PushKeyCopy(const rt::ByteArray& key);
  // Nothing on an empty stack.
  static void PopKey();
  static void SaveKey();
  // Nothing before the first SaveKey.
  static void RestoreKey();
  static rt::ByteArray CurrentKey();

  // XORs data in place with the current key and returns it.
  static rt::ByteArray Scramble(const rt::ByteArray& data);
  // Null data, or a null key with data, raise the null-access failure; an empty key with data,
  // the index failure. Empty data comes back untouched.
  static rt::ByteArray XorWithKey(const rt::ByteArray& data, const rt::ByteArray& key);
  static rt::Array<int8_t> XorWithKey(const rt::Array<int8_t>& data, const rt::ByteArray& key);

  // Back to the start state: a key of one zero byte, no saved key, an empty stack (tests).
  static void ResetForTests();
};

}  // namespace vmf
