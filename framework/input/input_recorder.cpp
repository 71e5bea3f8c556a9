/*
 * Serialises pointer frames and data files into one byte package, and loads such a package back
 * into a frame queue and files on disk. Init comes first: it undoes a leftover file swap and sets
 * PendingMode, which RecordScene copies into ActiveMode at the first scene. From then on
 * CaptureFrame appends to RecordedFrames and TakeFrame drains PlayQueue. SavePackage writes the
 * current layout that Parse reads, so a change to one needs the same change in the other.
 * LoadPackage swaps files and RestoreFiles undoes that, with FilesSwapped linking the two.
 */
#include "framework/input/input_recorder.h"

#include <cstring>
#include <optional>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/input.h"
#include "engine/core/player_prefs.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/scene.h"
#include "runtime/exceptions.h"
#include "runtime/regex.h"

namespace vmf {

namespace fs = std::filesystem;

namespace {

rt::String Pref(const char* key) {
  return engine::PlayerPrefs::GetString(rt::String::FromUtf8(key), rt::String::FromUtf8(InputRecorder::kDefaultText));
}
bool PrefIsOn(const char* key) { return Pref(key) == rt::String::FromUtf8(InputRecorder::kOnText); }

// The package named by the preference, or none when the name would leave the recordings folder.
std::optional<fs::path> PackagePath(const rt::String& name) {
  // The check comes before the join, so no separator or dot-dot reaches the path. The name "run1"
  // gives run1.bin in the recordings folder.
  if (!InputRecorder::IsBareFileName(name)) return std::nullopt;
  return InputRecorder::PackageFolder() / (name.ToUtf8() + InputRecorder::kPackageExtension);
}

std::vector<std::string> ListData() { return engine::Files::ListFiles(InputRecorder::DataFolder().string(), InputRecorder::kDataPattern); }

[[noreturn]] void Bad(const std::string& what) {
  throw rt::FormatException(rt::String::FromUtf8("recording package: " + what));
}

// Big-endian reader over the whole package; running past the end is a format failure.
class PackageReader {
 public:
  explicit PackageReader(const rt::ByteArray& b) : b_(b) {}
  uint32_t U32() {
    Need(4);
    uint32_t v = 0;
    // The first byte ends up highest: 00 00 01 02 reads as 258.
    for (int k = 0; k < 4; ++k) v = (v << 8) | b_[at_++];
    return v;
  }
  int32_t Int() { return static_cast<int32_t>(U32()); }
  float Float() {
    const uint32_t u = U32();
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  bool Bool() {
    Need(1);
    // Only the byte 1 counts as true; 0, 2 or 255 read as false.
    return b_[at_++] == 1;
  }
  // Reads a length and then that many bytes. Length -1 means a null block, which differs from
  // length 0, an empty one. The length is checked against the remaining bytes before the
  // allocation, so a huge length in a short package fails without reserving memory.
  rt::ByteArray Block() {
    const int32_t n = Int();
    if (n == -1) return rt::ByteArray();
    if (n < 0) Bad("negative length");
    Need(n);
    rt::ByteArray out(n);
    if (n > 0) std::memcpy(out.Data(), b_.Data() + at_, static_cast<size_t>(n));
    at_ += n;
    return out;
  }
  rt::String Text() {
    auto block = Block();
    if (block.IsNull()) return nullptr;
    return rt::String::FromUtf8(std::string(reinterpret_cast<const char*>(block.Data()), static_cast<size_t>(block.Length())));
  }
  // A count of records of at least `size` bytes each that the rest of the package can hold.
  int32_t Count(int32_t size) {
    // The product is taken in 64 bits so a large count cannot wrap past the test. With 100 bytes
    // left and size 31, a count of 3 passes (93) and 4 fails (124).
    const int32_t n = Int();
    if (n < 0 || (size > 0 && static_cast<int64_t>(n) * size > Remaining())) Bad("count past the end");
    return n;
  }

 private:
  int64_t Remaining() const { return static_cast<int64_t>(b_.IsNull() ? 0 : b_.Length()) - at_; }
  void Need(int64_t n) {
    if (Remaining() < n) Bad("truncated");
  }
  // Held by reference, so the array must outlive the reader.
  const rt::ByteArray& b_;
  int32_t at_ = 0;
};

// Append-only counterpart of PackageReader: big-endian integers, floats as their raw bits, blocks
// as a length followed by bytes.
class PackageWriter {
 public:
  void Int(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int k = 3; k >= 0; --k) bytes_.push_back(static_cast<uint8_t>(u >> (8 * k)));
  }
  void Float(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Int(static_cast<int32_t>(u));
  }
  void Bool(bool v) { bytes_.push_back(v ? 1 : 0); }
  // With n at 0 the data pointer may be null, as SavePackage passes for a file that read as null;
  // only the length is written then.
  void Block(const uint8_t* data, int32_t n) {
    Int(n);
    bytes_.insert(bytes_.end(), data, data + n);
  }
  void Text(const std::string& s) { Block(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size())); }
  rt::ByteArray Take() const {
    rt::ByteArray out(static_cast<int32_t>(bytes_.size()));
    if (!bytes_.empty()) std::memcpy(out.Data(), bytes_.data(), bytes_.size());
    return out;
  }

 private:
  std::vector<uint8_t> bytes_;
};

struct ParsedPackage {
  bool legacy = false;
  std::vector<rt::Ref<InputFrame>> frames;
  std::vector<std::pair<rt::String, rt::ByteArray>> files;
};

// The first integer decides the layout. From kLegacyThreshold (11) up it is the frame count of the
// old layout, which has no version field; from 0 to 10 it is a version. An old package with fewer
// than 11 frames would therefore be read as a versioned one.
ParsedPackage Parse(const rt::ByteArray& bytes) {
  ParsedPackage p;
  PackageReader in(bytes);
  const int32_t first = in.Int();
  if (first >= InputRecorder::kLegacyThreshold) {
    p.legacy = true;
    // An old frame takes 23 bytes: five floats and three flags. The 4 subtracted is the count
    // already read, so 11 frames need at least 257 bytes in total.
    if (static_cast<int64_t>(first) * 23 > static_cast<int64_t>(bytes.Length()) - 4) Bad("count past the end");
    for (int32_t i = 0; i < first; ++i) {
      auto f = rt::New<InputFrame>();
      f->ScrollX = in.Float();
      f->ScrollY = in.Float();
      f->PointerX = in.Float();
      f->PointerY = in.Float();
      f->PointerZ = in.Float();
      // Old frames know button 0 only; button 1, Axis and RequestFlag keep their defaults.
      f->Held[0] = in.Bool();
      f->Pressed[0] = in.Bool();
      f->Released[0] = in.Bool();
      p.frames.push_back(f);
    }
    return p;
  }
  if (first < 0) Bad("unknown version");
  const int32_t version = first;
  // The smallest frame is six floats and six flags, 30 bytes; versions above 0 add the request
  // flag, hence 31.
  const int32_t n = in.Count(version > 0 ? 31 : 30);
  for (int32_t i = 0; i < n; ++i) {
    auto f = rt::New<InputFrame>();
    f->ScrollX = in.Float();
    f->ScrollY = in.Float();
    f->PointerX = in.Float();
    f->PointerY = in.Float();
    f->PointerZ = in.Float();
    f->Axis = in.Float();
    if (version > 0) f->RequestFlag = in.Bool();
    for (int b = 0; b < 2; ++b) {
      f->Held[b] = in.Bool();
      f->Pressed[b] = in.Bool();
      f->Released[b] = in.Bool();
    }
    p.frames.push_back(f);
  }
  // Each file needs at least 8 bytes, the two length fields of its name and its contents.
  const int32_t m = in.Count(8);
  for (int32_t i = 0; i < m; ++i) {
    rt::String name = in.Text();
    if (!InputRecorder::IsBareFileName(name))
      Bad("file name is not a bare name: " + (name.IsNull() ? std::string("(null)") : name.ToUtf8()));
    // Only the data folder's own kind of file: the restore clears those and nothing else.
    if (!engine::Files::MatchesWildcard(name.ToUtf8(), InputRecorder::kDataPattern))
      Bad("file name is not a data file: " + name.ToUtf8());
    rt::ByteArray data = in.Block();
    // A null block becomes an empty array, so LoadPackage writes an empty file for it.
    p.files.emplace_back(name, data.IsNull() ? rt::ByteArray(0) : data);
  }
  return p;
}

// Puts the files set aside by an unfinished run back into the data folder.
void RestoreBackup() {
  // An existing backup folder is the sign that a swap has not been undone; without one nothing is
  // touched. The matching files now in the data folder are deleted first, then the ones set aside
  // move back under their own names, and the backup folder goes last.
  const fs::path backup = InputRecorder::BackupFolder();
  if (!engine::Files::DirectoryExists(backup.string())) return;
  const fs::path data = InputRecorder::DataFolder();
  engine::Files::CreateDirectories(data.string());
  for (const auto& f : ListData()) engine::Files::DeleteFile(f);
  for (const auto& f : engine::Files::ListFiles(backup.string(), "*"))
    engine::Files::MoveFile(f, (data / fs::path(f).filename()).string());
  engine::Files::DeleteDirectory(backup.string());
}

}  // namespace

fs::path InputRecorder::DataFolder() {
  // A persistent path "/p" and the product "Game" give "/p/Game_data".
  return fs::path(engine::Application::PersistentDataPath().ToUtf8() + kDataSeparator +
                  engine::Application::Facts().productName.ToUtf8() + kDataSuffix);
}

fs::path InputRecorder::BackupFolder() {
  // A sibling of the data folder, not a child: "/p/Game_data" gives
  // "/p/Game_data.recorder-backup".
  fs::path d = DataFolder();
  return d.parent_path() / (d.filename().string() + kBackupSuffix);
}

fs::path InputRecorder::PackageFolder() {
  return fs::path(engine::Application::PersistentDataPath().ToUtf8()) / kPackageFolder;
}

bool InputRecorder::IsBareFileName(const rt::String& name) {
  if (rt::String::IsNullOrEmpty(name)) return false;
  const std::string s = name.ToUtf8();
  if (s == "." || s == "..") return false;
  // Both slash kinds are refused on every platform. A NUL is refused too, because C file calls
  // would end the path there.
  return s.find('/') == std::string::npos && s.find('\\') == std::string::npos && s.find('\0') == std::string::npos;
}

int32_t InputRecorder::GetMode() {
  if (PrefIsOn(kRecordKey)) return 1;
  return HasPlaybackPackage() ? 2 : 0;
}

bool InputRecorder::HasPlaybackPackage() {
  const rt::String name = Pref(kPackageKey);
  if (rt::String::IsNullOrEmpty(name)) return false;
  const auto path = PackagePath(name);
  if (!path) return false;
  if (!engine::Files::DirectoryExists(PackageFolder().string())) return false;
  return engine::Files::FileExists(path->string());
}

// Runs in a fixed order: restore, debug settings, package, record switch. The restore must precede
// the load, since the load lists the data folder and sets those files aside as the folder's own.
void InputRecorder::Init() {
  try {
    RestoreBackup();
  } catch (const std::exception& e) {
    Log::Print(rt::String::FromUtf8(std::string("recorder: cannot restore the data folder: ") + e.what()));
  }
  // Decided from the preferences before any loading, so the debug settings are switched off even
  // when the package then turns out to be bad.
  if (GetMode() != 0) {
    Config::DebugMode = false;
    Config::DebugOverlay = false;
  }
  PendingMode = 0;
  const rt::String package = Pref(kPackageKey);
  if (!rt::String::IsNullOrEmpty(package) && !PackagePath(package))
    Log::Print(rt::String::FromUtf8("recorder: package name is not a bare name: ") + package);
  if (HasPlaybackPackage()) {
    const fs::path path = *PackagePath(package);
    if (engine::Files::FileExists(path.string())) {
      try {
        LoadPackage(engine::Files::ReadAllBytes(path.string()));
        PendingMode = 2;
      } catch (const rt::Exception& e) {
        // A bad package leaves the recorder off and the data folder as it was.
        Log::Print(rt::String::FromUtf8("recorder: " + path.string() + ": ") + e.Message());
        // Leaves PendingMode at 0 and skips the record switch below, so a bad package also keeps
        // recording off.
        return;
      }
    }
  }
  if (PrefIsOn(kRecordKey)) {
    // Recording wins over the playback mode set above. The frames of a current package are
    // dropped, though its files stay in the data folder; old frames are kept because CaptureFrame
    // copies them into the new recording.
    PendingMode = 1;
    if (!LegacyPackage) PlayQueue.clear();
  }
  if (PrefIsOn(kReplayFlagsKey)) ReplayRequestFlags = true;
  if (LegacyPackage && PendingMode != 0) {
    // Old frames wait here, out of reach of TakeFrame and CaptureFrame, until RecordScene meets a
    // scene outside the held pattern. Assigning an empty queue afterwards gives the moved-from
    // vector a known state.
    HeldFrames = std::move(PlayQueue);
    PlayQueue = {};
  }
}

void InputRecorder::LoadPackage(const rt::ByteArray& bytes) {
  ParsedPackage p = Parse(bytes);  // nothing is touched before the whole package has been read
  const fs::path data = DataFolder();
  engine::Files::CreateDirectories(data.string());
  // Listed before the package's files are written, so the loop below sets aside the folder's own
  // files and none of the package's.
  const auto listed = ListData();
  PlayQueue.clear();
  LegacyPackage = false;
  FilesSwapped = false;
  // An old package has no files, so the data folder stays as it is and RestoreFiles has nothing to
  // undo.
  if (p.legacy) {
    PlayQueue = std::move(p.frames);
    SavedFiles.clear();
    LegacyPackage = true;
    return;
  }
  PlayQueue = std::move(p.frames);
  SavedFiles.clear();
  // Set before the first move, so RestoreFiles still acts if a later step here throws.
  FilesSwapped = true;
  // The folder's own files go aside on disk first, so a crash before quit loses none of them.
  const fs::path backup = BackupFolder();
  engine::Files::CreateDirectories(backup.string());
  for (const auto& f : listed) {
    const std::string name = fs::path(f).filename().string();
    // The copy in memory is used by RestoreFiles only when the backup folder is gone.
    SavedFiles[rt::String::FromUtf8(name)] = engine::Files::ReadAllBytes(f);
    engine::Files::MoveFile(f, (backup / name).string());
  }
  for (const auto& [name, contents] : p.files) engine::Files::WriteAllBytes((data / name.ToUtf8()).string(), contents);
}

void InputRecorder::RecordScene(const rt::Ref<Scene>& scene) {
  if (!scene) return;
  if (ActiveMode == 1) RecordedScenes.push_back(scene->GetClassName());
  if (LegacyPackage && HeldFrames) {
    static const rt::Regex held(kHeldScenePattern);
    if (!held.IsMatch(scene->GetClassName())) {
      // Resetting HeldFrames makes the release happen once; later scenes leave the queue alone.
      PlayQueue = std::move(*HeldFrames);
      HeldFrames.reset();
    }
  }
  if (!SceneSeen) {
    // Only the first scene takes PendingMode over, so a later change of PendingMode does not reach
    // ActiveMode.
    SceneSeen = true;
    ActiveMode = PendingMode;
  }
}

void InputRecorder::CaptureFrame(bool requestFlag) {
  auto f = rt::New<InputFrame>();
  // While old frames are queued, the front one is recorded in place of live input, which re-saves
  // them in the current layout. It is not removed here: TakeFrame must advance the queue, or the
  // same frame is recorded again.
  if (LegacyPackage && !PlayQueue.empty()) {
    RecordedFrames.push_back(PlayQueue.front());
    return;
  }
  for (int b = 0; b < 2; ++b) {
    f->Held[b] = engine::Input::GetMouseButton(b);
    f->Pressed[b] = engine::Input::GetMouseButtonDown(b);
    f->Released[b] = engine::Input::GetMouseButtonUp(b);
  }
  const auto m = engine::Input::MousePosition();
  f->PointerX = m.x;
  f->PointerY = m.y;
  f->PointerZ = m.z;
  const auto scroll = engine::Input::MouseScrollDelta();
  f->ScrollX = scroll.x;
  f->ScrollY = scroll.y;
  f->Axis = engine::Input::GetAxis(rt::String::FromUtf8(kAxisName));
  f->RequestFlag = requestFlag;
  RecordedFrames.push_back(f);
}

// Hands out the oldest frame, or null once the queue is empty.
rt::Ref<InputFrame> InputRecorder::TakeFrame() {
  if (PlayQueue.empty()) return nullptr;
  auto f = PlayQueue.front();
  PlayQueue.erase(PlayQueue.begin());
  return f;
}

// Builds the package in memory: version, frame count, frames, file count, files. One frame and no
// files make 43 bytes: 4 + 4 + 31 + 4. The field order must stay that of Parse.
rt::ByteArray InputRecorder::SavePackage() {
  engine::Files::CreateDirectories(DataFolder().string());
  const auto listed = ListData();
  PackageWriter out;
  out.Int(kVersion);
  out.Int(static_cast<int32_t>(RecordedFrames.size()));
  for (const auto& f : RecordedFrames) {
    out.Float(f->ScrollX);
    out.Float(f->ScrollY);
    out.Float(f->PointerX);
    out.Float(f->PointerY);
    out.Float(f->PointerZ);
    out.Float(f->Axis);
    out.Bool(f->RequestFlag);
    for (int b = 0; b < 2; ++b) {
      out.Bool(f->Held[b]);
      out.Bool(f->Pressed[b]);
      out.Bool(f->Released[b]);
    }
  }
  out.Int(static_cast<int32_t>(listed.size()));
  for (const auto& f : listed) {
    out.Text(fs::path(f).filename().string());
    auto bytes = engine::Files::ReadAllBytes(f);
    // A null read is stored with length 0, not with the -1 that marks a null block.
    out.Block(bytes.IsNull() ? nullptr : bytes.Data(), bytes.IsNull() ? 0 : bytes.Length());
  }
  return out.Take();
}

void InputRecorder::RestoreFiles() {
  if (!FilesSwapped) return;
  if (engine::Files::DirectoryExists(BackupFolder().string())) {
    RestoreBackup();
  } else {
    for (const auto& f : ListData()) engine::Files::DeleteFile(f);
    for (const auto& [name, contents] : SavedFiles)
      engine::Files::WriteAllBytes((DataFolder() / name.ToUtf8()).string(), contents);
  }
  // Cleared last, so a restore that throws can be tried again.
  FilesSwapped = false;
}

// Resets the static state only; files on disk, a backup folder included, stay where they are.
void InputRecorder::ResetForTests() {
  ActiveMode = PendingMode = 0;
  RecordedFrames.clear();
  PlayQueue.clear();
  ReplayRequestFlags = LegacyPackage = SceneSeen = FilesSwapped = false;
  HeldFrames.reset();
  SavedFiles.clear();
  RecordedScenes.clear();
}

}  // namespace vmf
