/*
 * Reads a key's bytes from its own file and hands them over in a heap buffer, which the caller
 * must give back to NativeFreeNativeBuffer. The folder is looked up on each read, so a change
 * applies to the next one.
 */
#include "framework/platform/native_user_defaults.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "engine/core/application.h"

namespace vmf {

namespace {

std::mutex g_mu;
std::string g_folder;

std::string Folder() {
  std::lock_guard<std::mutex> l(g_mu);
  if (!g_folder.empty()) return g_folder;
  return engine::Application::Facts().persistentDataPath.ToUtf8() + "/user_defaults";
}

}  // namespace

// Two digits per byte, high half first: "Ab" gives "4162.bin". The unsigned type keeps both
// indexes within 0 to 15.
std::string NativeUserDefaultsFileName(const std::string& keyUtf8) {
  static const char* digits = "0123456789abcdef";
  std::string name;
  for (unsigned char c : keyUtf8) {
    name += digits[c >> 4];
    name += digits[c & 15];
  }
  return name + ".bin";
}

void NativeUserDefaultsSetFolder(const std::string& folder) {
  std::lock_guard<std::mutex> l(g_mu);
  g_folder = folder;
}

void NativeUserDefaultsGetData(const char* keyUtf8, uint8_t** buffer, int32_t* length) {
  if (keyUtf8 == nullptr || buffer == nullptr || length == nullptr) return;
  std::ifstream f(std::filesystem::path(Folder()) / NativeUserDefaultsFileName(keyUtf8), std::ios::binary);
  if (!f) return;
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // An empty file counts as no data, and a size beyond int32_t is refused because the length could
  // not hold it.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return;
  *buffer = new uint8_t[bytes.size()];
  std::memcpy(*buffer, bytes.data(), bytes.size());
  *length = static_cast<int32_t>(bytes.size());
}

void NativeFreeNativeBuffer(uint8_t* buffer) { delete[] buffer; }

}  // namespace vmf
