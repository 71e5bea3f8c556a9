// The desktop's shares, photos and capture folder: files under the data, pictures and temporary
// folders, the text on the clipboard, and the custom share target's address rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/application.h"
#include "engine/core/clipboard.h"
#include "engine/core/run_log.h"
#include "native/desktop/desktop_plugin.h"
#include "native/desktop/desktop_rules.h"
#include "native/desktop/desktop_texts.h"
#include "runtime/clock.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
namespace rules = native::rules;

// Binary, so that bytes come back unchanged. A file that cannot be opened reads as "", which shows
// up as a failed comparison, not an exception.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Moves the data, temporary and pictures folders into one temporary home and stops the clock, so
// file names are predictable and nothing lands in the user's own folders.
class NativeShare : public ::testing::Test {
 protected:
  void SetUp() override {
    // The whole set of facts is copied before any path changes, and TearDown puts the copy back.
    facts_ = engine::Application::Facts();
    engine::Application::Facts().persistentDataPath = rt::String::FromUtf8((home_.path() / "data").string());
    engine::Application::Facts().temporaryCachePath = rt::String::FromUtf8((home_.path() / "tmp").string());
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    // Copied at once, since the pointer from getenv may not survive the setenv below. The flag
    // keeps an unset variable apart from an empty one, so TearDown knows whether to set or unset.
    savedPictures_ = pictures ? pictures : "";
    hadPictures_ = pictures != nullptr;
    setenv("XDG_PICTURES_DIR", (home_.path() / "pictures").c_str(), 1);
    // Clipboard() reads this log, so lines from earlier tests would count as copies made here.
    engine::RunLog::Clear();
    rt::Clock::SetSource([] { return int64_t{1709622489000}; });  // a fixed moment
  }
  void TearDown() override {
    rt::Clock::SetSource(nullptr);
    engine::Application::Facts() = facts_;
    if (hadPictures_)
      setenv("XDG_PICTURES_DIR", savedPictures_.c_str(), 1);
    else
      unsetenv("XDG_PICTURES_DIR");
  }
  fs::path ShareFolder() const { return home_.path() / "data" / native::texts::kShareFolder; }
  // The copies made so far, oldest first, taken from the run log. The prefix "clipboard " is 10
  // characters, hence the cut at 10.
  static std::vector<std::string> Clipboard() {
    std::vector<std::string> out;
    for (const std::string& line : engine::RunLog::Lines())
      if (line.rfind("clipboard ", 0) == 0) out.push_back(line.substr(10));
    return out;
  }
  std::vector<std::string> SharedFiles() const {
    std::vector<std::string> names;
    if (fs::exists(ShareFolder()))
      for (const auto& e : fs::directory_iterator(ShareFolder())) names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  vmf_test::TempFolder home_;
  engine::ApplicationFacts facts_;
  std::string savedPictures_;
  bool hadPictures_ = false;
};

TEST_F(NativeShare, SharesLandAsFilesAndTheirTextOnTheClipboard) {
  NativeShareText("Score", "120");
  const fs::path image = home_.path() / "shot.png";
  std::ofstream(image, std::ios::binary) << "PNG bytes";
  NativeShareImageAndText("Town", "A fine day", image.c_str());
  NativeShareImageAndText(nullptr, nullptr, nullptr);  // null texts count as empty
  const std::vector<std::string> files = SharedFiles();
  // Three shares make four files: one text each, plus the picture of the second.
  ASSERT_EQ(files.size(), 4u);
  // One stem per share: the local time of the moment, then the first free number.
  const std::time_t t = 1709622489;
  std::tm local{};
  // The stem is in local time, so the expected name is built the same way and the test holds in
  // whatever zone it runs.
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  const std::string stem = text;
  // In sorted order '-' comes before '.', which puts the first share's file, the one without a
  // number, last.
  EXPECT_EQ(files, (std::vector<std::string>{stem + "-2.png", stem + "-2.txt", stem + "-3.txt", stem + ".txt"}));
  EXPECT_EQ(Read(ShareFolder() / (stem + ".txt")), "Score\n120");
  EXPECT_EQ(Read(ShareFolder() / (stem + "-2.txt")), "Town\nA fine day");
  EXPECT_EQ(Read(ShareFolder() / (stem + "-2.png")), "PNG bytes");
  // Title and text are joined by a newline even when both are empty, so the null share still
  // writes one character.
  EXPECT_EQ(Read(ShareFolder() / (stem + "-3.txt")), "\n");
  // The log keeps each copy in order, while the clipboard itself holds only the last.
  EXPECT_EQ(Clipboard(), (std::vector<std::string>{"Score\n120", "Town\nA fine day", "\n"}));
  EXPECT_EQ(engine::Clipboard::GetText(), "\n");
}

TEST_F(NativeShare, AMissingImageSharesTheTextAlone) {
  // The path is never created. The share must not fail or leave an empty picture behind, so
  // exactly one file is expected.
  NativeShareImageAndText("Town", "Rain", (home_.path() / "gone.png").c_str());
  const std::vector<std::string> files = SharedFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(Read(ShareFolder() / files[0]), "Town\nRain");
}

TEST_F(NativeShare, PhotosAreWrittenAtOnceAndOneMeansWritten) {
  const uint8_t bytes[] = {1, 2, 3};
  EXPECT_EQ(NativeSaveImageToPhotos("20240305-070809.png", bytes, 3), 1);
  // Read back straight after the call, with no wait, because 1 promises that the file is already
  // there.
  EXPECT_EQ(Read(home_.path() / "pictures" / native::texts::kPhotoFolder / "20240305-070809.png"), "\x01\x02\x03");
  EXPECT_EQ(NativeSaveImageToPhotos("../out.png", bytes, 3), 0);
  EXPECT_EQ(NativeSaveImageToPhotos("", bytes, 3), 0);
  // From the photo folder, "../out.png" would land here, one level up.
  EXPECT_FALSE(fs::exists(home_.path() / "pictures" / "out.png"));
  // A pictures folder that cannot be made.
  std::ofstream(home_.path() / "blocked") << "a file";
  // The path is a plain file, so no folder can be made under it and the save answers 0. TearDown
  // restores the variable.
  setenv("XDG_PICTURES_DIR", (home_.path() / "blocked").c_str(), 1);
  EXPECT_EQ(NativeSaveImageToPhotos("a.png", bytes, 3), 0);
}

TEST_F(NativeShare, TheCaptureFolderKeepsTheLastWriteAndClearingRemovesIt) {
  // The caller owns the returned text; it is copied and freed before the checks.
  char* dir = NativeGetCaptureDirectory();
  const std::string folder = dir;
  std::free(dir);
  EXPECT_EQ(folder, (home_.path() / "tmp" / "capture").string());
  const uint8_t first[] = {'o', 'n', 'e'}, second[] = {'t', 'w', 'o'};
  EXPECT_TRUE(NativeWriteCaptureFile("a.png", first, 3));
  EXPECT_TRUE(NativeWriteCaptureFile("a.png", second, 3));
  // Only "two" remains: a second write under the same name replaces the file and does not append.
  EXPECT_EQ(Read(fs::path(folder) / "a.png"), "two");
  EXPECT_FALSE(NativeWriteCaptureFile("../a.png", first, 3));
  EXPECT_FALSE(NativeWriteCaptureFile(nullptr, first, 3));
  NativeClearCaptureDirectory();
  EXPECT_FALSE(fs::exists(folder));
  NativeClearCaptureDirectory();  // nothing there: no failure
  // A write after clearing makes the folder again, so callers need not ask for the directory
  // first.
  EXPECT_TRUE(NativeWriteCaptureFile("b.png", first, 3));
  EXPECT_EQ(Read(fs::path(folder) / "b.png"), "one");
}

TEST(NativeShareTarget, TheSettingsComposeTheTargetsAddress) {
  // Reads the settings file in the source tree, so an entry without a title or an icon is caught
  // here.
  const rules::ShareTarget target = rules::ParseShareTarget(Read(fs::path(VMF_SOURCE_DIR) / "data" / native::texts::kShareTargetFile));
  EXPECT_FALSE(target.title.empty());
  EXPECT_FALSE(target.icon.empty());
  // The first %@ takes the kind, "text" or "image", and the second the content, appended to the
  // scheme.
  const rules::ShareTarget fixed{"Messenger", "msg://", "Icon", "send/%@/%@"};
  const struct {
    const char *title, *body;
    // With an image the title and body are left out of the address, and the last argument,
    // "general", fills the second slot.
    bool image;
    const char* address;
  } cases[] = {
      {"Score", "120", false, "msg://send/text/Score%20-%20120"},
      {"Score", "", false, "msg://send/text/Score"},
      {"Score", "120", true, "msg://send/image/general"},
      {"", "120", false, ""},  // needs a title or an image
      {"町", "50%", false, "msg://send/text/%E7%94%BA%20-%2050%25"},
  };
  // Title and body are joined with " - " and percent-encoded as UTF-8: 町 becomes %E7%94%BA and the
  // percent sign in "50%" becomes %25. An empty body drops the separator too.
  for (const auto& c : cases)
    EXPECT_EQ(rules::ShareTargetAddress(fixed, c.title, c.body, c.image, "general"), c.address) << c.title;
  // Each setting is a key, a tab and a value. Both line endings are accepted, and a line without a
  // tab, such as "noise", is skipped.
  const rules::ShareTarget parsed = rules::ParseShareTarget("title\tT\r\nscheme\ts://\nnoise\ntemplate\t%@:%@\n");
  EXPECT_EQ(parsed.title, "T");
  EXPECT_EQ(rules::ShareTargetAddress(parsed, "a", "", false, ""), "s://text:a");
}

TEST(NativeShareTarget, PlainFileNames) {
  // A leading dot is fine; only the exact names "." and ".." are refused, along with the empty
  // name and names holding a slash.
  for (const char* ok : {"a.png", "20240305-070809.png", ".hidden"}) EXPECT_TRUE(rules::IsPlainFileName(ok)) << ok;
  for (const char* bad : {"", ".", "..", "a/b", "/abs"}) EXPECT_FALSE(rules::IsPlainFileName(bad)) << bad;
}

}  // namespace
