/*
 * Drives the recorder through its static interface with packages built byte by byte, then checks
 * the frame queues, the mode and the files left in a temporary data folder. Bytes assembles a
 * package, Frame appends the fields of one frame, and the fixture points the application's data
 * path at the temporary folder. The recorder, the preferences, the application facts and two
 * Config flags outlive a test, so the fixture resets or restores them on both sides of it. Loading
 * also swaps data files on disk, which is why many checks compare folder listings and not just the
 * recorder's fields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/player_prefs.h"
#include "framework/app/config.h"
#include "framework/app/scene.h"
#include "framework/input/input_recorder.h"
#include "runtime/exceptions.h"
#include "tests/support/temp_folder.h"

namespace vmf {
namespace {

namespace fs = std::filesystem;

// Package bytes laid out by hand, big-endian.
class Bytes {
 public:
  // The shifts run from 24 down to 0, so the high byte goes first: 11 is stored as 0, 0, 0, 11.
  // The cast to unsigned lets a negative count such as -3 be split as a plain bit pattern.
  Bytes& I(int32_t v) {
    for (int k = 3; k >= 0; --k) b_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    return *this;
  }
  // Copies the float's bits unchanged into an integer and sends them through I, so floats share
  // its byte order: 1.0f goes out as 3F 80 00 00.
  Bytes& F(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return I(static_cast<int32_t>(u));
  }
  Bytes& B(uint8_t v) {
    b_.push_back(v);
    return *this;
  }
  // A four-byte length, then the characters with no terminator: "a.dat" takes 4 + 5 = 9 bytes.
  Bytes& S(const std::string& s) {
    I(static_cast<int32_t>(s.size()));
    b_.insert(b_.end(), s.begin(), s.end());
    return *this;
  }
  // The length check keeps memcpy away from an empty buffer, which Bytes().Array() produces for
  // the empty package among the bad ones.
  rt::ByteArray Array(size_t cut = 0) const {
    rt::ByteArray a(static_cast<int32_t>(b_.size() - cut));
    if (a.Length() > 0) std::memcpy(a.Data(), b_.data(), static_cast<size_t>(a.Length()));
    return a;
  }
  const std::vector<uint8_t>& Raw() const { return b_; }

 private:
  std::vector<uint8_t> b_;
};

// Scene number 1. Recording it latches the mode but leaves held legacy frames waiting.
class BootScene : public Scene {
  RT_CLASS("test.BootScene")

 public:
  BootScene() : Scene(1) {}
};
// Scene number 2, enough to move held legacy frames into the play queue.
class PlayScene : public Scene {
  RT_CLASS("test.PlayScene")

 public:
  PlayScene() : Scene(2) {}
};

class InputRecorderTest : public ::testing::Test {
 protected:
  // The facts are saved before the path is overwritten, so TearDown can put the whole struct back.
  // The three keys are deleted because GetMode and Init depend on them: a package name or record
  // flag left from elsewhere would change the mode a test starts in.
  void SetUp() override {
    saved_ = engine::Application::Facts();
    engine::Application::Facts().persistentDataPath = tmp.Text();
    engine::Application::Facts().productName = "rec";
    InputRecorder::ResetForTests();
    for (const char* k : {InputRecorder::kRecordKey, InputRecorder::kPackageKey, InputRecorder::kReplayFlagsKey})
      engine::PlayerPrefs::DeleteKey(k);
    // Init switches DebugMode off for a replay, so the earlier value is kept for TearDown.
    debug_ = Config::DebugMode;
    log_ = Config::LogEnabled;
    Config::LogEnabled = false;
  }
  void TearDown() override {
    InputRecorder::ResetForTests();
    for (const char* k : {InputRecorder::kRecordKey, InputRecorder::kPackageKey, InputRecorder::kReplayFlagsKey})
      engine::PlayerPrefs::DeleteKey(k);
    engine::Application::Facts() = saved_;
    Config::DebugMode = debug_;
    Config::LogEnabled = log_;
  }
  fs::path Data() const { return InputRecorder::DataFolder(); }
  // Opening an ofstream does not create folders, hence the first step. The stream is a temporary
  // that closes at the end of its statement, so the file is complete before the recorder looks at
  // it.
  void Put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string, so a match with non-empty text also
  // proves that the file exists.
  std::string Get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Directory iteration has no defined order, so the names are sorted before they are compared. A
  // missing folder gives an empty list instead of an exception.
  std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> out;
    if (!fs::exists(folder)) return out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Writes the package with its extension but names it in the preferences without one, the form
  // the recorder expects. GetMode or Init can then be called directly.
  void StorePackage(const std::string& name, const rt::ByteArray& bytes) {
    fs::create_directories(InputRecorder::PackageFolder());
    engine::Files::WriteAllBytes((InputRecorder::PackageFolder() / (name + InputRecorder::kPackageExtension)).string(),
                                 bytes);
    engine::PlayerPrefs::SetString(InputRecorder::kPackageKey, rt::String::FromUtf8(name));
  }

  vmf_test::TempFolder tmp;
  engine::ApplicationFacts saved_;
  bool debug_ = false, log_ = false;
};

// One frame of the current layout: six floats, the request byte (version > 0), six button bytes.
Bytes& Frame(Bytes& b, int32_t version, float base) {
  // The floats run from base to base + 5 in the order ScrollX, ScrollY, PointerX, PointerY,
  // PointerZ, Axis. A base of 10 therefore gives PointerZ 14 and Axis 15.
  for (int i = 0; i < 6; ++i) b.F(base + static_cast<float>(i));
  if (version > 0) b.B(1);
  // Held, pressed and released for the first button, then the same three for the second: button 0
  // is held and released, button 1 is only pressed.
  for (uint8_t v : {1, 0, 1, 0, 1, 0}) b.B(v);
  return b;
}

TEST_F(InputRecorderTest, ReadsEveryVersionAndTheLegacyLayout) {
  // Six floats and six button bytes make 30; the request byte makes it 31 from version 1 on.
  // Versions 0 and 10 are the two ends of the range taken as a version, since 11 already counts as
  // legacy.
  struct Case {
    int32_t version;
    size_t frameBytes;
  } cases[] = {{0, 30}, {1, 31}, {10, 31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    Bytes b;
    b.I(c.version).I(2);
    Frame(b, c.version, 1);
    Frame(b, c.version, 10);
    b.I(1).S("one.dat").S("ONE");
    // Version and frame count take 8 bytes, the file count 4, the name 4 + 7 and the contents 4 +
    // 3. With two frames of 31 bytes that is 92.
    EXPECT_EQ(8 + 2 * c.frameBytes + 4 + 11 + 7, b.Raw().size());
    InputRecorder::LoadPackage(b.Array());
    ASSERT_EQ(2u, InputRecorder::PlayQueue.size());
    // Checking the second frame shows that the first was consumed at its exact length; one byte
    // off would shift these values.
    const auto& f = *InputRecorder::PlayQueue[1];
    EXPECT_EQ(10, f.ScrollX);
    EXPECT_EQ(14, f.PointerZ);
    EXPECT_EQ(15, f.Axis);
    EXPECT_EQ(c.version > 0, f.RequestFlag);
    EXPECT_TRUE(f.Held[0]);
    EXPECT_FALSE(f.Pressed[0]);
    EXPECT_TRUE(f.Released[0]);
    EXPECT_FALSE(f.Held[1]);
    EXPECT_TRUE(f.Pressed[1]);
    EXPECT_FALSE(InputRecorder::LegacyPackage);
    EXPECT_EQ("ONE", Get(Data() / "one.dat"));
    // Undoes the file swap, so the next version starts from an unswapped data folder.
    InputRecorder::RestoreFiles();
  }
  // A first number of 11 or more is a legacy frame count: 23-byte frames, no file section.
  Bytes legacy;
  legacy.I(11);
  for (int i = 0; i < 11; ++i) {
    // Five floats, since this layout has no Axis, and three button bytes: 20 + 3 = 23.
    for (int k = 0; k < 5; ++k) legacy.F(static_cast<float>(i));
    legacy.B(1).B(2).B(0);  // held; a byte other than 1 reads as false
  }
  InputRecorder::LoadPackage(legacy.Array());
  EXPECT_TRUE(InputRecorder::LegacyPackage);
  ASSERT_EQ(11u, InputRecorder::PlayQueue.size());
  // Every float of a frame holds its index, so 10 identifies the eleventh frame. Axis, which the
  // legacy layout does not carry, comes out as zero, and the request flag as false.
  const auto& f = *InputRecorder::PlayQueue[10];
  EXPECT_EQ(10, f.PointerY);
  EXPECT_EQ(0, f.Axis);
  EXPECT_TRUE(f.Held[0]);
  EXPECT_FALSE(f.Pressed[0]);
  EXPECT_FALSE(f.Held[1]);
  EXPECT_FALSE(f.RequestFlag);
}

TEST_F(InputRecorderTest, WritesTheCurrentLayoutByteForByte) {
  // Only the .dat file is carried in a package; the .txt file beside it must not be counted or
  // written.
  Put(Data() / "a.dat", "xy");
  Put(Data() / "skip.txt", "no");
  auto f = rt::New<InputFrame>();
  f->ScrollX = 1;
  f->ScrollY = 2;
  f->PointerX = 3;
  f->PointerY = 4;
  f->PointerZ = 5;
  f->Axis = 6;
  f->RequestFlag = true;
  f->Held[1] = true;
  f->Released[0] = true;
  InputRecorder::RecordedFrames.push_back(f);
  Bytes want;
  // After the request byte come 0 0 1 for the first button, which was released, and 1 0 0 for the
  // second, which is held. The file section closes the package.
  want.I(1).I(1).F(1).F(2).F(3).F(4).F(5).F(6).B(1).B(0).B(0).B(1).B(1).B(0).B(0).I(1).S("a.dat").S("xy");
  const auto got = InputRecorder::SavePackage();
  EXPECT_EQ(want.Raw(), std::vector<uint8_t>(got.Data(), got.Data() + got.Length()));
  // Nothing recorded and nothing to carry: a count of 0 and an empty file section.
  InputRecorder::RecordedFrames.clear();
  // The data folder itself is gone here, and SavePackage still has to succeed and count no files.
  fs::remove_all(Data());
  const auto empty = InputRecorder::SavePackage();
  EXPECT_EQ(Bytes().I(1).I(0).I(0).Raw(), std::vector<uint8_t>(empty.Data(), empty.Data() + empty.Length()));
}

TEST_F(InputRecorderTest, ModeComesFromThePreferences) {
  // Mode 0 is off, 1 records and 2 plays.
  EXPECT_EQ(0, InputRecorder::GetMode());
  // An empty package name plays nothing, even beside a file named by the extension alone.
  StorePackage("", Bytes().I(1).I(0).I(0).Array());
  EXPECT_EQ(0, InputRecorder::GetMode());
  StorePackage("run", Bytes().I(1).I(0).I(0).Array());
  EXPECT_EQ(2, InputRecorder::GetMode());
  // Recording wins over a stored package, which is still named in the preferences.
  engine::PlayerPrefs::SetString(InputRecorder::kRecordKey, InputRecorder::kOnText);
  EXPECT_EQ(1, InputRecorder::GetMode());
  // The text "off" does not turn recording on, so the choice falls back to the package.
  engine::PlayerPrefs::SetString(InputRecorder::kRecordKey, "off");
  EXPECT_EQ(2, InputRecorder::GetMode());
}

TEST_F(InputRecorderTest, PackageNamesThatLeaveTheRecordingsFolderAreRefused) {
  // Each name points at a real package outside the folder (or below it); none of them is played.
  const rt::ByteArray package = Bytes().I(1).I(1).F(0).F(0).F(0).F(0).F(0).F(0).B(0).B(0).B(0).B(0).B(0).B(0).B(0).I(0).Array();
  const fs::path outside = tmp.path() / "outside.bin";
  engine::Files::WriteAllBytes(outside.string(), package);
  fs::create_directories(InputRecorder::PackageFolder() / "sub");
  engine::Files::WriteAllBytes((InputRecorder::PackageFolder() / "sub" / "inner.bin").string(), package);
  engine::Files::WriteAllBytes((InputRecorder::PackageFolder() / "fine.bin").string(), package);
  // Covers climbing out, climbing out and returning by the temporary folder's own name, an
  // absolute path, a subfolder with either slash, and the bare dot names. The extension is left
  // off, as in a valid name.
  const std::string cases[] = {"../outside", "../../" + tmp.path().filename().string() + "/outside",
                               (tmp.path() / "outside").string(), "sub/inner", "sub\\inner", "..", "."};
  for (const auto& name : cases) {
    SCOPED_TRACE(name);
    engine::PlayerPrefs::SetString(InputRecorder::kPackageKey, rt::String::FromUtf8(name));
    EXPECT_FALSE(InputRecorder::HasPlaybackPackage());
    EXPECT_EQ(0, InputRecorder::GetMode());
    // Init has to take a refused name quietly: no exception, no pending mode and no frames queued.
    InputRecorder::Init();
    EXPECT_EQ(0, InputRecorder::PendingMode);
    EXPECT_TRUE(InputRecorder::PlayQueue.empty());
  }
  // The same bytes under a plain name do play, so the refusals above come from the names and not
  // from the package.
  engine::PlayerPrefs::SetString(InputRecorder::kPackageKey, "fine");
  InputRecorder::Init();
  EXPECT_EQ(2, InputRecorder::PendingMode);
  EXPECT_EQ(1u, InputRecorder::PlayQueue.size());
}

TEST_F(InputRecorderTest, PackageFilesStandInUntilRestoreAndTheModeLatchesAtTheFirstScene) {
  Put(Data() / "a.dat", "A");
  Put(Data() / "keep.txt", "K");
  Bytes b;
  b.I(1).I(1);
  Frame(b, 1, 0);
  b.I(1).S("c.dat").S("C");
  StorePackage("run", b.Array());
  // Turned on so that the check after Init can see it switched off for the replay.
  Config::DebugMode = true;
  InputRecorder::Init();
  EXPECT_FALSE(Config::DebugMode);
  // Init only prepares the mode. ActiveMode stays 0 until the first scene is recorded.
  EXPECT_EQ(2, InputRecorder::PendingMode);
  EXPECT_EQ(0, InputRecorder::ActiveMode);
  // The package's c.dat has taken the place of a.dat, which now waits in the backup folder.
  // keep.txt is not a .dat file and stays where it was.
  EXPECT_EQ((std::vector<std::string>{"c.dat", "keep.txt"}), Names(Data()));
  EXPECT_EQ((std::vector<std::string>{"a.dat"}), Names(InputRecorder::BackupFolder()));
  InputRecorder::RecordScene(rt::New<PlayScene>());
  EXPECT_EQ(2, InputRecorder::ActiveMode);
  // The package holds one frame, so the second call finds an empty queue and returns an empty
  // reference.
  EXPECT_TRUE(InputRecorder::TakeFrame());
  EXPECT_FALSE(InputRecorder::TakeFrame());
  // Restoring removes the package's c.dat, brings a.dat back with its own text and takes the
  // backup folder away.
  InputRecorder::RestoreFiles();
  EXPECT_EQ((std::vector<std::string>{"a.dat", "keep.txt"}), Names(Data()));
  EXPECT_EQ("A", Get(Data() / "a.dat"));
  EXPECT_FALSE(fs::exists(InputRecorder::BackupFolder()));
}

TEST_F(InputRecorderTest, FilesSetAsideBeforeACrashComeBackAtTheNextStart) {
  Put(Data() / "a.dat", "A");
  Bytes b;
  b.I(1).I(0).I(1).S("c.dat").S("C");
  InputRecorder::LoadPackage(b.Array());
  EXPECT_EQ((std::vector<std::string>{"c.dat"}), Names(Data()));
  InputRecorder::ResetForTests();  // the run ends without its quit
  // No package is named in the preferences, so there is nothing to play. The call is made for what
  // it does first: bring a.dat back and drop the c.dat left by the earlier load.
  InputRecorder::Init();
  EXPECT_EQ((std::vector<std::string>{"a.dat"}), Names(Data()));
  EXPECT_EQ("A", Get(Data() / "a.dat"));
  EXPECT_EQ(0, InputRecorder::PendingMode);
}

TEST_F(InputRecorderTest, BadPackagesAreRejectedWholeAndChangeNothing) {
  // The first entry is valid and the second has the name under test. A loader that wrote files as
  // it read them would leave fine.dat behind, and the folder listing would show it.
  auto withFile = [](const std::string& name) {
    Bytes b;
    b.I(1).I(0).I(2).S("fine.dat").S("F").S(name).S("X");
    return b.Array();
  };
  // Announces two frames but holds one, so the data ends early.
  Bytes twoFrames;
  twoFrames.I(1).I(2);
  Frame(twoFrames, 1, 0);
  // After the names come the malformed bodies: a frame short, a file name without its contents, a
  // legacy count of 20 followed by a single float, a negative first number, and no bytes at all.
  const rt::ByteArray cases[] = {withFile("../escape.dat"),
                                 withFile("sub/x.dat"),
                                 withFile("/abs.dat"),
                                 withFile(".."),
                                 withFile(""),
                                 withFile("a\\b.dat"),
                                 withFile("notes.txt"),  // not a data file: the restore would leave it
                                 withFile("a.dat.tmp"),
                                 twoFrames.Array(),
                                 Bytes().I(1).I(0).I(1).S("a.dat").Array(),
                                 Bytes().I(20).F(1).Array(),
                                 Bytes().I(-3).Array(),
                                 Bytes().Array()};
  // An existing data file makes a swap begun too early visible: a.dat would be missing here or
  // sitting in the backup folder.
  Put(Data() / "a.dat", "A");
  int i = 0;
  for (const auto& bytes : cases) {
    SCOPED_TRACE(i++);
    EXPECT_THROW(InputRecorder::LoadPackage(bytes), rt::FormatException);
    EXPECT_EQ((std::vector<std::string>{"a.dat"}), Names(Data()));
    EXPECT_EQ("A", Get(Data() / "a.dat"));
    EXPECT_FALSE(fs::exists(InputRecorder::BackupFolder()));
    EXPECT_FALSE(fs::exists(tmp.path() / "escape.dat"));
    EXPECT_FALSE(InputRecorder::FilesSwapped);
    EXPECT_TRUE(InputRecorder::PlayQueue.empty());
  }
  // At start-up a bad package leaves the recorder off.
  StorePackage("bad", withFile("../escape.dat"));
  // LoadPackage throws on these bytes, but Init does not let the exception out; the mode stays 0
  // and the data folder is untouched.
  InputRecorder::Init();
  EXPECT_EQ(0, InputRecorder::PendingMode);
  EXPECT_EQ((std::vector<std::string>{"a.dat"}), Names(Data()));
}

TEST_F(InputRecorderTest, LegacyFramesWaitForAScenePastTheStartUpAndAreRecordedAgain) {
  Bytes legacy;
  // Twelve is above 10, so it is read as a legacy frame count and not as a version.
  legacy.I(12);
  for (int i = 0; i < 12; ++i) {
    for (int k = 0; k < 5; ++k) legacy.F(static_cast<float>(i));
    legacy.B(1).B(0).B(0);
  }
  StorePackage("old", legacy.Array());
  // With recording on, the mode is 1, yet the legacy package is still loaded: its frames are
  // played while they are recorded.
  engine::PlayerPrefs::SetString(InputRecorder::kRecordKey, InputRecorder::kOnText);
  InputRecorder::Init();
  EXPECT_EQ(1, InputRecorder::PendingMode);
  // The frames are parked here and not in the play queue, so nothing can be taken from them until
  // a later scene releases them.
  ASSERT_TRUE(InputRecorder::HeldFrames.has_value());
  EXPECT_EQ(12u, InputRecorder::HeldFrames->size());
  EXPECT_TRUE(InputRecorder::PlayQueue.empty());
  // The first scene latches the mode, but scene 1 does not release the held frames; scene 2 does.
  InputRecorder::RecordScene(rt::New<BootScene>());
  EXPECT_EQ(1, InputRecorder::ActiveMode);
  EXPECT_TRUE(InputRecorder::HeldFrames.has_value());
  InputRecorder::RecordScene(rt::New<PlayScene>());
  EXPECT_FALSE(InputRecorder::HeldFrames.has_value());
  ASSERT_EQ(12u, InputRecorder::PlayQueue.size());
  // Recording takes the frame being played, the same object.
  const auto first = InputRecorder::PlayQueue.front();
  // Capturing looks at the front of the play queue without removing it, so the TakeFrame that
  // follows still returns the same object. Taking first would leave the next frame at the front.
  InputRecorder::CaptureFrame(false);
  EXPECT_EQ(first.Get(), InputRecorder::RecordedFrames.back().Get());
  EXPECT_EQ(first.Get(), InputRecorder::TakeFrame().Get());
}

}  // namespace
}  // namespace vmf
