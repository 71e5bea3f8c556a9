// The user defaults' byte data, as the native plugin hands it over. Stand-in until the platform
// bridge lands: a file-backed store, one file per key under a folder (by default
// <persistent data path>/user_defaults), the file named by the key's UTF-8 bytes in hexadecimal,
// so no key can reach outside the folder.
#pragma once

#include <cstdint>
#include <string>

namespace vmf {

// When the store holds data under the key: a new buffer with its bytes and their count. Nothing
// is written otherwise (the caller's length stays 0).
void NativeUserDefaultsGetData(const char* keyUtf8, uint8_t** buffer, int32_t* length);
// Releases a buffer handed back by NativeUserDefaultsGetData.
void NativeFreeNativeBuffer(uint8_t* buffer);

// The store's folder; empty restores the default.
void NativeUserDefaultsSetFolder(const std::string& folder);
// The file name that holds a key's data.
std::string NativeUserDefaultsFileName(const std::string& keyUtf8);

}  // namespace vmf
