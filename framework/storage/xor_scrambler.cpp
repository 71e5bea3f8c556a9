#include "framework/storage/xor_scrambler.h"

#include <mutex>
#include <vector>

#include "runtime/throw.h"

namespace vmf {

namespace {

struct KeyState {
  std::mutex mu;
  rt::ByteArray current = rt::ByteArray(1);  // one zero byte: scrambling changes nothing
  rt::ByteArray saved;
  std::vector<rt::ByteArray> stack;
};

KeyState& Keys() {
  static KeyState state;
  return state;
}

template <class T>
rt::Array<T> XorInPlace(const rt::Array<T>& data, const rt::ByteArray& key) {
  const int32_t n = data.Length();
  if (n == 0) return data;
  const int32_t k = key.Length();
  if (k == 0) rt::ThrowIndexOutOfRange();
  T* d = data.Data();
  const uint8_t* kb = key.Data();
  // One key length at a time, so the inner loop has no division and vectorises.
  for (int64_t start = 0; start < n; start += k) {
    const int64_t m = n - start < k ? n - start : k;
    T* block = d + start;
    for (int64_t j = 0; j < m; ++j) block[j] = static_cast<T>(block[j] ^ kb[j]);
  }
  return data;
}

}  // namespace

void XorScrambler::SetKey(const rt::ByteArray& key) {
  KeyState& s = Keys();
  std::lock_guard<std::mutex> lock(s.mu);
  s.current = key;
  s.stack.clear();
}

void XorScrambler::SetKeyCopy(const rt::ByteArray& key) { SetKey(key.Clone()); }

void XorScrambler::PushKey(const rt::ByteArray& key) {
  KeyState& s = Keys();
  std::lock_guard<std::mutex> lock(s.mu);
  s.stack.push_back(s.current);
  s.current = key;
}

void XorScrambler::PushKeyCopy(const rt::ByteArray& key) { PushKey(key.Clone()); }

void XorScrambler::PopKey() {
  KeyState& s = Keys();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.stack.empty()) return;
  s.current = s.stack.back();
  s.stack.pop_back();
}

void XorScrambler::SaveKey() {
  KeyState& s = Keys();
  std::lock_guard<std::mutex> lock(s.mu);
  s.saved = s.current;
}

void XorScrambler::RestoreKey() {
  KeyState& s = Keys();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!s.saved.IsNull()) s.current = s.saved;
}

rt::ByteArray XorScrambler::CurrentKey() {
  KeyState& s = Keys();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.current;
}

rt::ByteArray XorScrambler::Scramble(const rt::ByteArray& data) { return XorWithKey(data, CurrentKey()); }

rt::ByteArray XorScrambler::XorWithKey(const rt::ByteArray& data, const rt::ByteArray& key) {
  return XorInPlace(data, key);
}

rt::Array<int8_t> XorScrambler::XorWithKey(const rt::Array<int8_t>& data, const rt::ByteArray& key) {
  return XorInPlace(data, key);
}

void XorScrambler::ResetForTests() {
  KeyState& s = Keys();
  std::lock_guard<std::mutex> lock(s.mu);
  s.current = rt::ByteArray(1);
  s.saved = rt::ByteArray();
  s.stack.clear();
}

}  // namespace vmf
