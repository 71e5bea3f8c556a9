// The MD5 digest (libcrypto), for fingerprints and checks, not for security.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/array.h"

namespace rt {

std::array<uint8_t, 16> Md5(const uint8_t* data, size_t count);
// A null array raises the argument-null failure.
Array<uint8_t> Md5(const Array<uint8_t>& bytes);

}  // namespace rt
