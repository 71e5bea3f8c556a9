// Sharing, the photo album and the capture folder on the desktop: shares land as files in a share
// folder under the persistent data path (a text file with title and body, a copy of the image)
// with the text on the clipboard; photos go to $XDG_PICTURES_DIR/vmf; "capture" lies under the
// engine's temporary path. Every write is atomic (engine Files).
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/core/application.h"
#include "engine/core/clipboard.h"
#include "engine/core/files.h"
#include "native/desktop/desktop_plugin.h"
#include "native/desktop/desktop_rules.h"
#include "native/desktop/desktop_texts.h"
#include "runtime/array.h"
#include "runtime/clock.h"

namespace {

using native::desktop::HeapText;

void Log(const std::string& line) { native::Entries().Log(line.c_str()); }

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

rt::ByteArray Bytes(const uint8_t* bytes, int32_t length) {
  rt::ByteArray b(length > 0 ? length : 0);
  for (int32_t i = 0; i < length; ++i) b[i] = bytes[i];
  return b;
}

// The local time of the runtime's clock as the share files' stamp.
std::string Stamp() {
  const std::time_t t = static_cast<std::time_t>(rt::Clock::NowMillis() / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::string ShareFolder() {
  return engine::Application::PersistentDataPath().ToUtf8() + "/" + native::texts::kShareFolder;
}

// The first free "<stamp>[-n]" stem in the share folder.
std::string FreeStem(const std::string& folder) {
  const std::string stamp = Stamp();
  std::string stem = stamp;
  for (int n = 2; engine::Files::FileExists(folder + "/" + stem + ".txt"); ++n) stem = stamp + "-" + std::to_string(n);
  return stem;
}

std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot);
}

// Writes the share's text file (and the image copy); false with a log line when it failed.
void WriteShare(const std::string& title, const std::string& body, const std::string& imagePath) {
  const std::string item = title + "\n" + body;
  try {
    const std::string folder = ShareFolder();
    engine::Files::CreateDirectories(folder);
    const std::string stem = FreeStem(folder);
    const rt::ByteArray text = rt::ByteArray::FromRange(item.begin(), item.end());
    engine::Files::WriteAllBytes(folder + "/" + stem + ".txt", text);
    if (!imagePath.empty()) {
      const rt::ByteArray image = engine::Files::ReadAllBytes(imagePath, native::texts::kShareImageMaxBytes);
      if (image.IsNull())
        Log(std::string(native::texts::kShareNoImage) + imagePath);
      else
        engine::Files::WriteAllBytes(folder + "/" + stem + Extension(imagePath), image);
    }
    Log(std::string(native::texts::kShareWritten) + folder + "/" + stem);
  } catch (const std::exception& e) {
    Log(std::string(native::texts::kShareFailed) + e.what());
  }
  engine::Clipboard::SetText(item);
}

std::string PicturesFolder() {
  const char* xdg = std::getenv("XDG_PICTURES_DIR");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/Pictures";
  }
  return base + "/" + native::texts::kPhotoFolder;
}

std::string CaptureFolder() {
  return engine::Application::TemporaryCachePath().ToUtf8() + "/" + native::texts::kCaptureFolder;
}

}  // namespace

extern "C" {

void NativeShareText(const char* title, const char* body) { WriteShare(Text(title), Text(body), std::string()); }

void NativeShareImageAndText(const char* title, const char* body, const char* imagePath) {
  WriteShare(Text(title), Text(body), Text(imagePath));
}

int32_t NativeSaveImageToPhotos(const char* name, const uint8_t* bytes, int32_t length) {
  const std::string n = Text(name);
  Log(std::string(native::texts::kPhotoSaving) + n);
  if (!native::rules::IsPlainFileName(n) || (bytes == nullptr && length != 0) || length < 0) {
    Log(std::string(native::texts::kPhotoRefused) + n);
    return 0;
  }
  try {
    const std::string folder = PicturesFolder();
    engine::Files::CreateDirectories(folder);
    engine::Files::WriteAllBytes(folder + "/" + n, Bytes(bytes, length));
    return 1;
  } catch (const std::exception& e) {
    Log(std::string(native::texts::kPhotoFailed) + e.what());
    return 0;
  }
}

char* NativeGetCaptureDirectory() { return HeapText(CaptureFolder()); }

bool NativeWriteCaptureFile(const char* name, const uint8_t* bytes, int32_t length) {
  const std::string n = Text(name);
  if (!native::rules::IsPlainFileName(n) || (bytes == nullptr && length != 0) || length < 0) return false;
  try {
    const std::string folder = CaptureFolder();
    engine::Files::CreateDirectories(folder);
    engine::Files::WriteAllBytes(folder + "/" + n, Bytes(bytes, length));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void NativeClearCaptureDirectory() {
  try {
    engine::Files::DeleteDirectory(CaptureFolder());
  } catch (const std::exception&) {
    // failures are ignored
  }
}

}  // extern "C"
