/*
 * Checks that texts read from a stream are swapped for values from a table file of tab-separated
 * lines, while the stored bytes keep the original text. The first lookup loads the file and keeps
 * the outcome in static state, even a failed one, so a test writes its table before it reads
 * anything back. The fixture resets that state and restores the switch and the resource folder
 * around each test. The last test covers writing, where a text missing from the table is added to
 * the file.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "engine/core/resources.h"
#include "framework/app/app_core.h"
#include "framework/base/big_endian_reader.h"
#include "framework/base/big_endian_writer.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/storage/serializer.h"
#include "tests/framework/storage/storage_fixture.h"

namespace vmf {
namespace {

namespace fs = std::filesystem;

class SubstitutionTest : public testing::StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    Serializer::ResetSubstitutionForTests();
    savedCheck_ = Config::CheckStreamTexts;
    Config::CheckStreamTexts = true;
    fs::create_directories(dir_ / "res" / "texts");
    engine::Resources::SetFolder((dir_ / "res").string());
  }
  void TearDown() override {
    Config::CheckStreamTexts = savedCheck_;
    Serializer::ResetSubstitutionForTests();
    engine::Resources::SetFolder(savedResources_);
    StorageFixture::TearDown();
  }
  // Only replaces the file. A table that is already loaded, or whose load has failed, is not read
  // again, so call this before the first lookup of a test.
  void WriteTable(const std::string& text) {
    engine::Files::WriteAllBytes((dir_ / "res" / "texts" / "substitutions.tsv").string(),
                                 rt::ByteArray::FromVector(std::vector<uint8_t>(text.begin(), text.end())));
  }
  static rt::String ReadBack(const rt::String& text) {
    auto out = rt::New<ByteArrayOutput>();
    Serializer::WriteString(out, text);
    return Serializer::ReadString(rt::New<ByteArrayInput>(out->ToArray()));
  }
  bool savedCheck_ = false;
  std::string savedResources_ = engine::Resources::Folder();
};

TEST_F(SubstitutionTest, TableLinesAndEligibility) {
  const std::string long127(127, 'x');
  const std::string long128(128, 'y');
  // The line with x, y and z shows that fields after the second are ignored. The keys of 127 and
  // 128 characters sit on either side of the length limit: the longer one is in the table and
  // still is not replaced.
  WriteTable("no tab here\nx\ty\tz\nwin\tdows\r\n" + long127 + "\tshort\n" + long128 + "\tshort\n" +
             "http://a\tb\n   \tblank\nline\\nbreak\tsplit\\nvalue\n");
  const std::pair<rt::String, rt::String> cases[] = {
      {"no tab here", "no tab here"},
      {"x", "y"},
      {"win", "dows\r"},  // the carriage return stays part of the value
      {rt::String::FromUtf8(long127), "short"},
      {rt::String::FromUtf8(long128), rt::String::FromUtf8(long128)},
      {"http://a", "http://a"},  // excluded prefix
      {"   ", "   "},            // no visible character
      {"line\nbreak", "split\nvalue"},
      {"line\r\nbreak", "split\nvalue"},
      {"absent", "absent"},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(ReadBack(stored), shown) << stored;
  EXPECT_EQ(Serializer::LookupReverseSubstitution("y"), "x");
}

TEST_F(SubstitutionTest, EscapesBothWays) {
  // Both kinds of line break become a backslash and n, a tab becomes a backslash and t, and the
  // no-break space a plain space, so a key fits into one field of one table line.
  EXPECT_EQ(Serializer::SubstitutionKey("a\r\nb\nc\td\u00A0e"), "a\\nb\\nc\\td e");
  WriteTable("tab\\there\tone\\ttwo\n");
  EXPECT_EQ(ReadBack("tab\there"), "one\ttwo");
}

TEST_F(SubstitutionTest, BigEndianTextsTakeTheSameHookAsTheSerializer) {
  WriteTable("x\ty\n");
  auto out = rt::New<ByteArrayOutput>();
  auto writer = rt::New<BigEndianWriter>(out);
  writer->WriteText("x");
  writer->WriteText("x");
  auto reader = rt::New<BigEndianReader>(rt::New<ByteArrayInput>(out->ToArray()));
  EXPECT_EQ(reader->ReadText(), "y");
  // The switch is consulted at each read: of two equal stored texts, the first came back as y and
  // the second now comes back as x.
  Config::CheckStreamTexts = false;
  EXPECT_EQ(reader->ReadText(), "x");
}

TEST_F(SubstitutionTest, NoTableAndSwitchOff) {
  Config::CheckStreamTexts = false;
  WriteTable("x\ty\n");
  EXPECT_EQ(ReadBack("x"), "x");
  // With the switch off, the read did not even try to load the file.
  EXPECT_FALSE(Serializer::SubstitutionTableLoaded());
  Config::CheckStreamTexts = true;
  fs::remove(dir_ / "res" / "texts" / "substitutions.tsv");
  EXPECT_EQ(ReadBack("x"), "x");
  EXPECT_TRUE(Serializer::SubstitutionTableLoaded());
  WriteTable("x\ty\n");  // a failed load is not retried
  EXPECT_EQ(ReadBack("x"), "x");
}

TEST_F(SubstitutionTest, AWorkersFirstLookupWaitsForTheMainThreadLoad) {
  WriteTable("x\ty\n");
  auto core = rt::New<AppCore>();
  AppCore::SetInstance(core);
  core->Awake();
  std::atomic<bool> done{false};
  rt::String seen;
  std::thread worker([&] {
    seen = Serializer::SubstituteText("x");
    done = true;
  });
  // The load runs as a task on this thread, so joining the worker before draining would leave both
  // waiting. The one task has to finish before the worker can set done, which makes the count
  // exact.
  int32_t ran = 0;
  while (!done) ran += core->DrainTasks();
  worker.join();
  AppCore::SetInstance(nullptr);
  EXPECT_EQ(seen, "y");
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace vmf

namespace vmf {
namespace {

TEST_F(SubstitutionTest, OffDeviceWritesCollectNewTextsIntoTheTable) {
  WriteTable("x\ty\n");
  const bool savedOff = Config::OffDevice;
  Config::OffDevice = true;
  auto out = rt::New<ByteArrayOutput>();
  Serializer::WriteString(out, "new\ttext");
  Serializer::WriteString(out, "x");  // known: nothing added
  Config::OffDevice = savedOff;
  // This lookup works on the escaped form for both key and value. The added row maps the text to
  // itself.
  EXPECT_EQ(Serializer::LookupSubstitution("new\\ttext"), "new\\ttext");
  const rt::ByteArray file = engine::Files::ReadAllBytes((dir_ / "res" / "texts" / "substitutions.tsv").string());
  const std::string text(file.begin(), file.end());
  EXPECT_NE(text.find("new\\ttext\tnew\\ttext"), std::string::npos) << text;
  EXPECT_NE(text.find("x\ty"), std::string::npos) << text;
  // What was written is the text itself.
  auto in = rt::New<ByteArrayInput>(out->ToArray());
  Config::CheckStreamTexts = false;
  EXPECT_EQ(Serializer::ReadString(in), "new\ttext");
}

}  // namespace
}  // namespace vmf
