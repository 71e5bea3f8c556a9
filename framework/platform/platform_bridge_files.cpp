// Capture folder, photo album, sharing and the data-folder copy.
#include <cstdio>
#include <filesystem>
#include <functional>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/calendar_fields.h"
#include "framework/platform/platform_bridge.h"
#include "framework/text/language.h"
#include "native/native_entries.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {

// Writes captures and pictures, shares them, and copies folders below the persistent data path.
// Writing, clearing and sharing go through OnMainText or OnMainVoid, which wait for the main
// thread, so their work may refer to the caller's locals. Off the device the bytes land in folders
// under the storage path; on it the native entries take them, and only for platform code 3. A null
// text from the work means nothing was written, which the public methods turn into false. The
// folder copy runs on the caller's thread and reports a code.
constexpr const char* kWritten = "written: ";
constexpr const char* kNoSourceFolder = "data folder copy: no source folder ";
constexpr const char* kNoTargetFolder = "data folder copy: no target folder ";
constexpr const char* kCopyFailed = "data folder copy failed: ";

// Null becomes an empty string, so the pointers handed to the native entries from it are not null.
std::string Utf8(const rt::String& s) { return s.IsNull() ? std::string() : s.ToUtf8(); }

// Posted, waited for; the answer is the work's text (null: nothing written).
rt::String OnMainText(const std::function<rt::String()>& work) {
  const rt::Ref<AppCore> core = AppCore::get_Instance();
  // On the main thread the work runs in place, so that thread does not wait for something posted
  // to itself.
  if (!core || core->IsMainThread()) return work();
  rt::String answer;
  // The work captures answer by reference, which holds only because this call waits until it has
  // run.
  core->RunOnMainThread([&] { answer = work(); }, true);
  return answer;
}

void OnMainVoid(const std::function<void()>& work) {
  const rt::Ref<AppCore> core = AppCore::get_Instance();
  if (!core || core->IsMainThread()) return work();
  core->RunOnMainThread(work, true);
}

// The core's storage path goes first; the engine's persistent path stands in when no core exists.
rt::String StoragePath() {
  const rt::Ref<AppCore> core = AppCore::get_Instance();
  return core ? core->get_StoragePath() : engine::Application::PersistentDataPath();
}

// Off the device: into the folder under the storage path; the path written.
rt::String WriteOffDevice(const rt::String& folder, const rt::String& name, const rt::ByteArray& bytes) {
  const std::string dir = Utf8(folder);
  engine::Files::CreateDirectories(dir);
  const std::string path = dir + "/" + Utf8(name);
  // Null bytes give an empty file here, whereas the device branches of the callers throw on them.
  engine::Files::WriteAllBytes(path, bytes.IsNull() ? rt::ByteArray(0) : bytes);
  const rt::String written = rt::String::FromUtf8(path);
  Log::Print(rt::String(kWritten) + written);
  return written;
}

// A name of the data folder: no absolute path and no way up out of it.
bool SafeFolderName(const rt::String& name) {
  if (name.IsNull()) return false;
  const std::filesystem::path p(Utf8(name));
  if (p.is_absolute()) return false;
  // Only a whole part equal to ".." is refused: "a/../b" fails, "a..b" passes.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

std::string DataFolder(const rt::String& name) { return Utf8(engine::Application::PersistentDataPath()) + "/" + Utf8(name); }

}  // namespace

rt::String PlatformBridge::TimeStamp() {
  const rt::Ref<CalendarFields> now = CalendarFields::Now();
  // The values must follow the order of the fields in kTimeStampFormat. The month is stored from
  // 0, hence the + 1; snprintf cuts anything beyond 31 characters.
  char text[32];
  std::snprintf(text, sizeof text, kTimeStampFormat, now->Get(CalendarFields::kYear),
                now->Get(CalendarFields::kMonth) + 1, now->Get(CalendarFields::kDayOfMonth),
                now->Get(CalendarFields::kHourOfDay), now->Get(CalendarFields::kMinute),
                now->Get(CalendarFields::kSecond));
  return rt::String::FromUtf8(text);
}

// A name without a dot is taken as an extension: "png" becomes the stamp, a dot and "png". A name
// with a dot is kept, and in both cases the placeholder is then replaced by the stamp.
rt::String PlatformBridge::StampedName(const rt::String& name, const rt::String& stamp) {
  const rt::String named = name.IndexOf(u'.') < 0 ? stamp + "." + name : name;
  return named.Replace(rt::String(kTimeStampPlaceholder), stamp);
}

// On success path is the full path of the file; otherwise it is null. A null name throws before
// any work is posted.
bool PlatformBridge::WriteCaptureFile(const rt::String& name, const rt::ByteArray& bytes, rt::String& path) {
  if (name.IsNull()) rt::ThrowNullReference();
  path = OnMainText([&]() -> rt::String {
    const rt::String final = StampedName(name, TimeStamp());
    // Tested before the platform code, so a run off the device writes whatever code is set.
    if (Config::OffDevice) return WriteOffDevice(StoragePath() + "/" + kCaptureFolder, final, bytes);
    if (Config::PlatformCode != 3) return nullptr;
    if (bytes.IsNull()) rt::ThrowNullReference();
    const NativeEntries& n = native::Entries();
    if (!n.WriteCaptureFile(Utf8(final).c_str(), bytes.Data(), bytes.Length())) return nullptr;
    return native::TakeText(n.GetCaptureDirectory()) + "/" + final;
  });
  return !path.IsNull();
}

// On the device savedName is only the stamped name, but off it the full path written.
bool PlatformBridge::SaveImageToPhotos(const rt::String& name, const rt::ByteArray& bytes, rt::String& savedName) {
  if (name.IsNull()) rt::ThrowNullReference();
  savedName = OnMainText([&]() -> rt::String {
    const rt::String final = StampedName(name, TimeStamp());
    if (Config::OffDevice) {
      rt::String folder = StoragePath() + "/" + kPhotoFolder;
      // Languages other than the primary one get a subfolder named by their code.
      if (!Language::IsPrimary()) folder = folder + "/" + Language::GetCode();
      return WriteOffDevice(folder, final, bytes);
    }
    if (Config::PlatformCode != 3) return nullptr;
    if (bytes.IsNull()) rt::ThrowNullReference();
    // Only the answer 1 counts as saved.
    return native::Entries().SaveImageToPhotos(Utf8(final).c_str(), bytes.Data(), bytes.Length()) == 1 ? final
                                                                                                       : nullptr;
  });
  return !savedName.IsNull();
}

bool PlatformBridge::SaveImageToPhotosNoName(const rt::String& name, const rt::ByteArray& bytes) {
  rt::String ignored;
  return SaveImageToPhotos(name, bytes, ignored);
}

void PlatformBridge::ClearCaptureDirectory() {
  OnMainVoid([] {
    // There is no return here: the native entry is called off the device as well.
    if (Config::OffDevice) engine::Files::DeleteDirectory(Utf8(StoragePath() + "/" + kCaptureFolder));
    native::Entries().ClearCaptureDirectory();
  });
}

void PlatformBridge::ShareImageAndText(const rt::String& title, const rt::String& text, const rt::String& imagePath) {
  OnMainVoid([&] {
    native::Entries().ShareImageAndText(Utf8(title).c_str(), Utf8(text).c_str(), Utf8(imagePath).c_str());
  });
}

// Answers 0 when copied, -1 for a refused or missing source, -2 for the same with the target, and
// -3 when deleting or copying throws. The target has to exist beforehand.
int32_t PlatformBridge::CopyDataFolder(const rt::String& source, const rt::String& target) {
  // Built before the name checks so the log can show them; the file calls see them only after
  // SafeFolderName has passed.
  const std::string from = DataFolder(source), to = DataFolder(target);
  if (!SafeFolderName(source) || !engine::Files::DirectoryExists(from)) {
    if (Config::LogEnabled) Log::Print(rt::String(kNoSourceFolder) + rt::String::FromUtf8(from));
    return -1;
  }
  if (!SafeFolderName(target) || !engine::Files::DirectoryExists(to)) {
    if (Config::LogEnabled) Log::Print(rt::String(kNoTargetFolder) + rt::String::FromUtf8(to));
    return -2;
  }
  try {
    // Emptying the target first makes this a replacement, not a merge. An answer of -3 can
    // therefore mean that the old target is already gone.
    engine::Files::DeleteDirectory(to);
    AppCore::CopyDirectory(rt::String::FromUtf8(from), rt::String::FromUtf8(to));
    return 0;
  } catch (...) {
    if (Config::LogEnabled) Log::Print(rt::String(kCopyFailed) + rt::DescribeException(std::current_exception()));
    return -3;
  }
}

bool PlatformBridge::DataFolderExists(const rt::String& name) {
  return SafeFolderName(name) && engine::Files::DirectoryExists(DataFolder(name));
}

}  // namespace vmf
