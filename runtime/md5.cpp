/*
 * Computes the 16-byte digest with OpenSSL's one-shot EVP call; the array form checks for null and
 * then uses the raw form.
 */
#include "runtime/md5.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "runtime/throw.h"

namespace rt {

std::array<uint8_t, 16> Md5(const uint8_t* data, size_t count) {
  std::array<uint8_t, 16> out{};
  unsigned int length = 0;
  // Empty input may come with a null pointer, so the digest call gets this byte's address instead.
  static const uint8_t kNothing = 0;
  if (EVP_Digest(count ? data : &kNothing, count, out.data(), &length, EVP_md5(), nullptr) != 1 || length != 16)
    throw std::runtime_error("MD5 digest failed");
  return out;
}

Array<uint8_t> Md5(const Array<uint8_t>& bytes) {
  if (bytes.IsNull()) ThrowArgumentNull("buffer");
  auto d = Md5(bytes.Data(), static_cast<size_t>(bytes.Length()));
  return Array<uint8_t>::FromRange(d.begin(), d.end());
}

}  // namespace rt
