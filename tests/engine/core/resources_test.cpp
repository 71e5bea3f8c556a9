/*
 * Checks resource lookup in an embedded table and in a folder, the filter in front of the URL
 * opener, and the scripted answers of message boxes. The fixture clears and refills the embedded
 * table around each resource test, because that table and the folder are static. The opener tests
 * swap in a handler that records addresses, so nothing is launched, and the sinks and handlers
 * they set are removed before they end.
 */
#include "engine/core/resources.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

#include "engine/core/message_box.h"
#include "engine/core/run_log.h"
#include "engine/core/url_opener.h"
#include "runtime/error_log.h"

void RegisterTestEmbeddedResources();

using engine::Resources;

namespace {
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared before registering, so that entries left from elsewhere neither double up nor shadow
    // the test's own.
    Resources::ClearEmbeddedForTests();
    RegisterTestEmbeddedResources();
    // Built from the source folder, so the fixtures are found whatever the working directory is.
    Resources::SetFolder(std::string(VMF_SOURCE_DIR) + "/tests/engine/core/fixtures/data/resources");
  }
  void TearDown() override {
    Resources::ClearEmbeddedForTests();
    Resources::SetFolder("");
  }
};
}  // namespace

TEST_F(ResourcesTest, LoadsEmbeddedAndFolderResourcesWithOrWithoutExtension) {
  EXPECT_EQ(Resources::LoadText("texts/greeting.txt"), rt::String("hello, embedded\n"));  // mark skipped
  EXPECT_EQ(Resources::LoadText("texts/greeting"), rt::String("hello, embedded\n"));
  // 16 bytes of text plus the 3 of the UTF-8 byte order mark, which LoadText leaves out.
  EXPECT_EQ(Resources::LoadBytes("texts/greeting").Length(), 19);  // the bytes keep the mark
  EXPECT_EQ(Resources::LoadText("levels/first"), rt::String("row=1\n"));
  EXPECT_EQ(Resources::LoadText("levels/first.cfg"), rt::String("row=1\n"));
  EXPECT_EQ(Resources::LoadText("levels/second"), rt::String("a"));  // several: the first name wins
  // A missing resource gives null; exceptions are kept for paths that are refused.
  EXPECT_TRUE(Resources::Load("levels/missing").IsNull());
  EXPECT_TRUE(Resources::LoadText("nowhere/at/all").IsNull());
}

TEST_F(ResourcesTest, RefusesPathsThatCouldLeaveTheFolder) {
  for (const char* bad : {"../outside.txt", "levels/../../outside.txt", "/etc/passwd", "levels\\first.cfg", "..", ""})
    EXPECT_THROW(Resources::LoadBytes(bad), std::exception) << bad;
  EXPECT_THROW(Resources::LoadBytes(rt::String()), std::exception);
  // Two dots inside a name are fine; only a ".." standing alone between separators means the
  // parent folder.
  EXPECT_TRUE(Resources::IsSafePath("a..b/c.txt"));
}

TEST(UrlOpener, RefusesOptionLikeAndControlTextsAndPassesTheRestToTheHandler) {
  std::vector<std::string> opened;
  engine::UrlOpener::SetHandler([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  rt::SetErrorLogSink([](const rt::String&) {});
  // Spaces and semicolons reach the handler unchanged, as the comparison at the end confirms.
  EXPECT_TRUE(engine::UrlOpener::Open("https://example.invalid/a b?q=1;rm -rf"));
  // A program given this text could take it for an option instead of an address.
  EXPECT_FALSE(engine::UrlOpener::Open("--help"));
  EXPECT_FALSE(engine::UrlOpener::Open("http://x/\nnext"));
  EXPECT_FALSE(engine::UrlOpener::Open(""));
  rt::SetErrorLogSink(nullptr);
  engine::UrlOpener::SetHandler(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/a b?q=1;rm -rf"});
}

TEST(UrlOpener, HandsOnlyWebMailShareAndFolderAddressesToTheDesktop) {
  std::vector<std::string> opened, log;
  engine::UrlOpener::SetHandler([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  rt::SetErrorLogSink([&](const rt::String& s) { log.push_back(s.ToUtf8()); });
  vmf_test::TempFolder folder("vmf_open");
  const std::string dir = folder.path().string();
  // Covers a scheme in capitals, an existing folder, and a mail whose subject and body mention
  // "attach" only as values.
  const std::vector<std::string> good = {"http://example.invalid/", "HTTPS://example.invalid/x", "mailto:a@example.invalid",
                                         "mailto:a@example.invalid?subject=attach&body=attach%3Dx", "line://msg/text/hi", dir};
  // Covers other schemes, an address without one, a missing folder, and a path to a file instead
  // of a folder. In mail addresses the parameter names are compared without regard to case and
  // after decoding: %61 is "a", so %61ttach counts as attach.
  const std::vector<std::string> bad = {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.invalid/",
                                        "smb://host/share", "example.invalid", dir + "/missing", "/etc/passwd",
                                        // A mail program adds the named local file to the mail.
                                        "mailto:a@example.invalid?attach=/home/me/.ssh/id_rsa",
                                        "MAILTO:a@example.invalid?subject=hi&Attachment=%2Fetc%2Fpasswd",
                                        "mailto:a@example.invalid?%61ttach=/etc/passwd"};
  for (const auto& u : good) EXPECT_TRUE(engine::UrlOpener::Open(rt::String::FromUtf8(u))) << u;
  for (const auto& u : bad) EXPECT_FALSE(engine::UrlOpener::Open(rt::String::FromUtf8(u))) << u;
  rt::SetErrorLogSink(nullptr);
  engine::UrlOpener::SetHandler(nullptr);
  EXPECT_EQ(opened, good);
  // One line per refusal and none for the accepted addresses, so the log lines up with the list by
  // index.
  ASSERT_EQ(log.size(), bad.size());
  EXPECT_EQ(log[0], "URL refused: file:///etc/passwd");
}

TEST(UrlOpener, SpawnReportsAProgramThatCannotStart) {
  rt::SetErrorLogSink([](const rt::String&) {});
  EXPECT_TRUE(engine::UrlOpener::Spawn("true", "x; touch /tmp/never"));
  // The failure to start is known to the caller on return, not just logged later.
  EXPECT_FALSE(engine::UrlOpener::Spawn("vmf-no-such-program", "x"));
  rt::SetErrorLogSink(nullptr);
}

TEST(MessageBox, ScriptedAnswersThenTheFirstButton) {
  engine::RunLog::Clear();
  engine::MessageBox::ClearAnswers();
  // Used up by the first box. The second falls back to its first button, "No" with 8, and a box
  // without buttons returns -1.
  engine::MessageBox::QueueAnswer(4);
  std::vector<engine::MessageBoxButton> noYes{{"No", 8}, {"Yes", 4}};
  EXPECT_EQ(engine::MessageBox::Show("Title", "Sure?", noYes), 4);
  EXPECT_EQ(engine::MessageBox::Show("Title", "Again?", noYes), 8);
  EXPECT_EQ(engine::MessageBox::Show("Title", "None", {}), -1);
  auto lines = engine::RunLog::Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "message box \"Title\": \"Sure?\" -> 4");
}

TEST_F(ResourcesTest, EmbeddedNamesInTableOrderAndAStreamOverOne) {
  // Static, because the table stays registered after the test body, until TearDown clears it.
  static const unsigned char extra[] = {'z', 'y'};
  // "b" stands before "a" to show that names are not sorted. The second entry uses one byte of the
  // shared array, so its stream ends after 'z'.
  static const engine::EmbeddedResource table[] = {{"b/extra.bin", extra, 2}, {"a/extra.bin", extra, 1}};
  // The fixture has already registered entries, so the new names are looked for after that count.
  const int32_t before = Resources::EmbeddedNames().Length();
  Resources::AddEmbedded(table, 2);
  const rt::Array<rt::String> names = Resources::EmbeddedNames();
  ASSERT_EQ(before + 2, names.Length());
  EXPECT_EQ(rt::String("b/extra.bin"), names[before]);
  EXPECT_EQ(rt::String("a/extra.bin"), names[before + 1]);
  rt::Ref<rt::Stream> s = Resources::OpenEmbedded("a/extra.bin");
  ASSERT_TRUE(s);
  EXPECT_EQ('z', s->ReadByte());
  EXPECT_EQ(-1, s->ReadByte());
  EXPECT_FALSE(Resources::OpenEmbedded("a/extra"));  // exact names only
}
