/*
 * Keeps two texts that tell the web server which device is calling, and builds the device token
 * itself from random bytes. Preference access goes through OnMainThread, so a worker blocks until
 * the main thread has served it. Reading the stored value first moves whatever an older key held;
 * writing it deletes the older keys too, which leaves the current key as the one source.
 */
#include "game/online/web_identity.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <random>
#include <string>

#include "engine/core/player_prefs.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/storage/prefs_store.h"

namespace game {

namespace {

// The callers' lambdas capture locals by reference, so the posted call must be waited for (the
// true argument); otherwise it could write into a stack frame that is gone. Without an app core, f
// runs on the calling thread.
void OnMainThread(const std::function<void()>& f) {
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  if (!core || core->IsMainThread()) {
    f();
    return;
  }
  core->RunOnMainThread(f, true);
}

// 16 bytes of /dev/urandom; the library's random device when it cannot be read.
std::array<uint8_t, 16> RandomBytes() {
  std::array<uint8_t, 16> out{};
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  size_t got = 0;
  if (fd >= 0) {
    while (got < out.size()) {
      const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ::close(fd);
  }
  // After a failed or short read all 16 bytes are drawn anew, including those already read.
  if (got < out.size()) {
    std::random_device device;
    for (uint8_t& b : out) b = static_cast<uint8_t>(device());
  }
  return out;
}

// Main thread. The game's own old key wins over the bare one: it is the one the web flows wrote.
void MoveOldStoredValue() {
  // Existence counts, not content: a cleared value keeps its key, so clearing cannot bring an old
  // value back.
  if (vmf::PrefsStore::HasKey(WebIdentity::kStoredKey)) return;
  const bool prefixed = vmf::PrefsStore::HasKey(WebIdentity::kOldStoredKey);
  const bool bare = engine::PlayerPrefs::HasKey(WebIdentity::kOldBareStoredKey);
  if (!prefixed && !bare) return;
  rt::String value = prefixed ? vmf::PrefsStore::GetString(WebIdentity::kOldStoredKey) : rt::String();
  if ((value.IsNull() || value.IsEmpty()) && bare) value = engine::PlayerPrefs::GetString(WebIdentity::kOldBareStoredKey);
  vmf::PrefsStore::SetString(WebIdentity::kStoredKey, value.IsNull() ? rt::String::Empty() : value);
  vmf::PrefsStore::DeleteKey(WebIdentity::kOldStoredKey);
  engine::PlayerPrefs::DeleteKey(WebIdentity::kOldBareStoredKey);
  vmf::PrefsStore::Save();
}

}  // namespace

rt::String WebIdentity::GetStoredValue() {
  rt::String value;
  OnMainThread([&value] {
    MoveOldStoredValue();
    value = vmf::PrefsStore::GetString(kStoredKey);
  });
  return value.IsNull() ? rt::String::Empty() : value;
}

void WebIdentity::SetStoredValue(const rt::String& value) {
  OnMainThread([&value] {
    vmf::PrefsStore::SetString(kStoredKey, value.IsNull() ? rt::String::Empty() : value);
    vmf::PrefsStore::DeleteKey(kOldStoredKey);
    engine::PlayerPrefs::DeleteKey(kOldBareStoredKey);
    vmf::PrefsStore::Save();
  });
}

void WebIdentity::ClearStored() {
  SetStoredValue(rt::String::Empty());
  if (vmf::Config::LogEnabled) vmf::Log::Print(kClearedLog);
}

std::string WebIdentity::NewGuidDigits() {
  std::array<uint8_t, 16> b = RandomBytes();
  // Version 4 replaces the high half of byte 6 (0xAB becomes 0x4B); the variant bits 10 go on top
  // of byte 8 (0xFF becomes 0xBF).
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (uint8_t v : b) {
    out.push_back(kHex[v >> 4]);
    out.push_back(kHex[v & 15]);
  }
  return out;
}

// The twelve digits are bytes 0 to 5, ahead of the fixed version digit, so all 48 bits are random.
rt::String WebIdentity::CreateDeviceToken() {
  return rt::String::FromUtf8(NewGuidDigits().substr(0, kTokenLength));
}

rt::String WebIdentity::GetDeviceToken() {
  rt::String token;
  OnMainThread([&token] {
    token = vmf::PrefsStore::GetString(kTokenKey);
    // A token of any other length counts as missing and is replaced.
    if (token.IsNull() || token.Length() != kTokenLength) {
      token = CreateDeviceToken();
      vmf::PrefsStore::SetString(kTokenKey, token);
      vmf::PrefsStore::Save();
    }
  });
  return token;
}

}  // namespace game
