// The facade's capture, photo, share and data-folder operations over the desktop plugin, on and
// off the device, with the clock injected; and the named-file list's prefix filter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/application.h"
#include "engine/core/run_log.h"
#include "framework/base/calendar_fields.h"
#include "framework/platform/platform_bridge.h"
#include "native/desktop/desktop_texts.h"
#include "runtime/exceptions.h"
#include "tests/framework/app/app_core_fixture.h"

namespace vmf::testing {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so comparing with non-empty content also
// proves that the file exists.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

rt::ByteArray Bytes(const std::string& s) { return rt::ByteArray::FromRange(s.begin(), s.end()); }

// Points the data, cache and pictures folders into one temporary folder and sets the clock to a
// known moment, so that the tests can predict full paths and time-stamped names.
class PlatformFiles : public AppCoreTest {
 protected:
  void SetUp() override {
    AppCoreTest::SetUp();
    engine::Application::Facts().persistentDataPath = rt::String::FromUtf8((home_.path() / "data").string());
    engine::Application::Facts().temporaryCachePath = rt::String::FromUtf8((home_.path() / "tmp").string());
    // The value is copied into a string, since the pointer from getenv may not survive the setenv
    // below. The separate flag tells an unset variable from one set to empty, so that the
    // tear-down can restore either state.
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    hadPictures_ = pictures != nullptr;
    if (pictures) savedPictures_ = pictures;
    setenv("XDG_PICTURES_DIR", (home_.path() / "pictures").c_str(), 1);
    core = MakeCore();
    SetMoment();
    engine::RunLog::Clear();
  }
  void TearDown() override {
    PlatformBridge::ResetNativeForTests();
    if (hadPictures_)
      setenv("XDG_PICTURES_DIR", savedPictures_.c_str(), 1);
    else
      unsetenv("XDG_PICTURES_DIR");
    AppCoreTest::TearDown();
  }
  // 2024-03-05 07:08:09 in the zone of the mode set (the device's own zone on the device).
  void SetMoment() {
    // Months count from zero, so 2 is March. The millis are worked out from calendar fields in the
    // current zone, so this has to run again after the mode changes, or the stamp in the names
    // could shift by the zone's offset.
    auto at = CalendarFields::Now();
    at->SetAll(2024, 2, 5, 7, 8, 9);
    clock.now = at->GetMillis();
  }
  // The mode is set first and the moment after it, because the mode decides the zone in which
  // 07:08:09 is meant.
  void OnDevice() {
    Config::OffDevice = false;
    Config::PlatformCode = 3;
    SetMoment();
  }
  fs::path Storage() const { return fs::path(core->get_StoragePath().ToUtf8()); }

  rt::Ref<AppCore> core;
  TempFolder home_;
  std::string savedPictures_;
  bool hadPictures_ = false;
};

TEST_F(PlatformFiles, NamesTakeTheTimeStampOfTheClock) {
  EXPECT_EQ(PlatformBridge::TimeStamp().ToUtf8(), "20240305-070809");
  // A name without a dot is taken as an extension and gets the stamp and a dot in front. "{time}"
  // has no dot either, so it ends up with the stamp twice, "S.S". A full name without the
  // placeholder stays as it is.
  const struct {
    const char *name, *expected;
  } cases[] = {
      {"png", "S.png"},                  // a bare extension
      {"shot-{time}.png", "shot-S.png"}, // the placeholder
      {"{time}", "S.S"},
      {"plain.jpg", "plain.jpg"},
      {"a{time}b{time}.png", "aSbS.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlatformBridge::StampedName(c.name, "S").ToUtf8(), c.expected) << c.name;
}

TEST_F(PlatformFiles, OnTheDeviceACaptureAnswersItsPathAndAPhotoItsName) {
  OnDevice();
  rt::String path;
  ASSERT_TRUE(PlatformBridge::WriteCaptureFile("png", Bytes("one"), path));
  const fs::path capture = home_.path() / "tmp" / native::texts::kCaptureFolder;
  EXPECT_EQ(path.ToUtf8(), (capture / "20240305-070809.png").string());
  EXPECT_EQ(Read(path.ToUtf8()), "one");
  // The fixed name carries no stamp, so the second write meets the file of the first and replaces
  // it.
  ASSERT_TRUE(PlatformBridge::WriteCaptureFile("a.png", Bytes("first"), path));
  ASSERT_TRUE(PlatformBridge::WriteCaptureFile("a.png", Bytes("second"), path));
  EXPECT_EQ(Read(capture / "a.png"), "second");
  // The out parameter still holds the path of the last capture, so the null checked next shows
  // that a failed write clears it.
  EXPECT_FALSE(PlatformBridge::WriteCaptureFile("../a.png", Bytes("x"), path));  // the plugin refuses it
  EXPECT_TRUE(path.IsNull());
  PlatformBridge::ClearCaptureDirectory();
  EXPECT_FALSE(fs::exists(capture));

  rt::String saved;
  // A photo answers with its bare file name, whereas a capture answers with its full path. The
  // file itself goes to a subfolder of the pictures folder that the fixture redirected.
  ASSERT_TRUE(PlatformBridge::SaveImageToPhotos("png", Bytes("photo"), saved));
  EXPECT_EQ(saved.ToUtf8(), "20240305-070809.png");
  EXPECT_EQ(Read(home_.path() / "pictures" / native::texts::kPhotoFolder / "20240305-070809.png"), "photo");
  EXPECT_TRUE(PlatformBridge::SaveImageToPhotosNoName("b.png", Bytes("b")));

  // A null name or null bytes raise an exception, unlike a refused name or another platform, which
  // answer false.
  EXPECT_THROW(PlatformBridge::WriteCaptureFile(nullptr, Bytes("x"), path), rt::NullReferenceException);
  EXPECT_THROW(PlatformBridge::SaveImageToPhotos("png", rt::ByteArray(), saved), rt::NullReferenceException);
  Config::PlatformCode = 2;  // another platform's plugin writes nothing here
  EXPECT_FALSE(PlatformBridge::WriteCaptureFile("png", Bytes("x"), path));
  EXPECT_TRUE(path.IsNull());
}

TEST_F(PlatformFiles, OffTheDeviceBothWriteUnderTheStorageFolderAndAnswerThePath) {
  Config::OffDevice = true;
  // Leaving the device can change the zone, so the clock is set again to keep the stamp at
  // 20240305-070809.
  SetMoment();
  rt::String path, saved;
  ASSERT_TRUE(PlatformBridge::WriteCaptureFile("png", Bytes("cap"), path));
  EXPECT_EQ(path.ToUtf8(), (Storage() / PlatformBridge::kCaptureFolder / "20240305-070809.png").string());
  EXPECT_EQ(Read(path.ToUtf8()), "cap");
  ASSERT_TRUE(PlatformBridge::SaveImageToPhotos("shot-{time}.png", Bytes("pic"), saved));
  EXPECT_EQ(saved.ToUtf8(), (Storage() / PlatformBridge::kPhotoFolder / "shot-20240305-070809.png").string());
  EXPECT_EQ(Read(saved.ToUtf8()), "pic");
  // Clearing removes the storage folder's capture folder too.
  PlatformBridge::ClearCaptureDirectory();
  EXPECT_FALSE(fs::exists(Storage() / PlatformBridge::kCaptureFolder));
}

TEST_F(PlatformFiles, ASharedImageAndTextLandInTheShareFolderWithTheTextOnTheClipboard) {
  OnDevice();
  const fs::path image = home_.path() / "shot.png";
  std::ofstream(image, std::ios::binary) << "image";
  PlatformBridge::ShareImageAndText("Score", "120", rt::String::FromUtf8(image.string()));
  const fs::path folder = home_.path() / "data" / native::texts::kShareFolder;
  // Only the extensions are compared, as the names of the shared files are not fixed here. They
  // are sorted because a directory is listed in no particular order.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().extension().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".png", ".txt"}));
  bool clipboard = false;
  // Title and text reach the clipboard as one entry with a line break between them, so a single
  // log line has to hold both.
  for (const std::string& line : engine::RunLog::Lines()) clipboard |= line == "clipboard Score\n120";
  EXPECT_TRUE(clipboard);
}

// 0 means copied, -1 that the source is not there or lies outside the data folder, -2 that the
// target folder is not there, and -3 that copying failed on the way.
TEST_F(PlatformFiles, CopyDataFolderAnswersItsFourCodes) {
  const fs::path data = home_.path() / "data";
  fs::create_directories(data / "src" / "sub");
  std::ofstream(data / "src" / "a.txt") << "a";
  std::ofstream(data / "src" / "sub" / "b.txt") << "b";
  EXPECT_EQ(PlatformBridge::CopyDataFolder("none", "dst"), -1);
  EXPECT_EQ(PlatformBridge::CopyDataFolder("src", "dst"), -2);  // the target must exist
  EXPECT_EQ(PlatformBridge::CopyDataFolder("../data/src", "dst"), -1);  // no way out of the folder
  fs::create_directories(data / "dst");
  std::ofstream(data / "dst" / "old.txt") << "old";
  EXPECT_EQ(PlatformBridge::CopyDataFolder("src", "dst"), 0);
  // The copy replaces the target's content and does not merge with it: a file that was only in the
  // target is gone afterwards.
  EXPECT_FALSE(fs::exists(data / "dst" / "old.txt"));
  EXPECT_EQ(Read(data / "dst" / "a.txt"), "a");
  EXPECT_EQ(Read(data / "dst" / "sub" / "b.txt"), "b");
  EXPECT_TRUE(PlatformBridge::DataFolderExists("dst"));
  // This path does lead to an existing folder, but by way of the parent, so the answer is false.
  EXPECT_FALSE(PlatformBridge::DataFolderExists("../data"));
  // A link to nothing cannot be copied: the files before it stay.
  fs::create_symlink(data / "gone", data / "src" / "z-link");
  // The same call gave 0 before the link was added, so the link alone turns the result into -3.
  EXPECT_EQ(PlatformBridge::CopyDataFolder("src", "dst"), -3);
}

TEST_F(PlatformFiles, TheNamedFileListKeepsTheNamesOfThePrefix) {
  // "dir/vmf_c" appears in neither list, not even with the empty prefix, so files in subfolders
  // are left out. The names come back sorted and not in the order written: "other" was written
  // third and is listed first.
  for (const char* name : {"vmf_a", "vmf_b", "other", "dir/vmf_c"}) PlatformBridge::WriteNativeFile(name, Bytes("x"));
  Config::NativeFilePrefix = "vmf_";
  EXPECT_EQ(PlatformBridge::ListNativeFiles().ToVector(), (std::vector<rt::String>{"vmf_a", "vmf_b"}));
  Config::NativeFilePrefix = "";
  EXPECT_EQ(PlatformBridge::ListNativeFiles().ToVector(), (std::vector<rt::String>{"other", "vmf_a", "vmf_b"}));
}

}  // namespace
}  // namespace vmf::testing
