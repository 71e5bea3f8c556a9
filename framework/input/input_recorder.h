// The developer recorder: in record mode it keeps the pointer state of every input frame and, at
// quit, writes the frames and the data folder's matching files into a package; in playback mode
// it loads such a package at start-up, puts its files into the data folder in place of those found
// there (set aside on disk until quit) and hands the frames back one per input frame. Static state
// only; main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class Scene;

// One recorded input frame.
class InputFrame : public rt::Object {
  RT_CLASS("vmf.InputFrame")

 public:
  float ScrollX = 0, ScrollY = 0;
  float PointerX = 0, PointerY = 0, PointerZ = 0;
  bool Held[2] = {false, false};
  bool Pressed[2] = {false, false};
  bool Released[2] = {false, false};
  float Axis = 0;
  bool RequestFlag = false;
};

class InputRecorder {
 public:
  // Preference keys: the record switch, the package name and the request-flag replay.
  static constexpr const char* kRecordKey = "vmf.replay.selection";
  static constexpr const char* kPackageKey = "vmf.replay.package";
  static constexpr const char* kReplayFlagsKey = "vmf.replay.flags";
  static constexpr const char* kDefaultText = "";
  static constexpr const char* kOnText = "on";
  // Packages live in this folder under the persistent data path.
  static constexpr const char* kPackageFolder = "recordings";
  static constexpr const char* kPackageExtension = ".bin";
  // The data folder: persistent path, separator, product name, suffix.
  static constexpr const char* kDataSeparator = "/";
  static constexpr const char* kDataSuffix = "_data";
  // Files of the data folder that travel with a package (a wildcard on the file name).
  static constexpr const char* kDataPattern = "*.dat";
  // Beside the data folder: its own files while a package's files stand in for them.
  static constexpr const char* kBackupSuffix = ".recorder-backup";
  static constexpr const char* kAxisName = "scroll";
  // Scenes that keep legacy frames held (start-up scenes).
  static constexpr const char* kHeldScenePattern = "(Boot|Splash|Title)";
  static constexpr int32_t kVersion = 1;
  static constexpr int32_t kLegacyThreshold = 11;

  // 0 off, 1 recording, 2 playing back.
  static inline int32_t ActiveMode = 0;
  static inline int32_t PendingMode = 0;
  static inline std::vector<rt::Ref<InputFrame>> RecordedFrames;
  static inline std::vector<rt::Ref<InputFrame>> PlayQueue;
  static inline bool ReplayRequestFlags = false;
  static inline bool LegacyPackage = false;
  static inline std::optional<std::vector<rt::Ref<InputFrame>>> HeldFrames;
  static inline bool SceneSeen = false;
  static inline std::map<rt::String, rt::ByteArray> SavedFiles;
  static inline bool FilesSwapped = false;
  // Class names of the scenes recorded while recording (tests and the scene shell read them).
  static inline std::vector<rt::String> RecordedScenes;

  // 1 when the record switch is on, else 2 with a playback package, else 0; read afresh.
  static int32_t GetMode();
  // A package named by a bare name only (see IsBareFileName), so none is read from outside the
  // recordings folder.
  static bool HasPlaybackPackage();
  // Restores files left aside by an earlier run, chooses the pending mode and loads the package.
  static void Init();
  // Parses the whole package first; a bad one (a truncated one, a file name that is not a bare
  // name or not of the data pattern) throws a format failure and changes nothing.
  static void LoadPackage(const rt::ByteArray& bytes);
  static void RecordScene(const rt::Ref<Scene>& scene);
  static void CaptureFrame(bool requestFlag);
  static rt::Ref<InputFrame> TakeFrame();
  static rt::ByteArray SavePackage();
  static void RestoreFiles();
  // Everything back to the start values (tests).
  static void ResetForTests();

  static std::filesystem::path DataFolder();
  static std::filesystem::path BackupFolder();
  static std::filesystem::path PackageFolder();
  // A bare file name: not empty, no separator, not "." or "..", not absolute.
  static bool IsBareFileName(const rt::String& name);
};

}  // namespace vmf
